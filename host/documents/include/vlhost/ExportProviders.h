// Host-side control of the host's plain export providers: what they were asked, and the
// answers a test or the CLI sets. The plain provider writes a small text file that says
// what it exported; the guarded provider (class kGuardedExportProviderBoss) does the same
// and notes the guarded export preference it saw. Both belong to the running host.
#pragma once
#include <string>
#include <vector>

#include "vellora/IExportPrefs.h"
#include "vellora/VlFile.h"

namespace vlhost {

constexpr ClassID kPlainExportProviderBoss{0xfa702};

struct ExportCall {
  ClassID provider;
  std::string operation;  // "Export", "StartBackgroundExport", "RunBackgroundExport", "Accepts"
  VlFile file;
  std::string formatName;  // UTF-8
  int32 uiFlags = 0;
  bool hadTarget = false;
  int32 selectionItems = -1;  // -1 without a selection
  ExportPrefValues prefs;     // the session's export preference at the call
  std::string settings;       // the provider's export settings at the call
};

struct ExportProviderAnswers {
  bool accepts = true;             // Accepts, for every target
  bool supportsBackground = true;  // the plain provider's; the guarded one never does
  ErrorCode exportError = 0;       // set as the global error instead of writing
};

VL_API std::vector<ExportCall> ExportCalls();
VL_API void ClearExportCalls();
// The answers of one provider class.
VL_API void SetExportProviderAnswers(ClassID provider, const ExportProviderAnswers& answers);
// What the host's request policy answers (0 at start).
VL_API void SetScriptRequestPolicyAnswer(ErrorCode code);
// What the selectable-item utility answers (true at start, for items with a hierarchy).
VL_API void SetItemsSelectable(bool selectable);

}  // namespace vlhost
