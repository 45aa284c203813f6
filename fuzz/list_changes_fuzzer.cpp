// Arbitrary bytes as the choices of a run of list changes (swatches, inks, UI colors and a
// layer's children; sequences, failures, undo and redo), made once with change records and
// once with whole images in fresh documents. The two must agree after every operation and
// once saved and opened again; any difference aborts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/FuzzHost.h"
#include "tests/support/ListChanges.h"
#include "vlhost/SessionStart.h"

namespace {

vlhost::Host* gHost = nullptr;
std::filesystem::path gFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  vlhost::StartSession();
  gFolder = std::filesystem::temp_directory_path() / ("list_changes_fuzzer." + std::to_string(::getpid()));
  std::filesystem::create_directories(gFolder);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string difference = listchanges::CompareRecordsWithImages(
      [&] { return std::make_unique<listchanges::ByteChoices>(data, size); }, listchanges::kOpsPerInput, gFolder);
  if (!difference.empty()) {
    fprintf(stderr, "records and images differ: %s\n", difference.c_str());
    abort();
  }
  return 0;
}
