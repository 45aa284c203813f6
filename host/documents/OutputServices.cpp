// What output jobs rely on of the host: the missing-file report, how many more
// databases may be opened, database-close callbacks for plug-in code, and who opens a
// document for the document-open utility.
#include "vlhost/OutputServices.h"

#include <map>
#include <mutex>

#include "vellora/CAlert.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IFileErrorUtils.h"
#include "vellora/ISession.h"
#include "vellora/StringUtils.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/HostImplementation.h"

namespace {

// Keeps a database limit and the missing-file reports in one state object on the utilities boss,
// and hands close callbacks to the vlhost listeners. FileErrorUtils appends the reports that
// MissingFileReports copies out, and SetDataBaseLimit changes the limit GetAvailableNewDatabases
// counts against. Code that needs the state looks it up anew through CurrentState and allows for
// nil. The document-open handler is held apart, in a function static, so it does not go with a
// host.
constexpr ImplementationID kFileErrorUtilsImpl{0xf1d00};
constexpr ImplementationID kOutputServicesStateImpl{0xf1d01};
constexpr RvIID kOutputServicesStateIID{0xfddf1};
constexpr int32 kDefaultDataBaseLimit = 256;

struct OutputServicesState {
  int32 dataBaseLimit = kDefaultDataBaseLimit;
  std::vector<vlhost::MissingFileReport> reports;
};

class IOutputServicesState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOutputServicesStateIID;
  virtual OutputServicesState& State() = 0;
};

class OutputServicesStateImpl : public CRvUnknown<IOutputServicesState> {
 public:
  using CRvUnknown::CRvUnknown;
  OutputServicesState& State() override { return fState; }

 private:
  OutputServicesState fState;
};
VL_HOST_IMPLEMENTATION(OutputServicesStateImpl, kOutputServicesStateImpl);

// The running host's state; nil when no host runs. The utilities boss lives as long as
// its host, so the state outlives the reference.
OutputServicesState* CurrentState() {
  InterfacePtr<IOutputServicesState> holder(
      static_cast<IOutputServicesState*>(UtilsBoss::QueryUtils(kOutputServicesStateIID)));
  return holder ? &holder->State() : nullptr;
}

class FileErrorUtils : public CRvUnknown<IFileErrorUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  void ReportMissingFile(VlFile file, RvString message) override {
    // Translation comes before the file name goes in: with the name already in it, the text would
    // no longer match its translation key.
    if (message.IsTranslatable()) message.Translate();
    StringUtils::ReplaceStringParameters(message, FileUtils::GetFileName(file));
    // Recorded before the alert and with the same final text; without a state the alert is still
    // raised.
    if (OutputServicesState* state = CurrentState()) state->reports.push_back({file, message.GetUTF8String()});
    CAlert::ErrorAlert(message);
  }
};
VL_HOST_IMPLEMENTATION(FileErrorUtils, kFileErrorUtilsImpl);

vlhost::DocOpenHandler& Handler() {
  static vlhost::DocOpenHandler handler;
  return handler;
}

}  // namespace

namespace vlhost {

void SetDocOpenHandler(DocOpenHandler handler) { Handler() = std::move(handler); }

const DocOpenHandler& GetDocOpenHandler() { return Handler(); }

void SetDataBaseLimit(int32 limit) {
  if (OutputServicesState* state = CurrentState()) state->dataBaseLimit = limit;
}

std::vector<MissingFileReport> MissingFileReports() {
  const OutputServicesState* state = CurrentState();
  return state ? state->reports : std::vector<MissingFileReport>();
}

}  // namespace vlhost

int32 DBUtils::GetAvailableNewDatabases() {
  const OutputServicesState* state = CurrentState();
  const int32 limit = state ? state->dataBaseLimit : kDefaultDataBaseLimit;
  const int32 open = static_cast<int32>(vlhost::OpenDataBases().size());
  // With a limit of 256 and 3 open the answer is 253; with the limit lowered to 2 it is 0, not -1.
  return limit > open ? limit - open : 0;
}

int32 DBUtils::AddCloseCallback(CloseCallback callback, void* user) {
  // Token 0 stands for no registration, and RemoveCloseCallback ignores it.
  if (!callback) return 0;
  // The listener keeps the bare user pointer, so what it points to must stay valid while the
  // callback is registered.
  return vlhost::AddDataBaseCloseListener([callback, user](IDataBase* db) { callback(db, user); });
}

void DBUtils::RemoveCloseCallback(int32 token) {
  if (token != 0) vlhost::RemoveDataBaseCloseListener(token);
}
