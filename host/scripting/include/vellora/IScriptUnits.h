// Utility (on the utilities boss, where the units are known): measurements of scripts. A
// plain number a script gives for a measurement is in the units that the script object's
// document (else the application) sets for the direction: 0 horizontal, 1 vertical.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/ScriptInfo.h"

class IScript;

constexpr RvIID kScriptUnitsIID{0xfda20};

class VL_API IScriptUnits : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptUnitsIID;
  // False when the direction is neither 0 nor 1 or the value is no finite number.
  virtual bool16 ToPoints(double value, int32 unitType, IScript* script, const ScriptInfo::RequestContext* context,
                          double& points) = 0;
};
