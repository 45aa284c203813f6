// The persistence every boss answers (0x130): its data written whole or one implementation
// at a time, and a whole-object stream read back into it.
#include <vector>

#include "ObjectCopying.h"
#include "objectmodel/BossPersist.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IRvPersist.h"
#include "vellora/IRvStream.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Boss.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/StoredItems.h"

namespace vlhost {
namespace {

// One of these serves a boss without a count of its own: QueryInterface, AddRef and Release go
// straight to the boss, so references taken here keep the boss alive, and only DeleteBossPersist
// ends this object. ReadObject takes back the class item WriteObject makes; the lone item of
// WriteImplementation fails its IsClass test.
class BossPersist final : public IRvPersist {
 public:
  explicit BossPersist(Boss* boss) : fBoss(boss) {}

  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss->QueryInterface(iid); }
  void AddRef() const override { fBoss->AddRef(); }
  void Release() const override { fBoss->Release(); }

  void Prepare(int32, int32) override {
    ObjectModel* model = ObjectModel::Current();
    if (!model) return;
    for (const InterfacePair& pair : model->Resolve(fBoss->GetClass())) {
      const ImplementationRecord* record = model->FindImplementation(pair.impl);
      if (record && record->StreamFunction()) (void)fBoss->GetImplementation(pair.impl);
    }
  }

  void WriteObject(IRvStream* stream, ImplementationID) override {
    if (!stream) return;
    auto* copying = dynamic_cast<CopyingStream*>(stream);
    if (copying) copying->BeginObjectFrame(fBoss->GetUID());
    // The callback runs while the class item is still open, which puts the owned objects inside
    // it; EndFrame must wait until that item is closed.
    WriteBossObject(fBoss, stream, [copying] {
      if (copying) copying->WriteOwnedObjects();
    });
    if (copying) copying->EndFrame();
  }

  void WriteImplementation(const ImplementationStreamingEntry* entry, IRvUnknown* iface, IRvStream* stream,
                           ImplementationID impl, IContentTracker*) override {
    if (!entry || !entry->readWrite || !stream) return;
    // The data pointer comes from the boss by ID; iface serves only to check that the caller means
    // this boss.
    void* object = fBoss->GetImplementation(impl);
    // The interface must be this boss's, served by that implementation.
    if (!object || (iface && Boss::FromUnknown(iface) != fBoss)) return;
    auto* copying = dynamic_cast<CopyingStream*>(stream);
    if (copying) {
      copying->BeginImplementationFrame();
      copying->ImplementationBegins(impl);
    }
    {
      // The block ends the writer before the owned objects are written, so their class items
      // follow the implementation item instead of landing in it.
      StoredItemWriter writer(stream, true);
      writer.BeginImplementation(impl);
      entry->readWrite(object, stream, impl);
      writer.EndImplementation();
    }
    if (copying) {
      copying->ImplementationBegins(kInvalidImpl);
      copying->WriteOwnedObjects();
      copying->EndFrame();
    }
  }

  // The stream's class is not compared with the boss's. For items A, nested class C, B it reads A,
  // skips C and reads B. A short body stops the loop and gives kFalse, but what was read before it
  // stays in the boss.
  bool16 ReadObject(IRvStream* stream, int16 markChanged, int32) override {
    ObjectModel* model = ObjectModel::Current();
    if (!stream || !model) return kFalse;
    StoredItemReader top(stream);
    StoredItem object;
    if (!top.Next(object) || !object.IsClass()) return kFalse;
    StoredItemReader items(stream, object);
    StoredItem item;
    bool good = true;
    while (items.Next(item)) {
      // Nested class items are the source's owned objects, not this object's data.
      if (item.IsClass()) {
        items.Skip(item);
        continue;
      }
      // The body is taken out whole, so a stream function that reads too little or too much cannot
      // shift the position of the items after it.
      std::vector<uchar> body(static_cast<std::size_t>(item.length));
      if (item.length > 0 && stream->XferByte(body.data(), static_cast<int32>(item.length)) != item.length) {
        good = false;
        break;
      }
      items.Skip(item);
      ReadImplementation(item.GetImplementationID(), body, stream->GetSwapping(), markChanged != 0);
    }
    top.Skip(object);
    return good && !items.HasError() && !top.HasError() ? kTrue : kFalse;
  }

 private:
  // Leaves the boss as it is, without failing ReadObject, when the implementation is unknown, has
  // no stream function or is not in the boss's class.
  void ReadImplementation(ImplementationID impl, const std::vector<uchar>& body, bool16 swap, bool markChanged) {
    ObjectModel* model = ObjectModel::Current();
    const ImplementationRecord* record = model->FindImplementation(impl);
    ImplReadWriteFn fn = record ? record->StreamFunction() : nullptr;
    if (!fn) return;
    bool carried = false;
    for (const InterfacePair& pair : model->Resolve(fBoss->GetClass())) carried = carried || pair.impl == impl;
    if (!carried) return;
    void* object = fBoss->GetImplementation(impl);
    if (!object) return;
    // Has to come before fn, which overwrites the data.
    if (markChanged) ::PreDirty(fBoss, object, impl, kTrue);
    InterfacePtr<IRvStream> window(StreamUtil::CreateMemoryStreamRead(body.data(), static_cast<int64>(body.size())));
    if (!window) return;
    // The window is a new stream and must swap as its source does: bytes 01 00 00 00 are 1 in one
    // order and 16777216 in the other.
    window->SetSwapping(swap);
    fn(object, window.get(), impl);
  }

  Boss* fBoss;
};

IRvUnknown* NewBossPersist(Boss* boss) { return new BossPersist(boss); }
void DeleteBossPersist(IRvUnknown* persist) { delete static_cast<BossPersist*>(persist); }
// Registers the pair during static initialization; the comma expression only gives the constant
// its value.
[[maybe_unused]] const bool kPersistMakerSet = (SetBossPersistMaker({&NewBossPersist, &DeleteBossPersist}), true);
}  // namespace

}  // namespace vlhost
