// Arbitrary bytes walked as stored items by the content iterators, and rewritten through
// them: nothing may crash, hang or read outside the bytes, and data walked without error
// comes out exactly as it went in. The same bytes are also read as old schema data.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <string>

#include "vellora/CContentIteratorRegister.h"
#include "vellora/DataBlobIterator.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StandardBossIterator.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Host.h"
#include "vlhost/Schemas.h"
#include "vlhost/StoredItems.h"

namespace {

// Damaged data may nest as deep as its bytes allow; below this the bodies are copied whole.
constexpr int kMaxDepth = 48;

// Answers false when any level met damage, or dropped an item: ID 0 ends an item by
// dropping it, except in a blob, whose one item has no header.
bool CopyWalk(CContentIterator& reader, CContentIterator& writer, int depth, bool blob) {
  bool good = true;
  int items = 0;
  for (reader.Start(); !reader.IsDone(); reader.Next()) {
    if (++items > 1 << 16) __builtin_trap();  // each item takes at least a header's bytes
    InterfacePtr<IRvStream> in(reader.QueryItemStream());
    InterfacePtr<IRvStream> out(writer.QueryItemStream());
    if (!in || !out) __builtin_trap();
    const int32 length = reader.GetItemLength();
    if (length < 0 || in->GetLength() != length) __builtin_trap();
    const bool isClass = reader.IsClassItem() != kFalse;
    const ClassID cls = reader.GetClassID();
    const ImplementationID impl = reader.GetImplementationID();
    if (!blob && (isClass ? cls.Get() : impl.Get()) == 0) good = false;
    if (isClass)
      writer.BeginClass(cls);
    else
      writer.BeginImplementation(impl);
    if (!isClass || depth >= kMaxDepth) {
      if (StreamUtil::CopyData(in.get(), out.get(), length) != length) good = false;
    } else if (cls == vlhost::kDataBlobClass) {
      DataBlobIterator nestedReader(nullptr, in.get());
      DataBlobIterator nestedWriter(nullptr, out.get());
      good = CopyWalk(nestedReader, nestedWriter, depth + 1, true) && good;
    } else {
      StandardBossIterator nestedReader(in.get(), 0);
      StandardBossIterator nestedWriter(out.get(), 0);
      good = CopyWalk(nestedReader, nestedWriter, depth + 1, false) && good;
    }
    if (isClass)
      writer.EndClass(cls);
    else
      writer.EndImplementation(impl);
  }
  return good && !reader.HasError() && !writer.HasError();
}

void Rewrite(const uint8_t* data, size_t size, bool16 swap, bool asBlob) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data, static_cast<int64>(size)));
  in->SetSwapping(swap);
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  out->SetSwapping(swap);
  bool good = false;
  if (asBlob) {
    DataBlobIterator reader(nullptr, in.get());
    DataBlobIterator writer(nullptr, out.get());
    good = CopyWalk(reader, writer, 0, true);
  } else {
    StandardBossIterator reader(in.get(), 0);
    StandardBossIterator writer(out.get(), 0);
    good = CopyWalk(reader, writer, 0, false);
  }
  if (in->GetPosition() > static_cast<int64>(size)) __builtin_trap();
  if (!good) return;
  const std::vector<uint8>& written = buffer.GetData();
  if (written.size() != size || !std::equal(written.begin(), written.end(), data)) __builtin_trap();
}

constexpr PluginID kFuzzPlugin{0xf7fc1};
constexpr ImplementationID kFuzzImpl{0x1202};

const char* kSchemas = R"(
schema 0x1202 1.0 { bool8 a = 0; string s = "x"; int16 b = 1; bool16 c = true; id d = 0; string t = null; }
schema 0x1202 2.0 { real b = 0.5; int64 a = 3; uid d = 0; string s = null; int32 c = -1; int16 e = 2; }
)";

class FuzzRegister : public CContentIteratorRegister {
 public:
  FuzzRegister() : CContentIteratorRegister(nullptr) {}
};

void ReadAsSchemaData(const uint8_t* data, size_t size, bool16 swap) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data, static_cast<int64>(size)));
  in->SetSwapping(swap);
  FuzzRegister reg;
  std::unique_ptr<CContentIterator> reader(
      reg.NewClosestSchemaReadIterator(kFalse, kFuzzImpl.Get(), {1, 3, kFuzzPlugin}, in.get()));
  if (!reader) __builtin_trap();
  for (reader->Start(); !reader->IsDone(); reader->Next()) {
    InterfacePtr<IRvStream> item(reader->QueryItemStream());
    if (!item || item->GetLength() != reader->GetItemLength()) __builtin_trap();
  }
  if (in->GetPosition() > static_cast<int64>(size)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vlhost::Host host;
  static const bool loaded = [] {
    std::vector<std::string> errors;
    return vlhost::LoadSchemas(kSchemas, kFuzzPlugin, "fuzz.schemas", errors);
  }();
  if (!loaded) __builtin_trap();
  for (bool16 swap : {kFalse, kTrue}) {
    for (bool asBlob : {false, true}) Rewrite(data, size, swap, asBlob);
    ReadAsSchemaData(data, size, swap);
  }
  return 0;
}
