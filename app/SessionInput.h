// Where a session waits: for its next line (from a script file or standard input), for
// the end of a "wait", for a signal that ends it, and for the mini-save timer, which runs
// only here, between lines, so recovery data is never written in the middle of a command.
#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace vlapp {

// SIGINT, SIGTERM and SIGHUP only record their number (through a pipe to this thread);
// the session then ends as the host's protective shutdown does.
void InstallSessionSignals();
void RemoveSessionSignals();
// The signal that came, 0 when none did; it stays pending.
int PendingSessionSignal();

class SessionInput {
 public:
  // Reads fd (not closed here); onTimer runs after the timer wrote recovery data.
  SessionInput(int fd, std::function<void()> onTimer);

  enum class Next { kLine, kEnd, kSignal };
  // The next line, without its end; kEnd after the last one, kSignal when a signal came.
  Next Read(std::string& line);

 private:
  int fFD;
  std::function<void()> fOnTimer;
  std::string fBuffer;
  bool fStarted = false;  // the first bytes were looked at for a byte-order mark
  bool fEnded = false;
};

// Waits for the time given, running the mini-save timer meanwhile; false when a signal
// cut it short.
bool WaitInSession(std::chrono::microseconds duration, const std::function<void()>& onTimer);

}  // namespace vlapp
