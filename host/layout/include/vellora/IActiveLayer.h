// A document's active layer, on the document: where new page items go. Changed through
// kSetActiveLayerCmdBoss (its item list names the layer), with undo.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

constexpr RvIID kActiveLayerIID{0x305};
constexpr RvIID kSetActiveLayerCmdDataIID{0x1005};
constexpr ClassID kSetActiveLayerCmdBoss{0x322};

class VL_API IActiveLayer : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kActiveLayerIID;
  // The layer set last while it is one of the document's layers, else the document's
  // first (bottom) layer; kInvalidUID for a document without layers.
  virtual UID GetActiveLayerUID() const = 0;
  virtual void SetActiveLayer(UID layer) = 0;
};

// The data of kSetActiveLayerCmdBoss: the document, and the layout view the change was
// made in (nil for none), which it keeps a reference on.
class VL_API ISetActiveLayerCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSetActiveLayerCmdDataIID;
  virtual void Set(const UIDRef& document, IRvUnknown* viewData) = 0;
  virtual UIDRef GetDocument() const = 0;
  // No reference added.
  virtual IRvUnknown* GetViewData() const = 0;
};
