// Arbitrary bytes as a plug-in's resource files: boss definitions, string tables, string
// resources and the manifest. Each is read as the host reads it when it loads a plug-in;
// nothing may crash or hang, and a file with errors says so.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Strings.h"

namespace {

constexpr PluginID kFuzzPlugin{0xf7f43};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> errors;
  switch (data[0]) {  // the kind of file by its ID: a new kind takes a new one
    case 0: {
      vlhost::ObjectModel model;
      const bool loaded = model.LoadDefinitions(text, kFuzzPlugin, "fuzz.bosses", errors);
      if (loaded != errors.empty()) __builtin_trap();
      // What was defined resolves, parents and all.
      for (ClassID cls : model.ClassesInOrder()) model.Resolve(cls);
      break;
    }
    case 1: {
      const bool loaded = vlhost::LoadStringTable(kFuzzPlugin, "fz", text, "fz.strings", errors);
      if (loaded != errors.empty()) __builtin_trap();
      std::u16string found;
      vlhost::LookUpTranslation(u"key", found);
      vlhost::UnloadAllStrings();
      break;
    }
    case 2: {
      vlhost::LoadStringResource(kFuzzPlugin, 100, text, "rsrc-100.strings", errors);
      std::u16string found;
      for (int32 index = 0; index < 4; ++index) vlhost::LookUpStringResource(kFuzzPlugin, 100, index, found);
      vlhost::UnloadAllStrings();
      break;
    }
    default: {
      vlhost::ParsedManifest manifest;
      std::string error;
      if (!vlhost::ParseManifest(text, manifest, error) && error.empty()) __builtin_trap();
      break;
    }
  }
  return 0;
}
