// The text form shared by picas and ciceros: a whole number of the unit, its word, and a
// remainder in twelfths ("3p6" is three and a half picas).
#pragma once
#include "vellora/CUnitOfMeasure.h"

class TwoPartUnit : public CUnitOfMeasure {
 public:
  using CUnitOfMeasure::CUnitOfMeasure;

  void Format(const RvReal& value, RvString& out, RvString* fraction) const override;
  bool16 Parse(const RvString& text, RvReal& points, int16 mode) override;

 protected:
  // The unit's template ("^1" the whole part, "^2" the remainder) and its words, in the
  // order abbreviation, singular, plural.
  struct TextForm {
    const char* templateKey;
    UnitWord abbreviation;
    UnitWord singular;
    UnitWord plural;
  };
  virtual const TextForm& GetTextForm() const = 0;
};
