// Arbitrary bytes as an ICC profile in the data folder's Profiles: the session lists the
// folder's profiles as it does when it looks there again, and a profile it takes converts
// colors of its kind to the display and serves as a default working profile. Nothing may
// crash or hang; a file that is no profile is left out.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzHost.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Files.h"

namespace {

namespace fs = std::filesystem;

fs::path* gProfiles = nullptr;
unsigned gInput = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  char pattern[] = "/tmp/vellora-icc-fuzz-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  vlhost::SetDataFolder(pattern);
  gProfiles = new fs::path(fs::path(pattern) / "Profiles");
  fs::create_directories(*gProfiles);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(*gProfiles, ec)) fs::remove(entry.path(), ec);
  // A name of its own each time: the folder is seen to change.
  const fs::path file = *gProfiles / ("profile-" + std::to_string(++gInput) + ".icc");
  if (FILE* out = std::fopen(file.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  for (const vlhost::ProfileInfo& profile : vlhost::KnownProfiles()) {
    if (profile.file != file.string()) continue;
    const int32 family = profile.kind == 0 ? 1 : profile.kind == 1 ? 2 : profile.kind == 2 ? 3 : -1;
    const float values[4] = {0.25f, 0.5f, 0.75f, 0.1f};
    float rgb[3] = {};
    if (vlhost::ToDisplayRGB(family, profile.name, values, 4, rgb))
      for (float v : rgb)
        if (std::isnan(v)) __builtin_trap();
    if (profile.kind == 0 || profile.kind == 1) {
      const std::string before = vlhost::GetDefaultWorkingProfile(profile.kind);
      vlhost::SetDefaultWorkingProfile(profile.kind, profile.name);
      vlhost::ToDisplayRGB(family, "", values, 4, rgb);
      vlhost::SetDefaultWorkingProfile(profile.kind, before);
    }
  }
  return 0;
}
