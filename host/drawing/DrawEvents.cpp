// The session's draw-event dispatcher. Handlers come from the providers of the draw-event
// service, registered the first time something is drawn.
#include <algorithm>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IDrwEvtHandler.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace vlhost {
namespace {

// Passes each draw event to the handlers registered for its class, lowest priority value first,
// until one of them claims it. The first dispatch asks the session's service registry for the
// draw-event providers and has each one register itself through RegisterHandler; later dispatches
// use the list built then. The dispatcher keeps a reference to every provider's handler until it
// is destroyed.
constexpr ImplementationID kDrwEvtDispatcherImpl{0xf1901};

struct Registration {
  ClassID event;
  IDrwEvtHandler* handler;  // kept alive by the provider the dispatcher holds
  int32 priority;
  // Rising number that keeps handlers of equal priority in the order they registered.
  uint64 order;
};

class DrwEvtDispatcher : public CRvUnknown<IDrwEvtDispatcher> {
 public:
  using CRvUnknown::CRvUnknown;
  ~DrwEvtDispatcher() {
    for (IRvUnknown* provider : fProviders) provider->Release();
  }

  void RegisterHandler(const ClassID& eventID, IDrwEvtHandler* handler, int32 priority) override {
    if (!handler) return;
    // A handler registered again for the same event keeps its first entry and priority; it may
    // still register for other events.
    for (const Registration& r : fRegistrations)
      if (r.event == eventID && r.handler == handler) return;
    fRegistrations.push_back({eventID, handler, priority, fNextOrder++});
    std::stable_sort(fRegistrations.begin(), fRegistrations.end(), [](const Registration& a, const Registration& b) {
      return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
  }

  void UnRegisterHandler(const ClassID& eventID, IDrwEvtHandler* handler) override {
    std::erase_if(fRegistrations, [&](const Registration& r) { return r.event == eventID && r.handler == handler; });
  }

  bool16 DispatchEvent(const ClassID& eventID, DrawEventData* data) override {
    RegisterProviders();
    // A handler may unregister during the event: run over a copy.
    std::vector<Registration> now = fRegistrations;
    // Priorities 5, 1, 5 run as 1, then the two fives in registration order.
    for (const Registration& r : now) {
      if (r.event != eventID) continue;
      if (r.handler->HandleEvent(eventID, data)) return kTrue;
    }
    return kFalse;
  }

 private:
  void RegisterProviders() {
    if (fProvidersRegistered) return;
    // Set before any provider is called, so that an event dispatched from within Register does not
    // start the registration over.
    fProvidersRegistered = true;
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    if (!registry) return;
    for (int32 n = 0; n < registry->GetServiceProviderCount(kDrawEventService); ++n) {
      InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kDrawEventService, n));
      InterfacePtr<IDrwEvtHandler> handler(provider, UseDefaultIID());
      if (!handler) continue;
      handler->Register(this);
      fProviders.push_back(handler.forget());
    }
  }

  std::vector<Registration> fRegistrations;
  std::vector<IRvUnknown*> fProviders;
  uint64 fNextOrder = 0;
  bool fProvidersRegistered = false;
};
VL_HOST_IMPLEMENTATION(DrwEvtDispatcher, kDrwEvtDispatcherImpl);

}  // namespace
}  // namespace vlhost
