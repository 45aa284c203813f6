// Command data holding a UID pair list that it owns.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDPairList.h"

constexpr RvIID kUIDPairListDataIID{0x101f};
constexpr ImplementationID kUIDPairListDataImpl{0xf0619};

class VL_API IUIDPairListData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kUIDPairListDataIID;
  // Takes over a list made with new; the one held before is deleted. Nil clears.
  virtual void SetPairs(UIDPairList* pairs) = 0;
  // Nil until set.
  virtual const UIDPairList* GetPairs() const = 0;
};
