// What a range of text carries: the different values of an attribute class over it.
#pragma once
#include "vellora/IRvUnknown.h"

class ITextModel;

constexpr RvIID kTextAttrSummaryIID{0xfd61c};
constexpr ClassID kTextAttrSummaryBoss{0xf8d8c};

class ITextAttrSummary : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTextAttrSummaryIID;

  virtual bool16 IsAvailable() const = 0;
  // The number of different values of the class in the range (runs without one not counted).
  virtual int32 CountValues(ClassID cls) const = 0;
  // The index-th of those values, in text order, queried for iid: one reference or nil.
  virtual IRvUnknown* QueryValue(int32 index, ClassID cls, RvIID iid) const = 0;
  // Takes the values of [start, start + length) of the model as they are now.
  virtual void Summarize(const ITextModel* model, int32 start, int32 length) = 0;
};
