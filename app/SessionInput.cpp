// The session's waiting: lines, waits, signals and the mini-save timer, on one thread.
#include "SessionInput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <string_view>

#include "vlhost/DataBaseHost.h"
#include "vlhost/MiniSaveTimer.h"
#include "vlhost/Services.h"

namespace vlapp {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

int gSignalPipe[2] = {-1, -1};
std::atomic<int> gSignal{0};

void RecordSignal(int number) {
  const int saved = errno;
  int expected = 0;
  gSignal.compare_exchange_strong(expected, number);
  const char byte = static_cast<char>(number);
  if (gSignalPipe[1] >= 0) {
    const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    (void)written;  // a full pipe already wakes the loop
  }
  errno = saved;
}

int64 NowMicroseconds() { return vlhost::ClockMonotonicMicroseconds(); }

// Milliseconds until the earlier of the timer's deadline and until (nullopt: none),
// rounded up so the timer is never woken before it is due; -1 waits for ever.
int PollTimeout(std::optional<int64> until) {
  std::optional<int64> deadline = vlhost::NextMiniSaveDeadline();
  if (until && (!deadline || *until < *deadline)) deadline = until;
  if (!deadline) return -1;
  const int64 left = std::max<int64>(0, *deadline - NowMicroseconds());
  return static_cast<int>(std::min<int64>((left + 999) / 1000, 1 << 30));
}

void RunTimer(const std::function<void()>& onTimer) {
  if (vlhost::RunMiniSaveTimer() > 0 && onTimer) onTimer();
}

}  // namespace

void InstallSessionSignals() {
  if (gSignalPipe[0] < 0 && ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = &RecordSignal;
  sigemptyset(&action.sa_mask);
  for (int number : kEndingSignals) ::sigaction(number, &action, nullptr);
}

void RemoveSessionSignals() {
  for (int number : kEndingSignals) ::signal(number, SIG_DFL);
}

int PendingSessionSignal() { return gSignal.load(); }

SessionInput::SessionInput(int fd, std::function<void()> onTimer) : fFD(fd), fOnTimer(std::move(onTimer)) {}

SessionInput::Next SessionInput::Read(std::string& line) {
  // Between lines no document holds its file: another process's save need not wait.
  vlhost::LetDataBaseFilesGo();
  for (;;) {
    if (PendingSessionSignal()) return Next::kSignal;
    // An editor may start the text with a byte-order mark; it is no part of the first line.
    constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    if (!fStarted && (fEnded || fBuffer.size() >= kByteOrderMark.size() || !kByteOrderMark.starts_with(fBuffer))) {
      if (fBuffer.starts_with(kByteOrderMark)) fBuffer.erase(0, kByteOrderMark.size());
      fStarted = true;
    }
    if (const std::size_t end = fBuffer.find('\n'); fStarted && end != std::string::npos) {
      line = fBuffer.substr(0, end);
      fBuffer.erase(0, end + 1);
      return Next::kLine;
    }
    if (fEnded) {
      if (fBuffer.empty()) return Next::kEnd;
      line = std::move(fBuffer);
      fBuffer.clear();
      return Next::kLine;
    }
    pollfd fds[2] = {{fFD, POLLIN, 0}, {gSignalPipe[0], POLLIN, 0}};
    const int ready = ::poll(fds, gSignalPipe[0] >= 0 ? 2 : 1, PollTimeout(std::nullopt));
    if (ready < 0 && errno != EINTR) {
      fEnded = true;
      continue;
    }
    RunTimer(fOnTimer);
    if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char chunk[4096];
    const ssize_t got = ::read(fFD, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0)
      fEnded = true;
    else
      fBuffer.append(chunk, static_cast<std::size_t>(got));
  }
}

bool WaitInSession(std::chrono::microseconds duration, const std::function<void()>& onTimer) {
  const int64 until = NowMicroseconds() + duration.count();
  for (;;) {
    if (PendingSessionSignal()) return false;
    RunTimer(onTimer);
    if (NowMicroseconds() >= until) return true;
    pollfd fds[1] = {{gSignalPipe[0], POLLIN, 0}};
    ::poll(fds, gSignalPipe[0] >= 0 ? 1 : 0, PollTimeout(until));
  }
}

}  // namespace vlapp
