// The object a frame's content stands for (0xca12), followed one step at a time; plain:
// the host's items do not answer it yet.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kLinkedContentIID{0xca12};

class VL_API ILinkedContent : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLinkedContentIID;
  // The next object, with a reference; nil at the end.
  virtual IRvUnknown* QueryLinkedObject() const = 0;
};
