// Inches: 72 points each; the base of decimal inches.
#pragma once
#include "units/UnitsIDs.h"

// Overrides the conversions, text handling, increments, ruler, flags and script code of a unit,
// and stays open to derivation: InchesDecimal keeps the arithmetic and text handling and replaces
// the name, ruler, flags and script code.
class Inches : public CUnitOfMeasure {
 public:
  using CUnitOfMeasure::CUnitOfMeasure;

  void GetName(RvString& name) override;
  RvReal UnitsToPoints(const RvReal& units) const override;
  RvReal PointsToUnits(const RvReal& points) const override;
  void Format(const RvReal& value, RvString& out, RvString* fraction) const override;
  bool16 Parse(const RvString& text, RvReal& points, int16 mode) override;
  RvReal GetSmallIncrement() const override;
  RvReal GetLargeIncrement() const override;
  RulerResourceRef GetRulerResource() override;
  uint32 GetUnitFlags() const override;
  ScriptID GetScriptEnum(int32 context) override;
};
