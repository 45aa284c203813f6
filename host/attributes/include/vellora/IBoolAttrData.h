// The value of an on/off attribute, such as a paint target's flag.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kBoolAttrDataIID{0xfd611};

class IBoolAttrData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBoolAttrDataIID;

  virtual bool16 GetValue() const = 0;
  virtual void SetValue(bool16 value) = 0;
  virtual ~IBoolAttrData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
