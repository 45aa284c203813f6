// Command data holding one int32.
#pragma once
#include "vellora/InterfacePtr.h"

// Both interface names carry 0x1002, so asking a boss for either finds the same integer; SetValue
// and GetValue only forward to the virtual Set and Get.
constexpr RvIID kCommandIntDataIID{0x1002};
constexpr RvIID kIntDataIID{0x1002};
constexpr ImplementationID kCommandIntDataImpl{0xf0612};

class VL_API ICommandIntData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kCommandIntDataIID;
  virtual void Set(int32 value) = 0;
  // 0 until set.
  virtual int32 Get() const = 0;

  void SetValue(int32 value) { Set(value); }
  int32 GetValue() const { return Get(); }
};

using IIntData = ICommandIntData;
