// Command data of color commands: whether swatches named after their color value follow
// it. Absent counts as neither.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kValueNameCmdDataIID{0x15e};
constexpr RvIID kCmdIntOptionIID{0x15e};
constexpr ImplementationID kValueNameCmdDataImpl{0xf3400};

class VL_API IValueNameCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kValueNameCmdDataIID;
  enum : int32 { kUpdateValueNames = 1, kNameWithValue = 2 };
  // 1 makes GetUpdateValueNames true, 2 GetNameWithValue; any other value neither.
  virtual void SetValueNameOption(int32 option) = 0;
  virtual int32 GetValueNameOption() const = 0;
  virtual bool16 GetUpdateValueNames() const = 0;
  virtual bool16 GetNameWithValue() const = 0;
  // A second option kept as it is given.
  virtual void SetIntOption(int32 value) = 0;
  virtual int32 GetIntOption() const = 0;
};
