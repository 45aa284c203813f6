// The parameters of the set-measure-units command: the target and the values to apply.
#pragma once
#include "vellora/IUnitOfMeasure.h"
#include "vellora/UIDRef.h"

constexpr RvIID kMeasureUnitsCmdDataIID{0x1204};
// The command that changes unit settings with undo; its data is IMeasureUnitsCmdData.
constexpr ClassID kSetMeasureUnitsCmdBoss{0x1208};

class IMeasureUnitsCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kMeasureUnitsCmdDataIID;

  // A unit of kInvalidClass, or a value within 1e-8 of kUnchangedValue, leaves that
  // setting as it is.
  static constexpr RvReal kUnchangedValue = -1.0;

  // target: a document's root (its workspace's settings change), or a UID of kInvalidUID
  // for the session workspace.
  virtual void Set(const UIDRef& target, const ClassID& x, const ClassID& y, const ClassID& text,
                   const ClassID& textSize, const ClassID& print, const ClassID& line, const RvReal& xValue,
                   const RvReal& yValue, const RvReal& increment, const RvReal& pointsPerInch) = 0;
  virtual const UIDRef& GetTarget() = 0;
  virtual ClassID GetXUnit() = 0;
  virtual ClassID GetYUnit() = 0;
  virtual ClassID GetTextUnit() = 0;
  virtual ClassID GetTextSizeUnit() = 0;
  virtual ClassID GetPrintUnit() = 0;
  virtual ClassID GetLineUnit() = 0;
  virtual RvReal GetXValue() = 0;
  virtual RvReal GetYValue() = 0;
  virtual RvReal GetIncrement() = 0;
  virtual RvReal GetPointsPerInch() = 0;
};
