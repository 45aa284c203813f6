// On the selection: copy, cut and paste of what is selected, through the clipboard
// commands.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kScrapSuiteIID{0x116};

class VL_API IScrapSuite : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScrapSuiteIID;
  virtual bool16 CanCopy() const = 0;
  virtual bool16 CanCut() const = 0;
  virtual bool16 CanPaste() const = 0;
  virtual bool16 CanPasteAt() const = 0;
  // Each answers the error code its commands left. Copy and cut go to the scrap; a paste
  // goes beside the first selected item (under its parent), and the selection then names
  // what it made.
  virtual ErrorCode Copy() = 0;
  virtual ErrorCode Cut() = 0;
  virtual ErrorCode Paste(int32 mode) = 0;
  // Pastes moved by the point.
  virtual ErrorCode PasteAt(const RvPoint& where) = 0;
};
