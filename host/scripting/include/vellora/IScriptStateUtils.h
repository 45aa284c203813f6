// The scripting state utilities on the utilities boss: whether a script runs, and an
// auxiliary value new documents are made with.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/ScriptInfo.h"

constexpr RvIID kScriptStateUtilsIID{0x1b409};
constexpr RvIID kAuxUtilsIID{0x1b409};

// Eight bytes handed on unchanged.
struct ScriptAuxValue {
  uint32 word1 = 0;
  uint32 word2 = 0;
  friend bool operator==(const ScriptAuxValue&, const ScriptAuxValue&) = default;
};

class VL_API IScriptStateUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptStateUtilsIID;

  virtual bool16 IsScriptRunning() const = 0;
  // The scripting version the running request was written for; the newest when none runs.
  virtual ScriptInfo::ScriptVersion GetRequestScriptVersion() const = 0;
  virtual bool16 IsAuxValueAvailable() const = 0;
  virtual ScriptAuxValue GetAuxValue() const = 0;

  bool16 IsScriptRequestActive() const { return IsScriptRunning(); }
};
