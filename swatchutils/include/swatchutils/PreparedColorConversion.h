// A conversion between two device spaces (RGB, CMYK, L*a*b*) in a document's working
// profiles with the intent of the color settings, prepared once by
// IColorSystemUtils::PrepareConversion: each color then goes straight to the engine, with
// no look-up, allocation or lock. Values are in the data model's units (RGB and CMYK 0 to
// 1, L* 0 to 100); results stay within the target space's range. One thread at a time;
// what it was prepared with (profiles, intent) stays until it goes.
#pragma once
#include <algorithm>
#include <array>
#include <utility>

#include "vellora/IColorConverter.h"
#include "vellora/IColorManagementContext.h"
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"

class PreparedColorConversion {
 public:
  // Nothing prepared: every color converts to zeros of the target space.
  explicit PreparedColorConversion(int32 outputs = 3) : fOutputs(outputs) {}
  // The converter, prepared, is the context's own (or outlives this one when the context
  // is nil).
  PreparedColorConversion(InterfacePtr<IColorManagementContext> context, IColorConverter* converter, int32 inputs,
                          int32 outputs)
      : fContext(std::move(context)), fConverter(converter), fInputs(inputs), fOutputs(outputs) {}
  PreparedColorConversion(PreparedColorConversion&& other) noexcept
      : fContext(std::move(other.fContext)),
        fConverter(std::exchange(other.fConverter, nullptr)),
        fInputs(other.fInputs),
        fOutputs(other.fOutputs) {}
  PreparedColorConversion& operator=(PreparedColorConversion&& other) noexcept {
    fContext = std::move(other.fContext);
    fConverter = std::exchange(other.fConverter, nullptr);
    fInputs = other.fInputs;
    fOutputs = other.fOutputs;
    return *this;
  }
  PreparedColorConversion(const PreparedColorConversion&) = delete;
  PreparedColorConversion& operator=(const PreparedColorConversion&) = delete;

  bool IsPrepared() const { return fConverter != nullptr; }
  // The values a color has in the source space (0 when nothing is prepared) and in the
  // target space (4 for CMYK, else 3).
  int32 CountInputs() const { return fConverter ? fInputs : 0; }
  int32 CountOutputs() const { return fOutputs; }

  // One color: CountInputs values read, CountOutputs written.
  void Convert(const float* in, float* out) const { ConvertMany(in, out, 1); }
  // count colors packed one after another, in one call of the engine.
  void ConvertMany(const float* in, float* out, int32 count) const {
    if (fConverter) {
      fConverter->TransformColors(in, out, count);
      return;
    }
    for (int32 i = 0; i < count * fOutputs; ++i) out[i] = 0;
  }
  // One color as ConvertColor takes and gives it: at most four values read (the rest of a
  // value, damaged data, left out and a short one read as zeros, never past either end).
  Q7Vector<RvReal> Convert(const Q7Vector<RvReal>& values) const {
    std::array<float, 4> in{}, out{};
    for (size_t i = 0; i < in.size() && i < values.size(); ++i) in[i] = static_cast<float>(values[i]);
    Convert(in.data(), out.data());
    const size_t n = static_cast<size_t>(std::clamp(fOutputs, 0, static_cast<int32>(out.size())));
    return Q7Vector<RvReal>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
  }

 private:
  InterfacePtr<IColorManagementContext> fContext;
  IColorConverter* fConverter = nullptr;
  int32 fInputs = 0, fOutputs = 3;
};
