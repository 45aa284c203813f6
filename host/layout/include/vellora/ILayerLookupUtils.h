// Utility (on the utilities boss): counting a document's layers and how much a layer is
// used. The delete-layer command deletes the document layers of its item list.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

class IDocumentLayers;
class IHierarchy;

constexpr RvIID kLayerLookupUtilsIID{0x30c};
constexpr ClassID kDeleteLayerCmdBoss{0x30b};
// Makes a top layer named by its IStringData (0x1007), with a spread layer on every
// spread; its item list then names the layer.
constexpr ClassID kNewLayerCmdBoss{0xf8a11};

class VL_API ILayerLookupUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLayerLookupUtilsIID;
  // A criterion of CountLayers that any layer meets.
  static constexpr int32 kAnyValue = -32767;

  // The layers of the list that meet the criteria: four values of the layer's settings,
  // whether shown and editable layers count, and a last value; kAnyValue meets any.
  virtual int32 CountLayers(const IDocumentLayers* layers, int32 first, int32 second, int32 third, int32 fourth,
                            bool16 countVisible, bool16 countEditable, int32 last) const = 0;
  // The page items on the layer's spread layers; 0 for an unused layer.
  virtual int32 GetLayerUsage(const UIDRef& layer) const = 0;
  // The spread layer that holds the item (IOwningLayer); kInvalidUID for an item on no layer.
  virtual UID GetOwningLayerUID(const IHierarchy* item) const = 0;
};
