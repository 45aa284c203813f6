// The message log file in the profile folder, and the protective shutdown that writes
// its last line there.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <mutex>
#include <set>
#include <vector>

#include "vellora/CAlert.h"
#include "vellora/MessageLog.h"
#include "vellora/ProtectiveShutdown.h"
#include "vlhost/Host.h"
#include "vlhost/NoFollow.h"
#include "vlhost/Services.h"

namespace {

std::mutex gLogMutex;

// Links already named: a file written at every change would otherwise fill the log.
std::mutex gRefusedMutex;
std::set<std::filesystem::path> gRefusedLinks;

bool FirstRefusal(const std::filesystem::path& link) {
  std::lock_guard lock(gRefusedMutex);
  return gRefusedLinks.insert(link).second;
}

// Set while the log opens its own file, whose refusal it tells in an alert.
thread_local bool tOpeningLog = false;

void LogRefusedLink(const std::filesystem::path& link) {
  if (tOpeningLog || !FirstRefusal(link)) return;
  const std::string text =
      link.string() + " is a symbolic link; nothing was written through it, and it is left as it is.";
  MessageLog::Write(gWarnLog, RvString(text.c_str(), RvString::kNoTranslate), "files");
}

[[maybe_unused]] const bool gReporterInstalled = (vlhost::SetRefusedLinkReporter(&LogRefusedLink), true);

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Control characters would split or garble the line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return text;
}

const char* LevelOf(int32 flags) {
  if (flags & gErrorLog) return "error";
  if (flags & gWarnLog) return "warning";
  return "info";
}

struct ShutdownHook {
  int32 id;
  ProtectiveShutdown::Hook hook;
  void* user;
};

struct ShutdownHooks {
  std::mutex mutex;
  int32 nextID = 1;
  std::vector<ShutdownHook> hooks;
};

ShutdownHooks& Hooks() {
  static ShutdownHooks* hooks = new ShutdownHooks;
  return *hooks;
}

std::atomic<bool> gShuttingDown{false};

[[noreturn]] void Shutdown(const RvString& message, int exitStatus = ProtectiveShutdown::kExitStatus) {
  // A hook that ends up here again must not loop.
  if (gShuttingDown.exchange(true)) std::_Exit(exitStatus);
  MessageLog::Write(gErrorLog, message, "shutdown");
  std::fprintf(stderr, "protective shutdown: %s\n", OneLine(message.GetUTF8String()).c_str());
  std::vector<ShutdownHook> hooks;
  {
    std::lock_guard lock(Hooks().mutex);
    hooks.swap(Hooks().hooks);
  }
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    try {
      it->hook(it->user);
    } catch (...) {
      std::fprintf(stderr, "protective shutdown: a recovery hook failed\n");
    }
  }
  std::fflush(nullptr);
  // No static destructors: the state they would tear down is what could not be trusted.
  std::_Exit(exitStatus);
}

}  // namespace

void MessageLog::Write(int32 flags, const RvString& text, const RvString& category, int32 translate) {
  Write(flags, text, category.GetUTF8String().c_str(), translate);
}

void MessageLog::Write(int32 flags, const RvString& text, const char* category, int32 translate) {
  vlhost::Host* host = vlhost::Host::Current();
  if (!host || host->GetProfileFolder().empty()) return;
  RvString message(text);
  if (translate) message.Translate();
  std::string line = vlhost::FormatLocalDateTime(vlhost::ClockWallMicroseconds()) + " " + LevelOf(flags) + " " +
                     OneLine(category ? category : "") + ": " + OneLine(message.GetUTF8String()) + "\n";
  const std::filesystem::path file = host->GetProfileFolder() / "MessageLog.txt";
  bool refused = false;
  {
    std::lock_guard lock(gLogMutex);
    tOpeningLog = true;
    const int fd = vlhost::OpenWithoutLinks(file, O_WRONLY | O_APPEND | O_CREAT);
    tOpeningLog = false;
    if (fd >= 0) {
      WriteAll(fd, line);
      ::close(fd);
    } else {
      refused = errno == ELOOP;
    }
  }
  if (refused && FirstRefusal(file))
    CAlert::WarningAlert(RvString(("The message log " + file.string() +
                                   " is a symbolic link; nothing is written through it, and it is left as it is.")
                                      .c_str(),
                                  RvString::kNoTranslate));
}

ProtectiveShutdown::ProtectiveShutdown(const RvString& message) { Shutdown(message); }

ProtectiveShutdown::ProtectiveShutdown(const char* message) { Shutdown(RvString(message, RvString::kNoTranslate)); }

ProtectiveShutdown::ProtectiveShutdown(const RvString& message, int exitStatus) { Shutdown(message, exitStatus); }

int32 ProtectiveShutdown::AddHook(Hook hook, void* user) {
  if (!hook) return 0;
  std::lock_guard lock(Hooks().mutex);
  int32 id = Hooks().nextID++;
  Hooks().hooks.push_back({id, hook, user});
  return id;
}

void ProtectiveShutdown::RemoveHook(int32 hookID) {
  std::lock_guard lock(Hooks().mutex);
  std::erase_if(Hooks().hooks, [&](const ShutdownHook& h) { return h.id == hookID; });
}
