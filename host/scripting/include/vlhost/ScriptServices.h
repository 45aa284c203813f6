// The host's print commands and settings, print and document presets, new-document
// options and inter-application events: nothing is
// printed or sent; each is recorded, told to the listener the command line sets, and
// settable by tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "vellora/IDType.h"
#include "vellora/Types.h"

namespace vlhost {

struct PrintRecord {
  ClassID command;
  std::string document;  // the document's name
  bool dialog = false;
  std::string preset;    // empty without one
  std::string settings;  // the print settings printed with, "copies=N pages=…"; empty without
};

// What a print command would have printed, in order, since the host started.
VL_API std::vector<PrintRecord> PrintRecords();
// Tells the listener of an inter-application event sent (the event service keeps them).
VL_API void TellInterAppEvent(const std::string& name, const std::string& body);
// The presets the session workspace holds, in order (none until set).
VL_API void SetPrintPresets(const std::vector<std::string>& names);
// The document presets a new document may be made from (none until set).
VL_API void SetDocumentPresets(const std::vector<std::string>& names);
// What scripts added to new documents, "new-doc: …", in order.
VL_API std::vector<std::string> NewDocRecords();
// A print command or the print dialog answers this code instead of printing (2: the user cancelled).
VL_API void SetPrintResult(ErrorCode code);
// Called with "print: …" and "inter-app: …" lines as they are recorded; nil for none.
VL_API void SetScriptServiceListener(std::function<void(const std::string&)> listener);

}  // namespace vlhost
