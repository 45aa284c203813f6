// On a linked page item: the object that holds what was placed.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kLinkedObjectIID{0x8c42};

class VL_API ILinkedObject : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLinkedObjectIID;
  virtual UID GetItemObject() const = 0;
  virtual void SetItemObject(UID object) = 0;
};
