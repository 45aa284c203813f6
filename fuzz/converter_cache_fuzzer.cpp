// Arbitrary bytes read as the stored class cache of the session's reference converter, as
// a session database gives it back: the converter then answers for every class it holds
// (positions that name no provider included) and writes itself out again; read back, it
// must write the same bytes. Nothing may crash, hang or allocate beyond the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "color/ReferenceConverterIDs.h"
#include "fuzz/FuzzHost.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Boss.h"
#include "vlhost/ObjectModel.h"

namespace {

vlhost::Host* gHost = nullptr;
constexpr ClassID kCarrierClass{0xfbf70};
ImplReadWriteFn gReadWrite = nullptr;

std::vector<uint8> WriteOut(vlhost::Boss* boss) {
  MemXferBytes bytes;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
  if (out) gReadWrite(boss->GetImplementation(kReferenceConverterImpl), out.get(), kReferenceConverterImpl);
  out.reset();
  return bytes.TakeData();
}

void ReadIn(vlhost::Boss* boss, const uint8* data, size_t size) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data, static_cast<int64>(size)));
  if (in) gReadWrite(boss->GetImplementation(kReferenceConverterImpl), in.get(), kReferenceConverterImpl);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  std::vector<std::string> errors;
  if (!gHost->GetObjectModel().LoadDefinitions("boss 0xfbf70 kFuzzConverterCarrier { 0x12e -> 0x116 }",
                                               PluginID(0xf7fe1), "fuzz.bosses", errors))
    fprintf(stderr, "carrier not defined: %s\n", errors.empty() ? "" : errors.front().c_str());
  const vlhost::ImplementationRecord* record = gHost->GetObjectModel().FindImplementation(kReferenceConverterImpl);
  gReadWrite = record ? record->StreamFunction() : nullptr;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gReadWrite) return 0;
  vlhost::Boss* boss = vlhost::Boss::Create(kCarrierClass);
  if (!boss) return 0;
  ReadIn(boss, data, size);
  // Every class the bytes name, and each of the plug-in's converters' classes.
  InterfacePtr<IReferenceConverter> converter(boss, kReferenceConverterIID);
  if (converter) {
    for (size_t at = 4; at + 4 <= size && at < 4 + 8 * 64; at += 8) {
      const uint32 cls = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (uint32(data[at + 3]) << 24);
      converter->CanConvert(ClassID(cls));
    }
    for (uint32 cls : {0x1f05u, 0x1f07u, 0x1f11u, 0x6e0bu, 0u}) converter->CanConvert(ClassID(cls));
  }
  converter.reset();
  const std::vector<uint8> first = WriteOut(boss);
  boss->Release();

  vlhost::Boss* again = vlhost::Boss::Create(kCarrierClass);
  if (!again) return 0;
  ReadIn(again, first.data(), first.size());
  const std::vector<uint8> second = WriteOut(again);
  again->Release();
  if (first != second) {
    fprintf(stderr, "the cache wrote %zu bytes, and read back %zu\n", first.size(), second.size());
    abort();
  }
  return 0;
}
