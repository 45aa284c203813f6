// Where drawing goes: a stack of states (transform, clip, color, opacity, font), paths,
// fills, strokes and text.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvMatrix.h"
#include "vellora/Rpx.h"

class IFontFace;

constexpr RvIID kGraphicsPortIID{0xfdd94};
constexpr RvIID kPortTextModeIID{0x1606};

class IGraphicsPort : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGraphicsPortIID;

  virtual void SaveState() = 0;
  // A restore without a matching save does nothing.
  virtual void RestoreState() = 0;
  // Applies m before the current transform.
  virtual void Concat(const RvMatrix& m) = 0;
  // Intersects the clip with the rectangle (in the current transform).
  virtual void RectOperation(const RvRect& r) = 0;
  // Components from 0 to 1; values outside are clamped.
  virtual void SetRGBColor(RvReal r, RvReal g, RvReal b) = 0;
  // 0 transparent to 1 opaque; mode 0 is the only mode.
  virtual void SetOpacity(RvReal opacity, int32 mode) = 0;
  virtual void SetLineWidth(RvReal width) = 0;
  // The font, at the size and slant of the matrix (s, 0, 0, s, 0, 0 for a size s).
  virtual void SelectFont(IFontFace* font, const RvMatrix& fontMatrix) = 0;
  // UTF-16 text with its baseline starting at (x, y).
  virtual void ShowText(RvReal x, RvReal y, int32 count, const char16_t* text, int32 a, int32 b, int32 c) = 0;
  virtual void MoveTo(RvReal x, RvReal y) = 0;
  virtual void LineTo(RvReal x, RvReal y) = 0;
  virtual void ClosePath() = 0;
  // A cubic curve from the current point through the two control points to (x3, y3).
  virtual void CurveTo(RvReal x1, RvReal y1, RvReal x2, RvReal y2, RvReal x3, RvReal y3) = 0;
  virtual void Fill() = 0;
  virtual void Stroke() = 0;
  virtual void RectFill(RvReal x, RvReal y, RvReal width, RvReal height) = 0;

  // Components from 0 to 1 in the session's default CMYK profile; values outside are
  // clamped.
  virtual void SetCMYKColor(const RvReal& c, const RvReal& m, const RvReal& y, const RvReal& k) = 0;
  // Paints in the space from now on (the port keeps its own reference; nil keeps the
  // current color); its components are all 0 until SetColorComponents.
  virtual void SetColorSpace(RpxColorSpaceHandle cs) = 0;
  // One value per component of the space set last; nothing without one.
  virtual void SetColorComponents(const float* components) = 0;
  // Recorded only: the image port has no separations.
  virtual void SetOverprint(bool16 overprint) = 0;
  // Fills the current path with an axial or radial shading paint, or with a solid paint's
  // color (a paint of another kind fills nothing), and clears the path.
  virtual void FillShading(RpxPaintHandle paint) = 0;
};

// A mode of text drawing the port switches: the caller's value and the port's trade places.
class IPortTextMode : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPortTextModeIID;
  virtual void SwapTextMode(int32& mode) = 0;
};
