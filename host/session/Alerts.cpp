// Alerts: answered from the scripted queue, then by the installed asker, else by the
// default button; each one is recorded and told to the listener.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <mutex>

#include "vellora/CAlert.h"
#include "vlhost/AlertService.h"

namespace vlhost {
namespace {

// The CLI may sit on a long run of alerts; the record keeps the latest ones.
constexpr size_t kMaxRecordedAlerts = 10000;

// One mutex guards all four members. The asker and the listener are copied out under it and called
// after it is released: either may call back into AlertService, and a std::mutex must not be
// locked twice by one thread.
struct AlertState {
  std::mutex mutex;
  std::deque<int16> queue;
  std::deque<AlertRecord> record;
  AlertAsker asker;
  AlertListener listener;
};

AlertState& State() {
  static AlertState state;
  return state;
}

// Kept per thread, so a UIFlagsScope on one thread does not silence alerts raised on another. A
// new thread starts with full UI.
thread_local Q7::UIFlags tUIFlags = Q7::kFullUI;

// Works on a copy, so the caller's string stays untranslated.
std::string Translated(const RvString& text) {
  RvString copy(text);
  copy.Translate();
  return copy.GetUTF8String();
}

// Buttons count from 1 and labels from 0, and an empty label means there is no such button. With
// labels "Save", "" and "Cancel", 1 and 3 name buttons while 0, 2 and 4 do not.
bool NamesButton(const AlertRecord& r, int16 answer) {
  return answer >= 1 && answer <= 3 && !r.labels[static_cast<size_t>(answer - 1)].empty();
}

// Labels "", "Save", "" give 2. The final 1 covers a record that names no button at all.
int16 FirstButton(const AlertRecord& r) {
  for (int16 b = 1; b <= 3; ++b)
    if (NamesButton(r, b)) return b;
  return 1;
}

AlertRecord MakeRecord(CAlert::AlertKind kind, const RvString& message, const RvString* labels[3],
                       int16 defaultButton, int16 cancelButton, ErrorCode code, Q7::UIFlags uiFlags) {
  AlertRecord r;
  r.kind = kind;
  r.text = Translated(message);
  for (int i = 0; i < 3; ++i) r.labels.push_back(labels[i] ? Translated(*labels[i]) : std::string());
  // An alert always has a way out.
  if (!NamesButton(r, 1) && !NamesButton(r, 2) && !NamesButton(r, 3)) r.labels[0] = Translated(RvString("OK"));
  // A default that names no button gives way to the first that does: default 2 with only button 1
  // labelled becomes 1. The cancel button is stored as given.
  r.defaultButton = NamesButton(r, defaultButton) ? defaultButton : FirstButton(r);
  r.cancelButton = cancelButton;
  r.code = code;
  r.uiFlags = uiFlags;
  // Starting from the default means Answer can return early and still leave a button that exists.
  r.answer = r.defaultButton;
  return r;
}

// The emptiness test and the pop share one lock, so two threads raising alerts cannot take the
// same answer.
std::optional<int16> TakeQueued() {
  std::lock_guard lock(State().mutex);
  if (State().queue.empty()) return std::nullopt;
  int16 answer = State().queue.front();
  State().queue.pop_front();
  return answer;
}

// Tries the sources in order: queue, asker, default. The answer already holds the default, so a
// source only has to overwrite it with a valid choice.
void Answer(AlertRecord& r) {
  r.shown = r.uiFlags != Q7::kSuppressUI;
  r.answeredBy = AlertRecord::AnsweredBy::kDefault;
  if (!r.shown) return;  // nothing shown: the queue is kept for alerts that are
  if (std::optional<int16> queued = TakeQueued()) {
    r.answeredBy = AlertRecord::AnsweredBy::kQueue;
    // A queued answer is used up even when it names no button. A queued 3 on an alert with only
    // button 1 leaves the default standing, is still marked as answered by the queue, and the
    // asker is not consulted.
    if (NamesButton(r, *queued)) r.answer = *queued;
    return;
  }
  // The asker may wait for a person, so it runs on a copy with the lock released; other threads
  // can go on using the queue and the record meanwhile.
  AlertAsker asker;
  {
    std::lock_guard lock(State().mutex);
    asker = State().asker;
  }
  if (!asker) return;
  std::optional<int16> asked = asker(r);
  if (asked && NamesButton(r, *asked)) {
    r.answer = *asked;
    r.answeredBy = AlertRecord::AnsweredBy::kInteractive;
  }
}

// The common path of every CAlert call: build the record, settle the answer, store it, then tell
// the listener. The listener comes last, so it sees the final answer and finds the alert already
// in GetRecord.
int16 Run(CAlert::AlertKind kind, const RvString& message, const RvString* labels[3], int16 defaultButton,
          int16 cancelButton, ErrorCode code, Q7::UIFlags uiFlags) {
  AlertRecord r = MakeRecord(kind, message, labels, defaultButton, cancelButton, code, uiFlags);
  Answer(r);
  AlertListener listener;
  {
    std::lock_guard lock(State().mutex);
    State().record.push_back(r);
    // One alert is added at a time, so dropping a single old one is enough to hold the limit.
    if (State().record.size() > kMaxRecordedAlerts) State().record.pop_front();
    listener = State().listener;
  }
  if (listener) listener(r);
  return r.answer;
}

int16 RunOneButton(CAlert::AlertKind kind, const RvString& message, ErrorCode code) {
  RvString ok("OK");
  // The nil labels become empty strings in MakeRecord, which leaves button 1 as the only one, both
  // default and cancel.
  const RvString* labels[3] = {&ok, nullptr, nullptr};
  return Run(kind, message, labels, 1, 1, code, CAlert::GetUIFlags());
}

// Keeps an alert to one line of output. Each line-break character becomes a space, so "\r\n" gives
// two.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Labels "Save", "" and "Cancel" with default 1 give "1 Save*, 3 Cancel"; the star marks the
// default.
std::string ButtonList(const AlertRecord& r) {
  std::string list;
  for (int16 b = 1; b <= 3; ++b) {
    if (!NamesButton(r, b)) continue;
    if (!list.empty()) list += ", ";
    list += std::to_string(b) + " " + OneLine(r.labels[static_cast<size_t>(b - 1)]);
    if (b == r.defaultButton) list += "*";
  }
  return list;
}

// The process's terminal, whatever its standard input and error are (a script piped in
// still has a person at the terminal); nil when it has none.
std::FILE* OpenTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* tty = ::fdopen(fd, "r+");
  // fdopen takes over the descriptor only when it succeeds; after a failure it must be closed
  // here.
  if (!tty) ::close(fd);
  return tty;
}

// Reads a button number; nullopt at end of input or when the line is blank.
std::optional<int16> ReadButton(const AlertRecord& r, std::FILE* tty) {
  // Gives up after five unusable lines, which Answer then treats as no choice and keeps the
  // default.
  for (int tries = 0; tries < 5; ++tries) {
    std::fprintf(tty, "answer [%d]: ", r.defaultButton);
    std::fflush(tty);
    char line[64];
    if (!std::fgets(line, sizeof line, tty)) return std::nullopt;
    bool whole = std::string(line).find('\n') != std::string::npos;
    // Drops the rest of a line longer than the buffer. Otherwise its tail would be read as the
    // reply to the next prompt.
    for (int c; !whole && (c = std::fgetc(tty)) != EOF && c != '\n';) {
    }
    int value = 0;
    char rest = 0;
    if (std::sscanf(line, " %c", &rest) != 1) return std::nullopt;
    // The range is checked on the int before the cast: 65537 cut to 16 bits would pass for button
    // 1.
    if (std::sscanf(line, "%d", &value) == 1 && value >= 1 && value <= 3 && NamesButton(r, static_cast<int16>(value)))
      return static_cast<int16>(value);
    std::fprintf(tty, "one of: %s\n", ButtonList(r).c_str());
  }
  return std::nullopt;
}

}  // namespace

// Gives for example "alert: Close? [1 Save*, 3 Cancel] -> 3".
std::string FormatAlert(const AlertRecord& record) {
  std::string line = "alert: " + OneLine(record.text) + " [" + ButtonList(record) + "] -> " +
                     std::to_string(record.answer);
  if (!record.shown) line += " (not shown)";
  return line;
}

void AlertService::QueueAnswer(int16 answer) {
  std::lock_guard lock(State().mutex);
  State().queue.push_back(answer);
}

void AlertService::QueueAnswers(const std::vector<int16>& answers) {
  std::lock_guard lock(State().mutex);
  // Added under one lock, so answers queued by another thread cannot land in the middle of the
  // run.
  State().queue.insert(State().queue.end(), answers.begin(), answers.end());
}

size_t AlertService::CountQueuedAnswers() {
  std::lock_guard lock(State().mutex);
  return State().queue.size();
}

void AlertService::ClearQueue() {
  std::lock_guard lock(State().mutex);
  State().queue.clear();
}

// Answers a copy, oldest first, which later alerts do not change.
std::vector<AlertRecord> AlertService::GetRecord() {
  std::lock_guard lock(State().mutex);
  return {State().record.begin(), State().record.end()};
}

void AlertService::ClearRecord() {
  std::lock_guard lock(State().mutex);
  State().record.clear();
}

void AlertService::SetAsker(AlertAsker asker) {
  std::lock_guard lock(State().mutex);
  State().asker = std::move(asker);
}

void AlertService::SetListener(AlertListener listener) {
  std::lock_guard lock(State().mutex);
  State().listener = std::move(listener);
}

// Opens the terminal anew for each alert and closes it afterwards. Without one it answers nullopt,
// and the alert keeps its default.
AlertAsker AlertService::TerminalAsker() {
  return [](const AlertRecord& r) -> std::optional<int16> {
    std::FILE* tty = OpenTerminal();
    if (!tty) return std::nullopt;
    std::fprintf(tty, "%s\n  %s\n", OneLine(r.text).c_str(), ButtonList(r).c_str());
    const std::optional<int16> answer = ReadButton(r, tty);
    std::fclose(tty);
    return answer;
  };
}

bool AlertService::HasTerminal() {
  std::FILE* tty = OpenTerminal();
  if (tty) std::fclose(tty);
  return tty != nullptr;
}

AlertListener AlertService::StderrListener() {
  return [](const AlertRecord& r) { std::fprintf(stderr, "%s\n", FormatAlert(r).c_str()); };
}

// Clears the shared state in one step. The UI flags belong to each thread and their scopes, and
// stay as they are.
void AlertService::Reset() {
  std::lock_guard lock(State().mutex);
  State().queue.clear();
  State().record.clear();
  State().asker = nullptr;
  State().listener = nullptr;
}

}  // namespace vlhost

int16 CAlert::ModalAlert(const RvString& message, const RvString& button1, const RvString& button2,
                         const RvString& button3, int16 defaultButton, int16 cancelButton) {
  return ModalAlert(message, button1, button2, button3, defaultButton, cancelButton, GetUIFlags());
}

int16 CAlert::ModalAlert(const RvString& message, const RvString& button1, const RvString& button2,
                         const RvString& button3, int16 defaultButton, int16 cancelButton, Q7::UIFlags uiFlags) {
  // Empty button strings are passed on as they are; MakeRecord and NamesButton treat them as
  // absent.
  const RvString* labels[3] = {&button1, &button2, &button3};
  return vlhost::Run(kModalAlert, message, labels, defaultButton, cancelButton, kSuccess, uiFlags);
}

void CAlert::WarningAlert(const RvString& message) { vlhost::RunOneButton(kWarningAlert, message, kSuccess); }

// The object reference is not used; the error code goes into the record.
void CAlert::WarningAlert(const RvString& message, const UIDRef&, ErrorCode code) {
  vlhost::RunOneButton(kWarningAlert, message, code);
}

void CAlert::ErrorAlert(const RvString& message) { vlhost::RunOneButton(kErrorAlert, message, kSuccess); }

void CAlert::ErrorAlert(const RvString& message, const UIDRef&, ErrorCode code) {
  vlhost::RunOneButton(kErrorAlert, message, code);
}

void CAlert::InformationAlert(const RvString& message) { vlhost::RunOneButton(kInformationAlert, message, kSuccess); }

Q7::UIFlags CAlert::GetUIFlags() { return vlhost::tUIFlags; }

// The initializer saves the old flags before the body replaces them. Scopes therefore nest,
// provided they end in reverse order on the thread that opened them.
CAlert::UIFlagsScope::UIFlagsScope(Q7::UIFlags flags) : fPrevious(vlhost::tUIFlags) { vlhost::tUIFlags = flags; }

CAlert::UIFlagsScope::~UIFlagsScope() { vlhost::tUIFlags = fPrevious; }
