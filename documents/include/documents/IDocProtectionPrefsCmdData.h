// The data of the set-protection command: the new level, unchecked.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocProtectionPrefsCmdDataIID{0xe0a};

class IDocProtectionPrefsCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocProtectionPrefsCmdDataIID;

  virtual void SetLevel(int32 level) = 0;
  virtual int32 GetLevel() const = 0;
};
