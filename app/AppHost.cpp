// The document commands' host: profile, plug-ins, alerts and progress as the command
// line shows them.
#include "AppHost.h"

#include "vlhost/SessionData.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>

#include "PlugInFolder.h"
#include "DocumentHandlers.h"
#include "vellora/ErrorUtils.h"
#include "vellora/RvString.h"
#include "vlhost/AlertService.h"
#include "vellora/HostIDs.h"
#include "vellora/IConversionReportUtils.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/ProgressService.h"
#include "vlhost/SessionStart.h"

namespace vlapp {
namespace {

// Builds and tears down the host that a document command runs in, and words errors for the command
// line. Start finds the profile folder, locks it if asked, hooks up alerts and progress, loads the
// plug-ins and then starts the session; the destructor undoes this, also for a Start that failed
// halfway. The --answer queue and the count of refusals belong to the process, not to an AppHost:
// Start refills them and AnswerAlert uses them up as alerts come.
constexpr const char* kProfileLockName = "Session.lock";

// XDG folders must be absolute; a relative value is ignored, as the XDG rules say.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty count alike, so the caller moves on to its next source.
  if (!value || !*value) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

bool TakeProfile(FileLock& lock, const std::filesystem::path& profile, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(profile, ec);
  if (ec) {
    error = "cannot make the profile folder " + profile.string() + ": " + ec.message();
    return false;
  }
  // The folder is made first because the lock file lives in it. The result is read as an errno
  // value: ELOOP for a link, EAGAIN for a lock held elsewhere, the rest worded by strerror.
  const ErrorCode result = lock.OpenExclusive(VlFile(profile / kProfileLockName));
  if (result == kSuccess) return true;
  if (result == ELOOP)
    error = "cannot lock the profile " + profile.string() + ": " + (profile / kProfileLockName).string() +
            " is a symbolic link, which is left as it is";
  else
    error = result == EAGAIN ? "the profile " + profile.string() + " is in use by another vellora process"
                             : "cannot lock the profile " + profile.string() + ": " + std::strerror(result);
  return false;
}

// AnswerAlert is installed as a plain function with no host to reach, so the queue has to be
// static. A later Start replaces what is left in it.
std::deque<int16>& Answers() {
  static std::deque<int16> answers;
  return answers;
}

int& RefusedAnswers() {
  static int refused = 0;
  return refused;
}

// Buttons count from 1 and labels from 0, so button 2 reads labels[1]. The range test must come
// first, as the number may come straight from the command line; an empty label means there is no
// such button.
bool NamesButton(const vlhost::AlertRecord& alert, int16 button) {
  return button >= 1 && button <= 3 && !alert.labels[static_cast<size_t>(button - 1)].empty();
}

// The button that leaves things as they are: the alert's cancel button, else the one
// called Cancel, else its last.
int16 WayOut(const vlhost::AlertRecord& alert) {
  if (NamesButton(alert, alert.cancelButton)) return alert.cancelButton;
  // With labels "Save", "Discard" and "" and no usable cancel button, the loop ends with last at
  // 2, so "Discard" is the way out.
  int16 last = alert.defaultButton;
  for (int16 b = 1; b <= 3; ++b) {
    if (!NamesButton(alert, b)) continue;
    // The match is on the exact text of the label against the translated word, not on the English
    // one.
    if (alert.labels[static_cast<size_t>(b - 1)] == RvString("Cancel", RvString::kTranslateDuringCall).GetUTF8String())
      return b;
    last = b;
  }
  return last;
}

// Gives text such as "1 Save, 2 Discard", skipping buttons without a label.
std::string Buttons(const vlhost::AlertRecord& alert) {
  std::string list;
  for (int16 b = 1; b <= 3; ++b)
    if (NamesButton(alert, b))
      list += (list.empty() ? "" : ", ") + std::to_string(b) + " " + alert.labels[static_cast<size_t>(b - 1)];
  return list;
}

// --answer first, then the terminal. An answer that names no button of the alert is not
// taken for its default, which may be the button that acts: it is refused, and the alert
// answered by its way out.
std::optional<int16> AnswerAlert(const vlhost::AlertRecord& alert) {
  if (Answers().empty()) return vlhost::AlertService::TerminalAsker()(alert);
  const int16 answer = Answers().front();
  // Taken off before it is judged, so a refused answer is used up too: with answers 5 and 1, the
  // first alert refuses 5 and the next one gets 1.
  Answers().pop_front();
  if (NamesButton(alert, answer)) return answer;
  ++RefusedAnswers();
  const int16 out = WayOut(alert);
  std::fprintf(stderr, "error 0x1: --answer %d names no button of this alert (%s): answered %d %s instead\n", answer,
               Buttons(alert).c_str(), out, alert.labels[static_cast<size_t>(out - 1)].c_str());
  return out;
}

std::string Hex(uint32 value) {
  // The longest text, 0x and eight digits, needs 11 bytes with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

}  // namespace

std::filesystem::path ResolveProfileFolder(const std::filesystem::path& fromCommandLine, std::string& error) {
  // A relative folder on the command line is resolved against the current directory, unlike one
  // from the environment, which is ignored. Nothing is created here.
  if (!fromCommandLine.empty()) return std::filesystem::absolute(fromCommandLine);
  std::filesystem::path state = AbsoluteFromEnvironment("XDG_STATE_HOME");
  if (!state.empty()) return state / "vellora";
  std::filesystem::path home = AbsoluteFromEnvironment("HOME");
  if (!home.empty()) return home / ".local" / "state" / "vellora";
  error = "no profile folder: give --profile DIR, or set XDG_STATE_HOME or HOME";
  return {};
}

std::unique_ptr<AppHost> AppHost::Start(const GlobalOptions& options, ProfileUse use, std::string& error) {
  const std::filesystem::path profile = ResolveProfileFolder(options.profile, error);
  if (profile.empty()) return nullptr;
  // The constructor is private, so make_unique cannot be used. From here on each early return runs
  // the destructor on a partly built host.
  std::unique_ptr<AppHost> app(new AppHost());
  // Locked before the host exists, so a second exclusive command stops before it loads anything.
  // Shared use neither takes the lock nor makes the folder here.
  if (use == ProfileUse::kExclusive && !TakeProfile(app->fProfileLock, profile, error)) return nullptr;

  // Reset comes before the listener and asker are set, so that it cannot undo them.
  vlhost::AlertService::Reset();
  Answers() = {options.answers.begin(), options.answers.end()};
  RefusedAnswers() = 0;
  vlhost::AlertService::SetListener(vlhost::AlertService::StderrListener());
  vlhost::AlertService::SetAsker(&AnswerAlert);
  vlhost::ProgressService::Reset();
  vlhost::ProgressService::SetDrawer(vlhost::ProgressService::TerminalDrawer());

  vlhost::HostOptions hostOptions;
  hostOptions.profileFolder = profile;
  app->fHost = std::make_unique<vlhost::Host>(hostOptions);
  if (!LoadPlugInFolder(*app->fHost, ResolvePlugInFolder(options.pluginDir), error)) return nullptr;
  // A person is at this host: a document that cannot be converted is reported to them.
  std::vector<std::string> definitionErrors;
  // Only the first definition error is passed on, with a general text if there is none.
  if (!app->fHost->GetObjectModel().LoadDefinitions(vlhost::InteractiveReportDefinitions(), kHostCorePluginID,
                                                    "interactive.bosses", definitionErrors)) {
    error = definitionErrors.empty() ? "the interactive report could not be defined" : definitionErrors.front();
    return nullptr;
  }
  InstallDocumentHandlers();
  // A command that has the profile to itself keeps the session's objects in its database.
  if (use == ProfileUse::kExclusive) {
    // A note does not stop the start: it is printed and the session goes on.
    if (const std::string note = vlhost::OpenSessionDataBase(); !note.empty())
      std::fprintf(stderr, "vellora: %s\n", note.c_str());
  }
  vlhost::StartSession();
  // Set only now, so that a Start that failed earlier does not end a session it never began.
  app->fSessionStarted = true;
  return app;
}

size_t CountPendingAnswers() { return Answers().size(); }

int CountRefusedAnswers() { return RefusedAnswers(); }

// The session ends first, while its database, the handlers and the host are still there. The
// profile lock is a member, so it is destroyed after this body has run and covers the whole
// teardown.
AppHost::~AppHost() {
  if (fSessionStarted) vlhost::EndSession();
  vlhost::CloseSessionDataBase();
  RemoveDocumentHandlers();
  fHost.reset();
  vlhost::ProgressService::Reset();
  vlhost::AlertService::Reset();
}

std::string DescribeError(ErrorCode code, const std::string& message) {
  return "error " + Hex(static_cast<uint32>(code)) + ": " + message;
}

// An empty result means that no error is set, since an error without any text gives "failed". The
// error itself stays set.
std::string GlobalErrorText() {
  const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
  if (code == kSuccess) return {};
  RvString message;
  if (const RvString* set = ErrorUtils::RvGetGlobalErrorString(); set && !set->IsEmpty()) message = *set;
  if (message.IsEmpty()) message = ErrorUtils::RvGetErrorString(code);
  message.Translate();
  std::string text = message.GetUTF8String();
  return text.empty() ? "failed" : text;
}

// Leaves the error set as well, so it can be called twice for the same text; clearing it is up to
// the caller.
std::string DescribeGlobalError() {
  const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
  if (code == kSuccess) return {};
  RvString message;
  if (const RvString* set = ErrorUtils::RvGetGlobalErrorString(); set && !set->IsEmpty()) message = *set;
  if (message.IsEmpty()) message = ErrorUtils::RvGetErrorString(code);
  message.Translate();
  std::string text = message.GetUTF8String();
  if (text.empty()) text = "failed";
  return DescribeError(code, text);
}

}  // namespace vlapp
