// Two values that travel with a clipboard flavor; not stored.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kFlavorDataIID{0x1634c};

class IFlavorData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFlavorDataIID;
  virtual void Set(uint32 a, uint32 b) = 0;
  virtual uint32 GetA() const = 0;
  virtual uint32 GetB() const = 0;
  virtual ~IFlavorData() = default;
};
