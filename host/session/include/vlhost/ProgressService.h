// Host-side control of progress bars: the record of every call, scripted cancellation,
// and the drawer. Used by tests and the CLI.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "vellora/ProgressBar.h"

namespace vlhost {

struct ProgressEvent {
  enum class Kind { kOpen, kTask, kSetTask, kPosition, kCancelQuery, kAbort, kClose };
  Kind kind = Kind::kOpen;
  int32 bar = 0;         // the bar's ID
  int32 depth = 0;       // 0 for the outermost open bar
  bool taskBar = false;  // kOpen: a task bar, else a range bar
  std::string title;     // kOpen
  int32 minimum = 0;     // kOpen: the range; a task bar's is 0 to its task count
  int32 maximum = 0;
  int32 taskCount = 0;   // kOpen of a task bar
  bool16 allowCancel = kFalse;
  bool16 deferDisplay = kFalse;
  std::string text;      // kTask, kSetTask: the task text, translated
  int32 value = 0;       // kPosition: the position; kTask: the weight; kCancelQuery: the answer
};

// The state of one open bar, for drawers.
struct ProgressBarState {
  int32 bar = 0;
  bool taskBar = false;
  std::string title;
  std::string task;
  int32 minimum = 0;
  int32 maximum = 0;
  int32 position = 0;
};

// Called after each event with the open bars, outermost first (empty after the last
// close); never while display is suppressed. It must not open bars itself.
using ProgressDrawer = std::function<void(const ProgressEvent& event, const std::vector<ProgressBarState>& open)>;

class VL_API ProgressService {
 public:
  // The record keeps at most this many events; later ones are counted as dropped.
  static constexpr size_t kMaxRecordedEvents = 100000;
  static std::vector<ProgressEvent> GetRecord();
  static size_t CountDroppedEvents();
  static void ClearRecord();

  // Scripted cancellation, one shot: once armed, WasCancelled answers true when a bar's
  // position has reached the given one (on any bar, or only on the bar at that nesting
  // depth), or from the given WasCancelled query on (1 is the first query after arming).
  // Once answered true it stays true until the outermost bar closes.
  static void CancelAtPosition(int32 position, int32 depth = -1);
  static void CancelAtQuery(int32 query);
  static void ClearCancel();

  // Makes bars opened from now on report WasRegisterSuccessful false.
  static void SetRegistrationFails(bool fails);

  static void SetDrawer(ProgressDrawer drawer);
  // The CLI's drawer: one line on stderr for the innermost bar, only while stderr is a
  // terminal.
  static ProgressDrawer TerminalDrawer();
  // "<title>: <task> <position> of <maximum>" for the innermost bar, "" when none.
  static std::string FormatBarLine(const std::vector<ProgressBarState>& open);

  static std::vector<ProgressBarState> GetOpenBars();

  // Empty record, nothing armed, no drawer, registration works.
  static void Reset();
};

}  // namespace vlhost
