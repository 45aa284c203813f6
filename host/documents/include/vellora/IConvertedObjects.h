// On the bracket object of a document's conversion: the objects whose stored data a
// conversion step rewrote, each told twice: added, then marked changed.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"

constexpr RvIID kConvertedObjectsIID{0x1a7};

class VL_API IConvertedObjects : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kConvertedObjectsIID;

  virtual void AddObject(const UID& uid) = 0;
  virtual void ObjectChanged(const UID& uid) = 0;
  // What it was told, in order.
  virtual const Q7Vector<UID>& GetAdded() const = 0;
  virtual const Q7Vector<UID>& GetChanged() const = 0;
};
