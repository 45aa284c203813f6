// The tracker on database write streams: every class and implementation written into a
// database is recorded in that database's content manager.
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
class DBContentTracker : public quire::CContentTracker {
 public:
  using CContentTracker::CContentTracker;
  ~DBContentTracker() override { Drop(); }

  void TrackImplementation(const ImplementationID& impl) override {
    if (!Recording()) return;
    const Item* top = Top();
    const ClassID enclosing = top && top->isClass ? ClassID{top->id} : kInvalidClass;
    if (!fImplementations.insert(uint64{impl.Get()} << 32 | enclosing.Get()).second) return;
    fContentMgr->RegisterImplementation(impl, enclosing);
  }

  void TrackClass(const ClassID& cls) override {
    if (!Recording() || !fClasses.insert(cls.Get()).second) return;
    fContentMgr->RegisterClass(cls);
  }

  void BeginClass(const ClassID& cls) override {
    CContentTracker::BeginClass(cls);
    TrackClass(cls);
  }

  void BeginTracking(IDataBase* db, const UID& skip) override {
    CContentTracker::BeginTracking(db, skip);
    if (fLevels.empty()) Find(db);
    // The content manager's own data records nothing, nor does anything inside it.
    const bool outer = fLevels.empty() || fLevels.back();
    fLevels.push_back(outer && fContentMgr && !(skip.IsValid() && skip == fContentMgrUID));
  }

  void EndTracking() override {
    CContentTracker::EndTracking();
    if (!fLevels.empty()) fLevels.pop_back();
    if (fLevels.empty()) Drop();
  }

 private:
  bool Recording() const { return fContentMgr && !fLevels.empty() && fLevels.back(); }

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
    fImplementations.clear();
    fClasses.clear();
  }

  IContentMgr* fContentMgr = nullptr;
  UID fContentMgrUID = kInvalidUID;
  std::vector<bool> fLevels;
  std::unordered_set<uint64> fImplementations;  // implementation << 32 | enclosing class
  std::unordered_set<uint32> fClasses;
};
QUIRE_IMPLEMENTATION(DBContentTracker, kDBContentTrackerImpl);

}  // namespace
