// The private swatch utilities the swatch commands call: a color's neutral density, the
// spot ink of a replacing swatch, the prefix search of unique names, the engine's family
// codes and the space of a color after an ink replacement.
#include <array>
#include <cmath>
#include <map>

#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"

using swatchutils::Open;

namespace {

// Answers color and ink questions for swatch work, keeping no state between calls, so the methods
// can be called in any order. Densities come from the caller's ink list where it names a process
// ink and from a fixed table otherwise. Spot and process decisions go through a swatch's root ink
// data, and a missing root changes the answer instead of stopping the call. Failures show up as
// ordinary results: the least density, a set flag, a negative index or a fallback space.
constexpr ImplementationID kPrivateSwatchUtilsImpl{0x1632d};

struct ProcessInk {
  const char* name;
  RvReal density;
};
// The order matches the component order of a CMYK value, since one index selects both the ink and
// its component in GetNeutralDensity. The densities are fallbacks for inks that DensityOf cannot
// read from the list.
constexpr std::array<ProcessInk, 4> kProcessInks{{
    {"Process Cyan", 0.61},
    {"Process Magenta", 0.76},
    {"Process Yellow", 0.16},
    {"Process Black", 1.7},
}};

struct EngineCode {
  int32 colorSpace;
  int32 family;
};
// Searched in both directions, so neither column may hold a value twice: 7 gives 3, and 3 gives 7
// back.
constexpr std::array<EngineCode, 5> kEngineCodes{{{5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}}};

RvReal DensityOf(IInkList* list, const ProcessInk& ink) {
  if (!list) return ink.density;
  const UIDRef found = list->FindInkByName(RvString(ink.name, RvString::kNoTranslate));
  if (found.GetUID() == kInvalidUID) return ink.density;
  InterfacePtr<IRvInkBossData> data = Open<IRvInkBossData>(found);
  return data ? data->GetNeutralDensity() : ink.density;
}

double Term(double density, double component) {
  // Document data may carry anything: a component counts between 0 and 1, NaN as 0.
  const double v = std::isnan(component) ? 0.0 : std::clamp(component, 0.0, 1.0);
  // An absent ink gives log10(1) = 0 and a full one gives -0.6 * density, so density 1.7 at
  // component 1 yields -1.02. Terms are logarithms, which is why the caller adds them up.
  return std::log10(1 - (1 - std::pow(10.0, -0.6 * density)) * v);
}

// Nil both without the color utilities and when the swatch has no root ink data; callers treat the
// two cases alike.
InterfacePtr<IInkData> RootInkData(IColorSystemUtils* colors, IDataBase* db, UID swatch) {
  if (!colors) return InterfacePtr<IInkData>();
  return InterfacePtr<IInkData>(static_cast<IInkData*>(colors->QueryRootColorInterface(db, swatch, kInkDataIID)));
}

class PrivateSwatchUtilsImpl : public CRvUnknown<IPrivateSwatchUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  RvReal GetNeutralDensity(IRvUnknown* context, IInkList* inkList, int32 colorSpace,
                           const Q7Vector<RvReal>& values) override {
    Q7Vector<RvReal> cmyk = values;
    // Without the utilities the value becomes empty, so the size check below turns it into the
    // minimum instead of reading components of another space.
    if (colorSpace != kCMYKColorSpace) {
      Utils<IColorSystemUtils> utils;
      cmyk = utils ? utils->ConvertColor(context, values, colorSpace, kCMYKColorSpace, nullptr, nullptr)
                   : Q7Vector<RvReal>{};
    }
    // Anything but four components is not a CMYK value: the least density, not a guess.
    if (cmyk.size() != kProcessInks.size()) return 0.001;
    std::array<double, 4> term{};
    // The braces set the order of the ink lookups, black, yellow, cyan, magenta, while each term
    // is stored at its ink's own index.
    for (size_t i : {size_t{3}, size_t{2}, size_t{0}, size_t{1}}) term[i] = Term(DensityOf(inkList, kProcessInks[i]), cmyk[i]);
    // Full black alone at density 1.7 gives -1.7 * -1.02 = 1.734. The grouping of the sum matters
    // for the last digits, as floating-point addition is not associative.
    const double result = -1.7 * (((term[1] + term[0]) + term[2]) + term[3]);
    // Written as a negated comparison so that NaN also ends at the minimum. An unprinted color
    // sums to 0 and lands here too.
    if (!(result >= 0.00099999)) return 0.001;
    if (result > 10.00000001) return 10.0;
    return result;
  }

  // The flag is set when the replacement has no root ink data, is the paper color, or is neither
  // spot nor process. With no replacement at all it stays false and the replacement ink stays
  // invalid.
  bool16 GetSwatchInk(const UIDList& swatches, const UID& replacement, UID* outReplacementInk, UIDList* outInks,
                      UIDList* outReplacements) override {
    IDataBase* db = swatches.GetDataBase();
    Utils<IColorSystemUtils> colors;
    UID replacementInk = kInvalidUID;
    bool16 flag = kFalse;
    if (replacement != kInvalidUID) {
      InterfacePtr<IInkData> root = RootInkData(colors.get(), db, replacement);
      if (!root) {
        flag = kTrue;
      } else if (root->GetColorModel() == kSpotColorModel) {
        const UIDList inks = root->GetInkUIDs();
        replacementInk = inks.IsEmpty() ? kInvalidUID : inks.First();
      } else if (root->GetColorModel() == kProcessColorModel) {
        InterfacePtr<IColorOverrides> overrides(root, kColorOverridesIID);
        flag = overrides && overrides->GetColorType() == kPaperColorType ? kTrue : kFalse;
      } else {
        flag = kTrue;
      }
    }
    if (outReplacementInk) *outReplacementInk = replacementInk;
    std::map<UID, UID> firstInks;
    for (UID swatch : swatches) {
      InterfacePtr<IInkData> root = RootInkData(colors.get(), db, swatch);
      if (!root || root->GetColorModel() != kSpotColorModel) continue;
      const UIDList inks = root->GetInkUIDs();
      // Keyed by first ink, so two swatches sharing a spot ink give one entry, and the results
      // come out in UID order rather than in swatch order. A spot swatch without inks is entered
      // under the invalid UID.
      firstInks[inks.IsEmpty() ? kInvalidUID : inks.First()] = replacement;
    }
    if (outReplacements) outReplacements->Clear();
    for (const auto& [ink, swatch] : firstInks) {
      if (outInks) outInks->Append(ink);
      // With the flag set, inks are still reported but no replacements go with them; otherwise
      // both lists receive one entry per ink, in the same order.
      if (!flag && outReplacements) outReplacements->Append(swatch);
    }
    return flag;
  }

  // Bisection over the name-sorted named part, with the list's own order of names.
  int32 FindFirstSwatchWithPrefix(ISwatchList* list, const RvString& prefix, UIDRef* outSwatch) override {
    const int32 n = list ? list->CountNamedSwatches() : 0;
    if (n <= 0) return -1;
    if (outSwatch) *outSwatch = UIDRef::gNull;
    int32 lo = 0, hi = n - 1, mid = hi >> 1;
    int32 found = -1;
    while (lo <= hi) {
      const UIDRef at = list->GetNthSwatch(mid);
      InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(at);
      // Read in place: a copy per probe cost as much as the probe.
      static const RvString kNoName;
      const RvString& name = object ? object->GetSwatchName() : kNoName;
      if (name.IndexOfString(prefix, 0) == 0) {
        found = mid;
        // Names sharing a prefix lie next to each other in sorted order, so a hit is remembered
        // and the search goes on to the left for an earlier one.
        hi = mid - 1;
      } else if (prefix > name) {
        lo = mid + 1;
      } else if (mid > 0) {
        hi = mid - 1;
      } else {
        // Stops with mid at 0, so the miss returns ~0 = -1. Moving hi to -1 instead would make mid
        // -1, and ~mid would be 0, which reads as a hit on the first swatch.
        break;
      }
      mid = (lo + hi) >> 1;
    }
    // A miss encodes the last name sorting before the prefix, or 0 if there is none. For A, C, E
    // and prefix D, mid ends at 1 and the result is -2.
    if (found < 0) return ~mid;
    if (outSwatch) *outSwatch = list->GetNthSwatch(found);
    return found;
  }

  int32 ToEngineColorSpace(int32 colorSpace) override {
    for (const EngineCode& code : kEngineCodes)
      if (code.colorSpace == colorSpace) return code.family;
    return 2;
  }
  int32 FromEngineColorSpace(int32 engineCode) override {
    for (const EngineCode& code : kEngineCodes)
      if (code.family == engineCode) return code.colorSpace;
    return kCMYKColorSpace;
  }

  // Inks found in oldInks are judged by the swatch at the same position in newSwatches, the others
  // by their own process setting. Process and spot together give CMYK, no process ink gives
  // defaultSpace, and process alone picks from the collected spaces.
  int32 GetAlternateSpaceForInkReplacement(IRvUnknown* owner, const UIDList& inks, const UIDList& oldInks,
                                           const UIDList& newSwatches, int32 defaultSpace) override {
    IDataBase* db = owner ? ::GetDataBase(owner) : nullptr;
    Utils<IColorSystemUtils> colors;
    Utils<IInkUtils> inkUtils;
    int32 processCount = 0, spotCount = 0;
    Q7Vector<int32> spaces;
    auto addSpace = [&](int32 space) {
      if (std::find(spaces.begin(), spaces.end(), space) == spaces.end()) spaces.push_back(space);
    };
    for (int32 i = 0; i < inks.Length(); ++i) {
      const int32 j = oldInks.Location(inks.At(i));
      if (j >= 0) {
        UIDRef swatch(db, j < newSwatches.Length() ? newSwatches.At(j) : kInvalidUID);
        // Must be taken before swatch is reassigned: a swatch found through its ink counts as
        // process below, whatever its color model.
        const bool lookedUp = swatch.GetUID() == kInvalidUID;
        if (lookedUp && inkUtils) swatch = inkUtils->GetSwatchForInk(inks.GetRef(i), owner);
        int32 space = kNoColorSpace;
        if (colors) colors->GetColor(swatch, &space, nullptr, nullptr);
        InterfacePtr<IInkData> root = RootInkData(colors.get(), db, swatch.GetUID());
        const int32 model = root ? root->GetColorModel() : kNoColorModel;
        if (lookedUp || model == kProcessColorModel) {
          ++processCount;
          addSpace(space);
        } else if (model == kSpotColorModel) {
          ++spotCount;
        }
        continue;
      }
      InterfacePtr<IRvInkBossData> ink = Open<IRvInkBossData>(inks.GetRef(i));
      if (ink && ink->IsProcessInk()) {
        addSpace(kCMYKColorSpace);
        ++processCount;
      } else {
        ++spotCount;
      }
    }
    if (processCount > 0 && spotCount > 0) return kCMYKColorSpace;
    if (processCount == 0) return defaultSpace;
    int32 result = kCMYKColorSpace;
    // LAB wins over RGB, and RGB over CMYK, in whatever order they were collected: RGB then LAB
    // gives LAB, and so does LAB then RGB.
    for (int32 space : spaces) {
      if (space == kLABColorSpace) result = kLABColorSpace;
      if (space == kRGBColorSpace && result != kRGBColorSpace && result != kLABColorSpace) result = kRGBColorSpace;
    }
    return result;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(PrivateSwatchUtilsImpl, kPrivateSwatchUtilsImpl);
