// The paths of a page item in its own coordinates: each an ordered run of path points,
// open or closed. Open paths take end decorations (arrowheads).
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvPathPoint.h"

constexpr RvIID kPathGeometryIID{0x16cf};

class VL_API IPathGeometry : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPathGeometryIID;

  virtual int32 GetNumPaths() const = 0;
  // 0 for a path outside the item.
  virtual int32 GetNumPoints(int32 path) const = 0;
  // A default point for an index outside the paths or the points.
  virtual RvPathPoint GetNthPoint(int32 path, int32 point) const = 0;
  // True for an open path: its two ends may carry arrowheads.
  virtual bool16 TakesEndDecorations(int32 path) const = 0;
  virtual bool16 IsPathClosed(int32 path) const = 0;

  // False (nothing changes) for an index outside the paths or the points.
  virtual bool16 ReplacePoint(int32 path, int32 point, const RvPathPoint& value) = 0;
  // Appends a path; answers its index.
  virtual int32 AddPath(const Q7Vector<RvPathPoint>& points, bool16 closed) = 0;
  virtual bool16 SetPathClosed(int32 path, bool16 closed) = 0;
  virtual bool16 RemovePath(int32 path) = 0;
};
