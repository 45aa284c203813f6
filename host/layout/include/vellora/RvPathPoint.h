// One point of a path: its anchor and the two direction handles that shape the curve
// into and out of it.
#pragma once
#include "vellora/RvGeometry.h"

class VL_API RvPathPoint {
 public:
  // Which of the three points an operation names.
  enum Which : int32 { kLeftDirection = 0, kAnchor = 1, kRightDirection = 2 };
  // How ModifyPoint treats the handles when it moves the anchor.
  enum HandleMode : int32 { kMoveOnlyPoint = 0, kHandlesFollowAnchor = 1 };

  RvPathPoint() = default;
  // A corner point: both handles sit on the anchor.
  explicit RvPathPoint(const RvPoint& anchor) : fLeft(anchor), fAnchor(anchor), fRight(anchor) {}
  RvPathPoint(const RvPoint& left, const RvPoint& anchor, const RvPoint& right)
      : fLeft(left), fAnchor(anchor), fRight(right) {}

  const RvPoint& GetAnchor() const { return fAnchor; }
  const RvPoint& GetLeftDirection() const { return fLeft; }
  const RvPoint& GetRightDirection() const { return fRight; }
  // The anchor for a Which outside the three.
  const RvPoint& GetPoint(int32 which) const;

  // Moves one of the three points to `to`, or by `to` from *relativeTo when that is given.
  // With kHandlesFollowAnchor, moving the anchor carries both handles by the same offset.
  // A Which outside the three changes nothing.
  void ModifyPoint(int32 which, const RvPoint& to, int32 handleMode = kMoveOnlyPoint,
                   const RvPoint* relativeTo = nullptr);

  bool IsCorner() const { return fLeft == fAnchor && fRight == fAnchor; }
  friend bool operator==(const RvPathPoint&, const RvPathPoint&) = default;

  // Left handle, anchor, right handle: six reals.
  void ReadWrite(IRvStream* stream);
  static constexpr int32 kStoredSize = 6 * 8;

 private:
  RvPoint fLeft;
  RvPoint fAnchor;
  RvPoint fRight;
};
