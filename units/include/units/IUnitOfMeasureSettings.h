// Which unit serves each kind of measurement of a workspace, and four further values.
#pragma once
#include "vellora/IUnitOfMeasure.h"

class IRvStream;

constexpr RvIID kUnitOfMeasureSettingsIID{0x1202};

class IUnitOfMeasureSettings : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kUnitOfMeasureSettingsIID;

  // Replaces all ten values at once, the units without asking whether they are allowed.
  virtual void SetAllUnits(const ClassID& x, const ClassID& y, const ClassID& text, const ClassID& textSize,
                           const ClassID& print, const ClassID& line, const RvReal& xValue, const RvReal& yValue,
                           const RvReal& increment, const RvReal& pointsPerInch) = 0;

  // For each kind: the setter changes the unit only when it is allowed for the kind; the
  // getter answers the stored unit when it is allowed, else the kind's fallback; the
  // position is that unit's in the measurement system (-1 when it has none).
  virtual void SetXUnit(const ClassID& unit) = 0;
  virtual ClassID GetXUnit() = 0;
  virtual int32 GetXUnitIndex() = 0;
  virtual void SetYUnit(const ClassID& unit) = 0;
  virtual ClassID GetYUnit() = 0;
  virtual int32 GetYUnitIndex() = 0;
  virtual void SetTextUnit(const ClassID& unit) = 0;
  virtual ClassID GetTextUnit() = 0;
  virtual int32 GetTextUnitIndex() = 0;
  virtual void SetTextSizeUnit(const ClassID& unit) = 0;
  virtual ClassID GetTextSizeUnit() = 0;
  virtual int32 GetTextSizeUnitIndex() = 0;
  virtual void SetPrintUnit(const ClassID& unit) = 0;
  virtual ClassID GetPrintUnit() = 0;
  virtual int32 GetPrintUnitIndex() = 0;
  virtual void SetLineUnit(const ClassID& unit) = 0;
  virtual ClassID GetLineUnit() = 0;
  virtual int32 GetLineUnitIndex() = 0;

  // A value changes only when it differs from the stored one by 1e-8 or more.
  virtual void SetXValue(const RvReal& value) = 0;
  virtual RvReal GetXValue() = 0;
  virtual void SetYValue(const RvReal& value) = 0;
  virtual RvReal GetYValue() = 0;
  // A distance in points.
  virtual void SetIncrement(const RvReal& value) = 0;
  virtual RvReal GetIncrement() = 0;
  // Points in one inch; the pica scales with it. Only a positive value is taken.
  virtual void SetPointsPerInch(const RvReal& value) = 0;
  virtual RvReal GetPointsPerInch() = 0;

  virtual ~IUnitOfMeasureSettings() = default;

  virtual void ReadWrite(IRvStream* stream, ImplementationID implementation) = 0;
};
