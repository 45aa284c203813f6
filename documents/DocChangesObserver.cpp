// Tells the responders of the document-change service about the document of the
// session's current context whenever it changes.
#include "documents/IDocument.h"
#include "documents/IDocumentSignalData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CObserver.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IContextObjects.h"
#include "vellora/IDataBase.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISignalMgr.h"
#include "vellora/IStartupShutdownService.h"
#include "vellora/ISubject.h"
#include "vellora/ObjectModel.h"
#include "vellora/ProgressBar.h"

namespace {

constexpr ImplementationID kDocChangesObserverImpl{0x1631e};
constexpr ImplementationID kDocChangesResponderServiceImpl{0x1631f};
constexpr ImplementationID kDocChangesStartupShutdownImpl{0x16320};
constexpr ServiceID kDocChangesResponderService{0x16302};

InterfacePtr<ISubject> CurrentContextSubject() {
  InterfacePtr<IContextObjects> context = QueryCurrentContext();
  return InterfacePtr<ISubject>(context, UseDefaultIID());
}

class DocChangesObserver : public CObserver {
 public:
  explicit DocChangesObserver(IRvUnknown* boss) : CObserver(boss, kObserverIID) {}

  void Update(const ClassID&, ISubject* subject, const RvIID& protocol, void* changedBy) override {
    if (protocol != kContextIID || !changedBy || !subject) return;
    if (*static_cast<const RvIID*>(changedBy) != kDocumentIID) return;
    InterfacePtr<IContextObjects> context(subject, UseDefaultIID());
    if (!context) return;
    auto* document = static_cast<IDocument*>(context->QueryContextInterface(kDocumentIID));
    if (!document) return;
    Signal(document);
  }

  void AutoAttach() override {
    if (fAttached) return;
    InterfacePtr<ISubject> subject = CurrentContextSubject();
    if (!subject) return;
    subject->AttachObserver(0, this, kContextIID, kObserverIID);
    fAttached = kTrue;
  }

  void AutoDetach() override {
    if (!fAttached) return;
    InterfacePtr<ISubject> subject = CurrentContextSubject();
    if (subject) subject->DetachObserver(0, this, kContextIID, kObserverIID);
    fAttached = kFalse;
  }

 private:
  static void Signal(IDocument* document) {
    InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
    if (!signal) return;
    signal->SetSignalID(kDocChangesResponderService);
    if (signal->GatherResponders() >= 1) CallResponders(signal.get(), document);
    signal->EndSignal();
  }

  static void CallResponders(ISignalMgr* signal, IDocument* document) {
    IDataBase* db = ::GetDataBase(document);
    const VlFile* file = db ? db->GetSysFile() : nullptr;
    const Q7::UIFlags uiFlags = SuppressProgressBarDisplay::IsSuppressed() ? Q7::kSuppressUI : Q7::kFullUI;
    InterfacePtr<IDocumentSignalData> data(signal, UseDefaultIID());
    if (data) data->Set(nullptr, file ? *file : VlFile(), ::GetUIDRef(document), uiFlags);
    ErrorCode result = kSuccess;
    while (result == kSuccess && signal->GetRemainingCount() >= 1) result = signal->CallNextResponder();
    // A responder's failure is its own: neither the user nor the changer hears of it.
    if (result != kSuccess) ErrorUtils::RvSetGlobalErrorCode(kSuccess, nullptr, nullptr, nullptr);
  }

  bool16 fAttached = kFalse;
};

class DocChangesStartupShutdown : public CRvUnknown<IStartupShutdownService> {
 public:
  explicit DocChangesStartupShutdown(IRvUnknown* boss) : CRvUnknown(boss) {}

  void Startup() override {
    InterfacePtr<IObserver> observer(this, kObserverIID);
    if (observer) observer->AutoAttach();
  }
  void Shutdown() override {
    InterfacePtr<IObserver> observer(this, kObserverIID);
    if (observer) observer->AutoDetach();
  }
};

class DocChangesResponderService : public CServiceProvider {
 public:
  explicit DocChangesResponderService(IRvUnknown* boss) : CServiceProvider(boss) {}

  void GetName(RvString& name) override { name.SetCString("DocChangesResponderService"); }
  ServiceID GetServiceID() override { return kDocChangesResponderService; }
  bool16 IsDefault() override { return kTrue; }
  int32 GetSecondaryFlag() override { return 0; }
  int32 GetProviderKind() override { return 2; }
};

}  // namespace

QUIRE_IMPLEMENTATION(DocChangesObserver, kDocChangesObserverImpl);
QUIRE_IMPLEMENTATION(DocChangesStartupShutdown, kDocChangesStartupShutdownImpl);
QUIRE_IMPLEMENTATION(DocChangesResponderService, kDocChangesResponderServiceImpl);
