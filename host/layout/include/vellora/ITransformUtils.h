// Transforming page items: the records that say in which space, about which point and by
// what an item is transformed, the matrices between an item and its ancestors, and the
// utility whose transforms run as undoable commands.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvMatrix.h"
#include "vellora/UIDList.h"

class IHierarchy;

namespace Transform {
// Code 0: pasteboard coordinates, the only space the layout model uses.
struct CoordinateSpace {
  int32 code = 0;
};
// Where a transform is anchored; the layout model anchors every transform at the
// pasteboard origin and reads the relative point (x, y within the item's box) only for
// the reference points of ComputeInnerDeltas.
struct TransformOrigin {
  int32 kind = 0, reference = 0, bounds = 0;
  RvReal relativeX = 0, relativeY = 0, x = 0, y = 0;
  int32 space = 0, flags = 0;
};
// A matrix to concatenate, with its kind and the mask of its parts (both recorded).
struct TransformValue {
  int32 kind = 0;
  RvMatrix matrix;
  int32 mask = 0;
};
}  // namespace Transform

constexpr RvIID kTransformUtilsIID{0x2c59};

class VL_API ITransformUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTransformUtilsIID;
  // Applies the value's matrix to every item in the space, through one transform
  // command; 0, or the command's error (a matrix that flattens the items fails).
  virtual ErrorCode ApplyTransform(const UIDList& items, const Transform::CoordinateSpace& space,
                                   const Transform::TransformOrigin& origin, const Transform::TransformValue& value,
                                   int32 mode) = 0;
};

// The inverse of m; false (out unchanged) for a matrix that flattens the plane.
VL_API bool InvertMatrix(const RvMatrix& m, RvMatrix* out);
// The item's inner coordinates to its parent's: its transform, identity without one.
VL_API RvMatrix InnerToParentMatrix(const IRvUnknown* item);
// The item's inner coordinates to the ancestor's (the pasteboard's for nil or for a node
// that is no ancestor).
VL_API void InnerToArbitraryParentMatrix(RvMatrix* out, const IRvUnknown* item, const IHierarchy* ancestor);
VL_API RvMatrix InnerToPasteboardMatrix(const IRvUnknown* item);
// Per item its reference point (the origin's relative point in the item's pasteboard
// box), after the value's matrix; matrices, when given, receive each item's inner to
// pasteboard matrix.
VL_API void ComputeInnerDeltas(const UIDList& items, const Transform::CoordinateSpace& space,
                               const Transform::TransformOrigin& origin, const Transform::TransformValue& value,
                               Q7Vector<RvMatrix>* matrices, Q7Vector<RvPoint>* points);
// True when the rectangles share a point (touching counts).
VL_API bool16 Intersect(const RvRect& a, const RvRect& b);
