// The attributes of a story as runs: which attribute of a class is in force at a
// position, and how far it stays.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kTextAttrRunsIID{0xfd61b};

class ITextAttrRuns : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTextAttrRunsIID;

  // The run's attribute of the class at pos, one reference, nil when the run has none;
  // runLength is how many characters from pos, at least 1 and not past end, keep it.
  virtual IRvUnknown* QueryRunAttribute(int32 pos, int32 end, ClassID cls, int32& runLength) const = 0;
};
