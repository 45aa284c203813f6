// Host-side control of what output jobs rely on: who opens a document for the
// document-open utility, how many databases the host lets be open at once, and the
// record of missing-file reports. Used by tests and the CLI.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "vellora/UIDRef.h"
#include "vellora/UIFlags.h"
#include "vellora/VlFile.h"

namespace vlhost {

// Opens the file as a registered document and answers its reference; the arguments are
// those of IDocOpenUtils::OpenDocFile. A non-zero answer is also left as the global
// error code when the handler left none.
using DocOpenHandler = std::function<ErrorCode(const VlFile& file, Q7::UIFlags uiFlags, bool16 openOriginal,
                                               int32 conversionMode, bool16 useLockFile, int32 undoSupport,
                                               UIDRef& out)>;

// Replaces the handler; without one OpenDocFile fails with kFailure. The handler
// belongs to the process, not to one host: clear it before the code it calls goes away.
VL_API void SetDocOpenHandler(DocOpenHandler handler);
VL_API const DocOpenHandler& GetDocOpenHandler();

// The most databases the running host lets be open at once (256 when a host starts);
// DBUtils::GetAvailableNewDatabases answers what is left of it.
VL_API void SetDataBaseLimit(int32 limit);

struct MissingFileReport {
  VlFile file;
  std::string text;  // the message as shown, UTF-8
};
// The running host's missing-file reports since it started, in order.
VL_API std::vector<MissingFileReport> MissingFileReports();

}  // namespace vlhost
