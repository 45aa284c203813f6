// A layout view: its zoom, where it is scrolled to and its own setting.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kLayoutViewIID{0x612};

class ILayoutView : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLayoutViewIID;
  virtual void GetScale(RvReal& first, RvReal& second) const = 0;
  virtual RvPoint GetScrollPoint() const = 0;
  virtual int32 GetViewSetting() const = 0;
  virtual void SetScale(RvReal first, RvReal second) = 0;
  virtual void SetScrollPoint(const RvPoint& point) = 0;
  virtual void SetViewSetting(int32 setting) = 0;
};
