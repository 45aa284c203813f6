// The test host and the reset of the service seams.
#include "vltest/TestHost.h"

#include "vlhost/ProgressService.h"
#include "vlhost/Services.h"

namespace vltest {

// Surrounds a vlhost::Host with resets of state held outside it, and hands alert answers and
// records through the static AlertService.
void ResetServiceSeams() {
  vlhost::AlertService::Reset();
  vlhost::ProgressService::Reset();
  vlhost::UseRealClock();
  vlhost::SetLocalTimeOffset(std::nullopt);
  vlhost::ResetProductAndLocale();
}

TestHost::TestHost(vlhost::HostOptions options) {
  ResetServiceSeams();
  fHost = std::make_unique<vlhost::Host>(std::move(options));
  vlhost::MarkMainThreadDomain();
}

TestHost::~TestHost() {
  // Reset by hand, since fHost as a member would otherwise be destroyed after this body, leaving
  // the host's shutdown to run on seams already put back.
  fHost.reset();
  ResetServiceSeams();
}

void TestHost::QueueAlertAnswers(std::initializer_list<int16> answers) {
  vlhost::AlertService::QueueAnswers(std::vector<int16>(answers));
}

std::vector<vlhost::AlertRecord> TestHost::GetAlerts() const { return vlhost::AlertService::GetRecord(); }

std::vector<std::string> TestHost::GetAlertTexts() const {
  std::vector<std::string> texts;
  for (const vlhost::AlertRecord& r : GetAlerts()) texts.push_back(r.text);
  return texts;
}

}  // namespace vltest
