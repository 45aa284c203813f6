// Host-side control of alerts: scripted answers, the record of what was shown, and who
// answers when the script runs dry. Used by tests and the CLI.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vellora/CAlert.h"

namespace vlhost {

struct AlertRecord {
  enum class AnsweredBy { kQueue, kInteractive, kDefault };

  CAlert::AlertKind kind = CAlert::kModalAlert;
  std::string text;                   // translated, UTF-8
  std::vector<std::string> labels;    // translated; three entries, "" where no button
  int16 defaultButton = 1;            // after falling back to a real button
  int16 cancelButton = 0;             // as given
  ErrorCode code = kSuccess;          // the error code of warning and error alerts
  Q7::UIFlags uiFlags = Q7::kFullUI;
  bool shown = false;                 // false under UI flags 0
  int16 answer = 1;
  AnsweredBy answeredBy = AnsweredBy::kDefault;
};

// "alert: <text> [<buttons>] -> <answer>", the buttons as "1 OK, 2 Cancel" with the
// default marked by "*".
VL_API std::string FormatAlert(const AlertRecord& record);

// Asked when the queue is empty; nullopt leaves the answer to the default button.
using AlertAsker = std::function<std::optional<int16>(const AlertRecord& pending)>;
// Told about every alert once it is answered.
using AlertListener = std::function<void(const AlertRecord& record)>;

class VL_API AlertService {
 public:
  // Answers are taken first in, first out; one that names no button gives the default.
  // An alert under UI flags 0 is not shown and takes no answer from the queue.
  static void QueueAnswer(int16 answer);
  static void QueueAnswers(const std::vector<int16>& answers);
  static size_t CountQueuedAnswers();
  static void ClearQueue();

  static std::vector<AlertRecord> GetRecord();
  static void ClearRecord();

  static void SetAsker(AlertAsker asker);
  static void SetListener(AlertListener listener);

  // The CLI's asker: shows the alert on the process's terminal (/dev/tty, also when a
  // script comes on standard input) and reads a button number there; without a
  // terminal, or at its end of input, the default.
  static AlertAsker TerminalAsker();
  // Whether the process has a terminal to ask on (/dev/tty opens).
  static bool HasTerminal();
  // The CLI's listener: FormatAlert on stderr.
  static AlertListener StderrListener();

  // Empty queue and record, no asker, no listener.
  static void Reset();
};

}  // namespace vlhost
