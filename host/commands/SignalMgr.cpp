// The host's signal manager: the responders of a service, in service-registry order.
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IResponder.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "vlhost/HostImplementation.h"

namespace {

// Runs one signal through the responders registered for its service ID. Signal drives the whole
// course itself; a caller can instead take the steps singly: SetSignalID, GatherResponders,
// CallNextResponder while GetRemainingCount is above zero, then EndSignal. The responder list and
// fNext are the state these steps share, and a command manager scope stays open from gathering
// until EndSignal.
class SignalMgr : public CRvUnknown<ISignalMgr> {
 public:
  using CRvUnknown::CRvUnknown;
  ~SignalMgr() override { LeaveScope(); }

  void SetSignalID(const ServiceID& id) override { fSignalID = id; }
  ServiceID GetSignalID() const override { return fSignalID; }

  // The scope is opened before the registry is looked up, so it is open even when this answers 0,
  // and EndSignal is still due. A provider without a responder interface is left out, so the
  // answer can be lower than the registry's count.
  int32 GatherResponders() override {
    fResponders.clear();
    fNext = 0;
    EnterScope();
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IServiceRegistry> registry(session, kServiceRegistryIID);
    if (!registry) return 0;
    const int32 count = registry->GetServiceProviderCount(fSignalID);
    for (int32 n = 0; n < count; ++n) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(fSignalID, n));
      InterfacePtr<IResponder> responder(provider.get(), kResponderIID);
      if (responder) fResponders.push_back(std::move(responder));
    }
    return static_cast<int32>(fResponders.size());
  }

  int32 GetRemainingCount() const override { return static_cast<int32>(fResponders.size()) - fNext; }

  // Respond returns nothing, so the result is read from the global error code. fNext moves on
  // before the call, so a responder that asks for the remaining count is no longer included in it.
  ErrorCode CallNextResponder() override {
    if (GetRemainingCount() <= 0) return kSuccess;
    // Kept until the signal ends, even if the responder drops its boss's last reference.
    IResponder* responder = fResponders[fNext++].get();
    responder->Respond(this);
    return ErrorUtils::RvGetGlobalErrorCode();
  }

  void EndSignal() override {
    fResponders.clear();
    fNext = 0;
    LeaveScope();
  }

  ErrorCode RecordSubSignal(const ServiceID& id) override {
    fSubSignals.push_back(id);
    return kSuccess;
  }

  ErrorCode Signal(const ServiceID& id, int32 mode) override {
    InterfacePtr<IRvUnknown> keepAlive(this, kRvUnknownIID);
    SetSignalID(id);
    GatherResponders();
    ErrorCode first = kSuccess;
    while (GetRemainingCount() > 0) {
      // Each responder is judged on its own; the first error is set again at the end.
      if (first != kSuccess) ErrorUtils::RvClearGlobalError();
      const int32 index = fNext;
      const ErrorCode code = CallNextResponder();
      if (code == kSuccess) continue;
      if (first == kSuccess) first = code;
      if (mode != kStopOnError) continue;
      // Those called before the failing responder are told, latest first, but not the failing one:
      // if index 2 fails, 1 and then 0 hear of it. This has to come before EndSignal, which
      // empties the list.
      for (int32 n = index - 1; n >= 0; --n) fResponders[n]->SignalFailed(this);
      break;
    }
    EndSignal();
    if (first != kSuccess && ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(first);
    return first;
  }

  const Q7Vector<ServiceID>& GetSubSignals() const override { return fSubSignals; }

 private:
  // Commands that responders schedule run once the signal is over.
  void EnterScope() {
    // The flag keeps enter and leave paired: gathering twice enters once, and EndSignal followed
    // by the destructor leaves once.
    if (fInScope) return;
    fInScope = true;
    vlhost::CommandManager::Get().EnterScope();
  }
  void LeaveScope() {
    if (!fInScope) return;
    fInScope = false;
    vlhost::CommandManager::Get().LeaveScope();
  }

  ServiceID fSignalID = kInvalidService;
  std::vector<InterfacePtr<IResponder>> fResponders;
  int32 fNext = 0;
  Q7Vector<ServiceID> fSubSignals;
  bool fInScope = false;
};
VL_HOST_IMPLEMENTATION(SignalMgr, kSignalMgrImpl);

}  // namespace
