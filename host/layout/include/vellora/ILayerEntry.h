// One of a document's layers: its name, whether it is shown and whether it may be edited,
// and the spread layers (one on each spread) that hold its page items.
#pragma once
#include <vector>

#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"

constexpr RvIID kLayerEntryIID{0x302};

class VL_API ILayerEntry : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLayerEntryIID;

  virtual RvString GetName() const = 0;
  virtual void SetName(const RvString& name) = 0;
  virtual bool16 IsVisible() const = 0;
  virtual void SetVisible(bool16 visible) = 0;
  virtual bool16 IsEditable() const = 0;
  virtual void SetEditable(bool16 editable) = 0;

  virtual std::vector<UID> GetSpreadLayers() const = 0;
  virtual void AddSpreadLayer(UID spreadLayer) = 0;
};
