// The color value of a swatch, UI color or color command and a swatch's alternate
// color; a swatch's tint and color type; a color command's change mask.
#include <cmath>

#include "color/IColorCmdDataFlags.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IRvStream.h"

// Lengths must match first, then each pair must differ by less than kColorTolerance; two empty
// vectors are equal. The setters below use this to decide whether a write changes anything.
bool16 EqualComponents(const Q7Vector<RvReal>& a, const Q7Vector<RvReal>& b) {
  if (a.size() != b.size()) return kFalse;
  for (size_t i = 0; i < a.size(); ++i)
    // A difference that is not a number is a change.
    if (!(std::fabs(a[i] - b[i]) < kColorTolerance)) return kFalse;
  return kTrue;
}

namespace {

constexpr size_t kReservedComponents = 32;

// Holds the color space and components for both value classes below. Its setters return early when
// nothing would change, and otherwise call PreDirty before touching a field; a new setter has to
// keep that order.
class ColorValue : public CRvUnknown<IColorData> {
 public:
  explicit ColorValue(IRvUnknown* boss) : CRvUnknown(boss) { fComponents.reserve(kReservedComponents); }

  int32 GetColorSpace() const override { return fSpace; }
  const Q7Vector<RvReal>& GetComponents() const override { return fComponents; }
  int32 CountComponents() const override { return static_cast<int32>(fComponents.size()); }
  RvReal GetNthComponent(int32 i) const override {
    // An index outside the range answers 0.0 instead of failing: with three components, both -1
    // and 3 give 0.0.
    return i >= 0 && i < CountComponents() ? fComponents[static_cast<size_t>(i)] : 0.0;
  }
  void SetColorSpace(int32 code) override {
    if (code == fSpace) return;
    PreDirty();
    fSpace = code;
  }
  void SetComponents(const Q7Vector<RvReal>& components) override {
    // More than the stored count can carry would come back cut short.
    if (components.size() > static_cast<size_t>(kMaxColorComponents)) return;
    // Values within the tolerance count as unchanged, so the stored numbers stay exactly as they
    // were and the object is not dirtied.
    if (EqualComponents(components, fComponents)) return;
    PreDirty();
    fComponents = components;
  }
  void SetColorData(int32 code, const Q7Vector<RvReal>& components) override {
    // The size is checked before either field is touched, so a refused call leaves the color space
    // unchanged too.
    if (components.size() > static_cast<size_t>(kMaxColorComponents)) return;
    if (code == fSpace && EqualComponents(components, fComponents)) return;
    PreDirty();
    fSpace = code;
    fComponents = components;
  }
  // The color space must match exactly, while components are compared with the tolerance. A null
  // argument is unequal to every value.
  bool16 IsEqual(const IColorData* other) const override {
    if (!other) return kFalse;
    return other->GetColorSpace() == fSpace && EqualComponents(fComponents, other->GetComponents());
  }
  // The stored form is an int32 space, an int16 count, then that many reals. Reading and writing
  // share this order, so a change to one branch needs the same change in the other.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    stream->XferInt32(fSpace);
    if (stream->IsReading()) {
      int16 count = 0;
      stream->XferInt16(count);
      fComponents.clear();
      // The count is widened before the size test. A count of 3 needs 24 bytes; with fewer left,
      // the stream gets an error and the components stay empty.
      int32 n = count;
      // Each component is one real; a count the bytes cannot hold reads none.
      if (n > 0 && static_cast<int64>(n) * 8 > stream->GetRemaining()) {
        stream->SetError(kStreamBadData);
        n = 0;
      }
      if (n > 0) {
        for (int32 i = 0; i < n; ++i) {
          double value = 0;
          stream->XferRealNumber(value);
          fComponents.push_back(value);
        }
      }
    } else {
      int16 count = static_cast<int16>(fComponents.size());
      stream->XferInt16(count);
      for (int32 i = 0; i < count; ++i) {
        double value = fComponents[static_cast<size_t>(i)];
        stream->XferRealNumber(value);
      }
    }
  }

 private:
  int32 fSpace = kNoColorSpace;
  Q7Vector<RvReal> fComponents;
};

// Adds nothing to its base. Being a class apart from AltColorData lets each be registered under
// its own implementation ID.
class ColorData : public ColorValue {
 public:
  using ColorValue::ColorValue;
};

class AltColorData : public ColorValue {
 public:
  using ColorValue::ColorValue;
};

class ColorOverrides : public CRvUnknown<IColorOverrides> {
 public:
  using CRvUnknown::CRvUnknown;
  RvReal GetTint() const override { return fTint; }
  void SetTint(const RvReal& tint) override {
    if (std::fabs(tint - fTint) < kColorTolerance) return;
    PreDirty();
    fTint = tint;
  }
  int32 GetColorType() const override { return fType; }
  void SetColorType(int32 type) override {
    if (type == fType) return;
    PreDirty();
    fType = type;
  }
  // Tint comes first and type second in both directions, since the same calls read and write.
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    stream->XferRealNumber(fTint);
    stream->XferInt32(fType);
  }

 private:
  RvReal fTint = -1.0;
  int32 fType = kNormalColorType;
};

// Bits only accumulate here; no method clears one. Nothing is streamed or dirtied, and the class
// is registered without persistence, unlike the three above.
class ColorCmdDataFlags : public CRvUnknown<IColorCmdDataFlags> {
 public:
  using CRvUnknown::CRvUnknown;
  void AddFlags(const int32& mask) override { fFlags |= mask; }
  // One shared bit is enough: with flags 0x1, testing 0x3 answers kTrue.
  bool16 TestFlags(const int32& mask) const override { return (fFlags & mask) ? kTrue : kFalse; }
  int32 GetFlags() const override { return fFlags; }

 private:
  int32 fFlags = 0;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(ColorData, kColorDataImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(AltColorData, kAltColorDataImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(ColorOverrides, kColorOverridesImpl);
QUIRE_IMPLEMENTATION(ColorCmdDataFlags, kColorCmdDataFlagsImpl);
