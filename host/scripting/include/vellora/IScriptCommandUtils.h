// The host's way from a 32-bit value to a script object through a command: a utility makes
// the command, the command answers a value, another utility gives that value's script
// object. Here the value is a UID of the front document's database.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/ScriptInfo.h"

class ICommand;
class IScript;

constexpr RvIID kScriptCommandUtilsIID{0x9809};
constexpr RvIID kScriptCommandResultIID{0x980a};
constexpr RvIID kScriptObjectUtilsIID{0x9814};

// On the utilities boss.
class VL_API IScriptCommandUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptCommandUtilsIID;
  // A new command that looks the value up; nil when none can be made.
  virtual ICommand* CreateCommandFor(uint32 value) = 0;
};

// On that command.
class VL_API IScriptCommandResult : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptCommandResultIID;
  // What the processed command found; 0 for nothing.
  virtual uint32 GetResultValue() const = 0;
};

// On the utilities boss.
class VL_API IScriptObjectUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptObjectUtilsIID;
  // The script object of a value the command answered, with a reference; nil for none.
  virtual IScript* QueryScriptObject(uint32 value, const ScriptInfo::RequestContext& context) = 0;
};
