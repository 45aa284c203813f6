// Command data holding one bool16.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kBooleanCmdDataIID{0x1003};
constexpr RvIID kCmdBoolOptionIID{0x1003};
constexpr ImplementationID kBooleanCmdDataImpl{0xf0611};

class VL_API IBooleanCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBooleanCmdDataIID;
  virtual void Set(bool16 value) = 0;
  // kFalse until set.
  virtual bool16 Get() const = 0;
};
