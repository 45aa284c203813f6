// The print presets of the session workspace, by name.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"

constexpr RvIID kPrintPresetListIID{0xbd01};

class VL_API IPrintPresetList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPrintPresetListIID;
  // The index of the preset of that name; negative when there is none.
  virtual int32 FindPresetByName(const RvString& name) const = 0;
  // The preset's reference: the session workspace's database and a UID that stands for
  // the preset; no database outside the list.
  virtual UIDRef GetNthPresetRef(int32 index) const = 0;
};
