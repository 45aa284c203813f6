// On the session workspace: the swatch list and ink list that serve a database without
// lists of its own. No reference is held; whoever sets a target clears it first.
#pragma once
#include "color/ColorIDs.h"
#include "vellora/IRvUnknown.h"

class IInkList;
class ISwatchList;

class ITargetSwatchList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTargetSwatchListIID;

  // With a reference for the caller; nil when none is set.
  virtual ISwatchList* GetTargetSwatchList() const = 0;
  virtual void SetTargetSwatchList(ISwatchList* list) = 0;
  virtual IInkList* GetTargetInkList() const = 0;
  virtual void SetTargetInkList(IInkList* list) = 0;
  virtual ~ITargetSwatchList() = default;
};
