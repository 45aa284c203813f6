// Recovery file names and their writers: a file's recovery data is named after a hash of
// its absolute path, and names the process (ID and start time) that wrote it.
#include "RecoveryFiles.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "vellora/DBUtils.h"
#include "vlhost/Host.h"
#include "vlhost/NoFollow.h"

namespace vlhost {
namespace {

std::mutex gFolderMutex;
std::filesystem::path gFolderOverride;

uint64 Fnv1a(const std::string& text) {
  uint64 hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// What ProcessStart answers for a process that has ended and waits for its parent to reap
// it: it writes nothing more, though its pid still answers.
constexpr int64 kEndedProcess = -2;

// The start time of a process in clock ticks since boot (field 22 of /proc/<pid>/stat);
// -1 when the process does not exist or /proc cannot tell, kEndedProcess when it has ended.
int64 ProcessStart(int64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return -1;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name (field 2) may hold spaces and parentheses: count after the last ')'.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22; ++i) {
    if (!(fields >> field)) return -1;
    // Field 3, the state: a zombie (Z) or a dead process (X, x).
    if (i == 3 && (field == "Z" || field == "X" || field == "x")) return kEndedProcess;
  }
  try {
    return std::stoll(field);
  } catch (...) {
    return -1;
  }
}

}  // namespace

std::filesystem::path RecoveryFolder() {
  std::filesystem::path folder;
  {
    std::lock_guard lock(gFolderMutex);
    folder = gFolderOverride;
  }
  if (folder.empty()) {
    Host* host = Host::Current();
    if (!host || host->GetProfileFolder().empty()) return {};
    folder = host->GetProfileFolder() / "Recovery";
  }
  // A link in the folder's place is refused wherever the folder is used, and never made
  // into a folder through.
  std::error_code ec;
  if (!IsRefusedLink(folder)) std::filesystem::create_directories(folder, ec);
  return folder;
}

std::filesystem::path RecoveryFileFor(const std::filesystem::path& docFile) {
  const std::filesystem::path folder = RecoveryFolder();
  if (folder.empty()) return {};
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::weakly_canonical(docFile, ec);
  if (ec) absolute = std::filesystem::absolute(docFile, ec).lexically_normal();
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(absolute.string())));
  return folder / (docFile.stem().string() + "-" + hash + ".vlrecovery");
}

std::filesystem::path NewRecoveryFile() {
  static std::atomic<uint32> serial{0};
  const std::filesystem::path folder = RecoveryFolder();
  if (folder.empty()) return {};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  char name[96];
  std::snprintf(name, sizeof name, "Untitled-%lld-%llx-%u.vlrecovery", static_cast<long long>(CurrentWriterPid()),
                static_cast<unsigned long long>(now), serial.fetch_add(1) + 1);
  return folder / name;
}

int64 CurrentWriterPid() { return static_cast<int64>(::getpid()); }

int64 CurrentWriterStart() {
  // Per process: a forked child has its own.
  static std::atomic<int64> cachedPid{-1};
  static std::atomic<int64> cachedStart{0};
  const int64 pid = CurrentWriterPid();
  if (cachedPid.load() != pid) {
    int64 start = ProcessStart(pid);
    cachedStart.store(start < 0 ? 0 : start);
    cachedPid.store(pid);
  }
  return cachedStart.load();
}

bool IsWriterAlive(int64 pid, int64 start) {
  if (pid <= 0 || pid > INT32_MAX) return false;
  const int64 actual = ProcessStart(pid);
  if (actual == kEndedProcess) return false;
  if (actual >= 0) return start == 0 || actual == start;
  if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
  return errno == EPERM;
}

}  // namespace vlhost

void DBUtils::SetRecoveryPath(const VlFile* folder) {
  std::lock_guard lock(vlhost::gFolderMutex);
  vlhost::gFolderOverride = folder ? folder->GetPath() : std::filesystem::path();
}

VlFile DBUtils::GetRecoveryPath() { return VlFile(vlhost::RecoveryFolder()); }
