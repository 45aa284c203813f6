// A host for one test: a fresh temporary profile folder, and the alert, progress,
// clock, product and locale seams at their defaults before it starts and after it ends.
#pragma once
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "vlhost/AlertService.h"
#include "vlhost/Host.h"

namespace vltest {

// Alerts: empty queue and record, no asker or listener; progress: empty record,
// nothing armed, no drawer; the real clock in the system's time zone; Vellora's
// product code and Roman feature set.
void ResetServiceSeams();

class TestHost {
 public:
  explicit TestHost(vlhost::HostOptions options = {});
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  vlhost::Host& GetHost() { return *fHost; }
  vlhost::Host* operator->() { return fHost.get(); }
  const std::filesystem::path& GetProfileFolder() const { return fHost->GetProfileFolder(); }

  // The next alerts take these answers, in order.
  void QueueAlertAnswers(std::initializer_list<int16> answers);
  std::vector<vlhost::AlertRecord> GetAlerts() const;
  // The translated texts of the alerts shown so far, in order.
  std::vector<std::string> GetAlertTexts() const;

 private:
  std::unique_ptr<vlhost::Host> fHost;
};

}  // namespace vltest
