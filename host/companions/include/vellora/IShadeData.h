// A shade swatch: the swatches of the plates its shading paints with.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"

class IRvStream;

constexpr RvIID kShadeDataIID{0x550d};
constexpr ClassID kShadeSwatchBoss{0x5533};

class IShadeData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kShadeDataIID;
  virtual void SetPlateSwatches(const UIDList& plates) = 0;
  virtual const UIDList& GetPlateSwatches() const = 0;
  virtual ~IShadeData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
