// A link: the page item its placed file is shown in.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kLinkIID{0x8c3c};

class VL_API ILink : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLinkIID;
  virtual UID GetLinkedItem() const = 0;
  virtual void SetLinkedItem(UID item) = 0;
};
