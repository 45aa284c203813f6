// Five values on a stream boss through which the check tracker hands over the ID lists
// it gathered. Values 2 to 5 hold addresses, so they are as wide as a pointer.
#pragma once
#include <cstdint>

#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"

constexpr RvIID kGatherIDStreamDataIID{0x17c};

class IGatherIDStreamData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGatherIDStreamDataIID;

  virtual void SetValue1(int32 value) = 0;
  virtual int32 GetValue1() const = 0;
  virtual uintptr_t GetValue2() const = 0;
  virtual uintptr_t GetValue3() const = 0;
  virtual uintptr_t GetValue4() const = 0;
  virtual uintptr_t GetValue5() const = 0;
  virtual void SetValue2(uintptr_t value) = 0;
  virtual void SetValue3(uintptr_t value) = 0;
  virtual void SetValue4(uintptr_t value) = 0;
  virtual void SetValue5(uintptr_t value) = 0;
};

// The lists the check tracker hands over: IDs in order of first appearance.
using GatheredIDList = Q7Vector<uint32>;
