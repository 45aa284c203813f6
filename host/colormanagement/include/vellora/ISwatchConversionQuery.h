// The question whether a swatch's values, chosen in another document's working profile,
// are converted to this document's, on the utilities boss while the host offers it.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kSwatchConversionQueryIID{0x7e06};
constexpr RvIID kColorConversionPromptUtilsIID = kSwatchConversionQueryIID;

class VL_API ISwatchConversionQuery : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchConversionQueryIID;
  enum Answer : int32 { kConvert = 0, kKeepValues = 1, kCancel = 2 };

  // space: the swatch's color space (5 RGB, 6 CMYK); the two profile objects as the
  // profile provider answers them. With oncePerPaste, the first answer after
  // NotifyPasteStart is given again without asking.
  virtual int32 AskConvertSwatch(int32 space, IRvUnknown* sourceProfile, IRvUnknown* targetProfile,
                                 bool16 oncePerPaste) = 0;
  // A paste begins: an answer kept from before is forgotten.
  virtual void NotifyPasteStart() = 0;
};

using IColorConversionPrompt = ISwatchConversionQuery;
