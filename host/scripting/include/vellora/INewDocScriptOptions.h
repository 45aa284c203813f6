// What a script adds to a new-document command: the document preset it is made from and
// two document preferences. Recorded by the host, which keeps the document presets.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

constexpr RvIID kNewDocScriptOptionsIID{0xfd3a0};

class VL_API INewDocScriptOptions : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kNewDocScriptOptionsIID;
  // False, and nothing set, when the host keeps no document preset of that name.
  virtual bool16 SetPresetName(const RvString& name) = 0;
  virtual void SetPpsdOption(int32 option) = 0;
  virtual void SetRCinOption(int32 option) = 0;
};
