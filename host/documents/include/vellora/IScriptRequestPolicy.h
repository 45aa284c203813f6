// The host's say over script requests that write files, on the utilities boss: a
// non-zero answer refuses the request with that code.
#pragma once
#include "vellora/IRvUnknown.h"

class IScriptRequestData;

constexpr RvIID kScriptRequestPolicyIID{0x25b6};

class VL_API IScriptRequestPolicy : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptRequestPolicyIID;
  virtual ErrorCode CheckRequest(IScriptRequestData* request) = 0;
};
