// On a spread layer: the document layer it belongs to.
#pragma once
#include "vellora/InterfacePtr.h"

class ILayerEntry;

constexpr RvIID kOwningLayerIID{0x303};

class VL_API IOwningLayer : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOwningLayerIID;
  // The document layer with a reference added; nil when no layer lists this one.
  virtual ILayerEntry* QueryLayerEntry() const = 0;
  // Whether the layer holds guides; the document's layers hold page items only.
  virtual bool16 GetLayerFlag() const = 0;
};
