// The value of an int32-valued attribute.
#pragma once
#include "vellora/IRvUnknown.h"

// Declares a getter, a setter and one stream method for a single int32; all are pure, so an
// implementation supplies the storage.
class IRvStream;

constexpr RvIID kInt32AttrDataIID{0x6e11};

class IInt32AttrData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kInt32AttrDataIID;

  virtual int32 GetValue() const = 0;
  virtual void SetValue(int32 value) = 0;
  virtual ~IInt32AttrData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
