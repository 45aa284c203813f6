// Color conversion of the color-system utilities.
#include <algorithm>
#include <cmath>

#include "color/ColorIDs.h"
#include "swatchutils/ColorSystemUtilsImpl.h"

namespace {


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

}  // namespace

Q7Vector<RvReal> ColorSystemUtilsImpl::ConvertColor(IRvUnknown*, Q7Vector<RvReal> values, int32 fromSpace,
                                                    int32 toSpace, const UIDList*, IRvUnknown*) {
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
