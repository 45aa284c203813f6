// The start and end of the application's session: startup services and the
// application's observers.
#include <vector>

#include "vellora/IObserver.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/IStartupShutdownService.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/SessionStart.h"

namespace {

// Starts and ends the session by running the startup services and attaching or detaching two
// observers of the application. Startup follows the registry's order and comes before the
// observers attach; the end shuts the services down in reverse and then detaches the observers.
// Services and observers are looked up anew each time, and absent ones are skipped.
class StartupShutdownProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kStartupShutdownService; }
};
VL_HOST_IMPLEMENTATION(StartupShutdownProvider, kStartupShutdownProviderImpl);

// The providers' services in registry order.
std::vector<InterfacePtr<IStartupShutdownService>> StartupServices() {
  std::vector<InterfacePtr<IStartupShutdownService>> services;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IServiceRegistry> registry(session, UseDefaultIID());
  if (!registry) return services;
  const int32 count = registry->GetServiceProviderCount(kStartupShutdownService);
  for (int32 n = 0; n < count; ++n) {
    // The provider's reference lasts for this pass of the loop; the service, another interface of
    // the same boss, holds its own.
    InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kStartupShutdownService, n));
    InterfacePtr<IStartupShutdownService> service(provider.get(), UseDefaultIID());
    // A provider may answer for the service ID without having this interface; it is left out, so
    // callers need no null check.
    if (service) services.push_back(std::move(service));
  }
  return services;
}

// The interface ID picks which of the application's observers is meant; with no session, the
// result comes from a null application.
InterfacePtr<IObserver> ApplicationObserver(RvIID iid = kObserverIID) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> application(session ? session->QueryApplication() : nullptr);
  return InterfacePtr<IObserver>(application.get(), iid);
}

}  // namespace

namespace vlhost {

void StartSession() {
  for (auto& service : StartupServices()) service->Startup();
  if (InterfacePtr<IObserver> observer = ApplicationObserver()) observer->AutoAttach();
  // The scripting's observer of the application, which hears documents close.
  if (InterfacePtr<IObserver> observer = ApplicationObserver(kScriptObserverIID)) observer->AutoAttach();
}

void EndSession() {
  auto services = StartupServices();
  // Services started as A, B, C stop as C, B, A, so a later one can still use those started before
  // it.
  for (auto it = services.rbegin(); it != services.rend(); ++it) (*it)->Shutdown();
  if (InterfacePtr<IObserver> observer = ApplicationObserver()) observer->AutoDetach();
  if (InterfacePtr<IObserver> observer = ApplicationObserver(kScriptObserverIID)) observer->AutoDetach();
}

}  // namespace vlhost
