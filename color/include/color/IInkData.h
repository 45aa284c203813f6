// The color model of a color and the inks it prints with. A swatch with a base answers
// its base's.
#pragma once
#include "color/ColorIDs.h"
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"

class IRvStream;

class IInkData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kInkDataIID;

  virtual UIDList GetInkUIDs() const = 0;
  virtual int32 CountInks() const = 0;
  virtual int32 GetColorModel() const = 0;
  virtual void SetInkUIDs(const UIDList& inks) = 0;
  virtual void SetColorModel(int32 model) = 0;
  virtual bool16 IsEqual(const IInkData* other) const = 0;
  virtual ~IInkData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
