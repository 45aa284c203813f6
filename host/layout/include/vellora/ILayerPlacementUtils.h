// Utility (on the utilities boss): where page items of a named layer go, and making the
// layer when a document lacks it (duplicates follow the layers of their sources).
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"

class IHierarchy;
class IPageItemLayerData;

constexpr RvIID kLayerPlacementUtilsIID{0x2c41};

class VL_API ILayerPlacementUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLayerPlacementUtilsIID;
  // The spread layer of the named document layer that lies under the node or under the
  // nearest of its ancestors that holds one; kInvalidUID for none. The flag is the
  // recorded layers' flag: the layers hold page items only, so it selects nothing.
  virtual UID FindLayerUID(const IHierarchy* under, const RvString& layerName, bool16 flag) const = 0;
  // A new top layer of that name in the document, through the new-layer command (one
  // undo step with what processes it); refused (kFailure) for an empty name or one the
  // document has already. The layer data is what the caller recorded and is not read.
  virtual ErrorCode CreateLayer(const UIDRef& document, const RvString& layerName, IPageItemLayerData* layerData) = 0;
};
