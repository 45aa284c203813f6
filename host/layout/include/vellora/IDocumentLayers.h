// A document's layers, bottom first, on the document. Each layer is an object of its own
// (ILayerEntry), with one spread layer on every spread that holds its page items.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"

class ILayerEntry;

constexpr RvIID kDocumentLayersIID{0x301};

class VL_API IDocumentLayers : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentLayersIID;

  virtual int32 Count() const = 0;
  // kInvalidUID outside 0 .. Count() - 1.
  virtual UID GetNthLayerUID(int32 n) const = 0;
  // The n-th layer with a reference added; nil outside the list.
  virtual ILayerEntry* QueryNthLayer(int32 n) const = 0;
  // -1 when the layer is not one of the document's.
  virtual int32 IndexOfLayer(UID layer) const = 0;
  // kInvalidUID when no layer has the name.
  virtual UID FindLayerByName(const RvString& name) const = 0;

  // The list itself; the layer objects are made and deleted by their callers.
  virtual void InsertLayer(UID layer, int32 position) = 0;
  virtual bool16 RemoveLayer(UID layer) = 0;
};
