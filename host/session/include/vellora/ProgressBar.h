// Progress bars: a titled bar over a range of positions or a number of tasks. Bars
// nest; the innermost open bar is the one drawn. Positions are reported as given.
#pragma once
#include "vellora/RvString.h"
#include "vellora/Types.h"

class IRvUnknown;

class VL_API BaseProgressBar {
 public:
  virtual ~BaseProgressBar();  // closes the bar
  BaseProgressBar(const BaseProgressBar&) = delete;
  BaseProgressBar& operator=(const BaseProgressBar&) = delete;

  void SetPosition(int32 position);
  int32 GetPosition() const { return fPosition; }
  void SetTask(const RvString& text);
  // Marks the work as failed; the bar stays open until it is destroyed.
  void Abort();
  bool16 WasAborted() const { return fAborted; }
  // Whether the person asked to stop; poll non-zero lets the bar look for a request now.
  bool16 WasCancelled(bool16 poll = kTrue);
  bool16 WasRegisterSuccessful() const { return fRegistered; }

  int32 GetBarID() const { return fBarID; }

 protected:
  enum Kind : int32 { kRangeBar = 0, kTaskBar = 1 };
  BaseProgressBar(Kind kind, const RvString& title, int32 minimum, int32 maximum, int32 taskCount,
                  bool16 allowCancel, bool16 deferDisplay);
  void BeginTask(const RvString& text, int32 weight);

 private:
  int32 fBarID = 0;
  int32 fPosition = 0;
  bool16 fAborted = kFalse;
  bool16 fRegistered = kFalse;
};

// Work in a known number of tasks; each DoTask starts the next one and moves the
// position on by its weight.
class VL_API TaskProgressBar : public BaseProgressBar {
 public:
  TaskProgressBar(const RvString& title, int32 taskCount, bool16 allowCancel = kFalse,
                  bool16 deferDisplay = kFalse, IRvUnknown* controlData = nullptr, int32 options = 0);
  void DoTask(const RvString& text, int32 weight = 1);
};

// Work over positions minimum to maximum.
class VL_API RangeProgressBar : public BaseProgressBar {
 public:
  RangeProgressBar(const RvString& title, int32 minimum, int32 maximum, bool16 allowCancel = kFalse,
                   bool16 deferDisplay = kFalse, IRvUnknown* controlData = nullptr, int32 options = 0);
};

// While one lives, no bar is drawn (bars still open, record and answer as usual).
class VL_API SuppressProgressBarDisplay {
 public:
  SuppressProgressBarDisplay();
  ~SuppressProgressBarDisplay();
  SuppressProgressBarDisplay(const SuppressProgressBarDisplay&) = delete;
  SuppressProgressBarDisplay& operator=(const SuppressProgressBarDisplay&) = delete;

  static bool16 IsSuppressed();
};
