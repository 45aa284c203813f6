// Arbitrary bytes as the user's preferences store: reading answers an empty store or a
// well-formed one, without a crash, a hang or an allocation beyond the bytes; what reads
// writes back to the same store.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "vellora/UserPreferences.h"

namespace {
std::filesystem::path gStore;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No host runs: the store lies under $XDG_CONFIG_HOME.
  char pattern[] = "/tmp/vellora-prefs-fuzz-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  ::setenv("XDG_CONFIG_HOME", pattern, 1);
  gStore = UserPreferences::GetStoreFile();
  std::filesystem::create_directories(gStore.parent_path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  UserPrefValue store;
  if (UserPreferences::Decode(data, size, store)) {
    const std::string again = UserPreferences::Encode(store);
    UserPrefValue back;
    if (!UserPreferences::Decode(reinterpret_cast<const uint8*>(again.data()), again.size(), back) || !(back == store))
      std::abort();
  }
  // The same bytes through the store file, as a process starting up reads them.
  if (FILE* file = std::fopen(gStore.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  UserPreferences::Reset();
  const UserPrefValue value = UserPreferences::GetValue("MRU", "media");
  if (!value.IsNone() && !store.IsDictionary()) std::abort();
  return 0;
}
