// The engine that runs a script: whether a person is there to answer.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kScriptEngineIID{0xfdd81};

class IScriptEngine : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptEngineIID;
  virtual bool16 IsInteractive() const = 0;
};
