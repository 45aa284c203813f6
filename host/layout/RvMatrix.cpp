// Affine transforms with row vectors: each operation applies after the matrix.
#include <cmath>
#include <numbers>

#include "vellora/RvMatrix.h"

RvMatrix& RvMatrix::Concat(const RvMatrix& o) {
  RvMatrix m(fA * o.fA + fB * o.fC, fA * o.fB + fB * o.fD, fC * o.fA + fD * o.fC, fC * o.fB + fD * o.fD,
             fTx * o.fA + fTy * o.fC + o.fTx, fTx * o.fB + fTy * o.fD + o.fTy);
  return *this = m;
}

RvMatrix& RvMatrix::Translate(RvReal dx, RvReal dy) {
  fTx += dx;
  fTy += dy;
  return *this;
}

// y grows downward, so a counterclockwise turn takes (1, 0) to (0, -1).
RvMatrix& RvMatrix::Rotate(RvReal degrees) {
  RvReal radians = degrees * std::numbers::pi / 180.0;
  RvReal c = std::cos(radians), s = std::sin(radians);
  return Concat(RvMatrix(c, -s, s, c, 0, 0));
}

RvMatrix& RvMatrix::Scale(RvReal sx, RvReal sy) { return Concat(RvMatrix(sx, 0, 0, sy, 0, 0)); }
