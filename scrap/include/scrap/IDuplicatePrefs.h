// The offsets, in points, by which a duplicate is moved from its original.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"

class IRvStream;

constexpr RvIID kDuplicatePrefsIID{0x1634d};

// One centimeter in points, as the stored default holds it (one unit in the last place
// above the double nearest to 72 / 2.54).
constexpr RvReal kMetricDuplicateOffset = 28.34645669291339;
constexpr RvReal kDefaultDuplicateOffset = 12.0;

class IDuplicatePrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDuplicatePrefsIID;
  virtual void SetHorizontalOffset(const RvReal& offset) = 0;
  virtual RvReal GetHorizontalOffset() = 0;
  virtual void SetVerticalOffset(const RvReal& offset) = 0;
  virtual RvReal GetVerticalOffset() = 0;
  virtual void ReadWrite(IRvStream* stream, ImplementationID implementation) = 0;
};
