// How a script would name an object: asked of the utilities boss by action recording,
// which cannot know the plug-in's collections itself.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/ScriptID.h"

constexpr RvIID kScriptSpecifierSourceIID{0xfdda0};

class IScript;

class IScriptSpecifierSource : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptSpecifierSourceIID;
  // Fills both strings and answers true for an object it knows; form is 'name' or 'indx'.
  virtual bool16 GetSpecifier(IScript* object, const ScriptID& form, RvString& workspace, RvString& specifier) = 0;
};
