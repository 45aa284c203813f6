// The color-system utilities: value names, plain conversions between the color spaces
// and the root of a swatch's base chain.
#include <algorithm>
#include <cmath>

#include "color/ColorIDs.h"
#include "color/SwatchNames.h"
#include "plugin/ImplementationFactory.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"

namespace {

constexpr ImplementationID kColorSystemUtilsImpl{0x1610e};

// Plain device formulas until the color engine converts with the context's profiles.
struct Lab {
  double L, a, b;
};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

Q7Vector<RvReal> CMYKToRGB(const Q7Vector<RvReal>& c) {
  const double k = c.size() > 3 ? c[3] : 0;
  auto ch = [&](size_t i) { return Clamp01((1 - (c.size() > i ? c[i] : 0)) * (1 - k)); };
  return {ch(0), ch(1), ch(2)};
}

Q7Vector<RvReal> RGBToCMYK(const Q7Vector<RvReal>& rgb) {
  const double r = rgb.size() > 0 ? Clamp01(rgb[0]) : 0, g = rgb.size() > 1 ? Clamp01(rgb[1]) : 0,
               b = rgb.size() > 2 ? Clamp01(rgb[2]) : 0;
  const double k = 1 - std::max({r, g, b});
  if (k >= 1) return {0, 0, 0, 1};
  return {(1 - r - k) / (1 - k), (1 - g - k) / (1 - k), (1 - b - k) / (1 - k), k};
}

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Gamma(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// sRGB and CIE Lab under D65.
Q7Vector<RvReal> RGBToLab(const Q7Vector<RvReal>& rgb) {
  const double r = Linear(rgb.size() > 0 ? Clamp01(rgb[0]) : 0), g = Linear(rgb.size() > 1 ? Clamp01(rgb[1]) : 0),
               b = Linear(rgb.size() > 2 ? Clamp01(rgb[2]) : 0);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

Q7Vector<RvReal> LabToRGB(const Q7Vector<RvReal>& lab) {
  const double L = lab.size() > 0 ? lab[0] : 0, A = lab.size() > 1 ? lab[1] : 0, B = lab.size() > 2 ? lab[2] : 0;
  const double fy = (L + 16) / 116, fx = fy + A / 500, fz = fy - B / 200;
  auto inv = [](double t) { return t * t * t > 216.0 / 24389 ? t * t * t : (116 * t - 16) * 27 / 24389; };
  const double x = inv(fx) * 0.95047, y = inv(fy), z = inv(fz) * 1.08883;
  const double r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
  const double g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
  const double b = 0.0557 * x - 0.2040 * y + 1.0570 * z;
  return {Clamp01(Gamma(r)), Clamp01(Gamma(g)), Clamp01(Gamma(b))};
}

bool ToRGB(int32 space, const Q7Vector<RvReal>& values, Q7Vector<RvReal>& rgb) {
  switch (space) {
    case kRGBColorSpace:
      rgb = {values.size() > 0 ? values[0] : 0, values.size() > 1 ? values[1] : 0, values.size() > 2 ? values[2] : 0};
      return true;
    case kCMYKColorSpace:
      rgb = CMYKToRGB(values);
      return true;
    case kLABColorSpace:
      rgb = LabToRGB(values);
      return true;
    default:
      return false;
  }
}

class ColorSystemUtilsImpl : public CRvUnknown<IColorSystemUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  // A space with no formula (mixed inks, none) answers the values unchanged.
  Q7Vector<RvReal> ConvertColor(IRvUnknown*, const Q7Vector<RvReal>& values, int32 fromSpace, int32 toSpace,
                                IRvUnknown*, IDataBase*) override {
    if (fromSpace == toSpace) return values;
    Q7Vector<RvReal> rgb;
    if (!ToRGB(fromSpace, values, rgb)) return values;
    switch (toSpace) {
      case kRGBColorSpace:
        return rgb;
      case kCMYKColorSpace:
        return RGBToCMYK(rgb);
      case kLABColorSpace:
        return RGBToLab(rgb);
      default:
        return values;
    }
  }

  RvString MakeValueColorName(int32 colorSpace, const Q7Vector<RvReal>& values, bool16 commaSeparated) override {
    RvString letters;
    if (colorSpace == kCMYKColorSpace) letters = RvString("CMYK", RvString::kTranslateDuringCall);
    if (colorSpace == kRGBColorSpace) letters = RvString("RGB", RvString::kTranslateDuringCall);
    if (colorSpace == kLABColorSpace) letters = RvString("LAB", RvString::kTranslateDuringCall);
    RvString name;
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) name.Append(commaSeparated ? ", " : " ");
      if (colorSpace == kMixedInkColorSpace) {
        name.AppendNumber(static_cast<int64>(i + 1));
      } else if (static_cast<int32>(i) < letters.CharCount()) {
        name.AppendW(letters.GetWChar(static_cast<int32>(i)));
      }
      name.Append("=");
      name.AppendNumber(values[i], 0);
    }
    name.SetTranslatable(kFalse);
    return name;
  }

  IRvUnknown* QueryRootColorInterface(IDataBase* db, const UID& swatch, const RvIID& iid) override {
    if (!db) return nullptr;
    const UID root = RootOf(db, swatch);
    return root == kInvalidUID ? nullptr : db->Instantiate(root, iid);
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(ColorSystemUtilsImpl, kColorSystemUtilsImpl);
