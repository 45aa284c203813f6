// Progress bars: one stack of open bars, a record of every call, scripted
// cancellation, and an optional drawer.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>

#include "vellora/ProgressBar.h"
#include "vlhost/ProgressService.h"

namespace vlhost {
namespace {

// Bars add themselves to a shared stack when constructed and take themselves off when destroyed,
// and what they do in between becomes events. Each bar method locks the one shared state, updates
// its bar's entry and passes an event to Emit, which draws it and then records it. A cancellation
// is scripted ahead by position or by query count; once its condition is met, a flag is set that
// WasCancelled reports to whichever bar asks. The mutex is not recursive, so helpers that take the
// state as a parameter expect the caller to hold it.
enum class Trigger { kNone, kPosition, kQuery };

struct ProgressState {
  std::mutex mutex;
  int32 nextBar = 1;
  // Ordered from the outermost bar to the newest, so an index here is the bar's depth and back()
  // is the bar that gets drawn.
  std::vector<ProgressBarState> open;
  std::vector<ProgressEvent> record;
  size_t dropped = 0;
  Trigger trigger = Trigger::kNone;
  int32 triggerPosition = 0;
  // A negative depth lets a bar at any depth fire the position trigger.
  int32 triggerDepth = -1;
  int32 triggerQuery = 0;
  int32 queries = 0;
  // Stays set after the trigger has fired, until the last open bar closes or the host clears it.
  bool cancelled = false;
  bool registrationFails = false;
  ProgressDrawer drawer;
};

ProgressState& State() {
  static ProgressState state;
  return state;
}

// Counts live suppressor objects instead of holding a flag, so nested ones work: display returns
// when the last is gone. It is atomic because Emit reads it under the state's mutex while
// suppressors change it without that mutex.
std::atomic<int32> gSuppressed{0};

// Translates a copy, since the caller's string is const.
std::string Translated(const RvString& text) {
  RvString copy(text);
  copy.Translate();
  return copy.GetUTF8String();
}

// With bars 4 and 7 open in that order, bar 7 has depth 1; a bar that is not open gives -1.
int32 DepthOf(const ProgressState& s, int32 bar) {
  for (size_t i = 0; i < s.open.size(); ++i)
    if (s.open[i].bar == bar) return static_cast<int32>(i);
  return -1;
}

// The pointer goes into the open vector, so it is good only until a bar opens or closes; use it
// under the same lock.
ProgressBarState* Find(ProgressState& s, int32 bar) {
  int32 depth = DepthOf(s, bar);
  return depth < 0 ? nullptr : &s.open[static_cast<size_t>(depth)];
}

// Records the event and draws; called with the lock held.
void Emit(ProgressState& s, ProgressEvent event) {
  // A negative depth asks for a lookup here. The destructor fills in the depth itself, because its
  // bar has already left the stack by now.
  if (event.depth < 0) event.depth = DepthOf(s, event.bar);
  // The drawer runs with the mutex held, so it must not call back into ProgressService or touch a
  // bar. Suppression skips the drawing but not the recording below.
  if (s.drawer && !SuppressProgressBarDisplay::IsSuppressed()) s.drawer(event, s.open);
  // A full record keeps its oldest events and counts the later ones as dropped.
  if (s.record.size() >= ProgressService::kMaxRecordedEvents) {
    ++s.dropped;
    return;
  }
  s.record.push_back(std::move(event));
}

void CheckPositionTrigger(ProgressState& s, const ProgressBarState& bar) {
  if (s.trigger != Trigger::kPosition) return;
  if (s.triggerDepth >= 0 && DepthOf(s, bar.bar) != s.triggerDepth) return;
  // Reaching or passing the position counts: with a trigger at 50, a jump from 40 to 60 fires it.
  if (bar.position < s.triggerPosition) return;
  s.cancelled = true;
  // Disarmed after one shot, so clearing the flag later does not cancel again at the next update.
  s.trigger = Trigger::kNone;
}

int32 SaturatingAdd(int32 a, int32 b) {
  // The sum is taken in 64 bits, where two 32-bit values can't overflow, then clamped: 2147483647
  // plus 1 stays 2147483647.
  int64 sum = int64(a) + b;
  return static_cast<int32>(std::clamp<int64>(sum, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}

}  // namespace

std::vector<ProgressEvent> ProgressService::GetRecord() {
  std::lock_guard lock(State().mutex);
  return State().record;
}

size_t ProgressService::CountDroppedEvents() {
  std::lock_guard lock(State().mutex);
  return State().dropped;
}

void ProgressService::ClearRecord() {
  std::lock_guard lock(State().mutex);
  State().record.clear();
  State().dropped = 0;
}

// Arms the trigger without testing the bars already open; the check comes with a bar's next
// SetPosition or BeginTask. It replaces a query trigger, as there is one trigger slot.
void ProgressService::CancelAtPosition(int32 position, int32 depth) {
  std::lock_guard lock(State().mutex);
  State().trigger = Trigger::kPosition;
  State().triggerPosition = position;
  State().triggerDepth = depth;
}

void ProgressService::CancelAtQuery(int32 query) {
  std::lock_guard lock(State().mutex);
  State().trigger = Trigger::kQuery;
  State().triggerQuery = query;
  // Counting starts afresh here, so CancelAtQuery(3) lets two queries pass and cancels on the
  // third.
  State().queries = 0;
}

void ProgressService::ClearCancel() {
  std::lock_guard lock(State().mutex);
  State().trigger = Trigger::kNone;
  State().cancelled = false;
}

void ProgressService::SetRegistrationFails(bool fails) {
  std::lock_guard lock(State().mutex);
  State().registrationFails = fails;
}

void ProgressService::SetDrawer(ProgressDrawer drawer) {
  std::lock_guard lock(State().mutex);
  State().drawer = std::move(drawer);
}

// Describes the innermost bar alone. Title "Export", task "Page 2", position 3 and maximum 10 give
// "Export: Page 2 3 of 10"; with no bar open the line is empty.
std::string ProgressService::FormatBarLine(const std::vector<ProgressBarState>& open) {
  if (open.empty()) return {};
  const ProgressBarState& bar = open.back();
  std::string line = bar.title.empty() ? std::string() : bar.title + ":";
  if (!bar.task.empty()) line += (line.empty() ? "" : " ") + bar.task;
  line += (line.empty() ? "" : " ") + std::to_string(bar.position) + " of " + std::to_string(bar.maximum);
  return line;
}

ProgressDrawer ProgressService::TerminalDrawer() {
  // Shared ownership lets copies of the returned function agree on which line was last written.
  auto last = std::make_shared<std::string>();
  return [last](const ProgressEvent& event, const std::vector<ProgressBarState>& open) {
    if (event.kind == ProgressEvent::Kind::kCancelQuery || !isatty(STDERR_FILENO)) return;
    std::string line = FormatBarLine(open);
    // A line break would move the cursor off the line that the next redraw has to clear.
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    if (line.size() > 200) line.resize(200);
    if (line == *last) return;
    *last = line;
    // Back to the line's start and clear it; the last close leaves the line empty.
    std::fprintf(stderr, "\r\x1b[K%s", line.c_str());
    std::fflush(stderr);
  };
}

std::vector<ProgressBarState> ProgressService::GetOpenBars() {
  std::lock_guard lock(State().mutex);
  return State().open;
}

// Leaves the open stack and the bar numbering alone, because live bars still look themselves up by
// number and remove their own entries.
void ProgressService::Reset() {
  std::lock_guard lock(State().mutex);
  State().record.clear();
  State().dropped = 0;
  State().trigger = Trigger::kNone;
  State().cancelled = false;
  State().queries = 0;
  State().registrationFails = false;
  State().drawer = nullptr;
}

}  // namespace vlhost

using vlhost::ProgressEvent;

BaseProgressBar::BaseProgressBar(Kind kind, const RvString& title, int32 minimum, int32 maximum, int32 taskCount,
                                 bool16 allowCancel, bool16 deferDisplay)
    : fPosition(minimum) {
  auto& s = vlhost::State();
  std::lock_guard lock(s.mutex);
  fBarID = s.nextBar++;
  // A failed registration shows only in this flag; the bar still joins the stack and records its
  // events.
  fRegistered = s.registrationFails ? kFalse : kTrue;
  vlhost::ProgressBarState bar;
  bar.bar = fBarID;
  bar.taskBar = kind == kTaskBar;
  bar.title = vlhost::Translated(title);
  bar.minimum = minimum;
  bar.maximum = maximum;
  bar.position = minimum;
  s.open.push_back(bar);
  ProgressEvent e;
  e.kind = ProgressEvent::Kind::kOpen;
  e.bar = fBarID;
  e.depth = -1;
  e.taskBar = bar.taskBar;
  e.title = bar.title;
  e.minimum = minimum;
  e.maximum = maximum;
  e.taskCount = taskCount;
  e.allowCancel = allowCancel;
  e.deferDisplay = deferDisplay;
  vlhost::Emit(s, std::move(e));
}

BaseProgressBar::~BaseProgressBar() {
  auto& s = vlhost::State();
  std::lock_guard lock(s.mutex);
  ProgressEvent e;
  e.kind = ProgressEvent::Kind::kClose;
  e.bar = fBarID;
  // Taken before the erase below, after which the lookup would give -1.
  e.depth = vlhost::DepthOf(s, fBarID);
  e.value = fPosition;
  // Bars may close out of order; the others stay open.
  std::erase_if(s.open, [&](const vlhost::ProgressBarState& b) { return b.bar == fBarID; });
  // A cancellation holds for the whole nest of bars, so it ends with the last of them and the next
  // operation starts uncancelled.
  if (s.open.empty()) s.cancelled = false;
  vlhost::Emit(s, std::move(e));
}

void BaseProgressBar::SetPosition(int32 position) {
  fPosition = position;
  auto& s = vlhost::State();
  std::lock_guard lock(s.mutex);
  if (vlhost::ProgressBarState* bar = vlhost::Find(s, fBarID)) {
    bar->position = position;
    vlhost::CheckPositionTrigger(s, *bar);
  }
  ProgressEvent e;
  e.kind = ProgressEvent::Kind::kPosition;
  e.bar = fBarID;
  e.depth = -1;
  e.value = position;
  vlhost::Emit(s, std::move(e));
}

void BaseProgressBar::BeginTask(const RvString& text, int32 weight) {
  // The weight is added when the task begins, not when it ends: the first task of weight 1 on a
  // three-task bar already shows 1 of 3.
  fPosition = vlhost::SaturatingAdd(fPosition, weight);
  auto& s = vlhost::State();
  std::lock_guard lock(s.mutex);
  ProgressEvent e;
  e.kind = ProgressEvent::Kind::kTask;
  e.bar = fBarID;
  e.depth = -1;
  e.text = vlhost::Translated(text);
  e.value = weight;
  if (vlhost::ProgressBarState* bar = vlhost::Find(s, fBarID)) {
    bar->position = fPosition;
    bar->task = e.text;
    vlhost::CheckPositionTrigger(s, *bar);
  }
  vlhost::Emit(s, std::move(e));
}

void BaseProgressBar::SetTask(const RvString& text) {
  auto& s = vlhost::State();
  std::lock_guard lock(s.mutex);
  ProgressEvent e;
  e.kind = ProgressEvent::Kind::kSetTask;
  e.bar = fBarID;
  e.depth = -1;
  e.text = vlhost::Translated(text);
  if (vlhost::ProgressBarState* bar = vlhost::Find(s, fBarID)) bar->task = e.text;
  vlhost::Emit(s, std::move(e));
}

void BaseProgressBar::Abort() {
  fAborted = kTrue;
  auto& s = vlhost::State();
  std::lock_guard lock(s.mutex);
  ProgressEvent e;
  e.kind = ProgressEvent::Kind::kAbort;
  e.bar = fBarID;
  e.depth = -1;
  vlhost::Emit(s, std::move(e));
}

bool16 BaseProgressBar::WasCancelled(bool16) {
  auto& s = vlhost::State();
  std::lock_guard lock(s.mutex);
  // Queries are counted only while this trigger is armed, and across all bars together. A query
  // number of zero or less fires on the first one.
  if (s.trigger == vlhost::Trigger::kQuery && ++s.queries >= s.triggerQuery) {
    s.cancelled = true;
    s.trigger = vlhost::Trigger::kNone;
  }
  ProgressEvent e;
  e.kind = ProgressEvent::Kind::kCancelQuery;
  e.bar = fBarID;
  e.depth = -1;
  e.value = s.cancelled ? 1 : 0;
  vlhost::Emit(s, std::move(e));
  return s.cancelled ? kTrue : kFalse;
}

// The range runs from 0 to the task count, so tasks of weight 1 fill the bar exactly.
TaskProgressBar::TaskProgressBar(const RvString& title, int32 taskCount, bool16 allowCancel, bool16 deferDisplay,
                                 IRvUnknown*, int32)
    : BaseProgressBar(kTaskBar, title, 0, taskCount, taskCount, allowCancel, deferDisplay) {}

void TaskProgressBar::DoTask(const RvString& text, int32 weight) { BeginTask(text, weight); }

RangeProgressBar::RangeProgressBar(const RvString& title, int32 minimum, int32 maximum, bool16 allowCancel,
                                   bool16 deferDisplay, IRvUnknown*, int32)
    : BaseProgressBar(kRangeBar, title, minimum, maximum, 0, allowCancel, deferDisplay) {}

SuppressProgressBarDisplay::SuppressProgressBarDisplay() { ++vlhost::gSuppressed; }

SuppressProgressBarDisplay::~SuppressProgressBarDisplay() { --vlhost::gSuppressed; }

bool16 SuppressProgressBarDisplay::IsSuppressed() { return vlhost::gSuppressed.load() > 0 ? kTrue : kFalse; }
