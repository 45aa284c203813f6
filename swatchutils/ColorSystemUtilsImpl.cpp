// The color-system utilities: value names, the root of a swatch's base chain, tints,
// a swatch's color and the white test. Conversion and paints have files of their own.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/ColorSystemUtilsImpl.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/DBUtils.h"
#include "vellora/AttributeClasses.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"
#include "vellora/IRealAttrData.h"
#include "vellora/ISession.h"

using swatchutils::IsNoTint;
using swatchutils::Open;

namespace {

// Resolves a swatch to its color: the base chain gives the root that holds the values, the swatch
// itself gives the tint, and the two are combined to test for white. GetColor finds the root
// through QueryRootColorInterface, which relies on WalkBaseChain, and IsWhite feeds what GetColor
// returns into ApplyTint before comparing. Tints are percentages from 0 to 100. The methods keep
// no state between calls.
constexpr ImplementationID kColorSystemUtilsImpl{0x1610e};

// An absolute tolerance, because tinting multiplies and adds doubles and a white result can miss
// 0, 1 or 100 by rounding.
bool Near(double a, double b) { return std::fabs(a - b) < 1e-8; }

// A missing base interface and an unset base give the same answer, which callers read as "this
// swatch is its own root".
UID BaseUID(IRvUnknown* object) {
  InterfacePtr<IPersistUIDData> base(object, kBaseUIDDataIID);
  return base ? base->GetUID() : kInvalidUID;
}

// The last swatch of the chain that starts at the base; kInvalidUID when a swatch of the
// chain is no object or the chain comes back to a swatch it passed.
UID WalkBaseChain(IDataBase* db, UID start, UID base) {
  // The start counts as passed, so a chain that leads back to the asking swatch also ends as a
  // loop.
  std::unordered_set<UID> seen{start};
  UID root = kInvalidUID;
  for (UID at = base; at != kInvalidUID;) {
    if (!seen.insert(at).second) return kInvalidUID;
    if (!db->IsValidUID(at)) return kInvalidUID;
    // Recorded before the next base is read, so a swatch without a base becomes the result. With A
    // based on B and B on C, the walk passes B and returns C.
    root = at;
    InterfacePtr<IPersistUIDData> next = Open<IPersistUIDData>(db, at, kBaseUIDDataIID);
    at = next ? next->GetUID() : kInvalidUID;
  }
  return root;
}

}  // namespace

// Builds one "label=value" entry per value, taking the label from the same position in the
// letters. An unknown color space leaves the letters empty, so its entries start with "=".
RvString ColorSystemUtilsImpl::MakeValueColorName(const int32& colorSpace, const Q7Vector<RvReal>& values,
                                                  bool16 commaSeparated) {
  RvString letters;
  switch (colorSpace) {
    case kCMYKColorSpace:
      letters = RvString("CMYK", RvString::kTranslateDuringCall);
      break;
    case kRGBColorSpace:
      letters = RvString("RGB", RvString::kTranslateDuringCall);
      break;
    case kLABColorSpace:
      letters = RvString("LAB", RvString::kTranslateDuringCall);
      break;
    case kMixedInkColorSpace:
      // Mixed inks are labelled by position: three values give the letters "123" and the labels 1,
      // 2 and 3.
      for (size_t i = 1; i <= values.size(); ++i) letters.AppendNumber(static_cast<int64>(i));
      break;
    default:
      break;
  }
  const RvString separator(commaSeparated ? ", " : " ", RvString::kNoTranslate);
  RvString name;
  for (size_t i = 0; i < values.size(); ++i) {
    // A value past the end of the letters has an empty label.
    if (static_cast<int32>(i) < letters.CharCount()) name.AppendW(letters.GetWChar(static_cast<int32>(i)));
    name.Append("=");
    name.AppendNumber(values[i], 0, kTrue, kFalse);
    name.Append(separator);
  }
  // The loop puts a separator after the last value too. An empty list has none to take off.
  if (!values.empty()) name.Truncate(separator.CharCount());
  name.SetTranslatable(kFalse);
  return name;
}

// A swatch without a base is its own root; a broken or looping chain gives null. The caller owns
// the returned reference, as GetColor does by putting it into an InterfacePtr.
IRvUnknown* ColorSystemUtilsImpl::QueryRootColorInterface(IDataBase* db, const UID& swatch, const RvIID& iid) {
  if (!db || swatch == kInvalidUID) return nullptr;
  InterfacePtr<IPersistUIDData> base = Open<IPersistUIDData>(db, swatch, kBaseUIDDataIID);
  const UID first = base ? base->GetUID() : kInvalidUID;
  const UID root = first != kInvalidUID ? WalkBaseChain(db, swatch, first) : swatch;
  return root == kInvalidUID ? nullptr : db->Instantiate(root, iid);
}

// Reads the first base from the object in hand, then follows the rest of the chain through its
// database.
IRvUnknown* ColorSystemUtilsImpl::QueryRootColorInterfaceOf(IRvUnknown* swatch, const RvIID& iid) {
  IDataBase* db = swatch ? ::GetDataBase(swatch) : nullptr;
  if (!db) return nullptr;
  const UID self = ::GetUID(swatch);
  const UID first = BaseUID(swatch);
  const UID root = first != kInvalidUID ? WalkBaseChain(db, self, first) : self;
  return root == kInvalidUID ? nullptr : db->Instantiate(root, iid);
}

RvReal ColorSystemUtilsImpl::GetTint(const UIDRef& swatch) {
  InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(swatch);
  return overrides ? overrides->GetTint() : -1.0;
}

// Color overrides win over a plain tint attribute when an object carries both; -1 means it carries
// neither.
RvReal ColorSystemUtilsImpl::GetTintOf(IRvUnknown* object) {
  if (!object) return -1.0;
  if (InterfacePtr<IColorOverrides> overrides{object, kColorOverridesIID}) return overrides->GetTint();
  if (InterfacePtr<IRealAttrData> tint{object, kRealAttrDataIID}) return tint->GetValue();
  return -1.0;
}

// The session's current default paint; the database is not consulted.
RvReal ColorSystemUtilsImpl::GetDefaultTint(IDataBase*) {
  Utils<IPaintAttributeUtils> paint;
  if (!paint) return 100.0;
  InterfacePtr<IPaintState> defaults(static_cast<IPaintState*>(paint->QueryDefaultAttributes(nullptr, kPaintStateIID)));
  if (!defaults) return 100.0;
  // The active paint target picks which of the two tint attributes supplies the default.
  const ClassID tintClass = paint->GetActivePaintTarget(nullptr) ? kItemTintAttr1Boss : kItemTintAttr0Boss;
  InterfacePtr<IRealAttrData> tint(static_cast<IRealAttrData*>(defaults->QueryDefaultAttribute(tintClass, kRealAttrDataIID)));
  return tint ? tint->GetValue() : 100.0;
}

// Fades the values toward white by the share of tint taken away. In RGB white is 1, so 0.5 at 40
// percent becomes 0.4 * 0.5 + 0.6 = 0.8; in CMYK white is 0, so 0.5 becomes 0.2.
Q7Vector<RvReal> ColorSystemUtilsImpl::ApplyTint(int32 colorSpace, Q7Vector<RvReal> values, RvReal tintPercent) {
  if (IsNoTint(tintPercent)) return values;
  const double t = tintPercent / 100;
  // Full strength or more returns the values as they are, so a tint above 100 cannot push them
  // beyond the color itself.
  if (!(t < 0.99999999)) return values;
  // Below 0 the color is at no strength: a negative factor would push it past white.
  const double f = t < 0 ? 0.0 : t;
  for (RvReal& v : values) v = colorSpace == kRGBColorSpace ? f * v + (1 - f) : f * v;
  // Lightness fades to 100 while the other two values fade to 0: a lightness of 50 at 40 percent
  // becomes 20 + 60 = 80.
  if (colorSpace == kLABColorSpace && !values.empty()) values[0] += (1 - f) * 100;
  return values;
}

// Without a root the results are no color space, no values and a tint of -1. Null output pointers
// are skipped.
void ColorSystemUtilsImpl::GetColor(const UIDRef& swatch, int32* outColorSpace, Q7Vector<RvReal>* outValues,
                                    RvReal* outTint) {
  int32 space = kNoColorSpace;
  Q7Vector<RvReal> values;
  RvReal tint = -1.0;
  InterfacePtr<IColorData> root(
      static_cast<IColorData*>(QueryRootColorInterface(swatch.GetDataBase(), swatch.GetUID(), kColorDataIID)));
  // Under a mixed-ink root the swatch's own space and values are the color, and its tint is
  // reported as 100 whatever its overrides say.
  if (root && root->GetColorSpace() == kMixedInkColorSpace) {
    tint = 100.0;
    if (InterfacePtr<IColorData> own = Open<IColorData>(swatch)) {
      space = own->GetColorSpace();
      values = own->GetComponents();
    }
  } else if (root) {
    InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(swatch);
    // Only the asking swatch's tint counts; tints of swatches between it and the root are not
    // read.
    tint = overrides ? overrides->GetTint() : -1.0;
    if (IsNoTint(tint)) tint = 100.0;
    space = root->GetColorSpace();
    values = root->GetComponents();
  }
  if (outColorSpace) *outColorSpace = space;
  if (outValues) *outValues = std::move(values);
  if (outTint) *outTint = tint;
}

bool16 ColorSystemUtilsImpl::IsWhite(const UIDRef& swatch, RvReal tintPercent, bool16 byValues) {
  InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(swatch);
  if (!overrides) return kFalse;
  const int32 type = overrides->GetColorType();
  if (type == kMixedInkGroupColorType) return kFalse;
  // A tint below 0 is no strength at all.
  const double t0 = IsNoTint(tintPercent) ? 100.0 : std::max(tintPercent, 0.0);
  int32 space = kNoColorSpace;
  Q7Vector<RvReal> values;
  RvReal own = 100.0;
  GetColor(swatch, &space, &values, &own);
  if (type == kPaperColorType) return kTrue;
  // No color at the root (a broken or looping chain) is no white, at any tint.
  if (space == kNoColorSpace) return kFalse;
  // The asked tint scales the swatch's own: 50 percent of a 40 percent swatch is 20.
  const double c = t0 * std::max(own, 0.0) / 100;
  if (!byValues) {
    InterfacePtr<IInkData> ink = Open<IInkData>(swatch);
    const int32 model = ink ? ink->GetColorModel() : kProcessColorModel;
    // Unless the caller asks by values, an ink that is neither process nor mixed is white only at
    // zero strength, however pale its values. A swatch without ink data is treated as process.
    if (model != kProcessColorModel && model != kMixedInkColorModel) return std::fabs(c) < 1e-8 ? kTrue : kFalse;
  }
  const Q7Vector<RvReal> tinted = ApplyTint(space, values, c);
  auto all = [&](size_t count, double value) {
    if (tinted.size() < count) return false;
    for (size_t i = 0; i < count; ++i)
      if (!Near(tinted[i], value)) return false;
    return true;
  };
  // White differs by space: 100, 0, 0 in LAB, zero for each ink in mixed-ink and CMYK colors, and
  // 1 for three values otherwise.
  switch (space) {
    case kLABColorSpace:
      return tinted.size() >= 3 && Near(tinted[0], 100) && Near(tinted[1], 0) && Near(tinted[2], 0) ? kTrue : kFalse;
    case kMixedInkColorSpace:
      return all(tinted.size(), 0) ? kTrue : kFalse;
    case kCMYKColorSpace:
      return all(4, 0) ? kTrue : kFalse;
    default:
      // Too few values (a root without color data) are no white.
      return all(3, 1) ? kTrue : kFalse;
  }
}

QUIRE_IMPLEMENTATION(ColorSystemUtilsImpl, kColorSystemUtilsImpl);
