// A holder of one user-interface flags value, for the host's and other plug-ins' bosses.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIFlags.h"

// The number is ours: no other holder of the value uses it.
constexpr RvIID kUIFlagDataIID{0xfdf80};

class IUIFlagData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kUIFlagDataIID;

  virtual void CopyFrom(IUIFlagData* other) = 0;
  virtual void SetUIFlags(Q7::UIFlags flags) = 0;
  // Q7::kFullUI until set.
  virtual Q7::UIFlags GetUIFlags() const = 0;
};
