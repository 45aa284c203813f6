// The session's page set-up for new documents: the page bounds, five values, and two
// sets of four edge offsets, the first with a flag that makes its four sides one.
#pragma once
#include "vellora/RvGeometry.h"

constexpr RvIID kPageSetupPrefsIID{0x515};

class VL_API IPageSetupPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPageSetupPrefsIID;

  virtual void SetPageBounds(const RvRect& bounds) = 0;
  virtual RvRect GetPageBounds() const = 0;
  // n from 1 to 5; other numbers are ignored (the getter answers 0).
  virtual void SetValue(int32 n, int32 value) = 0;
  virtual int32 GetValue(int32 n) const = 0;
  virtual void SetUniformA(bool16 uniform) = 0;
  virtual bool16 GetUniformA() const = 0;
  virtual void SetEdgeOffsetsA(const RvRect& offsets) = 0;
  virtual RvRect GetEdgeOffsetsA() const = 0;
  virtual void SetEdgeOffsetsB(const RvRect& offsets) = 0;
  virtual RvRect GetEdgeOffsetsB() const = 0;
};
