// The data of the host's undoable hierarchy-add command (0x2c19): the parents that the
// items of the command's item list are added to (the n-th item to the n-th parent, the
// last parent for the rest) and the position under each (-1 or past the end: last).
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"
#include "vellora/UIDList.h"

constexpr RvIID kHierarchyCmdDataIID{0x2c12};
constexpr ClassID kAddToHierarchyCmdBoss{0x2c19};

class VL_API IHierarchyCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kHierarchyCmdDataIID;
  virtual void SetParents(const UIDList& parents) = 0;
  virtual const UIDList& GetParents() const = 0;
  virtual void SetIndices(const Q7Vector<int32>& indices) = 0;
  virtual const Q7Vector<int32>& GetIndices() const = 0;
};
