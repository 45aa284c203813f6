// Arbitrary bytes as a swatch exchange file: reading answers its content or one of the
// refusals, without a crash, a hang or an allocation beyond the bytes; what reads writes
// back to the same bytes, and the exchange service loads it into a document's list as
// one step or leaves the list as it was.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzHost.h"
#include "fuzz/FuzzDocument.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchExchange.h"
#include "vlhost/SwatchExchangeFile.h"

namespace {
std::filesystem::path gFile;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  char pattern[] = "/tmp/vellora-swatchexchange-fuzz-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  gFile = std::filesystem::path(pattern) / "fuzz.vlsw";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  vlhost::SwatchExchangeContent content;
  const ErrorCode code = vlhost::ReadSwatchExchange(std::span<const uint8_t>(data, size), &content);
  if (code != ErrorUtils::RvGetGlobalErrorCode()) std::abort();
  ErrorUtils::RvClearGlobalError();
  if (code != kSuccess) {
    const bool known = code == kSwatchExchangeNotOursError || code == kSwatchExchangeNewerError ||
                       code == kSwatchExchangeDamagedError;
    if (!known || !content.swatches.empty()) std::abort();
  } else {
    const std::vector<uint8_t> again = vlhost::WriteSwatchExchange(content);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  }

  {
    std::ofstream out(gFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  FuzzDocument doc;
  Utils<ISwatchExchange> exchange;
  if (!doc || !exchange) std::abort();
  const int32 before = doc.swatches->CountSwatches();
  const ErrorCode loaded = exchange->LoadSwatches(VlFile(gFile), doc.swatches.get());
  if (code != kSuccess && loaded != code) std::abort();
  // A refused load leaves the list as it was.
  if (loaded != kSuccess && doc.swatches->CountSwatches() != before) std::abort();
  ErrorUtils::RvClearGlobalError();
  return 0;
}
