// The host's plane geometry in points: reals, points and rectangles, each with its
// stored form (reals as IEEE doubles).
#pragma once
#include "vellora/IRvStream.h"

using RvReal = double;

// Reals closer than this are equal.
constexpr RvReal kRealTolerance = 1e-8;

// A rectangle of the operating system's window manager, in whole pixels.
struct SysRect {
  int32 left = 0;
  int32 top = 0;
  int32 right = 0;
  int32 bottom = 0;
};

class RvPoint {
 public:
  constexpr RvPoint() noexcept = default;
  constexpr RvPoint(RvReal x, RvReal y) noexcept : fX(x), fY(y) {}

  constexpr RvReal X() const noexcept { return fX; }
  constexpr RvReal Y() const noexcept { return fY; }
  friend constexpr bool operator==(const RvPoint&, const RvPoint&) noexcept = default;

  friend constexpr RvPoint operator+(const RvPoint& a, const RvPoint& b) noexcept {
    return {a.fX + b.fX, a.fY + b.fY};
  }
  friend constexpr RvPoint operator-(const RvPoint& a, const RvPoint& b) noexcept {
    return {a.fX - b.fX, a.fY - b.fY};
  }
  friend constexpr RvPoint operator*(const RvPoint& p, RvReal k) noexcept { return {p.fX * k, p.fY * k}; }

  void ReadWrite(IRvStream* stream) {
    stream->XferRealNumber(fX);
    stream->XferRealNumber(fY);
  }

 private:
  RvReal fX = 0.0;
  RvReal fY = 0.0;
};

// The origin.
inline constexpr RvPoint kZeroPoint{0.0, 0.0};
// No location: a paste at it stays where a plain paste would go.
inline constexpr RvPoint kInvalidPoint{-1e300, -1e300};

// The distance between two points.
VL_API RvReal Distance(const RvPoint& a, const RvPoint& b);
// True when both coordinates differ by less than kRealTolerance.
VL_API bool NearlyEqual(const RvPoint& a, const RvPoint& b);

class RvRect {
 public:
  constexpr RvRect() noexcept = default;
  constexpr RvRect(RvReal left, RvReal top, RvReal right, RvReal bottom) noexcept
      : fLeft(left), fTop(top), fRight(right), fBottom(bottom) {}
  constexpr explicit RvRect(const SysRect& r) noexcept
      : fLeft(r.left), fTop(r.top), fRight(r.right), fBottom(r.bottom) {}

  constexpr RvReal Left() const noexcept { return fLeft; }
  constexpr RvReal Top() const noexcept { return fTop; }
  constexpr RvReal Right() const noexcept { return fRight; }
  constexpr RvReal Bottom() const noexcept { return fBottom; }
  constexpr bool IsEmpty() const noexcept { return !(fRight > fLeft) || !(fBottom > fTop); }
  friend constexpr bool operator==(const RvRect&, const RvRect&) noexcept = default;

  void ReadWrite(IRvStream* stream) {
    stream->XferRealNumber(fLeft);
    stream->XferRealNumber(fTop);
    stream->XferRealNumber(fRight);
    stream->XferRealNumber(fBottom);
  }

 private:
  RvReal fLeft = 0.0;
  RvReal fTop = 0.0;
  RvReal fRight = 0.0;
  RvReal fBottom = 0.0;
};

inline constexpr RvRect kEmptyRect{};

// The part two rectangles share; empty when they share none (or either is empty).
VL_API RvRect Intersection(const RvRect& a, const RvRect& b, const RvRect& empty = kEmptyRect);
