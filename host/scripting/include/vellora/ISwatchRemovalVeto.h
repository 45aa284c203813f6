// Asked on a database's root: whether the delete and duplicate filters may offer anything.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kSwatchRemovalVetoIID{0xab0e};

class ISwatchRemovalVeto : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchRemovalVetoIID;
  virtual bool16 AllowsSwatchRemoval() const = 0;
};
