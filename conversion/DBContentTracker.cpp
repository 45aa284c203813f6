// The tracker on database write streams: every class and implementation written into a
// database is recorded in that database's content manager.
#include <array>
#include <unordered_set>
#include <vector>

#include "conversion/CContentTracker.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/IDataBase.h"
#include "vellora/InterfacePtr.h"

namespace {

constexpr ImplementationID kDBContentTrackerImpl{0x1c3};

// Trackings nest: a save tracks once around all the objects it writes, each object inside.
// The content manager is found at the outermost one, and what it has been told is kept
// until that one ends, so that each class and implementation is recorded once per save.
class DBContentTracker final : public quire::CContentTracker {
 public:
  using CContentTracker::CContentTracker;
  ~DBContentTracker() override { Drop(); }

  void TrackImplementation(const ImplementationID& impl) override {
    if (!Recording()) return;
    const Item* top = Top();
    const ClassID enclosing = top && top->isClass ? ClassID{top->id} : kInvalidClass;
    if (!fImplementations.Insert(uint64{impl.Get()} << 32 | enclosing.Get())) return;
    fContentMgr->RegisterImplementation(impl, enclosing);
  }

  void TrackClass(const ClassID& cls) override {
    if (!Recording() || !fClasses.Insert(cls.Get())) return;
    fContentMgr->RegisterClass(cls);
  }

  void BeginClass(const ClassID& cls) override {
    CContentTracker::BeginClass(cls);
    TrackClass(cls);
  }

  void BeginTracking(IDataBase* db, const UID& skip) override {
    CContentTracker::BeginTracking(db, skip);
    if (fDepth == 0) Find(db);
    // The content manager's own data records nothing, nor does anything inside it.
    if (fRecordingDepth == fDepth && fContentMgr && !(skip.IsValid() && skip == fContentMgrUID)) ++fRecordingDepth;
    ++fDepth;
  }

  void EndTracking() override {
    CContentTracker::EndTracking();
    if (fDepth > 0) {
      if (fRecordingDepth == fDepth) --fRecordingDepth;
      --fDepth;
    }
    if (fDepth == 0) Drop();
  }

 private:
  bool Recording() const { return fDepth > 0 && fRecordingDepth == fDepth; }

  void Find(IDataBase* db) {
    if (fContentMgr || !db) return;
    InterfacePtr<IContentMgrAccess> access(
        static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
    if (!access) return;
    fContentMgrUID = access->GetContentMgrRef().GetUID();
    fContentMgr = access->QueryContentMgr();
  }

  void Drop() {
    if (fContentMgr) fContentMgr->Release();
    fContentMgr = nullptr;
    fContentMgrUID = kInvalidUID;
    fImplementations.Clear();
    fClasses.Clear();
    fRecordingDepth = 0;
  }

  IContentMgr* fContentMgr = nullptr;
  UID fContentMgrUID = kInvalidUID;
  // The trackings open, and how many of the outermost record: an inner one records only
  // inside one that does, so two counts say what a stack of flags would.
  int32 fDepth = 0;
  int32 fRecordingDepth = 0;
  // A save tells the same few IDs once an object: the last ones met answer without a hash.
  class Recorded {
   public:
    bool Insert(uint64 key) {
      uint64& slot = fRecent[(key * 0x9e3779b97f4a7c15u) >> 56];
      if (slot == key) return false;
      slot = key;
      return fAll.insert(key).second;
    }
    void Clear() {
      fRecent.fill(kNone);
      fAll.clear();
    }

   private:
    static constexpr std::size_t kRecent = 256;  // indexed by a hash's top 8 bits
    static constexpr uint64 kNone = ~uint64{0};
    std::array<uint64, kRecent> fRecent = MakeNone();
    static std::array<uint64, kRecent> MakeNone() {
      std::array<uint64, kRecent> none;
      none.fill(kNone);
      return none;
    }
    std::unordered_set<uint64> fAll;
  };
  Recorded fImplementations;  // implementation << 32 | enclosing class
  Recorded fClasses;
};
QUIRE_IMPLEMENTATION(DBContentTracker, kDBContentTrackerImpl);

}  // namespace
