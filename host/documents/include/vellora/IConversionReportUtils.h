// Utility (on the utilities boss): tells a person that a document cannot be converted.
// Present where someone can be told (the interactive application), absent in a server.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

constexpr RvIID kConversionReportUtilsIID{0x16426};

class IConversionReportUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kConversionReportUtilsIID;
  virtual void ReportCannotConvert(const RvString& message) = 0;
};

namespace vlhost {
// The boss definitions that give the utilities boss the interactive report; the CLI
// loads them, tests may.
VL_API const char* InteractiveReportDefinitions();
}  // namespace vlhost
