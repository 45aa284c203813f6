// On a database's root: finds the database's content manager by walking its UIDs once,
// keeps it, and creates one in a new database.
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"

namespace {

constexpr ImplementationID kContentMgrAccessImpl{0x15d};

class ContentMgrAccess : public CRvUnknown<IContentMgrAccess> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ContentMgrAccess() override {
    if (fContentMgr) fContentMgr->Release();
  }

  IContentMgr* QueryContentMgr() override {
    if (!fContentMgr) {
      const UIDRef ref = GetContentMgrRef();
      if (ref.GetDataBase())
        fContentMgr = static_cast<IContentMgr*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kContentMgrIID));
    }
    if (!fContentMgr) return nullptr;
    fContentMgr->AddRef();
    return fContentMgr;
  }

  UIDRef GetContentMgrRef() override {
    if (fRef.IsValid()) return fRef;
    IDataBase* db = ::GetDataBase(this);
    // A database without one is walked again only over the objects made since: every
    // write into it asks, and walking all each time would make saving, and copying n
    // items into it, quadratic.
    if (db && fRef.GetDataBase() == db && db->GetUIDBound() == fWalkedBound) return fRef;
    const bool walkedBefore = db && fRef.GetDataBase() == db;
    UID found = kInvalidUID;
    for (UID uid = !db ? kInvalidUID : walkedBefore ? db->GetNextUID(UID(fWalkedBound)) : db->GetFirstUID(); uid.IsValid();
         uid = db->GetNextUID(uid))
      if (db->GetClass(uid) == kContentMgrBoss) {
        found = uid;
        break;
      }
    fRef = UIDRef(db, found);
    fWalkedBound = db ? db->GetUIDBound() : 0;
    return fRef;
  }

  bool16 CreateContentMgr(IDataBase* db) override {
    if (!db || !db->NewUID(kContentMgrBoss).IsValid()) return kFalse;
    fRef = UIDRef();
    return kTrue;
  }

 private:
  IContentMgr* fContentMgr = nullptr;
  UIDRef fRef;
  uint32 fWalkedBound = 0;
};
QUIRE_IMPLEMENTATION(ContentMgrAccess, kContentMgrAccessImpl);

}  // namespace
