// Arbitrary bytes as the words of a `script` line after its verb: the first byte picks the
// verb and the root (document 1 or the application), the rest is the text the request
// parser reads. Parsed requests that only read or set properties run against a real
// document through the scripting frame (methods are left out: they would write files).
// Nothing may crash or hang; a refusal names a word of the input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/ScriptRequestParser.h"
#include "app/Session.h"
#include "app/SessionScriptLines.h"
#include "documents/IDocument.h"
#include "fuzz/FuzzHost.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IScript.h"
#include "vlhost/Scripting.h"

namespace {

vlapp::Session* gSession = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  gSession = new vlapp::Session();
  vlhost::ScriptRequest make(vlhost::ScriptAccess::kMethod, MakeScriptID("crel"));
  make.SetRequestedObjectType(MakeScriptID("docu"));
  if (vlhost::RunScriptRequest(make) == 0 && make.GetResults().size() == 1) {
    InterfacePtr<IScript> script(make.GetResults()[0].value.QueryObject());
    InterfacePtr<IDocument> document(script, UseDefaultIID());
    if (document) gSession->Number(document.get());
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kVerbs[] = {"get", "set", "count", "list", "do", "make"};
  const std::string_view verb = kVerbs[data[0] % 6];
  const std::string root = (data[0] & 0x80) ? "app" : "1";
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  vlapp::ScriptRequestWords words;
  std::string error;
  if (!vlapp::ParseScriptRequest(verb, text, words, error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (verb == "do" || verb == "make") return 0;
  if (gSession) vlapp::RunScriptRequestText(*gSession, root, verb, text);
  ErrorUtils::RvClearGlobalError();
  return 0;
}
