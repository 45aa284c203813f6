// The application's progress report of long operations and its cancel query.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kApplicationProgressIID{0x17d};

class VL_API IApplicationProgress : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kApplicationProgressIID;
  // percent of the work done; the other two values are the caller's (0 and -1).
  virtual void ReportProgress(int32 percent, int32 value, int32 limit) = 0;
  // True when the person asked to stop; poll non-zero looks for a request now.
  virtual bool16 WasCancelled(int32 poll) = 0;
};
