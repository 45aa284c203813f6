// The application's progress report: recorded, with a cancel answer a test sets.
#include "vellora/CRvUnknown.h"
#include "vellora/IApplicationProgress.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ApplicationProgress.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kApplicationProgressImpl{0xf1502};

// Lives on the application boss. The members are public so that the functions below can read the
// reports and set the cancel answer, which then holds for each later WasCancelled call, whatever
// its argument.
class ApplicationProgress : public CRvUnknown<IApplicationProgress> {
 public:
  using CRvUnknown::CRvUnknown;

  void ReportProgress(int32 percent, int32 value, int32 limit) override { fReports.push_back({percent, value, limit}); }
  bool16 WasCancelled(int32) override { return fCancelled ? kTrue : kFalse; }

  std::vector<vlhost::ApplicationProgressReport> fReports;
  bool fCancelled = false;
};
VL_HOST_IMPLEMENTATION(ApplicationProgress, kApplicationProgressImpl);

// Nil when no host runs or the application has no progress interface. The cast relies on the
// application boss using this file's implementation of IApplicationProgress.
ApplicationProgress* Current() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> application(session ? session->QueryApplication() : nullptr);
  InterfacePtr<IApplicationProgress> progress(application.get(), UseDefaultIID());
  // The application boss keeps the implementation alive beyond this reference.
  return static_cast<ApplicationProgress*>(progress.get());
}

}  // namespace

namespace vlhost {

// Answers a copy, empty when there is no progress object.
std::vector<ApplicationProgressReport> ApplicationProgressReports() {
  ApplicationProgress* progress = Current();
  return progress ? progress->fReports : std::vector<ApplicationProgressReport>();
}

// Does nothing when there is no progress object to set it on.
void SetApplicationProgressCancelled(bool cancelled) {
  if (ApplicationProgress* progress = Current()) progress->fCancelled = cancelled;
}

}  // namespace vlhost
