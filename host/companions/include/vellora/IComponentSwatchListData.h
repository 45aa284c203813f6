// The component spot swatches of a mixed-ink swatch, held as references.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"

class IRvStream;

constexpr RvIID kComponentSwatchListDataIID{0x102a};

class IComponentSwatchListData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kComponentSwatchListDataIID;

  // Nil when none was set.
  virtual const UIDList* GetComponentSwatches() const = 0;
  // Takes ownership of the list; nil clears.
  virtual void SetComponentSwatches(UIDList* list) = 0;
  virtual ~IComponentSwatchListData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;

  void Set(UIDList* list) { SetComponentSwatches(list); }
};

using IUIDListData = IComponentSwatchListData;
