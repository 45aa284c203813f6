// An affine transform of the plane: points are row vectors, so each operation applies
// after what the matrix did before (x' = a x + c y + tx, y' = b x + d y + ty).
#pragma once
#include "vellora/RvGeometry.h"

class VL_API RvMatrix {
 public:
  constexpr RvMatrix() noexcept = default;
  constexpr RvMatrix(RvReal a, RvReal b, RvReal c, RvReal d, RvReal tx, RvReal ty) noexcept
      : fA(a), fB(b), fC(c), fD(d), fTx(tx), fTy(ty) {}

  constexpr RvReal A() const noexcept { return fA; }
  constexpr RvReal B() const noexcept { return fB; }
  constexpr RvReal C() const noexcept { return fC; }
  constexpr RvReal D() const noexcept { return fD; }
  constexpr RvReal Tx() const noexcept { return fTx; }
  constexpr RvReal Ty() const noexcept { return fTy; }

  // Then moves by (dx, dy).
  RvMatrix& Translate(RvReal dx, RvReal dy);
  // Then turns by degrees, counterclockwise as seen on a page (whose y grows downward).
  RvMatrix& Rotate(RvReal degrees);
  RvMatrix& Scale(RvReal sx, RvReal sy);
  // Then applies other.
  RvMatrix& Concat(const RvMatrix& other);

  RvPoint Transform(const RvPoint& p) const { return {fA * p.X() + fC * p.Y() + fTx, fB * p.X() + fD * p.Y() + fTy}; }
  friend constexpr bool operator==(const RvMatrix&, const RvMatrix&) noexcept = default;

 private:
  RvReal fA = 1, fB = 0, fC = 0, fD = 1, fTx = 0, fTy = 0;
};
