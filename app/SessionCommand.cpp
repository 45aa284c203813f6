// "vellora session [SCRIPT]": one host session. Recovery at start-up as at launch, then
// the lines of SCRIPT (or standard input), then every document closed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "AppHost.h"
#include "Session.h"
#include "SessionInput.h"
#include "SessionRecovery.h"
#include "Subcommand.h"
#include "documents/IDocument.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/RvString.h"

namespace vlapp {
namespace {

// Documents the recovery brought back get their numbers before the first line.
void ReportRecovered(Session& session) {
  session.Refresh();
  for (const auto& [index, document] : session.GetDocuments()) {
    RvString name;
    document->GetName(name);
    // A document whose recovery data was older than its file, or could not be read,
    // opened as its file has it: nothing of it was recovered.
    IDataBase* db = ::GetDataBase(document);
    IDataBaseAccess* access = db ? db->GetAccess() : nullptr;
    const bool recovered = access && access->GetFileAccessFlag();
    std::printf("doc %d: %s%s\n", index, name.GetUTF8String().c_str(), recovered ? " (recovered)" : "");
  }
  std::fflush(stdout);
}

}  // namespace

int RunSession(const GlobalOptions& options, const std::vector<std::string>& arguments) {
  if (arguments.size() > 1) {
    std::fprintf(stderr, "usage: vellora session [SCRIPT]\n");
    return kExitUsage;
  }
  int script = STDIN_FILENO;
  if (!arguments.empty()) {
    script = ::open(arguments[0].c_str(), O_RDONLY | O_CLOEXEC);
    if (script < 0) {
      std::fprintf(stderr, "vellora session: cannot read %s: %s\n", arguments[0].c_str(), std::strerror(errno));
      return kExitError;
    }
    struct stat status {};
    if (::fstat(script, &status) == 0 && S_ISDIR(status.st_mode)) {
      ::close(script);
      std::fprintf(stderr, "vellora session: %s is a folder, not a script of session lines\n", arguments[0].c_str());
      return kExitError;
    }
  }
  struct ScriptCloser {
    int fd;
    ~ScriptCloser() {
      if (fd != STDIN_FILENO) ::close(fd);
    }
  } closer{script};
  std::string error;
  std::unique_ptr<AppHost> app = AppHost::Start(options, AppHost::ProfileUse::kExclusive, error);
  if (!app) {
    std::fprintf(stderr, "vellora session: %s\n", error.c_str());
    return kExitError;
  }
  InstallSessionSignals();
  RunStartupRecovery();
  Session session;
  ReportRecovered(session);
  const bool allDone = session.RunScript(script);
  // The end of the lines closes what is open, by the rule of every close.
  const bool closed = session.CloseAll(Session::Closing::kAtEnd).code == kSuccess;
  SaveRecoveryListAtEnd();
  RemoveSessionSignals();
  return allDone && closed ? kExitOK : kExitError;
}

}  // namespace vlapp
