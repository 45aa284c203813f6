// A page item's geometry: the box of its paths and of its children's, each through its
// transform, in the coordinates a matrix takes the item's inner coordinates to.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvMatrix.h"

constexpr RvIID kPageItemGeometryIID{0x16c8};

class VL_API IPageItemGeometry : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPageItemGeometryIID;
  // The box of the branch's path anchors under the matrix; kEmptyRect for a branch
  // without paths.
  virtual RvRect GetBounds(const RvMatrix& innerTo = RvMatrix()) const = 0;
};
