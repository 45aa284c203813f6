// Converts single colors between the RGB, CMYK and L*a*b* spaces of a context's working
// profiles: prepare once, transform, read the count, end.
#pragma once
#include <vector>

#include "vellora/IRvUnknown.h"

constexpr RvIID kColorConverterIID{0x7c08};

// Converter space codes.
constexpr int32 kConverterRGB = 0;
constexpr int32 kConverterCMYK = 1;
constexpr int32 kConverterLab = 2;

class VL_API IColorConverter : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorConverterIID;
  // context: a document (or any object of its database; nil for the session's default
  // profiles). Intents 0 perceptual, 1 relative colorimetric, 2 saturation, 3 absolute.
  // False (and nothing prepared) for an unknown code or intent.
  virtual bool16 PrepareTransform(IRvUnknown* context, int32 fromCode, int32 toCode, int32 intent) = 0;
  // Reads as many values as the source space has (RGB and CMYK 0 to 1, L* 0 to 100) and
  // writes CountOutputComponents values, each within the target space's range (RGB and
  // CMYK 0 to 1, L* 0 to 100, a* and b* -128 to 127); nothing without a prepared transform.
  virtual void TransformColor(const float* in, float* out) = 0;
  // The same over vectors: too few values give an empty result.
  virtual void TransformColor(const std::vector<float>& in, std::vector<float>& out) = 0;
  // count colors packed one after another, converted as TransformColor converts one, in
  // one call of the engine.
  virtual void TransformColors(const float* in, float* out, int32 count) = 0;
  // 0 without a prepared transform.
  virtual int32 CountOutputComponents() = 0;
  virtual void EndTransform() = 0;
};
