// Reading stored implementation data through its schemas: the data of an older version
// comes out in the newest schema of its plug-in.
#include <memory>

#include "vellora/CContentIteratorRegister.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Schemas.h"

namespace {

// Converts the data from the stream's position to its end at Start, and hands it on as one
// item with ID 0, which a walk copies as it stands.
class SchemaReadIterator : public CContentIterator {
 public:
  SchemaReadIterator(const vlhost::Schema& from, const vlhost::Schema& to, IRvStream* stream)
      : fFrom(from), fTo(to), fStream(stream) {
    fStream->AddRef();
  }
  ~SchemaReadIterator() override { fStream->Release(); }

  bool16 IsClassItem() const override { return kFalse; }
  ClassID GetClassID() const override { return kInvalidClass; }
  ImplementationID GetImplementationID() const override { return kInvalidImpl; }
  int32 GetItemLength() const override { return fDone ? 0 : static_cast<int32>(fConverted.size()); }
  bool16 Next() override {
    fDone = kTrue;
    return kFalse;
  }
  void Start() override {
    fDone = kTrue;
    if (!fStarted) Convert();
    fDone = fConverted.empty() ? kTrue : kFalse;
  }
  IRvStream* QueryItemStream() override {
    if (fDone) return nullptr;
    IRvStream* item = StreamUtil::CreateMemoryStreamRead(new MemXferBytes(std::span<const uint8>(fConverted)), kTrue);
    if (item) item->SetSwapping(fStream->GetSwapping());
    return item;
  }
  // A read iterator writes nothing.
  void BeginClass(ClassID) override {}
  void EndClass(ClassID) override {}
  void BeginImplementation(ImplementationID) override {}
  void EndImplementation(ImplementationID) override {}

 private:
  void Convert() {
    fStarted = true;
    MemXferBytes buffer;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    if (!out) return;
    out->SetSwapping(fStream->GetSwapping());
    // Damaged data still comes out whole, with defaults for what could not be read.
    vlhost::ConvertBySchema(fFrom, fTo, fStream, -1, out.get(), fError);
    out->Close();
    fConverted = buffer.GetData();
  }

  const vlhost::Schema& fFrom;
  const vlhost::Schema& fTo;
  IRvStream* fStream;
  bool fStarted = false;
  std::vector<uint8> fConverted;
};

}  // namespace

CContentIterator* CContentIteratorRegister::NewClosestSchemaReadIterator(bool16 isClass, uint32 id,
                                                                         const VersionID& version,
                                                                         IRvStream* stream) {
  // Schemas describe implementation data only.
  if (isClass || !stream) return nullptr;
  const vlhost::Schema* from = vlhost::FindClosestSchema(ImplementationID{id}, version);
  if (!from) return nullptr;
  const vlhost::Schema* to = vlhost::FindNewestSchema(ImplementationID{id}, from->version.plugin);
  return new SchemaReadIterator(*from, *to, stream);
}
