// What the scrap PDF export command was last given, for checks.
#pragma once
#include "vellora/UIDRef.h"

namespace vlhost {

struct ScrapPDFExportRecord {
  int32 items = 0;
  int32 profileChoice = 0;
  int32 pdfVersion = 0;
  bool16 flag = kFalse;
  int32 uiFlags = -1;
  bool16 hasProfile = kFalse;
  bool16 hasProgress = kFalse;
};
// The record of the last export processed; all zero before the first.
VL_API ScrapPDFExportRecord LastScrapPDFExport();

}  // namespace vlhost
