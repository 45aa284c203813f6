// Arbitrary bytes as a "*.scripts" resource file of a plug-in: its provider lines read as
// the host reads them, every provider named made as a request would make it. Nothing may
// crash or hang, and a file that does not read says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzHost.h"
#include "vellora/IScriptProvider.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Scripting.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<vlhost::ScriptProviderEntry> entries;
  std::string error;
  const bool read = vlhost::ParseScriptProviders(text, entries, error);
  if (read != error.empty()) __builtin_trap();
  for (const vlhost::ScriptProviderEntry& entry : entries) {
    InterfacePtr<IScriptProvider> provider(
        static_cast<IScriptProvider*>(CreateObject(entry.providerBoss, kScriptProviderIID)));
  }
  return 0;
}
