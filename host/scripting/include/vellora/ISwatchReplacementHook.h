// Offered on the utilities boss by a plug-in that takes over an interactive deletion of
// swatches in use (asking what replaces them, say).
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"

class ISwatchList;

constexpr RvIID kSwatchReplacementHookIID{0x16423};

class ISwatchReplacementHook : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchReplacementHookIID;
  // True when the hook dealt with the deletion (its error in outError); false leaves it
  // to the caller.
  virtual bool16 HandleSwatchDeletion(UIDList* swatches, int16* dialogOption, ISwatchList* list,
                                      const UID* defaultReplacement, ErrorCode* outError) = 0;
};
