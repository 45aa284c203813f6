// The tracker on database write streams: every class and implementation written into a
// database is recorded in that database's content manager.
#include "conversion/CContentTracker.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/IDataBase.h"
#include "vellora/InterfacePtr.h"

namespace {

constexpr ImplementationID kDBContentTrackerImpl{0x1c3};

class DBContentTracker : public quire::CContentTracker {
 public:
  using CContentTracker::CContentTracker;
  ~DBContentTracker() override { Drop(); }

  void TrackImplementation(const ImplementationID& impl) override {
    if (!fContentMgr) return;
    const Item* top = Top();
    fContentMgr->RegisterImplementation(impl, top && top->isClass ? ClassID{top->id} : kInvalidClass);
  }

  void TrackClass(const ClassID& cls) override {
    if (fContentMgr) fContentMgr->RegisterClass(cls);
  }

  void BeginClass(const ClassID& cls) override {
    CContentTracker::BeginClass(cls);
    TrackClass(cls);
  }

  void BeginTracking(IDataBase* db, const UID& skip) override {
    CContentTracker::BeginTracking(db, skip);
    if (fContentMgr || !db) return;
    InterfacePtr<IContentMgrAccess> access(
        static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
    if (!access || access->GetContentMgrRef().GetUID() == skip) return;
    fContentMgr = access->QueryContentMgr();
  }

  void EndTracking() override {
    CContentTracker::EndTracking();
    Drop();
  }

 private:
  void Drop() {
    if (fContentMgr) fContentMgr->Release();
    fContentMgr = nullptr;
  }

  IContentMgr* fContentMgr = nullptr;
};
QUIRE_IMPLEMENTATION(DBContentTracker, kDBContentTrackerImpl);

}  // namespace
