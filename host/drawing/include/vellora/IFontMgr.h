// The session's fonts: faces by family and style, the default face, and instances at a
// size that measure text.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvMatrix.h"
#include "vellora/RvString.h"

constexpr RvIID kFontMgrIID{0x3e01};
constexpr RvIID kFontFaceIID{0xfdd92};
constexpr RvIID kFontInstanceIID{0xfdd93};

class IFontFace : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFontFaceIID;
  virtual RvString GetFamilyName() const = 0;
  virtual RvString GetStyleName() const = 0;
};

// A face at the size of a matrix; lengths in the matrix's units (points).
class IFontInstance : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFontInstanceIID;
  virtual RvReal GetAscent() const = 0;
  // Positive: how far below the baseline the face reaches.
  virtual RvReal GetDescent() const = 0;
  // The advance of text from position from to its end.
  virtual RvReal MeasureText(const RvString& text, int32 from) const = 0;
};

class IFontMgr : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kFontMgrIID;
  virtual RvString GetDefaultFontName() const = 0;
  // The default face; size and ratio are the caller's hints.
  virtual IFontFace* QueryDefaultFont(const RvString& name, RvReal size, RvReal& ratio, int32 flags) = 0;
  // Nil when no installed face has the family and style; an empty style is the family's
  // regular face.
  virtual IFontFace* QueryFont(const RvString& family, const RvString& style) = 0;
  virtual IFontInstance* QueryFontInstance(IFontFace* font, const RvMatrix& matrix, int32 flags) = 0;
};
