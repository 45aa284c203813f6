// The host that the document commands run in: the profile folder, the plug-ins, alerts
// answered from --answer and echoed on stderr, progress on a terminal, and the host's
// document services opening documents through the document list.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "Subcommand.h"
#include "vellora/FileLock.h"
#include "vlhost/Host.h"

namespace vlapp {

// The folder given on the command line, else $XDG_STATE_HOME/vellora, else
// ~/.local/state/vellora. Empty with a message when none can be named.
std::filesystem::path ResolveProfileFolder(const std::filesystem::path& fromCommandLine, std::string& error);

class AppHost {
 public:
  // Whether the host keeps the profile to itself. Commands that register documents
  // rewrite the profile's recovery list whole, so only one of them may run on a profile
  // at a time; commands that only read a file share it.
  enum class ProfileUse { kShared, kExclusive };

  // Nil with a message when the profile cannot be had or a plug-in does not load.
  static std::unique_ptr<AppHost> Start(const GlobalOptions& options, ProfileUse use, std::string& error);
  ~AppHost();
  AppHost(const AppHost&) = delete;
  AppHost& operator=(const AppHost&) = delete;

  vlhost::Host& GetHost() { return *fHost; }

 private:
  AppHost() = default;

  FileLock fProfileLock;
  std::unique_ptr<vlhost::Host> fHost;
  bool fSessionStarted = false;
};

// The --answer answers not taken yet.
size_t CountPendingAnswers();
// How many --answer answers named no button of their alert (each was refused, and
// told on stderr).
int CountRefusedAnswers();

// The pending global error as "error 0xCODE: MESSAGE" (the message set with the code,
// else the text the error-string services give for it); "" when no error is set.
std::string DescribeGlobalError();
// The global error's text alone, "" when none is set.
std::string GlobalErrorText();
// "error 0xCODE: MESSAGE" for a code and a text of the command line's own.
std::string DescribeError(ErrorCode code, const std::string& message);

}  // namespace vlapp
