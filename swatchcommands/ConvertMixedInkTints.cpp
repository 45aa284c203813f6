// The conversion of mixed inks into tints: a mixed ink reduced to the one ink left once
// the deleted inks are replaced or dropped, its swatches' strengths of that ink through the
// converter, and the swatches made tints of the ink's swatch in their former places.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/PrivateConvertMixedInkCmd.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/INChannelUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/ISession.h"
#include "vellora/Rpx.h"

namespace {

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID || !db->IsValidUID(uid)) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

class BuilderRef {
 public:
  explicit BuilderRef(INChannelBuilder* builder = nullptr) : fBuilder(builder) {}
  ~BuilderRef() {
    if (fBuilder) fBuilder->Release();
  }
  BuilderRef(const BuilderRef&) = delete;
  BuilderRef& operator=(const BuilderRef&) = delete;
  INChannelBuilder* get() const { return fBuilder; }
  INChannelBuilder* release() { return std::exchange(fBuilder, nullptr); }

 private:
  INChannelBuilder* fBuilder;
};

// A swatch's cached space with a reference of the caller's, else one made for it.
ZebHandleHolder<RpxColorSpaceHandle> SpaceOf(IColorSystemUtils* colors, const UIDRef& swatch) {
  if (auto cache = Open<IPrivateColorSpaceCache>(swatch.GetDataBase(), swatch.GetUID(), kPrivateColorSpaceCacheIID))
    if (RpxColorSpaceHandle held = cache->GetColorSpace()) return ZebHandleHolder<RpxColorSpaceHandle>::Borrow(held);
  return ZebHandleHolder<RpxColorSpaceHandle>(colors->CreateColorSpaceForSwatch(swatch));
}

// What scripting reports a converted swatch as.
constexpr ScriptID kTintObjectType = MakeScriptID("tint");

bool Near(RvReal a, RvReal b) { return std::fabs(a - b) < 1e-8; }

}  // namespace

namespace mixedinks {

INChannelBuilder* BuildSingleInkConverter(const UIDRef& mixedInk, const UIDList& inks, const UIDPairList* replacements,
                                          UID* remainingInk, Q7Vector<RvReal>* factors,
                                          Q7Vector<int32>* channelPairs) {
  const auto* spaces = RpxInterface<RpxColorSpaceInterface>();
  const auto* lists = RpxInterface<RpxColorSpaceListInterface>();
  Utils<IColorSystemUtils> colors;
  Utils<INChannelUtils> channelUtils;
  IDataBase* db = mixedInk.GetDataBase();
  if (!spaces || !lists || !colors || !channelUtils || !db || !replacements || !factors || !channelPairs) return nullptr;

  ZebHandleHolder<RpxColorSpaceHandle> space = SpaceOf(colors.get(), mixedInk);
  if (!space) return nullptr;
  ZebHandleHolder<RpxColorSpaceListHandle> components;
  ZebHandleErrorPublic(spaces->GetNChannelCsList(space.Get(), components.Put()));
  int32 process = 0;
  ZebHandleErrorPublic(spaces->NumProcessComponents(space.Get(), &process));
  BuilderRef builder(channelUtils->NewNChannelBuilder(spaces->GetBaseFamily(space.Get()), process != 0 ? kTrue : kFalse,
                                                      0, 0, 0, 0, 0));
  if (!builder.get()) return nullptr;

  UIDList surviving(db);
  bool failed = false;
  int32 k = -1;
  for (int32 i = 0; i < inks.Length() && !failed; ++i) {
    const UID ink = inks[i];
    const int32 at = replacements->FindFirst(ink);
    if (at < 0) {
      if (!surviving.Contains(ink)) surviving.Append(ink);
      factors->push_back(-1.0);
      channelPairs->insert(channelPairs->end(), {++k, ~i});
      // A kept channel takes its component from the mixed ink's own list.
      if (!components || i >= lists->GetNumColorSpaces(components.Get()) ||
          builder.get()->AddColorSpace(lists->GetNthColorSpace(components.Get(), i)) != kZebNoErr)
        failed = true;
      continue;
    }
    const UID replacement = replacements->fSecond[static_cast<size_t>(at)];
    if (replacement == kInvalidUID) {
      factors->push_back(-1.0);
      channelPairs->insert(channelPairs->end(), {++k, i});
      continue;
    }
    int32 code = kNoColorSpace;
    Q7Vector<RvReal> values;
    RvReal tint = 100.0;
    colors->GetColor(UIDRef(db, replacement), &code, &values, &tint);
    InterfacePtr<IInkData> root(
        static_cast<IInkData*>(colors->QueryRootColorInterface(db, replacement, kInkDataIID)));
    if (!root || root->GetColorModel() != kSpotColorModel) {
      failed = true;
      break;
    }
    const UIDList rootInks = root->GetInkUIDs();
    const UIDRef rootRef(::GetDataBase(root.get()), ::GetUID(root.get()));
    ZebHandleHolder<RpxColorSpaceHandle> rootSpace = SpaceOf(colors.get(), rootRef);
    const UID rootInk = rootInks.IsEmpty() ? kInvalidUID : rootInks.First();
    if (!surviving.Contains(rootInk)) surviving.Append(rootInk);
    ++k;
    if (Near(tint, -1.0) || Near(tint, 100.0)) {
      factors->push_back(-1.0);
      channelPairs->insert(channelPairs->end(), {k, ~i});
    } else {
      factors->push_back(tint / 100.0);
      channelPairs->insert(channelPairs->end(), {k, i});
    }
    if (!rootSpace || builder.get()->AddColorSpace(rootSpace.Get()) != kZebNoErr) failed = true;
  }
  if (failed || surviving.Length() != 1) return nullptr;

  uint8 flag = 0;
  ZebHandleHolder<RpxColorSpaceHandle> built = ZebHandleHolder<RpxColorSpaceHandle>::Borrow(
      builder.get()->GetColorSpace(&flag, 0));
  if (!built) return nullptr;
  // The one component is the built space itself when the builder made a separation of it.
  ZebHandleHolder<RpxColorSpaceListHandle> builtList;
  ZebHandleErrorPublic(spaces->GetNChannelCsList(built.Get(), builtList.Put()));
  RpxColorSpaceHandle first = nullptr;
  if (builtList) {
    if (lists->GetNumColorSpaces(builtList.Get()) != 1) return nullptr;
    first = lists->GetNthColorSpace(builtList.Get(), 0);
  } else if (spaces->GetFamily(built.Get()) == kRpxFamilySeparation) {
    first = built.Get();
  }
  if (!first) return nullptr;
  const char* colorant = spaces->GetDeviceNColorant(first, 0);
  *remainingInk = surviving.First();
  auto inkData = Open<IRvInkBossData>(db, *remainingInk, kInkBossDataIID);
  if (!colorant || !inkData) return nullptr;
  const std::string name = RvString(inkData->GetInkName()).GetPlatformString(-1);
  if (name.size() != std::strlen(colorant) || std::memcmp(name.data(), colorant, name.size()) != 0) return nullptr;
  return builder.release();
}

bool ConvertedTint(INChannelBuilder* converter, const Q7Vector<RvReal>& values, const Q7Vector<RvReal>& factors,
                   const Q7Vector<int32>& channelPairs, RvReal* tint) {
  if (!converter || !tint) return false;
  const size_t count = channelPairs.size() / 2;
  std::vector<float> channels(count, -1.0f);
  for (size_t e = 0; e + 1 < channelPairs.size(); e += 2) {
    const int32 k = channelPairs[e], j = channelPairs[e + 1];
    if (k < 0 || static_cast<size_t>(k) >= count) return false;
    const size_t source = static_cast<size_t>(j < 0 ? ~j : j);
    if (source >= values.size()) return false;
    if (j < 0) {
      channels[static_cast<size_t>(k)] = static_cast<float>(values[source]);
      continue;
    }
    if (static_cast<size_t>(k) >= factors.size()) return false;
    const RvReal f = factors[static_cast<size_t>(k)];
    channels[static_cast<size_t>(k)] = f < -1e-8 || std::isnan(f) ? -1.0f : static_cast<float>(f * values[source]);
  }
  std::vector<float> kept;
  kept.reserve(count);
  for (float v : channels)
    if (v >= 0.0f) kept.push_back(v);
  std::vector<float> out;
  if (converter->ConvertValues(kept, out) != kZebNoErr || out.empty()) return false;
  const double rounded = std::floor(static_cast<double>(out[0]) * 100.0 + 0.5);
  // Outside int32 the cast would be undefined.
  if (!std::isfinite(rounded) || rounded < std::numeric_limits<int32>::min() ||
      rounded > std::numeric_limits<int32>::max())
    return false;
  *tint = static_cast<RvReal>(static_cast<int32>(rounded));
  return true;
}

}  // namespace mixedinks

UID PrivateConvertMixedInkCmd::SwatchOfInk(IDataBase* db, UID ink, ISwatchList* target, IInkUtils* inkUtils) {
  const int32 at = fInkSwatchCache.FindFirst(ink);
  if (at >= 0) return fInkSwatchCache.fSecond[static_cast<size_t>(at)];
  const UID swatch = inkUtils ? inkUtils->GetSwatchForInk(UIDRef(db, ink), target).GetUID() : kInvalidUID;
  fInkSwatchCache.Append(ink, swatch);
  return swatch;
}

ErrorCode PrivateConvertMixedInkCmd::ConvertMixedInk(const UIDRef& mixedInk, const UIDList& swatches,
                                                     ISwatchList* target, IInkUtils* inkUtils,
                                                     const UIDPairList* replacements) {
  auto inkData = Open<IInkData>(mixedInk.GetDataBase(), mixedInk.GetUID(), kInkDataIID);
  if (!inkData) return kFailure;
  UID remaining = kInvalidUID;
  Q7Vector<RvReal> factors;
  Q7Vector<int32> pairs;
  try {
    BuilderRef converter(mixedinks::BuildSingleInkConverter(mixedInk, inkData->GetInkUIDs(), replacements, &remaining,
                                                            &factors, &pairs));
    if (!converter.get()) return kFailure;
    const UID base = SwatchOfInk(mixedInk.GetDataBase(), remaining, target, inkUtils);
    // Without its ink's swatch the swatch would lose its color and get no base.
    if (base == kInvalidUID || !mixedInk.GetDataBase()->IsValidUID(base)) return kFailure;
    return ConvertMixedInksToTints(swatches, converter.get(), base, factors, pairs);
  } catch (const CZebError&) {
    return kFailure;
  }
}

ErrorCode PrivateConvertMixedInkCmd::ConvertMixedInkGroups(IDataBase* db, ISwatchList* target,
                                                           const UIDPairList* replacements) {
  Utils<IInkUtils> inkUtils;
  ErrorCode result = kSuccess;
  for (const auto& entry : fGroupMembers) {
    if (ConvertMixedInk(UIDRef(db, entry.fKey), *entry.fValue, target, inkUtils.get(), replacements) != kSuccess) {
      result = kFailure;
      continue;
    }
    if (result == kSuccess) ResortConvertedSwatches(target, *entry.fValue);
  }
  return result;
}

ErrorCode PrivateConvertMixedInkCmd::ConvertStandaloneMixedInks(IDataBase*, ISwatchList* target,
                                                                const UIDPairList* replacements) {
  Utils<IInkUtils> inkUtils;
  ErrorCode result = kSuccess;
  const int32 count = fStandaloneMixedInks.Length();
  for (int32 i = 0; i < count; ++i) {
    const UIDRef ref = fStandaloneMixedInks.GetRef(i);
    if (ConvertMixedInk(ref, UIDList(ref), target, inkUtils.get(), replacements) != kSuccess) result = kFailure;
  }
  if (result == kSuccess) ResortConvertedSwatches(target, fStandaloneMixedInks);
  return result;
}

ErrorCode PrivateConvertMixedInkCmd::ConvertMixedInksToTints(const UIDList& swatches, INChannelBuilder* converter,
                                                             const UID& baseSwatch, const Q7Vector<RvReal>& factors,
                                                             const Q7Vector<int32>& channelPairs) {
  IDataBase* db = swatches.GetDataBase();
  for (UID uid : swatches) {
    auto color = Open<IColorData>(db, uid, kColorDataIID);
    auto overrides = Open<IColorOverrides>(db, uid, kColorOverridesIID);
    auto cache = Open<IPrivateColorSpaceCache>(db, uid, kPrivateColorSpaceCacheIID);
    auto script = Open<IScript>(db, uid, kScriptIID);
    auto components = Open<IComponentSwatchListData>(db, uid, kComponentSwatchListDataIID);
    auto inkData = Open<IInkData>(db, uid, kInkDataIID);
    auto base = Open<IPersistUIDData>(db, uid, kBaseUIDDataIID);
    auto object = Open<IRenderingObject>(db, uid, kRenderingObjectIID);
    // A swatch without what a tint is made of stays as it is.
    if (!color || !overrides || !cache || !script || !inkData || !base || !object) continue;
    RvReal tint = 0.0;
    if (!mixedinks::ConvertedTint(converter, color->GetComponents(), factors, channelPairs, &tint)) return kFailure;
    fTintConversions.push_back({uid, std::make_unique<TintConversion>(TintConversion{tint, baseSwatch})});
    if (tint >= -1e-8 && tint < 99.99999999) overrides->SetTint(tint);
    color->SetColorData(kNoColorSpace, Q7Vector<RvReal>());
    cache->Invalidate();
    script->SetObjectType(kTintObjectType, ScriptInfo::RequestContext());
    if (components && components->GetComponentSwatches()) components->SetComponentSwatches(new PersistUIDList(db));
    inkData->SetColorModel(kNoColorModel);
    inkData->SetInkUIDs(PersistUIDList(db));
    base->SetUID(baseSwatch);
    object->SetSwatchName(RvString("", RvString::kNoTranslate));
  }
  return kSuccess;
}

void PrivateConvertMixedInkCmd::ResortConvertedSwatches(ISwatchList* target, const UIDList& swatches) {
  if (!target) return;
  Q7Vector<std::pair<int32, UID>> positions;
  for (UID uid : swatches) {
    const std::pair<int32, UID> entry{target->GetDisplayPosition(uid), uid};
    positions.insert(std::lower_bound(positions.begin(), positions.end(), entry,
                                      [](const auto& a, const auto& b) { return a.first < b.first; }),
                     entry);
  }
  target->RemoveSwatches(swatches);
  for (UID uid : swatches) target->AddSwatch(uid);
  for (const auto& [to, uid] : positions) {
    const int32 from = target->GetDisplayPosition(uid);
    // A swatch not displayed before or after has no place to go back to.
    if (to < 0 || from < 0 || to >= target->CountDisplayed()) continue;
    target->MoveSwatch(from, to);
  }
}
