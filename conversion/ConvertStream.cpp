// The stream the conversion manager rewrites objects through. It tells its boss's content
// tracker what passes: tracking runs from Open to Close, and every owned object it is
// handed writes its whole data through it, so the classes and implementations of nested
// objects are tracked as well.
#include <unordered_set>
#include <vector>

#include "plugin/ImplementationFactory.h"
#include "vellora/CStream.h"
#include "vellora/IContentTracker.h"
#include "vellora/IDataBase.h"
#include "vellora/IStreamObjectData.h"
#include "vellora/PersistUtils.h"

namespace {

constexpr ImplementationID kConvertStreamImpl{0x1c4};

// Ownership deeper than this is taken for damaged data rather than followed.
constexpr std::size_t kMaxOwnershipDepth = 512;

class ConvertStream : public CStream {
 public:
  explicit ConvertStream(IRvUnknown* boss) : CStream(boss) {}

  bool16 IsWriting() const override { return kTrue; }
  bool16 Open() override;
  void Close() override;
  UID XferObject(UID& uid) override;

 private:
  void WriteOwnedObject(UID uid);

  IDataBase* fDataBase = nullptr;  // not counted
  bool16 fTracking = kFalse;
  // One list per object being written: the objects it owns, written as nested class items
  // after its implementation items.
  std::vector<std::vector<UID>> fOwnedPending;
  // The objects written in the current outermost transfer: an object owned twice, or a
  // cycle in damaged data, is written once.
  std::unordered_set<UID> fWritten;
};

bool16 ConvertStream::Open() {
  // Picks up a byte store attached since the last open; without one the stream only watches.
  (void)CStream::Open();
  InterfacePtr<IStreamObjectData> data(fBoss, kStreamObjectDataIID);
  fDataBase = data ? data->GetDataBase() : nullptr;
  const UID object = data ? data->GetUID() : kInvalidUID;
  if (IContentTracker* tracker = GetContentTracker()) tracker->BeginTracking(fDataBase, object);
  fTracking = kTrue;
  return kTrue;
}

void ConvertStream::Close() {
  if (!fTracking) return;
  if (IContentTracker* tracker = GetContentTracker()) tracker->EndTracking();
  fTracking = kFalse;
}

UID ConvertStream::XferObject(UID& uid) {
  // The UID itself is not transferred: the stream only has the object write through it.
  if (!uid.IsValid() || !fDataBase) return uid;
  if (!fOwnedPending.empty()) {
    fOwnedPending.back().push_back(uid);
    return uid;
  }
  fWritten.clear();
  WriteOwnedObject(uid);
  fWritten.clear();
  return uid;
}

void ConvertStream::WriteOwnedObject(UID uid) {
  if (!fWritten.insert(uid).second) return;
  const ClassID cls = fDataBase->GetClass(uid);
  if (cls == kInvalidClass) return;
  if (fOwnedPending.size() >= kMaxOwnershipDepth) {
    SetError(kStreamBadData);
    return;
  }
  if (IContentTracker* tracker = GetContentTracker()) tracker->TrackClass(cls);
  fOwnedPending.emplace_back();
  PersistUtils::WriteObject(fDataBase, uid, this, [this] {
    const std::vector<UID> owned = std::move(fOwnedPending.back());
    fOwnedPending.back().clear();
    for (UID child : owned) WriteOwnedObject(child);
  });
  fOwnedPending.pop_back();
}

}  // namespace

QUIRE_IMPLEMENTATION(ConvertStream, kConvertStreamImpl);
