// The copying stream: a source object writes itself through it, and on closing its data
// becomes that of an object of the target database. Owned objects become new objects of
// the target (nested after their owner's data); UIDs the data names without owning them
// are translated through the session's transfer map, and what the map does not name is
// asked of the session's reference converter; what an implementation names as an owned
// object but does not own (its resources say so) is taken as such a reference: a missing
// one is copied once, beside the rest, and found through the map afterwards.
#include <algorithm>
#include <cstring>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ObjectCopying.h"
#include "vellora/CStream.h"
#include "vellora/IContentTracker.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IReferenceConverter.h"
#include "vellora/ISession.h"
#include "vellora/IStreamObjectData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/PrivateStreamUtil.h"
#include "vellora/StreamIDs.h"
#include "vlhost/Boss.h"
#include "vlhost/DataBaseStreams.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/StoredItems.h"

namespace vlhost {
namespace {

constexpr ImplementationID kDBCopyStreamImpl{0xf0506};

// Ownership deeper than this is taken for damaged data rather than followed.
constexpr std::size_t kMaxCopyDepth = 512;

class DBCopyStream final : public CStream, public CopyingStream {
 public:
  explicit DBCopyStream(IRvUnknown* boss) : CStream(boss) {}
  // Released unclosed, the copy still arrives; the tracker may be gone with the boss.
  ~DBCopyStream() override {
    Commit();
    SetContext(nullptr);
  }

  void SetSource(IDataBase* source) { fSource = source; }
  // The object on whose behalf the copy runs, handed on to the reference converter.
  void SetContext(IRvUnknown* context) {
    if (context) context->AddRef();
    if (fContext) fContext->Release();
    fContext = context;
  }

  bool16 Open() override {
    if (!CStream::Open()) return kFalse;
    InterfacePtr<IStreamObjectData> data(fBoss, kStreamObjectDataIID);
    if (!data || !data->GetDataBase()) return kFalse;
    fTargetDB = data->GetDataBase();
    fTarget = data->GetUID();
    fMap = InterfacePtr<IUIDTransferMap>(GetExecutionContextSession(), kUIDTransferMapIID);
    fRegistry = InterfacePtr<IImplementationRegistry>(GetExecutionContextSession(), kPluginRegistryIID);
    fOpen = true;
    if (IContentTracker* tracker = GetContentTracker()) {
      tracker->BeginTracking(fTargetDB, fTarget);
      fTracking = true;
    }
    return kTrue;
  }

  void Close() override {
    if (!fOpen) return;
    CStream::Close();
    Commit();
    if (!fTracking) return;
    fTracking = false;
    if (IContentTracker* tracker = GetContentTracker()) tracker->EndTracking();
  }

  // Implementations that look objects up while they write find their own database.
  IDataBase* GetDataBase() const override { return fSource; }

  UID XferObject(UID& value) override {
    if (IsReading()) return CStream::XferObject(value);
    UID out = fReferenceImpl ? MapReference(value, true) : MapOwned(value);
    CStream::XferObject(out);
    return value;
  }

  UID XferReference(UID& value) override {
    if (IsReading()) return CStream::XferReference(value);
    UID out = MapReference(value, false);
    CStream::XferReference(out);
    return value;
  }

  // --- CopyingStream ---
  void BeginObjectFrame(UID source) override {
    if (fFrames.empty()) {
      fClassTargets.push_back(fTarget);
      fWritten.insert(source);
    }
    fFrames.emplace_back();
  }
  void BeginImplementationFrame() override { fFrames.emplace_back(); }
  void ImplementationBegins(ImplementationID impl) override {
    fReferenceImpl = impl.IsValid() && fRegistry && fRegistry->StreamsReferencesAsObjects(impl);
  }
  void WriteOwnedObjects() override {
    if (fFrames.empty()) return;
    const std::vector<UID> owned = std::move(fFrames.back());
    fFrames.back().clear();
    for (UID source : owned) WriteCopy(source);
  }
  void EndFrame() override {
    if (fFrames.empty()) return;
    fFrames.pop_back();
    if (!fFrames.empty()) return;
    // Objects named by reference and not yet in the target follow as objects of their own.
    while (!fDetached.empty()) {
      const UID source = fDetached.front();
      fDetached.erase(fDetached.begin());
      fFrames.emplace_back();
      WriteCopy(source);
      fFrames.pop_back();
    }
  }

 private:
  UID Lookup(UID source) const {
    if (fMap) return fMap->FindMapping(fSource, fTargetDB, source);
    auto it = fLocal.find(source);
    if (it == fLocal.end() || !fTargetDB->IsValidUID(it->second)) return kInvalidUID;
    return it->second;
  }
  void Record(UID source, UID target) {
    if (fMap)
      fMap->AddMapping(fSource, fTargetDB, source, target);
    else
      fLocal[source] = target;
  }

  // A new object of the source's class, or the one the map already names for it.
  UID TargetFor(UID source) {
    const ClassID cls = fSource ? fSource->GetClass(source) : kInvalidClass;
    if (cls == kInvalidClass) return kInvalidUID;
    UID target = Lookup(source);
    if (target.IsValid() && fTargetDB->GetClass(target) == cls) return target;
    target = fTargetDB->NewUID(cls);
    if (target.IsValid()) Record(source, target);
    return target;
  }

  UID MapOwned(UID source) {
    if (!source.IsValid()) return source;
    const UID target = TargetFor(source);
    if (!target.IsValid()) return kInvalidUID;
    fTargets[source] = target;
    if (!fWritten.contains(source)) {
      if (fFrames.empty())
        fDetached.push_back(source);
      else
        fFrames.back().push_back(source);
    }
    return target;
  }

  UID MapReference(UID source, bool copyWhenMissing) {
    // Within one database the named object is the same object.
    if (!source.IsValid() || fSource == fTargetDB) return source;
    const UID mapped = Lookup(source);
    if (mapped.IsValid()) return mapped;
    // A reference into another database would name nothing there: the converter of the
    // object's class finds or makes its counterpart.
    if (!copyWhenMissing) return Convert(source);
    const UID target = TargetFor(source);
    if (!target.IsValid()) return kInvalidUID;
    fTargets[source] = target;
    if (!fWritten.contains(source)) fDetached.push_back(source);
    return target;
  }

  UID Convert(UID source) {
    InterfacePtr<IReferenceConverter> converter(GetExecutionContextSession(), kReferenceConverterIID);
    if (!converter) return kInvalidUID;
    const UID converted = converter->ConvertReferenceEx(fSource, source, fTargetDB, fContext);
    return converted.IsValid() && fTargetDB->IsValidUID(converted) ? converted : kInvalidUID;
  }

  // One source object as a class item at the stream's position, for its target.
  void WriteCopy(UID source) {
    if (!fWritten.insert(source).second) return;
    auto it = fTargets.find(source);
    if (it == fTargets.end()) return;
    if (fFrames.size() >= kMaxCopyDepth) {
      SetError(kStreamBadData);
      return;
    }
    InterfacePtr<IRvUnknown> object(fSource->Instantiate(source, kRvUnknownIID));
    Boss* boss = Boss::FromUnknown(object.get());
    if (!boss) return;
    fClassTargets.push_back(it->second);
    fFrames.emplace_back();
    WriteBossObject(boss, this, [this] { WriteOwnedObjects(); });
    fFrames.pop_back();
  }

  // The stream's items become rows: each class item, without the class items nested in
  // it, is the row of its target; a lone implementation item replaces that implementation
  // of the target object.
  void Commit() {
    if (!fOpen) return;
    fOpen = false;
    auto* store = dynamic_cast<MemXferBytes*>(GetXferBytes());
    DataBaseStreamSource* source = FindDataBaseStreamSource(fTargetDB);
    if (!store || !source || GetError() != kStreamOK) return;
    const std::vector<uint8> bytes = store->TakeData();
    std::vector<StoredItem> items;
    std::string error;
    if (!ParseStoredItems(bytes, GetSwapping(), items, error)) return;
    std::size_t nextClass = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const StoredItem& item = items[i];
      if (item.IsClass()) {
        if (nextClass >= fClassTargets.size()) return;
        const UID target = fClassTargets[nextClass++];
        if (target.IsValid()) source->StoreStreamBytes(target, kInvalidImpl, RowOf(bytes, items, i));
      } else if (item.depth == 0 && fTarget.IsValid()) {
        const auto body = std::span(bytes).subspan(static_cast<std::size_t>(item.bodyOffset),
                                                    static_cast<std::size_t>(item.length));
        source->StoreStreamBytes(fTarget, item.GetImplementationID(), std::vector<uint8>(body.begin(), body.end()));
      }
    }
  }

  std::vector<uint8> RowOf(const std::vector<uint8>& bytes, const std::vector<StoredItem>& items,
                           std::size_t cls) const {
    std::vector<uint8> row(static_cast<std::size_t>(kStoredItemHeaderSize));
    for (std::size_t j = cls + 1; j < items.size() && items[j].depth > items[cls].depth; ++j) {
      if (items[j].parent != static_cast<int32>(cls) || items[j].IsClass()) continue;
      row.insert(row.end(), bytes.begin() + items[j].offset, bytes.begin() + items[j].End());
    }
    row[0] = static_cast<uint8>(StoredItemKind::kClass);
    PutScalar(row.data() + 1, items[cls].id);
    PutScalar(row.data() + 5, static_cast<uint32>(row.size() - kStoredItemHeaderSize));
    return row;
  }

  void PutScalar(uint8* at, uint32 value) const {
    if (ReversesScalars()) value = __builtin_bswap32(value);
    std::memcpy(at, &value, sizeof value);
  }

  IDataBase* fSource = nullptr;
  IDataBase* fTargetDB = nullptr;
  UID fTarget = kInvalidUID;
  InterfacePtr<IUIDTransferMap> fMap;
  InterfacePtr<IImplementationRegistry> fRegistry;
  IRvUnknown* fContext = nullptr;  // one reference held
  std::unordered_map<UID, UID> fLocal;  // the pairs of this stream when the session keeps none
  bool fOpen = false;
  bool fTracking = false;
  bool fReferenceImpl = false;
  // Per open frame, the source objects its data owns, to be written after it.
  std::vector<std::vector<UID>> fFrames;
  std::vector<UID> fDetached;
  std::unordered_map<UID, UID> fTargets;
  std::unordered_set<UID> fWritten;
  std::vector<UID> fClassTargets;  // the target of each class item, in stream order
};
VL_HOST_IMPLEMENTATION(DBCopyStream, kDBCopyStreamImpl);

}  // namespace
}  // namespace vlhost

namespace PrivateStreamUtil {

IRvStream* CreateDBStreamCopyOfIRvPersistObject(IDataBase* srcDb, IDataBase* dstDb, UID uid, IRvUnknown* context) {
  vlhost::DataBaseStreamSource* source = vlhost::FindDataBaseStreamSource(dstDb);
  if (!source || !uid.IsValid() || !source->CanStoreStreamBytes(uid, kInvalidImpl)) return nullptr;
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kDBCopyStreamBoss));
  auto* copy = dynamic_cast<vlhost::DBCopyStream*>(stream.get());
  if (!copy) return nullptr;
  copy->SetXferBytes(new MemXferBytes(), true);
  copy->SetSwapping(source->NeedsSwapping() ? kTrue : kFalse);
  copy->SetSource(srcDb);
  copy->SetContext(context);
  InterfacePtr<IStreamObjectData> data(stream, kStreamObjectDataIID);
  if (!data) return nullptr;
  data->Set(dstDb, uid, kInvalidImpl);
  if (!stream->Open()) return nullptr;
  return stream.forget();
}

}  // namespace PrivateStreamUtil
