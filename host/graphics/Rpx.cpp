// The graphics library's objects and procedure tables: counted color spaces, lists,
// functions and paints, published in the interface container.
#include "vellora/Rpx.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RpxObjects.h"
#include "vlhost/Rpx.h"
#include "vlhost/Zeb.h"

// ---- Counting -------------------------------------------------------------------------

namespace {

// Slot 0 holds the total and slots 1 to 5 one count per kind, so a kind's tag value must lie
// between 1 and 5. A value of 0 would mix with the total, and a sixth kind needs a larger array.
// Static storage starts the counters at zero before any object can be made.
std::atomic<int32> gLive[6];

int32 Slot(RpxHandleKindTag kind) { return static_cast<int32>(kind); }

}  // namespace

// Each object is counted twice, in the total and under its kind. The destructor undoes both by the
// same stored kind, so fKind must not change during the object's life.
RpxObject::RpxObject(RpxHandleKindTag kind) : fKind(kind) {
  ++gLive[0];
  ++gLive[Slot(kind)];
}

RpxObject::~RpxObject() {
  --gLive[0];
  --gLive[Slot(fKind)];
}

void ZebContainerInterface::AddRef(ZebHandle handle) {
  if (handle) ++handle->fRefs;
}

// The decrement and the test for zero are one step, so when several holders let go at once only
// the last of them deletes. The deletion goes through the handle's base type and relies on its
// virtual destructor to reach the derived object, which then releases what it holds itself.
void ZebContainerInterface::Release(ZebHandle handle) {
  if (handle && --handle->fRefs == 0) delete handle;
}

const char* CZebError::what() const noexcept { return "graphics library error"; }

// Turns a returned code into an exception. The functions in the tables below report by code, and
// this is the bridge for callers that prefer to throw.
void ZebHandleErrorPublic(ZebErr code) {
  if (code != kZebNoErr) throw CZebError(code);
}

namespace rpx {

// Shorthand for taking one reference; a null object is allowed, because AddRef ignores it. Each
// Keep stored in a member or a list is matched by a Drop in the owner's destructor.
template <class T>
void Keep(T* object) {
  ZebContainerInterface::AddRef(object);
}
template <class T>
void Drop(T* object) {
  ZebContainerInterface::Release(object);
}

bool Finite(float v) { return std::isfinite(v); }
// NaN and both infinities become 0, so an infinite value does not clamp to 1 as a large finite one
// does.
float Clamp01(float v) { return Finite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Gives 0 for families that are not device families, such as Separation or DeviceN. Their counts
// come from Components, which falls back to this function for the rest.
int32 DeviceComponents(int32 family) {
  switch (family) {
    case kRpxFamilyGray:
      return 1;
    case kRpxFamilyRGB:
    case kRpxFamilyLab:
      return 3;
    case kRpxFamilyCMYK:
      return 4;
    default:
      return 0;
  }
}

// Lab has components but no colorant names, so it gives null like an index out of range. The
// strings are static and the caller never frees them.
const char* DeviceColorant(int32 family, int32 index) {
  static const char* const kGray[] = {"Gray"};
  static const char* const kRGB[] = {"Red", "Green", "Blue"};
  static const char* const kCMYK[] = {"Cyan", "Magenta", "Yellow", "Black"};
  if (index < 0) return nullptr;
  if (family == kRpxFamilyGray && index < 1) return kGray[index];
  if (family == kRpxFamilyRGB && index < 3) return kRGB[index];
  if (family == kRpxFamilyCMYK && index < 4) return kCMYK[index];
  return nullptr;
}

bool IsProcessName(const std::string& name) {
  return name == "Cyan" || name == "Magenta" || name == "Yellow" || name == "Black";
}

// Plain device formulas, used only where a tint transform must cross families; painting
// goes through the profiles.
void ToRGB(int32 family, const float* v, float* rgb) {
  switch (family) {
    case kRpxFamilyGray:
      rgb[0] = rgb[1] = rgb[2] = Clamp01(v[0]);
      return;
    case kRpxFamilyRGB:
      for (int i = 0; i < 3; ++i) rgb[i] = Clamp01(v[i]);
      return;
    case kRpxFamilyCMYK: {
      const float k = Clamp01(v[3]);
      // Each ink takes away its light and black scales what is left. With C 0.2, M 0, Y 0 and K
      // 0.5 red is 0.8 * 0.5 = 0.4, while green and blue are 0.5.
      for (int i = 0; i < 3; ++i) rgb[i] = (1 - Clamp01(v[i])) * (1 - k);
      return;
    }
    case kRpxFamilyLab: {
      const double L = Finite(v[0]) ? v[0] : 0, A = Finite(v[1]) ? v[1] : 0, B = Finite(v[2]) ? v[2] : 0;
      // CIE L*a*b* to XYZ under the fixed D50 white 0.9642, 1, 0.8249, the same one NewDevice
      // stores by default. The matrix then gives linear sRGB light. L* 100 with a* and b* 0 has fx
      // = fy = fz = 1, which lands on white.
      const double fy = (L + 16) / 116, fx = fy + A / 500, fz = fy - B / 200;
      // The cube holds only above the cutoff; below it the curve is a straight line, which keeps
      // dark colors from losing their slope near zero.
      auto inv = [](double t) { return t * t * t > 216.0 / 24389 ? t * t * t : (116 * t - 16) * 27 / 24389; };
      const double x = inv(fx) * 0.9642, y = inv(fy), z = inv(fz) * 0.8249;
      const double lin[3] = {3.1339 * x - 1.6169 * y - 0.4906 * z, -0.9788 * x + 1.9161 * y + 0.0335 * z,
                             0.0719 * x - 0.2290 * y + 1.4052 * z};
      for (int i = 0; i < 3; ++i) {
        // Colors outside the sRGB gamut are clipped before the transfer curve, which also keeps
        // pow from seeing a negative base.
        const double c = std::clamp(lin[i], 0.0, 1.0);
        rgb[i] = static_cast<float>(c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
      }
      return;
    }
    default:
      rgb[0] = rgb[1] = rgb[2] = 0;
  }
}

// The reverse of ToRGB. It expects rgb within 0 to 1, as ToRGB leaves it, and for an unknown
// family it writes nothing.
void FromRGB(int32 family, const float* rgb, float* out) {
  switch (family) {
    case kRpxFamilyGray:
      out[0] = (rgb[0] + rgb[1] + rgb[2]) / 3;
      return;
    case kRpxFamilyRGB:
      std::copy(rgb, rgb + 3, out);
      return;
    case kRpxFamilyCMYK: {
      // Black takes all the gray the three channels share. From RGB 0.4, 0.5, 0.5 it is 1 - 0.5 =
      // 0.5, and cyan is (1 - 0.4 - 0.5) / 0.5 = 0.2, which undoes the example in ToRGB.
      const float k = 1 - std::max({rgb[0], rgb[1], rgb[2]});
      // Pure black has k = 1, where the division would be 0 / 0, so the three inks are set to 0
      // there.
      for (int i = 0; i < 3; ++i) out[i] = k >= 1 ? 0 : (1 - rgb[i] - k) / (1 - k);
      out[3] = k;
      return;
    }
    case kRpxFamilyLab: {
      double lin[3];
      for (int i = 0; i < 3; ++i) {
        const double c = rgb[i];
        lin[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      }
      // Dividing by the D50 white brings X and Z to the scale of Y, so that white has equal values
      // of f and a* and b* come out close to 0.
      const double x = (0.4360 * lin[0] + 0.3851 * lin[1] + 0.1431 * lin[2]) / 0.9642;
      const double y = 0.2225 * lin[0] + 0.7169 * lin[1] + 0.0606 * lin[2];
      const double z = (0.0139 * lin[0] + 0.0971 * lin[1] + 0.7141 * lin[2]) / 0.8249;
      auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
      out[0] = static_cast<float>(116 * f(y) - 16);
      out[1] = static_cast<float>(500 * (f(x) - f(y)));
      out[2] = static_cast<float>(200 * (f(y) - f(z)));
      return;
    }
    default:
      return;
  }
}

void ConvertDevice(int32 from, const float* in, int32 to, float* out) {
  // The same family is copied unchanged, without clamping or a trip through RGB, which would lose
  // the split between black and the other inks or the Lab colors outside sRGB.
  if (from == to) {
    std::copy(in, in + DeviceComponents(from), out);
    return;
  }
  float rgb[3];
  ToRGB(from, in, rgb);
  FromRGB(to, rgb, out);
}

// The "no ink" color of a device family: where a tint of 0 lands.
void Paper(int32 family, float* out) {
  switch (family) {
    case kRpxFamilyGray:
      out[0] = 1;
      return;
    case kRpxFamilyRGB:
      out[0] = out[1] = out[2] = 1;
      return;
    case kRpxFamilyCMYK:
      std::fill(out, out + 4, 0.0f);
      return;
    case kRpxFamilyLab:
      out[0] = 100;
      out[1] = out[2] = 0;
      return;
    default:
      return;
  }
}

// ---- Functions ------------------------------------------------------------------------

ZebErr Evaluate(const RpxFunction* f, const float* in, int32 m, float* out, int32 n, int32 depth = 0) {
  if (!f || !in || !out || m != f->inputs || n != f->outputs || depth > 32) return kZebBadArgument;
  switch (f->type) {
    case kRpxFunctionInterpolation: {
      float t = Finite(in[0]) ? std::clamp(in[0], 0.0f, 1.0f) : 0.0f;
      // An exponent of 1 is the common straight blend, as in the separation tints made below, and
      // skips pow. At t = 0 the result is c0; at t = 1 it is c0 + (c1 - c0).
      const float p = f->exponent == 1.0f ? t : std::pow(t, f->exponent);
      for (int32 i = 0; i < n; ++i) out[i] = f->c0[i] + p * (f->c1[i] - f->c0[i]);
      return kZebNoErr;
    }
    case kRpxFunctionStitching: {
      const auto& subs = f->subs->items;
      const int32 k = static_cast<int32>(subs.size());
      // The input is held to the domain first, so that some piece always covers it. NaN or
      // infinity reads as the start of the domain.
      float x = Finite(in[0]) ? std::clamp(in[0], f->domain0, f->domain1) : f->domain0;
      // Finds the piece that holds x. A value equal to a bound belongs to the piece after it, and
      // the last piece also takes the end of the domain.
      int32 i = 0;
      while (i < k - 1 && x >= f->bounds[i]) ++i;
      const float lo = i == 0 ? f->domain0 : f->bounds[i - 1];
      const float hi = i == k - 1 ? f->domain1 : f->bounds[i];
      const float e0 = f->encode[2 * i], e1 = f->encode[2 * i + 1];
      // Maps x from its piece onto that piece's encode pair. With domain 0 to 1, bound 0.5 and
      // encode 0 1 1 0, x = 0.75 falls in piece 1, and u = 1 + 0.25 * (0 - 1) / 0.5 = 0.5. Equal
      // bounds make a piece of zero width, where e0 is used instead of dividing by zero.
      const float u = hi > lo ? e0 + (x - lo) * (e1 - e0) / (hi - lo) : e0;
      return Evaluate(subs[i], &u, 1, out, n, depth + 1);
    }
    default:
      // This type is a callable that gets no counts, so the check at the top is what assures it of
      // buffers of the declared sizes.
      if (!f->other) return kZebBadArgument;
      f->other(in, out);
      return kZebNoErr;
  }
}

// Both vectors must have the same length, since Evaluate reads c1 up to the output count taken
// from c0.
RpxFunction* NewInterpolation(std::vector<float> c0, std::vector<float> c1, float exponent) {
  auto* f = new RpxFunction;
  f->type = kRpxFunctionInterpolation;
  f->inputs = 1;
  // The size has to be read before c0 is moved from in the next step.
  f->outputs = static_cast<int32>(c0.size());
  f->c0 = std::move(c0);
  f->c1 = std::move(c1);
  f->exponent = exponent;
  return f;
}

// ---- Color spaces ---------------------------------------------------------------------

int32 Components(const RpxColorSpace* cs) {
  if (!cs) return 0;
  switch (cs->family) {
    case kRpxFamilySeparation:
    case kRpxFamilyIndexed:
      return 1;
    case kRpxFamilyDeviceN:
      return static_cast<int32>(cs->colorants.size());
    default:
      return DeviceComponents(cs->family);
  }
}

// Follows a space down to the device space under it and carries the color along, one base per
// recursion. The family, out and device are set only at the end of the chain, so they mean nothing
// when this returns false. The device pointer is borrowed: it lives as long as the space that
// leads to it.
bool Resolve(const RpxColorSpace* cs, const float* in, int32 count, int32& family, std::vector<float>& out,
             const RpxColorSpace** device, int32 depth = 0) {
  if (!cs || depth > 32 || count != Components(cs) || (count > 0 && !in)) return false;
  switch (cs->family) {
    case kRpxFamilyGray:
    case kRpxFamilyRGB:
    case kRpxFamilyCMYK:
    case kRpxFamilyLab:
      family = cs->family;
      out.assign(in, in + count);
      if (device) *device = cs;
      return true;
    case kRpxFamilyIndexed: {
      const int32 n = Components(cs->base);
      int32 index = Finite(in[0]) ? static_cast<int32>(std::lround(in[0])) : 0;
      // An index beyond the table uses its last entry. NewIndexedColorSpace copied (hival + 1) * n
      // bytes, so after this clamp each read below stays inside the lookup.
      index = std::clamp(index, 0, cs->hival);
      std::vector<float> values(static_cast<size_t>(n));
      for (int32 i = 0; i < n; ++i) {
        const float byte = cs->lookup[static_cast<size_t>(index * n + i)];
        // Table bytes become component values of the base. On a Lab base byte 255 is L* 100 and
        // byte 128 is a* or b* 0; on other bases 255 is 1. With an RGB base, index 4 reads bytes
        // 12 to 14.
        values[static_cast<size_t>(i)] = cs->base->family == kRpxFamilyLab ? (i == 0 ? byte * 100 / 255 : byte - 128)
                                                                            : byte / 255;
      }
      return Resolve(cs->base, values.data(), n, family, out, device, depth + 1);
    }
    default: {
      // Separation and DeviceN spaces go through their tint transform, whose outputs are a color
      // in the base space. The constructors match the output count to the base, otherwise Evaluate
      // refuses here.
      const int32 n = Components(cs->base);
      std::vector<float> values(static_cast<size_t>(n));
      if (Evaluate(cs->tint, in, count, values.data(), n) != kZebNoErr) return false;
      return Resolve(cs->base, values.data(), n, family, out, device, depth + 1);
    }
  }
}

RpxColorSpace* NewDevice(int32 family, const char* profile) {
  auto* cs = new RpxColorSpace;
  cs->family = family;
  if (profile) cs->profile = profile;
  // Lab starts with the D50 white, which NewLabColorSpace replaces when it is given another.
  if (family == kRpxFamilyLab) {
    cs->white[0] = 0.9642f;
    cs->white[1] = 1.0f;
    cs->white[2] = 0.8249f;
  }
  return cs;
}

// The base a set of channels maps to: their one device family, else CMYK.
RpxColorSpace* ChannelBase(const std::vector<RpxColorSpace*>& channels) {
  const RpxColorSpace* first = nullptr;
  bool same = true;
  for (RpxColorSpace* ch : channels) {
    // Zeros are resolved only to learn which device space lies under the channel; the color itself
    // is dropped. A channel that can't be resolved has no say in the choice.
    const RpxColorSpace* device = ch;
    std::vector<float> scratch(static_cast<size_t>(Components(ch)), 0.0f);
    int32 family = -1;
    std::vector<float> ignored;
    if (!Resolve(ch, scratch.data(), Components(ch), family, ignored, &device)) continue;
    if (!first)
      first = device;
    else if (first->family != device->family || first->profile != device->profile)
      same = false;
  }
  // Same family and same profile are both needed to share a base. Two separations over one CMYK
  // space keep that space, while RGB beside CMYK, or CMYK with two different profiles, falls
  // through to a new CMYK space without a profile.
  if (first && same) {
    RpxColorSpace* base = const_cast<RpxColorSpace*>(first);
    // Both ways out hand the caller one reference of its own: here it is added, and a newly made
    // space already brings it.
    Keep(base);
    return base;
  }
  return NewDevice(kRpxFamilyCMYK, nullptr);
}

// Channels resolved each to its device color, brought to the base's family and combined
// as inks: CMYK components 1 - prod(1 - v), light (gray, RGB) as a product, L*a*b* by
// the product of L*/100 and the sum of a* and b*.
RpxFunction* CombiningTransform(RpxColorSpaceList* channels, int32 baseFamily) {
  auto* f = new RpxFunction;
  f->type = kRpxFunctionOther;
  f->outputs = DeviceComponents(baseFamily);
  int32 inputs = 0;
  for (RpxColorSpace* ch : channels->items) inputs += Components(ch);
  f->inputs = inputs;
  // The callable below captures a bare pointer, so the function must hold its own reference to the
  // list. The destructor drops it through held.
  Keep(channels);
  f->held = channels;
  f->other = [channels, baseFamily](const float* in, float* out) {
    const int32 n = DeviceComponents(baseFamily);
    std::vector<float> acc(static_cast<size_t>(n));
    Paper(baseFamily, acc.data());
    // The accumulator holds the light left between the inks, so it starts at 1 and not at the
    // paper value 0. Two channels with 0.5 cyan each leave 0.5 * 0.5 = 0.25, and the output is 1 -
    // 0.25 = 0.75.
    if (baseFamily == kRpxFamilyCMYK) std::fill(acc.begin(), acc.end(), 1.0f);  // prod(1 - v)
    // L* is gathered as a fraction of 100 and a* and b* as plain sums. Channels with L* 80 and 50
    // give 0.8 * 0.5 = 0.4, written out as 40.
    if (baseFamily == kRpxFamilyLab) acc = {1.0f, 0.0f, 0.0f};
    // The input is all channels' values laid end to end in list order. A four-component channel
    // followed by a separation uses inputs 0 to 3 and then 4.
    int32 at = 0;
    for (RpxColorSpace* ch : channels->items) {
      const int32 k = Components(ch);
      int32 family = -1;
      std::vector<float> device;
      float converted[4] = {0, 0, 0, 0};
      // A channel that can't be resolved counts as paper, which changes nothing in any of the
      // three ways of combining. Its inputs are still skipped, so later channels keep their
      // places.
      if (Resolve(ch, in + at, k, family, device, nullptr)) ConvertDevice(family, device.data(), baseFamily, converted);
      else Paper(baseFamily, converted);
      at += k;
      for (int32 i = 0; i < n; ++i) {
        if (baseFamily == kRpxFamilyCMYK) acc[i] *= 1 - Clamp01(converted[i]);
        else if (baseFamily == kRpxFamilyLab) acc[i] = i == 0 ? acc[i] * std::clamp(converted[0] / 100, 0.0f, 1.0f)
                                                              : acc[i] + converted[i];
        else acc[i] *= Clamp01(converted[i]);
      }
    }
    for (int32 i = 0; i < n; ++i) {
      // The inks turn back from light left to ink laid down. The a* and b* sums are clamped only
      // here, so that opposite channels can cancel out first.
      if (baseFamily == kRpxFamilyCMYK) out[i] = 1 - acc[i];
      else if (baseFamily == kRpxFamilyLab) out[i] = i == 0 ? acc[0] * 100 : std::clamp(acc[i], -128.0f, 127.0f);
      else out[i] = acc[i];
    }
  };
  return f;
}

// Builds the space from its channels. Colorant names and tint inputs follow the same list order,
// so colorant i names input i. A CMYK channel and a separation give five colorants and a transform
// with five inputs.
RpxColorSpace* NewNChannel(RpxColorSpaceList* list) {
  auto* cs = new RpxColorSpace;
  cs->family = kRpxFamilyDeviceN;
  Keep(list);
  cs->channels = list;
  for (RpxColorSpace* ch : list->items)
    for (int32 i = 0; i < Components(ch); ++i) {
      const char* name = nullptr;
      if (ch->family == kRpxFamilySeparation) name = ch->name.c_str();
      else if (ch->family == kRpxFamilyDeviceN) name = ch->colorants[static_cast<size_t>(i)].c_str();
      else name = DeviceColorant(ch->family, i);
      // Lab and Indexed channels have no names. An empty one is stored to keep the positions of
      // the colorants after them.
      cs->colorants.push_back(name ? name : "");
    }
  // The base must be settled before the transform, whose output count and way of combining depend
  // on the base's family.
  cs->base = ChannelBase(list->items);
  cs->tint = CombiningTransform(list, cs->base->family);
  return cs;
}

// Compares by content, so two spaces built apart from the same data are equal. Beyond the depth
// limit the answer is no.
bool Equal(const RpxColorSpace* a, const RpxColorSpace* b, int32 depth = 0) {
  if (a == b) return true;
  if (!a || !b || depth > 32 || a->family != b->family) return false;
  switch (a->family) {
    case kRpxFamilyGray:
    case kRpxFamilyRGB:
    case kRpxFamilyCMYK:
      return a->profile == b->profile;
    case kRpxFamilyLab:
      return a->profile == b->profile && std::equal(a->white, a->white + 3, b->white);
    case kRpxFamilySeparation:
      return a->name == b->name && a->spot == b->spot && a->colorant == b->colorant &&
             a->altValues == b->altValues && Equal(a->base, b->base, depth + 1);
    case kRpxFamilyIndexed:
      return a->hival == b->hival && a->lookup == b->lookup && Equal(a->base, b->base, depth + 1);
    case kRpxFamilyDeviceN: {
      // Names and base come first, then the channels pairwise in order. When both spaces have
      // channels, the transforms themselves are not compared; for spaces from NewDeviceNColorSpace
      // they show through each channel's full-strength color. Without channels only the very same
      // transform object will do.
      if (a->colorants != b->colorants || !Equal(a->base, b->base, depth + 1)) return false;
      if (!a->channels || !b->channels) return a->channels == b->channels && a->tint == b->tint;
      if (a->channels->items.size() != b->channels->items.size()) return false;
      for (size_t i = 0; i < a->channels->items.size(); ++i)
        if (!Equal(a->channels->items[i], b->channels->items[i], depth + 1)) return false;
      return true;
    }
    default:
      return false;
  }
}

// Adds to both counters without resetting them, so that channels can be summed by recursion;
// callers start from 0. CMYK plus one spot separation gives 4 process and 1 spot. Lab adds to
// neither. An Indexed space reports its base's colorants, although Components counts it as 1. The
// space must not be null.
void CountComponents(const RpxColorSpace* cs, int32& process, int32& spot) {
  switch (cs->family) {
    case kRpxFamilyGray:
    case kRpxFamilyRGB:
    case kRpxFamilyCMYK:
      process += DeviceComponents(cs->family);
      return;
    case kRpxFamilySeparation:
      (cs->spot ? spot : process) += 1;
      return;
    case kRpxFamilyDeviceN:
      if (cs->channels) {
        for (const RpxColorSpace* ch : cs->channels->items) CountComponents(ch, process, spot);
      }
      return;
    case kRpxFamilyIndexed:
      CountComponents(cs->base, process, spot);
      return;
    default:
      return;
  }
}

}  // namespace rpx

// Members that were never set are null, which Drop ignores, so one destructor serves each family.
// The base and the transform may outlive this space if others hold them.
RpxColorSpace::~RpxColorSpace() {
  rpx::Drop(base);
  rpx::Drop(tint);
  rpx::Drop(channels);
}

// Each entry has its own reference. A space added twice was kept twice and is dropped twice.
RpxColorSpaceList::~RpxColorSpaceList() {
  for (RpxColorSpace* cs : items) rpx::Drop(cs);
}

RpxFunction::~RpxFunction() {
  rpx::Drop(subs);
  rpx::Drop(held);
}

RpxFunctionList::~RpxFunctionList() {
  for (RpxFunction* f : items) rpx::Drop(f);
}

RpxPaintObject::~RpxPaintObject() {
  rpx::Drop(space);
  rpx::Drop(functions);
}

// ---- The tables -----------------------------------------------------------------------

namespace {

using namespace rpx;

// The last step of the constructors: the caller receives the new object's first reference and must
// release it. If there is nowhere to store the handle the object is dropped, which also gives back
// what it had kept.
template <class T>
ZebErr Put(T* made, T** out) {
  if (!out) {
    Drop(made);
    return kZebBadArgument;
  }
  *out = made;
  return kZebNoErr;
}

int32 GetFamily(RpxColorSpaceHandle cs) { return cs ? cs->family : -1; }

// A device space stands as its own base here, whereas GetBaseCs gives null for it.
int32 GetBaseFamily(RpxColorSpaceHandle cs) {
  if (!cs) return -1;
  return cs->base ? cs->base->family : cs->family;
}

// The result is borrowed: no reference is added, and it lives as long as the space does.
// GetTintTransform works the same way.
RpxColorSpaceHandle GetBaseCs(RpxColorSpaceHandle cs) { return cs ? cs->base : nullptr; }

int32 NumColorComponents(RpxColorSpaceHandle cs) { return Components(cs); }

ZebErr NumProcessComponents(RpxColorSpaceHandle cs, int32* count) {
  if (!cs || !count) return kZebBadArgument;
  int32 process = 0, spot = 0;
  CountComponents(cs, process, spot);
  *count = process;
  return kZebNoErr;
}

ZebErr NumSpotComponents(RpxColorSpaceHandle cs, int32* count) {
  if (!cs || !count) return kZebBadArgument;
  int32 process = 0, spot = 0;
  CountComponents(cs, process, spot);
  *count = spot;
  return kZebNoErr;
}

// Unlike the other getters this one adds a reference, which the caller must release. A space that
// is not DeviceN is no error: the list comes back null with a success code.
ZebErr GetNChannelCsList(RpxColorSpaceHandle cs, RpxColorSpaceListHandle* list) {
  if (!cs || !list) return kZebBadArgument;
  *list = cs->family == kRpxFamilyDeviceN ? cs->channels : nullptr;
  Keep(*list);
  return kZebNoErr;
}

// The string belongs to the space, or is static for a device family, and must not be used after
// the space is gone. An Indexed space gives null because its one component is an index and not a
// colorant.
const char* GetDeviceNColorant(RpxColorSpaceHandle cs, int32 index) {
  if (!cs || index < 0) return nullptr;
  switch (cs->family) {
    case kRpxFamilySeparation:
      return index == 0 ? cs->name.c_str() : nullptr;
    case kRpxFamilyDeviceN:
      return index < static_cast<int32>(cs->colorants.size()) ? cs->colorants[static_cast<size_t>(index)].c_str()
                                                              : nullptr;
    case kRpxFamilyIndexed:
      return nullptr;
    default:
      return DeviceColorant(cs->family, index);
  }
}

int32 GetSeparationIsSpotColor(RpxColorSpaceHandle cs) {
  return cs && cs->family == kRpxFamilySeparation && cs->spot ? 1 : 0;
}

RpxFunctionHandle GetTintTransform(RpxColorSpaceHandle cs) { return cs ? cs->tint : nullptr; }

int32 ColorSpaceEqual(RpxColorSpaceHandle a, RpxColorSpaceHandle b) { return a && b && Equal(a, b) ? 1 : 0; }

const char* GetProfileName(RpxColorSpaceHandle cs) {
  return cs && !cs->profile.empty() ? cs->profile.c_str() : nullptr;
}

// Lends the space's own table without a copy. It holds (hival + 1) times the base's component
// count in bytes.
ZebErr GetIndexedLookup(RpxColorSpaceHandle cs, int32* hival, const uint8** lookup) {
  if (!cs || cs->family != kRpxFamilyIndexed || !hival || !lookup) return kZebBadArgument;
  *hival = cs->hival;
  *lookup = cs->lookup.data();
  return kZebNoErr;
}

ZebErr NewSeparationColorSpace(const char* name, RpxColorSpaceHandle alternate, const float* altValues, int32,
                               int32, int32, RpxColorSpaceHandle* out) {
  if (!name || !alternate || !out) return kZebBadArgument;
  int32 family = alternate->family;
  // Only device families may be the alternate, since Paper fills in nothing for others and the
  // tint needs a zero point.
  if (family != kRpxFamilyGray && family != kRpxFamilyRGB && family != kRpxFamilyCMYK && family != kRpxFamilyLab)
    return kZebBadArgument;
  const int32 n = Components(alternate);
  if (!altValues) return kZebBadArgument;
  auto* cs = new RpxColorSpace;
  cs->family = kRpxFamilySeparation;
  cs->name = name;
  // Spaces made directly count as spot whatever their name. NewDeviceNColorSpace corrects the flag
  // afterwards for the process inks.
  cs->spot = true;
  cs->altValues.assign(altValues, altValues + n);
  for (float& v : cs->altValues)
    if (!Finite(v)) v = 0;
  Keep(alternate);
  cs->base = alternate;
  std::vector<float> paper(static_cast<size_t>(n));
  Paper(family, paper.data());
  // The tint runs straight from paper to the given color. With the CMYK values 0, 1, 0.5, 0 a tint
  // of 0.5 gives 0, 0.5, 0.25, 0.
  cs->tint = NewInterpolation(paper, cs->altValues, 1.0f);
  return Put(cs, out);
}

// Makes a separation out of one colorant of a device space. Lab is refused because it has no
// colorant names.
ZebErr NewSeparation3ColorSpace(RpxColorSpaceHandle device, int32 colorant, int32, RpxColorSpaceHandle* out) {
  if (!device || !out) return kZebBadArgument;
  if (device->family != kRpxFamilyGray && device->family != kRpxFamilyRGB && device->family != kRpxFamilyCMYK)
    return kZebBadArgument;
  const int32 n = Components(device);
  // This check must come before the name lookup below, since DeviceColorant gives null beyond the
  // range and a string can't be assigned from null.
  if (colorant < 0 || colorant >= n) return kZebOutOfRange;
  auto* cs = new RpxColorSpace;
  cs->family = kRpxFamilySeparation;
  cs->name = DeviceColorant(device->family, colorant);
  cs->spot = false;
  cs->colorant = colorant;
  Keep(device);
  cs->base = device;
  std::vector<float> paper(static_cast<size_t>(n));
  Paper(device->family, paper.data());
  // Full strength of an ink colorant is 1; of a light colorant (gray, RGB) its light gone.
  std::vector<float> full = paper;
  // Only this colorant moves and the others stay at paper. For red of RGB the tint runs from 1, 1,
  // 1 to 0, 1, 1.
  full[static_cast<size_t>(colorant)] = device->family == kRpxFamilyCMYK ? 1.0f : 0.0f;
  cs->altValues = full;
  cs->tint = NewInterpolation(paper, full, 1.0f);
  return Put(cs, out);
}

// N-channel spaces made of N-channel spaces multiply their colorants, without bound when
// nested again and again; no ink set comes near this many.
constexpr int64 kMaxNChannelColorants = 4096;

ZebErr NewNChannelColorSpace(RpxColorSpaceListHandle list, int32, RpxColorSpaceHandle* out) {
  if (!list || !out || list->items.empty()) return kZebBadArgument;
  // The sum is kept in 64 bits so that many large channels can't wrap round and slip under the
  // limit.
  int64 colorants = 0;
  for (const RpxColorSpace* ch : list->items) colorants += Components(ch);
  if (colorants > kMaxNChannelColorants) return kZebBadArgument;
  return Put(NewNChannel(list), out);
}

ZebErr NewDeviceColorSpace(int32 family, const char* profileName, RpxColorSpaceHandle* out) {
  if (!out || (family != kRpxFamilyGray && family != kRpxFamilyRGB && family != kRpxFamilyCMYK))
    return kZebBadArgument;
  return Put(NewDevice(family, profileName), out);
}

ZebErr NewLabColorSpace(const float* whitePoint, const char* profileName, RpxColorSpaceHandle* out) {
  if (!out) return kZebBadArgument;
  RpxColorSpace* cs = NewDevice(kRpxFamilyLab, profileName);
  // Without a white point the D50 default from NewDevice stays. Each given value must be finite
  // and above 0; a bad one gives the half-made space back before the error returns.
  if (whitePoint) {
    for (int i = 0; i < 3; ++i)
      if (!Finite(whitePoint[i]) || whitePoint[i] <= 0) {
        Drop(cs);
        return kZebBadArgument;
      }
    std::copy(whitePoint, whitePoint + 3, cs->white);
  }
  return Put(cs, out);
}

ZebErr NewIndexedColorSpace(RpxColorSpaceHandle base, int32 hival, const uint8* lookup, int32 lookupBytes,
                            RpxColorSpaceHandle* out) {
  if (!base || !out || !lookup || hival < 0 || hival > 4095) return kZebBadArgument;
  // An index into another index table has no meaning here; the entries must be colors.
  if (base->family == kRpxFamilyIndexed) return kZebBadArgument;
  // A table with hival 255 over CMYK needs 256 * 4 = 1024 bytes. Extra bytes are allowed and not
  // copied, a shorter table is refused, and so is a base without components.
  const int64 need = static_cast<int64>(hival + 1) * Components(base);
  if (need == 0 || lookupBytes < need) return kZebBadArgument;
  auto* cs = new RpxColorSpace;
  cs->family = kRpxFamilyIndexed;
  cs->hival = hival;
  cs->lookup.assign(lookup, lookup + need);
  Keep(base);
  cs->base = base;
  return Put(cs, out);
}

ZebErr NewDeviceNColorSpace(const char* const* colorants, int32 count, RpxColorSpaceHandle alternate,
                            RpxFunctionHandle tintTransform, RpxColorSpaceHandle* out) {
  if (!colorants || count <= 0 || count > 4096 || !alternate || !tintTransform || !out) return kZebBadArgument;
  // The transform takes one input per colorant and yields a color in the alternate space. Resolve
  // counts on both when it calls Evaluate for this space.
  if (tintTransform->inputs != count || tintTransform->outputs != Components(alternate)) return kZebBadArgument;
  const int32 family = alternate->family;
  if (family != kRpxFamilyGray && family != kRpxFamilyRGB && family != kRpxFamilyCMYK && family != kRpxFamilyLab)
    return kZebBadArgument;
  // Names are checked before anything is allocated, so a null one needs no cleanup.
  for (int32 i = 0; i < count; ++i)
    if (!colorants[i]) return kZebBadArgument;
  auto* cs = new RpxColorSpace;
  cs->family = kRpxFamilyDeviceN;
  for (int32 i = 0; i < count; ++i) cs->colorants.emplace_back(colorants[i]);
  Keep(alternate);
  cs->base = alternate;
  Keep(tintTransform);
  cs->tint = tintTransform;
  // One separation per colorant: the transform of that colorant alone at full strength.
  auto* list = new RpxColorSpaceList;
  std::vector<float> in(static_cast<size_t>(count), 0.0f), full(static_cast<size_t>(Components(alternate)));
  for (int32 i = 0; i < count; ++i) {
    // Clears the previous colorant's 1 so that one input at a time is on. With three colorants the
    // probes are 1 0 0, 0 1 0 and 0 0 1.
    in.assign(in.size(), 0.0f);
    in[static_cast<size_t>(i)] = 1.0f;
    Evaluate(tintTransform, in.data(), count, full.data(), Components(alternate));
    RpxColorSpaceHandle sep = nullptr;
    if (NewSeparationColorSpace(colorants[i], alternate, full.data(), 1, 0, 0, &sep) == kZebNoErr) {
      // Cyan, Magenta, Yellow and Black count as process colorants and other names as spot. The
      // match is exact, including case. CountComponents reads this flag.
      sep->spot = !IsProcessName(sep->name);
      // The list takes over the reference the new separation came with, so there is no Keep here.
      list->items.push_back(sep);
    }
  }
  // The channels describe the colorants for counting, comparing and listing. The color itself is
  // resolved through the caller's transform, which can mix inks in ways the single channels don't
  // show.
  cs->channels = list;
  return Put(cs, out);
}

// The list takes its own reference, so the caller still has to release its handle.
ZebErr AddColorSpace(RpxColorSpaceListHandle list, RpxColorSpaceHandle cs) {
  if (!list || !cs) return kZebBadArgument;
  Keep(cs);
  list->items.push_back(cs);
  return kZebNoErr;
}

int32 GetNumColorSpaces(RpxColorSpaceListHandle list) { return list ? static_cast<int32>(list->items.size()) : 0; }

// The entry is borrowed from the list, without an added reference; a bad index gives null.
RpxColorSpaceHandle GetNthColorSpace(RpxColorSpaceListHandle list, int32 index) {
  if (!list || index < 0 || index >= static_cast<int32>(list->items.size())) return nullptr;
  return list->items[static_cast<size_t>(index)];
}

ZebErr NewColorSpaceList(RpxColorSpaceHandle first, RpxColorSpaceListHandle* out) {
  if (!out) return kZebBadArgument;
  auto* list = new RpxColorSpaceList;
  if (first) AddColorSpace(list, first);
  return Put(list, out);
}

// Callers pass the counts of their own buffers: a missing input reads as 0, an output
// the function lacks is 0, and nothing past either buffer is touched.
ZebErr ApplyFunction(RpxFunctionHandle f, const float* in, int32 m, float* out, int32 n) {
  if (!f || m < 0 || n < 0 || (m > 0 && !in) || (n > 0 && !out)) return kZebBadArgument;
  if (f->inputs < 0 || f->inputs > 4096 || f->outputs < 0 || f->outputs > 4096) return kZebBadArgument;
  // Working on copies also lets the caller use one buffer for input and output, and leaves the
  // output untouched when Evaluate fails. With one value given to a function of three inputs the
  // other two read as 0.
  std::vector<float> given(static_cast<size_t>(f->inputs), 0.0f), made(static_cast<size_t>(f->outputs), 0.0f);
  std::copy(in, in + std::min(m, f->inputs), given.begin());
  const ZebErr err = Evaluate(f, given.data(), f->inputs, made.data(), f->outputs);
  if (err != kZebNoErr) return err;
  for (int32 i = 0; i < n; ++i) out[i] = i < f->outputs ? made[static_cast<size_t>(i)] : 0.0f;
  return kZebNoErr;
}

int32 GetType(RpxFunctionHandle f) { return f ? f->type : -1; }
int32 NumInputs(RpxFunctionHandle f) { return f ? f->inputs : 0; }
int32 NumOutputs(RpxFunctionHandle f) { return f ? f->outputs : 0; }

ZebErr GetInterpFunctionData(RpxFunctionHandle f, float* c0, float* c1, int32 capacity, int32* outputs,
                             float* exponent) {
  if (!f || f->type != kRpxFunctionInterpolation) return kZebBadArgument;
  // The count and the exponent are set before the capacity check, so a caller can ask with null
  // arrays first, or learn the needed size from a call that came back out of range.
  if (outputs) *outputs = f->outputs;
  if (exponent) *exponent = f->exponent;
  if ((c0 || c1) && capacity < f->outputs) return kZebOutOfRange;
  if (c0) std::copy(f->c0.begin(), f->c0.end(), c0);
  if (c1) std::copy(f->c1.begin(), f->c1.end(), c1);
  return kZebNoErr;
}

ZebErr GetStitchFunctionData(RpxFunctionHandle f, RpxFunctionListHandle* subs, float* bounds, float* encode,
                             int32 capacity, int32* k) {
  if (!f || f->type != kRpxFunctionStitching) return kZebBadArgument;
  const int32 count = static_cast<int32>(f->subs->items.size());
  if (k) *k = count;
  // The list is lent, not kept for the caller, and goes away with the function unless the caller
  // adds a reference.
  if (subs) *subs = f->subs;
  // One capacity covers both arrays, yet they differ in length: three pieces have 2 bounds and 6
  // encode values. Only the arrays that were asked for are checked.
  if ((bounds && capacity < count - 1) || (encode && capacity < 2 * count)) return kZebOutOfRange;
  if (bounds) std::copy(f->bounds.begin(), f->bounds.end(), bounds);
  if (encode) std::copy(f->encode.begin(), f->encode.end(), encode);
  return kZebNoErr;
}

ZebErr NewInterpFunction(const float* c0, const float* c1, int32 n, float exponent, RpxFunctionHandle* out) {
  // An exponent above 0 makes pow give 0 at t = 0, so the function starts exactly at c0; 0 or a
  // negative one would not.
  if (!c0 || !c1 || n <= 0 || n > 4096 || !out || !Finite(exponent) || exponent <= 0) return kZebBadArgument;
  return Put(NewInterpolation(std::vector<float>(c0, c0 + n), std::vector<float>(c1, c1 + n), exponent), out);
}

ZebErr NewStitchFunction(RpxFunctionListHandle subs, const float* bounds, const float* encode, float domain0,
                         float domain1, RpxFunctionHandle* out) {
  if (!subs || subs->items.empty() || !encode || !out || !Finite(domain0) || !Finite(domain1) || domain1 < domain0)
    return kZebBadArgument;
  const int32 k = static_cast<int32>(subs->items.size());
  if (k > 1 && !bounds) return kZebBadArgument;
  const int32 outputs = subs->items[0]->outputs;
  // Each piece is called with the single value u and writes into the same output buffer, so all
  // need one input and equal output counts.
  for (RpxFunction* sub : subs->items)
    if (sub->inputs != 1 || sub->outputs != outputs) return kZebBadArgument;
  // The bounds must rise, or stay level, from domain0 to domain1, because the search in Evaluate
  // walks them in order. Equal neighbors are accepted and make a piece of zero width.
  float last = domain0;
  for (int32 i = 0; i + 1 < k; ++i) {
    if (!Finite(bounds[i]) || bounds[i] < last || bounds[i] > domain1) return kZebBadArgument;
    last = bounds[i];
  }
  auto* f = new RpxFunction;
  f->type = kRpxFunctionStitching;
  f->inputs = 1;
  f->outputs = outputs;
  Keep(subs);
  f->subs = subs;
  // One piece has no bounds, and the pointer may then be null, so it isn't read.
  if (k > 1) f->bounds.assign(bounds, bounds + (k - 1));
  f->encode.assign(encode, encode + 2 * k);
  f->domain0 = domain0;
  f->domain1 = domain1;
  return Put(f, out);
}

ZebErr AddFunction(RpxFunctionListHandle list, RpxFunctionHandle f) {
  if (!list || !f) return kZebBadArgument;
  Keep(f);
  list->items.push_back(f);
  return kZebNoErr;
}

int32 GetNumFunctions(RpxFunctionListHandle list) { return list ? static_cast<int32>(list->items.size()) : 0; }

RpxFunctionHandle GetNthFunction(RpxFunctionListHandle list, int32 index) {
  if (!list || index < 0 || index >= static_cast<int32>(list->items.size())) return nullptr;
  return list->items[static_cast<size_t>(index)];
}

ZebErr NewFunctionList(RpxFunctionHandle first, RpxFunctionListHandle* out) {
  if (!out) return kZebBadArgument;
  auto* list = new RpxFunctionList;
  if (first) AddFunction(list, first);
  return Put(list, out);
}

int32 GetPaintKind(RpxPaintHandle paint) { return paint ? paint->kind : -1; }

RpxColorSpaceHandle GetPaintColorSpace(RpxPaintHandle paint) { return paint ? paint->space : nullptr; }

ZebErr GetPaintColorComponents(RpxPaintHandle paint, float* components, int32 capacity, int32* count) {
  if (!paint || paint->kind != kRpxSolidPaint) return kZebBadArgument;
  // As with the interpolation data, the count is reported even when the buffer is missing or too
  // small.
  const int32 n = static_cast<int32>(paint->components.size());
  if (count) *count = n;
  if (components) {
    if (capacity < n) return kZebOutOfRange;
    std::copy(paint->components.begin(), paint->components.end(), components);
  }
  return kZebNoErr;
}

ZebErr GetAxialShadingData(RpxPaintHandle paint, RpxAxialShading* shading, RpxFunctionListHandle* functions, void*,
                           void*, void*, void*) {
  if (!paint || paint->kind != kRpxAxialPaint) return kZebBadArgument;
  if (shading) *shading = paint->axial;
  // The function list is borrowed from the paint. The four trailing pointers are ignored, and the
  // radial getter follows the same rules.
  if (functions) *functions = paint->functions;
  return kZebNoErr;
}

ZebErr GetRadialShadingData(RpxPaintHandle paint, RpxRadialShading* shading, RpxFunctionListHandle* functions, void*,
                            void*, void*, void*) {
  if (!paint || paint->kind != kRpxRadialPaint) return kZebBadArgument;
  if (shading) *shading = paint->radial;
  if (functions) *functions = paint->functions;
  return kZebNoErr;
}

ZebErr NewSolidPaint(RpxColorSpaceHandle cs, const float* components, int32 count, RpxPaintHandle* out) {
  // The count must be exact, since the stored values are later read back as one color of this
  // space. The values themselves are taken as given.
  if (!cs || !out || count != Components(cs) || (count > 0 && !components)) return kZebBadArgument;
  auto* paint = new RpxPaintObject;
  paint->kind = kRpxSolidPaint;
  Keep(cs);
  paint->space = cs;
  paint->components.assign(components, components + count);
  return Put(paint, out);
}

// One function of n outputs, or n functions of one output each, all of one input.
bool FunctionsFit(RpxColorSpaceHandle cs, RpxFunctionListHandle functions) {
  if (!cs || !functions || functions->items.empty()) return false;
  const int32 n = Components(cs);
  for (RpxFunction* f : functions->items)
    if (f->inputs != 1) return false;
  if (functions->items.size() == 1) return functions->items[0]->outputs == n;
  if (static_cast<int32>(functions->items.size()) != n) return false;
  for (RpxFunction* f : functions->items)
    if (f->outputs != 1) return false;
  return true;
}

bool ShadingFinite(const RpxAxialShading& s) {
  for (float v : {s.x0, s.y0, s.x1, s.y1, s.t0, s.t1})
    if (!Finite(v)) return false;
  return true;
}

bool ShadingFinite(const RpxRadialShading& s) {
  for (float v : {s.x0, s.y0, s.r0, s.x1, s.y1, s.r1, s.t0, s.t1})
    if (!Finite(v)) return false;
  return true;
}

ZebErr NewAxialPaint(RpxColorSpaceHandle cs, const RpxAxialShading* shading, RpxFunctionListHandle functions,
                     RpxPaintHandle* out) {
  // All checks come before the allocation. FunctionsFit also turns away a null space, so the paint
  // made here has a space and at least one function.
  if (!shading || !out || !FunctionsFit(cs, functions) || !ShadingFinite(*shading)) return kZebBadArgument;
  auto* paint = new RpxPaintObject;
  paint->kind = kRpxAxialPaint;
  Keep(cs);
  paint->space = cs;
  paint->axial = *shading;
  Keep(functions);
  paint->functions = functions;
  return Put(paint, out);
}

ZebErr NewRadialPaint(RpxColorSpaceHandle cs, const RpxRadialShading* shading, RpxFunctionListHandle functions,
                      RpxPaintHandle* out) {
  // Radii may be 0, which makes a point, but not negative. NaN would pass the comparison with 0
  // and is caught by ShadingFinite.
  if (!shading || !out || !FunctionsFit(cs, functions) || !ShadingFinite(*shading) || shading->r0 < 0 ||
      shading->r1 < 0)
    return kZebBadArgument;
  auto* paint = new RpxPaintObject;
  paint->kind = kRpxRadialPaint;
  Keep(cs);
  paint->space = cs;
  paint->radial = *shading;
  Keep(functions);
  paint->functions = functions;
  return Put(paint, out);
}

ZebErr NewOtherPaint(RpxColorSpaceHandle cs, RpxPaintHandle* out) {
  if (!out) return kZebBadArgument;
  auto* paint = new RpxPaintObject;
  paint->kind = kRpxOtherPaint;
  // The space may be null here, unlike in the other paints; Keep ignores it, and
  // GetPaintColorSpace then gives null.
  Keep(cs);
  paint->space = cs;
  return Put(paint, out);
}

// The entries are matched to the interface's members by position. Several share a signature, such
// as the process and spot counters, so a swap would compile and quietly call the wrong function.
const RpxColorSpaceInterface kColorSpaceTable{GetFamily,
                                              GetBaseFamily,
                                              GetBaseCs,
                                              NumColorComponents,
                                              NumProcessComponents,
                                              NumSpotComponents,
                                              GetNChannelCsList,
                                              GetDeviceNColorant,
                                              GetSeparationIsSpotColor,
                                              GetTintTransform,
                                              ColorSpaceEqual,
                                              GetProfileName,
                                              GetIndexedLookup};
const RpxNewColorSpaceInterface kNewColorSpaceTable{NewSeparationColorSpace, NewSeparation3ColorSpace,
                                                    NewNChannelColorSpace,   NewDeviceColorSpace,
                                                    NewLabColorSpace,        NewIndexedColorSpace,
                                                    NewDeviceNColorSpace};
const RpxColorSpaceListInterface kColorSpaceListTable{AddColorSpace, GetNumColorSpaces, GetNthColorSpace};
const RpxNewColorSpaceListInterface kNewColorSpaceListTable{NewColorSpaceList};
const RpxFunctionInterface kFunctionTable{ApplyFunction, GetType, NumInputs, NumOutputs, GetInterpFunctionData,
                                          GetStitchFunctionData};
const RpxNewFunctionInterface kNewFunctionTable{NewInterpFunction, NewStitchFunction};
const RpxFunctionListInterface kFunctionListTable{AddFunction, GetNumFunctions, GetNthFunction};
const RpxNewFunctionListInterface kNewFunctionListTable{NewFunctionList};
const RpxPaintInterface kPaintTable{GetPaintKind, GetPaintColorSpace, GetPaintColorComponents, GetAxialShadingData,
                                    GetRadialShadingData};
const RpxNewPaintInterface kNewPaintTable{NewSolidPaint, NewAxialPaint, NewRadialPaint, NewOtherPaint};

// Unloading publishes a null table under the same name and version; the static table itself stays
// in place.
template <class T>
void Publish(const T& table, bool loaded) {
  vlhost::PublishZebTable(T::kName, T::kVersion, loaded ? &table : nullptr);
}

std::atomic<bool> gLoaded{false};

// A table added above needs a line here as well as a place in GetRpxTables. The flag is set last,
// after all ten tables have changed over.
void PublishAll(bool loaded) {
  Publish(kColorSpaceTable, loaded);
  Publish(kNewColorSpaceTable, loaded);
  Publish(kColorSpaceListTable, loaded);
  Publish(kNewColorSpaceListTable, loaded);
  Publish(kFunctionTable, loaded);
  Publish(kNewFunctionTable, loaded);
  Publish(kFunctionListTable, loaded);
  Publish(kNewFunctionListTable, loaded);
  Publish(kPaintTable, loaded);
  Publish(kNewPaintTable, loaded);
  gLoaded = loaded;
}

// The tables are there from the library's load on.
const bool gPublished = (PublishAll(true), true);

}  // namespace

// Takes the table's address directly, so it works whether or not the tables are published at the
// moment.
RpxPaint RpxPaintOf(RpxPaintHandle handle) { return {handle, &kPaintTable}; }

namespace vlhost {

// Gives the tables themselves, regardless of the loaded state that SetRpxTablesLoaded switches.
const RpxTables& GetRpxTables() {
  static const RpxTables tables{&kColorSpaceTable, &kNewColorSpaceTable, &kColorSpaceListTable,
                                &kNewColorSpaceListTable, &kFunctionTable, &kNewFunctionTable,
                                &kFunctionListTable, &kNewFunctionListTable, &kPaintTable, &kNewPaintTable};
  return tables;
}

// Kinds without a case of their own give the total over all objects. The numbers are snapshots and
// can change at once if other threads make or release objects.
int32 CountLiveRpxHandles(RpxHandleKind kind) {
  switch (kind) {
    case RpxHandleKind::kColorSpace:
      return gLive[Slot(RpxHandleKindTag::kColorSpace)];
    case RpxHandleKind::kColorSpaceList:
      return gLive[Slot(RpxHandleKindTag::kColorSpaceList)];
    case RpxHandleKind::kFunction:
      return gLive[Slot(RpxHandleKindTag::kFunction)];
    case RpxHandleKind::kFunctionList:
      return gLive[Slot(RpxHandleKindTag::kFunctionList)];
    case RpxHandleKind::kPaint:
      return gLive[Slot(RpxHandleKindTag::kPaint)];
    default:
      return gLive[0];
  }
}

// Only reads the count, without adding a reference, so the caller must already hold the handle.
int32 CountRpxReferences(ZebHandle handle) { return handle ? handle->fRefs.load() : 0; }

void SetRpxTablesLoaded(bool loaded) { PublishAll(loaded); }
bool GetRpxTablesLoaded() { return gLoaded; }

// The public way into rpx::Resolve. The device space comes back borrowed, without an added
// reference, and deviceSpace is left as it was when the color can't be resolved.
bool ResolveToDeviceSpace(RpxColorSpaceHandle cs, const float* components, int32 count, int32& family,
                          std::vector<float>& deviceValues, RpxColorSpaceHandle* deviceSpace) {
  const RpxColorSpace* device = nullptr;
  if (!rpx::Resolve(cs, components, count, family, deviceValues, &device)) return false;
  if (deviceSpace) *deviceSpace = const_cast<RpxColorSpace*>(device);
  return true;
}

}  // namespace vlhost
