// The inter-application event service: no other application listens here, so every
// message is kept, in order, for whoever asks (tests, the command line's stderr).
#include "vellora/CRvUnknown.h"
#include "vellora/IInterAppEventService.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/ScriptEvents.h"
#include "vlhost/ScriptServices.h"

namespace {

// Keeps each inter-application message in memory on the session's service and passes it to an
// optional listener. SendEvent stores the message first and calls the listener last, so a listener
// that asks InterAppEventsSent already finds the message there. The listener is held for the
// process, not by the service.
constexpr ImplementationID kInterAppEventServiceImpl{0xf1c30};

class InterAppEventService : public CRvUnknown<IInterAppEventService> {
 public:
  using CRvUnknown::CRvUnknown;
  ErrorCode SendEvent(const InterAppEventRecord& record) override {
    // creatorCode may be null, and a std::string must not be built from a null pointer.
    vlhost::InterAppEvent event{record.eventName, record.first, record.creatorCode ? record.creatorCode : "",
                                record.second, record.body};
    fSent.push_back(event);
    vlhost::TellInterAppEvent(event.eventName, event.body);
    // Works on a copy, so the listener may replace or remove itself while it runs.
    if (vlhost::InterAppEventListener listener = vlhost::GetInterAppEventListener()) listener(event);
    return 0;
  }
  std::vector<vlhost::InterAppEvent> fSent;
};
VL_HOST_IMPLEMENTATION(InterAppEventService, kInterAppEventServiceImpl);

vlhost::InterAppEventListener gListener;

}  // namespace

namespace vlhost {

std::vector<InterAppEvent> InterAppEventsSent() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IInterAppEventService> service(session, UseDefaultIID());
  return service ? static_cast<InterAppEventService*>(service.get())->fSent : std::vector<InterAppEvent>();
}

void SetInterAppEventListener(InterAppEventListener listener) { gListener = std::move(listener); }
InterAppEventListener GetInterAppEventListener() { return gListener; }

}  // namespace vlhost
