// Points, distances and path points of the layout model.
#include <algorithm>
#include <cmath>

#include "vellora/RvPathPoint.h"

// Does the plane arithmetic for the layout: distances, shared rectangles, tolerant comparison, and
// the editing and storing of path points. A path point is an anchor with a left and a right
// direction handle, which can move with the anchor or stay put.
RvReal Distance(const RvPoint& a, const RvPoint& b) { return std::hypot(a.X() - b.X(), a.Y() - b.Y()); }

// Answers the caller's empty value whenever nothing is shared. Spans 0 to 10 and 20 to 30 give
// left 20 and right 10, which is no rectangle.
RvRect Intersection(const RvRect& a, const RvRect& b, const RvRect& empty) {
  if (a.IsEmpty() || b.IsEmpty()) return empty;
  const RvRect shared(std::max(a.Left(), b.Left()), std::max(a.Top(), b.Top()), std::min(a.Right(), b.Right()),
                      std::min(a.Bottom(), b.Bottom()));
  return shared.IsEmpty() ? empty : shared;
}

// Each axis is tested by itself, and a difference of exactly kRealTolerance is not near.
bool NearlyEqual(const RvPoint& a, const RvPoint& b) {
  return std::fabs(a.X() - b.X()) < kRealTolerance && std::fabs(a.Y() - b.Y()) < kRealTolerance;
}

const RvPoint& RvPathPoint::GetPoint(int32 which) const {
  if (which == kLeftDirection) return fLeft;
  if (which == kRightDirection) return fRight;
  return fAnchor;
}

void RvPathPoint::ModifyPoint(int32 which, const RvPoint& to, int32 handleMode, const RvPoint* relativeTo) {
  // With relativeTo, to is an offset: base (10, 0) and to (-2, 0) give (8, 0). The target is
  // worked out before anything is written, so relativeTo may point into this same point.
  const RvPoint target = relativeTo ? *relativeTo + to : to;
  switch (which) {
    case kLeftDirection:
      fLeft = target;
      return;
    case kRightDirection:
      fRight = target;
      return;
    case kAnchor: {
      // Taken before the anchor is overwritten; afterwards the difference would be zero and the
      // handles would not follow.
      const RvPoint offset = target - fAnchor;
      fAnchor = target;
      if (handleMode != kHandlesFollowAnchor) return;
      fLeft = fLeft + offset;
      fRight = fRight + offset;
      return;
    }
    default:
      return;
  }
}

// Reading and writing share this order, so changing it would misread stored points.
void RvPathPoint::ReadWrite(IRvStream* stream) {
  fLeft.ReadWrite(stream);
  fAnchor.ReadWrite(stream);
  fRight.ReadWrite(stream);
}
