// The session's scrap: an in-memory database whose root is a document (so that the
// plug-ins' document-level data lives there too) and whose scrap boss carries the
// page-item scrap handler and its data; and the small records of that boss.
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IScrapController.h"
#include "vellora/IScrapData.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/ScrapSignal.h"

namespace {

constexpr ImplementationID kScrapControllerImpl{0xf2010};
constexpr ImplementationID kScrapPointDataImpl{0xf2011};
constexpr ImplementationID kScrapValueDataImpl{0xf2012};
constexpr ImplementationID kScrapStateDataImpl{0xf2013};
constexpr ImplementationID kScrapPoint2DataImpl{0xf2014};
// The document boss the plug-in defines; the scrap's root when it is there.
constexpr ClassID kDocBoss{0xe01};

vlhost::ScrapSignalFiller& Filler() {
  static vlhost::ScrapSignalFiller filler;
  return filler;
}

class ScrapDocSignalProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kScrapDocSignal; }
};
VL_HOST_IMPLEMENTATION(ScrapDocSignalProvider, kScrapDocSignalProviderImpl);

class ScrapController : public CRvUnknown<IScrapController> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ScrapController() override {
    if (fDataBase) DBUtils::DeleteDataBase(fDataBase);
  }

  IDataBase* GetScrapDataBase() override {
    if (!fDataBase) Make();
    return fDataBase;
  }

  UIDRef GetScrapBoss() override {
    IDataBase* db = GetScrapDataBase();
    return db ? UIDRef(db, fScrapBoss) : UIDRef();
  }

  IDataExchangeHandler* QueryCurrentScrapHandler() override {
    IDataBase* db = GetScrapDataBase();
    if (!db || !fScrapBoss.IsValid()) return nullptr;
    return static_cast<IDataExchangeHandler*>(db->Instantiate(fScrapBoss, kDataExchangeHandlerIID));
  }

  bool16 HoldsValue() const override { return fHoldsValue; }
  int32 GetValue() const override { return fValue; }
  void SetValue(int32 value) override {
    fValue = value;
    fHoldsValue = kTrue;
  }
  void ClearValue() override {
    fValue = 0;
    fHoldsValue = kFalse;
  }

 private:
  void Make() {
    // Whatever making the scrap reports is its own business, not the caller's.
    GlobalErrorStatePreserver preserved;
    IDataBase* db = DBUtils::CreateDataBase(2, kFalse);
    if (!db) return;
    if (db->CreateNew(0) != kSuccess) {
      DBUtils::DeleteDataBase(db);
      return;
    }
    const UID root = db->NewUID(kDocBoss);
    fScrapBoss = db->NewUID(kPageItemScrapBoss);
    if (!fScrapBoss.IsValid()) {
      DBUtils::DeleteDataBase(db);
      return;
    }
    fDataBase = db;
    if (root.IsValid()) SignalScrapDocument(UIDRef(db, root));
  }

  static void SignalScrapDocument(const UIDRef& root) {
    InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kScrapDocSignalMgrBoss));
    if (!signal) return;
    InterfacePtr<ITargetUIDData> target(signal, kTargetUIDDataIID);
    if (target) target->SetRef(root);
    if (const vlhost::ScrapSignalFiller& fill = Filler()) fill(signal.get(), root);
    signal->Signal(kScrapDocSignal, ISignalMgr::kCallAll);
  }

  IDataBase* fDataBase = nullptr;
  UID fScrapBoss = kInvalidUID;
  bool16 fHoldsValue = kFalse;
  int32 fValue = 0;
};
VL_HOST_IMPLEMENTATION(ScrapController, kScrapControllerImpl);

class ScrapPointData : public CRvUnknown<IScrapPointData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetPoint(const RvPoint& point) override { fPoint = point; }
  RvPoint GetPoint() const override { return fPoint; }

 private:
  RvPoint fPoint;
};
VL_HOST_IMPLEMENTATION(ScrapPointData, kScrapPointDataImpl);
// The second point is a record of its own.
VL_HOST_IMPLEMENTATION(ScrapPointData, kScrapPoint2DataImpl);

class ScrapValueData : public CRvUnknown<IScrapValueData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetValue(int32 value) override { fValue = value; }
  int32 GetValue() const override { return fValue; }

 private:
  int32 fValue = 0;
};
VL_HOST_IMPLEMENTATION(ScrapValueData, kScrapValueDataImpl);

class ScrapStateData : public CRvUnknown<IScrapStateData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetValue(int32 value) override { fValue = value; }
  int32 GetValue() const override { return fValue; }
  ScrapStateRecord* GetRecord() override { return &fRecord; }

 private:
  int32 fValue = 0;
  ScrapStateRecord fRecord;
};
VL_HOST_IMPLEMENTATION(ScrapStateData, kScrapStateDataImpl);

}  // namespace

namespace vlhost {
void SetScrapSignalFiller(ScrapSignalFiller filler) { Filler() = std::move(filler); }
}  // namespace vlhost
