// The private swatch utilities the color data model calls: a color's neutral density
// and the color engine's space codes.
#include <array>
#include <cmath>

#include "color/ColorIDs.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "plugin/ImplementationFactory.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"

namespace {

constexpr ImplementationID kPrivateSwatchUtilsImpl{0x1632d};

struct ProcessInk {
  const char* name;
  RvReal density;
};
constexpr std::array<ProcessInk, 4> kProcessInks{{
    {"Process Cyan", 0.61},
    {"Process Magenta", 0.76},
    {"Process Yellow", 0.16},
    {"Process Black", 1.7},
}};

RvReal DensityOf(IInkList* list, const ProcessInk& ink) {
  if (!list) return ink.density;
  const UIDRef found = list->FindInkByName(RvString(ink.name, RvString::kNoTranslate));
  if (!found.GetDataBase()) return ink.density;
  InterfacePtr<IRvInkBossData> data(
      static_cast<IRvInkBossData*>(found.GetDataBase()->Instantiate(found.GetUID(), kInkBossDataIID)));
  return data ? data->GetNeutralDensity() : ink.density;
}

class PrivateSwatchUtilsImpl : public CRvUnknown<IPrivateSwatchUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  RvReal GetNeutralDensity(IRvUnknown* context, IInkList* inkList, int32 colorSpace,
                           const Q7Vector<RvReal>& values) override {
    Q7Vector<RvReal> cmyk = values;
    if (colorSpace != kCMYKColorSpace) {
      Utils<IColorSystemUtils> utils;
      cmyk = utils ? utils->ConvertColor(context, values, colorSpace, kCMYKColorSpace, nullptr, nullptr)
                   : Q7Vector<RvReal>{};
    }
    double sum = 0;
    for (size_t i = 0; i < kProcessInks.size(); ++i) {
      const double component = i < cmyk.size() ? cmyk[i] : 0;
      const double density = DensityOf(inkList, kProcessInks[i]);
      sum += std::log10(1 - (1 - std::pow(10.0, -0.6 * density)) * component);
    }
    double result = -1.7 * sum;
    if (!(result >= 0.00099999)) result = 0.001;
    if (result > 10.00000001) result = 10.0;
    return result;
  }

  int32 ToEngineColorSpace(int32 colorSpace) override {
    switch (colorSpace) {
      case 5: return 1;
      case 6: return 2;
      case 7: return 3;
      case 8: return 4;
      case 9: return 5;
      default: return 2;
    }
  }
  int32 FromEngineColorSpace(int32 engineCode) override {
    switch (engineCode) {
      case 1: return 5;
      case 2: return 6;
      case 3: return 7;
      case 4: return 8;
      case 5: return 9;
      default: return 6;
    }
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(PrivateSwatchUtilsImpl, kPrivateSwatchUtilsImpl);
