// On a linked page item: whether what it shows is the linked file as it is now.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kLinkCurrentIID{0x8c15};

class VL_API ILinkCurrent : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLinkCurrentIID;
  virtual bool16 IsCurrent() const = 0;
  virtual void SetCurrent(bool16 current) = 0;
};
