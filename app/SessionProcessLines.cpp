// Session lines about the process itself: waiting, crashing on purpose, and help.
#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include "SessionInput.h"
#include "SessionLines.h"

namespace vlapp {
namespace {
// A day: long enough for any script, short enough that the duration cannot overflow.
constexpr double kLongestWait = 86400.0;
}  // namespace

LineOutcome RunWaitLine(Session& session, const LineWords& words) {
  double seconds = 0.0;
  const std::string& word = words[0];
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), seconds);
  if (ec != std::errc() || end != word.data() + word.size() || !(seconds >= 0.0) || seconds > kLongestWait)
    return LineOutcome::Failed(kFailure, "wait takes 0 to 86400 seconds, not '" + word + "'");
  std::fflush(stdout);
  // A signal cuts the wait short; the session then ends for it.
  WaitInSession(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(seconds)),
                [&session] { session.Refresh(); });
  return LineOutcome::Done();
}

// Nothing is closed, saved or removed: lock files, recovery data and the recovery list
// stay as a crash leaves them. What was printed so far is still handed over.
LineOutcome RunCrashLine(Session&, const LineWords&) {
  std::fflush(stdout);
  std::fflush(stderr);
  raise(SIGKILL);
  return LineOutcome::Failed(kFailure, "the process did not end");
}

LineOutcome RunHelpLine(Session&, const LineWords&) {
  PrintSessionLines(stdout);
  return LineOutcome::Done();
}

}  // namespace vlapp
