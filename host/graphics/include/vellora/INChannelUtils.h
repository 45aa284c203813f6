// The N-channel builder: component color spaces combined into one space, and channel
// values (one per component added, in the order of adding) converted into its values.
//
// Combination: one output per distinct colorant, in order of first appearance, a whole
// process space (a device gray, RGB, CMYK or L*a*b* space added as such) first; channels
// of one colorant combine as 1 - prod(1 - v) (for gray and RGB, whose values are light,
// in the inks' sense: 1 - v). The space is a separation (family 4) when exactly one
// colorant remains and no whole process space was added (its colorant 0 the ink's name,
// value 0 its strength), the process space itself when a whole process space was added
// and no spot colorant, else an N-channel space (family 5) of the process space (if any)
// and then one separation per further colorant. There is no limit on channels.
#pragma once
#include <vector>

#include "vellora/IRvUnknown.h"
#include "vellora/Rpx.h"

constexpr RvIID kNChannelUtilsIID{0x7c17};
constexpr RvIID kInkMixingUtilsIID{0x7c17};
constexpr RvIID kColorTransformUtilsIID{0x7c17};

// Intrusively counted: the last Release destroys it.
class VL_API INChannelBuilder {
 public:
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

  // Appends the space's components as the next channels; the builder keeps a reference.
  // A nil space, or a whole process space of another family than one added before, is
  // refused (kZebBadArgument) and adds no channel.
  virtual ZebErr AddColorSpace(RpxColorSpaceHandle cs) = 0;
  // The combined space, kept by the builder (a caller that keeps it adds its own
  // reference); nil before any space is added. flag is set to 0 when given.
  virtual RpxColorSpaceHandle GetColorSpace(uint8* flag, int32 unused) = 0;
  // Channels in the order of adding: one value per component of the spaces added.
  virtual ZebErr ConvertValues(const std::vector<float>& channelValues, std::vector<float>& out) = 0;
  // The same over buffers: inCount values are read, at most outCapacity written; the
  // number written is answered, -1 when inCount is not the number of channels or the
  // output does not fit (nothing is written then).
  virtual int32 ConvertValues(const float* channelValues, int32 inCount, float* out, int32 outCapacity) = 0;
  // Spaces added.
  virtual int32 CountColorSpaces() const = 0;
  // Channels (input values) the spaces added take, and outputs of the combined space.
  virtual int32 CountChannelValues() const = 0;
  virtual int32 CountOutputValues() const = 0;
  // The family and process flag it was made with.
  virtual int32 GetRequestedFamily() const = 0;
  virtual bool16 GetRequestedHasProcess() const = 0;

  // The names other callers use.
  ZebErr AddChannel(RpxColorSpaceHandle cs) { return AddColorSpace(cs); }
  RpxColorSpaceHandle MakeColorSpace(uint8* flag, int32 unused) { return GetColorSpace(flag, unused); }
  RpxColorSpaceHandle BuildColorSpace(bool flag, void*) {
    uint8 f = flag ? 1 : 0;
    return GetColorSpace(&f, 0);
  }
  ZebErr MixValues(const std::vector<float>& in, std::vector<float>& out) { return ConvertValues(in, out); }
  ZebErr MapValues(const std::vector<float>& in, std::vector<float>& out) { return ConvertValues(in, out); }
  int32 CountChannels() const { return CountColorSpaces(); }

 protected:
  virtual ~INChannelBuilder() = default;
};

using InkMixer = INChannelBuilder;
using TintTransform = INChannelBuilder;

class VL_API INChannelUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kNChannelUtilsIID;
  // A new builder with one reference for the caller. family is the space family the
  // caller works toward; the five further arguments are passed as 0.
  virtual INChannelBuilder* NewNChannelBuilder(int32 family, bool16 hasProcess, int32 a, int32 b, int32 c, int32 d,
                                               int32 e) = 0;
  // L*a*b* to the three channel values of an L*a*b* space (L/100, (a+128)/255,
  // (b+128)/255) and back.
  virtual void LabToChannelValues(const float* lab, float* out) = 0;
  virtual void ChannelValuesToLab(const float* values, float* lab) = 0;

  // The names other callers use.
  InkMixer* CreateMixer(int32 family, bool16 hasProcess, int32 a, int32 b, int32 c, int32 d, int32 e) {
    return NewNChannelBuilder(family, hasProcess, a, b, c, d, e);
  }
  TintTransform* NewTintTransform(int32 family, bool16 hasProcess, int32 a, int32 b, int32 c, int32 d, int32 e) {
    return NewNChannelBuilder(family, hasProcess, a, b, c, d, e);
  }
  void LabToMixerValues(const float* lab, float* out) { LabToChannelValues(lab, out); }
  void MixerValuesToLab(const float* values, float* lab) { ChannelValuesToLab(values, lab); }
  void LabToTransformValues(const float* lab, float* out) { LabToChannelValues(lab, out); }
  void TransformValuesToLab(const float* values, float* lab) { ChannelValuesToLab(values, lab); }
};

using IInkMixingUtils = INChannelUtils;
using IColorTransformUtils = INChannelUtils;
