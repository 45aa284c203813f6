// The plain geometry values a document stores about its windows: reals, points and
// rectangles, each with its stored form.
#pragma once
#include "vellora/IRvStream.h"

using RvReal = double;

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

  void ReadWrite(IRvStream* stream) {
    stream->XferRealNumber(fX);
    stream->XferRealNumber(fY);
  }

 private:
  RvReal fX = 0.0;
  RvReal fY = 0.0;
};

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
