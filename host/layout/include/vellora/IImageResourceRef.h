// On a placed image's object: the image resource it shows.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kImageResourceRefIID{0x170a};

class VL_API IImageResourceRef : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kImageResourceRefIID;
  virtual UID GetResource() const = 0;
  virtual void SetResource(UID resource) = 0;
};
