// A forked child that takes something (a lock) and holds it until it is killed, for the
// tests that need a second real process.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace quiretest {

class HoldingChild {
 public:
  // take runs in the child; its answer tells whether the child holds what it took.
  explicit HoldingChild(const std::function<bool()>& take) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    fPid = ::fork();
    if (fPid == 0) {
      ::close(ready[0]);
      const char answer = take() ? 'y' : 'n';
      if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char answer = 0;
    fHeld = fPid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  ~HoldingChild() { Kill(); }
  HoldingChild(const HoldingChild&) = delete;
  HoldingChild& operator=(const HoldingChild&) = delete;

  bool Held() const { return fPid > 0 && fHeld; }
  // Ends the child as a crash would: whatever it held is released by the system alone.
  void Kill() {
    if (fPid <= 0) return;
    ::kill(fPid, SIGKILL);
    int status = 0;
    ::waitpid(fPid, &status, 0);
    fPid = -1;
  }

 private:
  pid_t fPid = -1;
  bool fHeld = false;
};

}  // namespace quiretest
