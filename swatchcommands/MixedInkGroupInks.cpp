// The ink-list step of the change-mixed-ink-group command: what the group becomes before
// anything is written, either position by position from a second ink list or by
// replacing inks with colors through a combined color space of the graphics library.
#include <cmath>
#include <string>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "swatchcommands/ChangeMixedInkGroupCmd.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "vellora/IColorManagementContext.h"
#include "vellora/IColorManagementUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/ISession.h"
#include "vellora/Rpx.h"
#include "vellora/ZebContainerInterface.h"

namespace {

// Works out the group's new inks, component swatches and values and leaves them in the command's
// members, where the child regeneration picks them up. PrepareMixedInkGroupInkChange records the
// old state and then takes one of two routes: ChangeMixedInkGroupInks edits the ink list by
// position, while RemapMixedInkTints builds a tint transform and reads the new inks off its output
// channels. Both set the dissolve flag when the result is no longer a mixed-ink group, and both
// report through the added and removed lists. On kFailure those lists and the members may be
// partly filled.
constexpr RvReal kTolerance = 1e-8;
// The index is the plate number, cyan 0 to black 3, and the position maps of four entries use the
// same order.
const char* const kProcessInkNames[4] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};
// The same plates under the names that the color space's colorants are compared with.
const char* const kProcessColorants[4] = {"Cyan", "Magenta", "Yellow", "Black"};

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// Whether the UID names a live ink of the database.
bool IsInkOf(IDataBase* db, UID uid) {
  // The UID is checked before it is instantiated, and having ink data is what makes it an ink.
  return db && uid != kInvalidUID && db->IsValidUID(uid) && Open<IRvInkBossData>(db, uid, kInkBossDataIID);
}

// Goes by name alone, "Process Yellow" giving 2; an ink with another name gives -1 even if it is a
// process ink.
int32 PlateOf(const RvString& inkName) {
  for (int32 p = 0; p < 4; ++p)
    if (inkName == kProcessInkNames[p]) return p;
  return -1;
}

// UTF-8 bytes, so that ink names can be compared with the library's char strings.
std::string BytesOf(const RvString& name) { return name.GetPlatformString(RvString::kUTF8Encoding); }

// The cached space of a color (borrowed), else one made for it.
ZebHandleHolder<RpxColorSpaceHandle> SpaceOfSwatch(IDataBase* db, UID swatch, IColorSystemUtils* colors) {
  if (auto cache = Open<IPrivateColorSpaceCache>(db, swatch, kPrivateColorSpaceCacheIID))
    if (RpxColorSpaceHandle cached = cache->GetColorSpace())
      return ZebHandleHolder<RpxColorSpaceHandle>::Borrow(cached);
  return ZebHandleHolder<RpxColorSpaceHandle>(colors ? colors->CreateColorSpaceForSwatch(UIDRef(db, swatch)) : nullptr);
}

}  // namespace

// Needs fOptions to be set. The old state is recorded before a route is chosen, because the routes
// and the children's tints are worked out from it.
ErrorCode ChangeMixedInkGroupCmd::PrepareMixedInkGroupInkChange(ISwatchList* list, const UIDRef& item,
                                                                 UIDList* addedInks, UIDList* removedInks) {
  IDataBase* db = item.GetDataBase();
  const UIDList* secondList = fOptions->GetSecondList();
  const UIDList* newList = fOptions->GetNewInks();
  const UIDList* oldList = fOptions->GetOldInks();
  auto components = Open<IComponentSwatchListData>(db, item.GetUID(), kComponentSwatchListDataIID);
  auto inkData = Open<IInkData>(db, item.GetUID(), kInkDataIID);
  auto color = Open<IColorData>(db, item.GetUID(), kColorDataIID);
  if (!components || !inkData || !color) return kFailure;
  // A group without component swatches counts as a failure only when no ink change is asked for;
  // otherwise the chosen route's result is returned.
  ErrorCode provisional = kSuccess;
  if (const UIDList* held = components->GetComponentSwatches()) {
    oldComponentSwatches = PersistUIDList(*held);
  } else {
    oldComponentSwatches = PersistUIDList();
    provisional = kFailure;
  }
  oldComponentSwatches.SetDataBase(db);
  oldInks = PersistUIDList(inkData->GetInkUIDs());
  oldInks.SetDataBase(db);
  oldGroupValues = color->GetComponents();

  if (secondList) return ChangeMixedInkGroupInks(list, item, *secondList, addedInks, removedInks);
  auto keep = [&] {
    newInks = oldInks;
    newComponentSwatches = oldComponentSwatches;
    newGroupValues = oldGroupValues;
  };
  if (!newList && !oldList) {
    keep();
    return provisional;
  }
  // One list without the other gives no pairs to replace, so the group is left as it was and the
  // call fails.
  if (!newList || !oldList) {
    keep();
    return kFailure;
  }
  if (newList->Length() != oldList->Length()) return kFailure;
  return RemapMixedInkTints(list, item, *oldList, *newList, addedInks, removedInks);
}

// Old inks A, B, C with a second list A, D keep A, replace B with D and drop C, which lies past
// the list's end. Entries beyond the old ink count are not looked at.
ErrorCode ChangeMixedInkGroupCmd::ChangeMixedInkGroupInks(ISwatchList*, const UIDRef& item, const UIDList& secondList,
                                                           UIDList* addedInks, UIDList* removedInks) {
  IDataBase* db = item.GetDataBase();
  colorSpaceCachesStale = kTrue;
  // Each working entry keeps the old position its tint comes from.
  struct Entry {
    UID ink;
    int32 source;
  };
  std::vector<Entry> working;
  working.reserve(static_cast<size_t>(oldInks.Length()));
  for (int32 i = 0; i < oldInks.Length(); ++i) working.push_back({oldInks[i], i});
  // Back to front, so that an erase leaves the positions still to visit in step with the second
  // list.
  for (int32 i = static_cast<int32>(working.size()) - 1; i >= 0; --i) {
    const UID r = i < secondList.Length() ? secondList[i] : kInvalidUID;
    Entry& entry = working[static_cast<size_t>(i)];
    if (r == entry.ink) continue;
    if (r != kInvalidUID) {
      // A replacement is an ink of the group's own database, and alive.
      if (secondList.GetDataBase() != db || !IsInkOf(db, r)) return kFailure;
      addedInks->Append(r);
      removedInks->Append(entry.ink);
      entry.ink = r;
      continue;
    }
    auto data = Open<IRvInkBossData>(db, entry.ink, kInkBossDataIID);
    // A dropped process ink is not reported as removed, whereas a replaced ink is reported
    // whatever its kind.
    if (!data || !data->IsProcessInk()) removedInks->Append(entry.ink);
    working.erase(working.begin() + i);
  }

  // The first map holds positions in the new list, the second in the old one. When the spot of
  // spot, black, cyan is dropped, black has position 0 and source 1, cyan position 1 and source 2.
  processInkPositions.assign(4, -1);
  processInkSourcePositions.assign(4, -1);
  PersistUIDList components(db);
  int32 spots = 0, process = 0;
  Utils<IInkUtils> inkUtils;
  for (size_t k = 0; k < working.size(); ++k) {
    auto data = Open<IRvInkBossData>(db, working[k].ink, kInkBossDataIID);
    if (!data) return kFailure;
    if (!data->IsProcessInk()) {
      ++spots;
      // Only spot inks contribute a component swatch; process inks are in the ink list alone.
      const UIDRef swatch = inkUtils ? inkUtils->GetSwatchForInk(UIDRef(db, working[k].ink), nullptr) : UIDRef::gNull;
      components.Append(swatch.GetUID());
      continue;
    }
    ++process;
    if (const int32 plate = PlateOf(data->GetInkName()); plate >= 0) {
      processInkPositions[static_cast<size_t>(plate)] = static_cast<int32>(k);
      processInkSourcePositions[static_cast<size_t>(plate)] = working[k].source;
    }
  }
  ErrorCode result = kSuccess;
  newInks = PersistUIDList(db);
  newComponentSwatches = PersistUIDList(db);
  // A group needs two spots, or one spot with a process ink. Process inks alone dissolve it into
  // plain colors, and a lone spot or an empty list is a failure.
  if (spots >= 2 || (spots >= 1 && process >= 1)) {
    newComponentSwatches = components;
    for (const Entry& entry : working) newInks.Append(entry.ink);
  } else if (process >= 1) {
    groupDissolves = kTrue;
  } else {
    result = kFailure;
  }
  newGroupValues.assign(static_cast<size_t>(newInks.Length()), 0.0);
  return result;
}

// Feeds the transform one color space per kept ink, spot or plate and notes for each input which
// child tint drives it. The inputs must be added in the same order and number as the components of
// the spaces, since the children's values are placed by input index.
ErrorCode ChangeMixedInkGroupCmd::RemapMixedInkTints(ISwatchList* list, const UIDRef& item, const UIDList& oldList,
                                                      const UIDList& newList, UIDList* addedInks,
                                                      UIDList* removedInks) {
  IDataBase* db = item.GetDataBase();
  // The replacements come from the caller: each is a live color of the group's database.
  if (!newList.IsEmpty() && newList.GetDataBase() != db) return kFailure;
  // kInvalidUID is allowed here and means that the ink is dropped.
  for (const UID& r : newList)
    if (r != kInvalidUID && (!db->IsValidUID(r) || !Open<IColorData>(db, r, kColorDataIID))) return kFailure;

  const auto* spaces = RpxInterface<RpxColorSpaceInterface>();
  const auto* spaceLists = RpxInterface<RpxColorSpaceListInterface>();
  const auto* makers = RpxInterface<RpxNewColorSpaceInterface>();
  Utils<IInkUtils> inkUtils;
  Utils<IColorSystemUtils> colors;
  Utils<IPrivateSwatchUtils> privateUtils;
  Utils<INChannelUtils> channelUtils;
  Utils<IColorManagementUtils> managementUtils;
  InterfacePtr<IInkList> inkList(list, kInkListIID);
  InterfacePtr<IDocument> document(Open<IDocument>(db, db->GetRootUID(), kDocumentIID));
  InterfacePtr<IColorManagementContext> management(
      managementUtils ? managementUtils->QueryColorManagementContext() : nullptr);
  colorSpaceCachesStale = kTrue;
  auto groupInkData = Open<IInkData>(db, item.GetUID(), kInkDataIID);
  if (!spaces || !spaceLists || !makers || !inkUtils || !colors || !privateUtils || !channelUtils || !inkList ||
      !management || !groupInkData)
    return kFailure;

  ZebHandleHolder<RpxColorSpaceHandle> groupSpace = SpaceOfSwatch(db, item.GetUID(), colors.get());
  if (!groupSpace) return kFailure;
  const UIDList groupInks = groupInkData->GetInkUIDs();
  const int32 defaultCode = privateUtils->FromEngineColorSpace(spaces->GetBaseFamily(groupSpace.Get()));
  int32 alternateCode = privateUtils->GetAlternateSpaceForInkReplacement(list, groupInks, oldList, newList, defaultCode);
  int32 alternateFamily = privateUtils->ToEngineColorSpace(alternateCode);
  ZebHandleHolder<RpxColorSpaceListHandle> groupChannels;
  ZebHandleErrorPublic(spaces->GetNChannelCsList(groupSpace.Get(), groupChannels.Put()));
  int32 processComponents = 0;
  ZebHandleErrorPublic(spaces->NumProcessComponents(groupSpace.Get(), &processComponents));
  const bool16 hasProcess = processComponents > 0 ? kTrue : kFalse;
  // A group that already has process components forces CMYK, whatever space was suggested for the
  // replacement.
  if (hasProcess) {
    alternateCode = privateUtils->FromEngineColorSpace(kRpxFamilyCMYK);
    alternateFamily = kRpxFamilyCMYK;
  }
  // Held by the command, not by this method, because the children are converted through it later.
  tintTransform.Reset(channelUtils->NewTintTransform(alternateFamily, hasProcess, 0, 0, 0, 0, 0));
  if (!tintTransform) return kFailure;
  TintTransform* transform = tintTransform.Get();

  // These three run parallel, one entry per distinct ink; at the end an output channel finds its
  // ink and swatch through the colorant name.
  PersistUIDList workInks(db);
  std::vector<std::string> workNames;
  std::vector<UID> workSwatches;
  int32 input = -1;
  // A source of i means that the tint at old position i is multiplied by the factor. A source of
  // ~i means that it is copied as it is, and the factor -1.0 is then not read: ~2 is -3, and the
  // child pass recovers -1 - (-3) = 2.
  auto addInput = [&](RvReal factor, int32 source) {
    ++input;
    transformFactors.push_back(factor);
    transformInputMap.push_back(input);
    transformInputMap.push_back(source);
  };
  auto colorantOf = [&](UID ink) {
    auto data = Open<IRvInkBossData>(db, ink, kInkBossDataIID);
    return data ? BytesOf(inkUtils->GetColorantName(data.get())) : std::string();
  };

  bool ok = true;
  for (int32 i = 0; i < groupInks.Length() && ok; ++i) {
    const UID ink = groupInks[i];
    const int32 j = oldList.Location(ink);
    // An ink that is not being replaced keeps its own channel of the group's space, taken at the
    // same position, and its tint unscaled.
    if (j < 0) {
      RpxColorSpaceHandle channel = groupChannels ? spaceLists->GetNthColorSpace(groupChannels.Get(), i) : nullptr;
      if (!channel) {
        ok = false;
        break;
      }
      workInks.Append(ink);
      workNames.push_back(colorantOf(ink));
      workSwatches.push_back(inkUtils->GetSwatchForInk(UIDRef(db, ink), inkList.get()).GetUID());
      addInput(-1.0, ~i);
      ZebHandleErrorPublic(transform->AddColorSpace(channel));
      continue;
    }
    removedInks->Append(ink);
    UID r = newList[j];
    const bool dropped = r == kInvalidUID;
    // A dropped ink lends the color of its own swatch, so its tints are carried over into the
    // alternate space instead of vanishing.
    if (dropped) r = inkUtils->GetSwatchForInk(UIDRef(db, ink), list).GetUID();
    int32 s = kNoColorSpace;
    Q7Vector<RvReal> v;
    RvReal t = 100.0;
    colors->GetColor(UIDRef(db, r), &s, &v, &t);
    InterfacePtr<IInkData> root(static_cast<IInkData*>(colors->QueryRootColorInterface(db, r, kInkDataIID)));
    const UIDRef rootRef = root ? ::GetUIDRef(root.get()) : UIDRef::gNull;
    const int32 model = root ? root->GetColorModel() : -1;
    // A spot replacement stays a separation of its own. The root color is asked because the
    // replacement can be a tint of the spot.
    if (model == kSpotColorModel && !dropped) {
      const UIDList rootInks = root->GetInkUIDs();
      const UID spotInk = rootInks.IsEmpty() ? kInvalidUID : rootInks.First();
      ZebHandleHolder<RpxColorSpaceHandle> separation = SpaceOfSwatch(db, rootRef.GetUID(), colors.get());
      if (!separation || spotInk == kInvalidUID) {
        ok = false;
        break;
      }
      // Two old inks may go to the same spot: it is listed once, but each gets its own input
      // below.
      if (!workInks.Contains(spotInk)) {
        addedInks->Append(spotInk);
        workInks.Append(spotInk);
        auto spotData = Open<IRvInkBossData>(db, spotInk, kInkBossDataIID);
        workNames.push_back(spotData ? BytesOf(spotData->GetInkName()) : std::string());
        workSwatches.push_back(rootRef.GetUID());
      }
      // Both 100 and -1 count as untinted. Otherwise the replacement's tint scales the child's: a
      // 40 percent tint gives factor 0.4, so a child tint of 0.5 becomes 0.2.
      const bool full = std::fabs(t - 100) <= kTolerance || std::fabs(t + 1) <= kTolerance;
      if (full) addInput(-1.0, ~i);
      else addInput(t / 100, i);
      ZebHandleErrorPublic(transform->AddColorSpace(separation.Get()));
      continue;
    }
    // Registration and mixed inks have no colorant a group can take.
    if (!dropped && model != kProcessColorModel) {
      ok = false;
      break;
    }
    // The tint is worked into the components before the conversion, so the factors below already
    // include it.
    Q7Vector<RvReal> w = colors->ApplyTint(s, v, t);
    if (alternateCode != s) w = colors->ConvertColor(document.get(), w, s, alternateCode, nullptr, nullptr);
    ContextColorSpace device(management.get(), management->MakeColorSpace(alternateCode, root.get(), nullptr, nullptr, 4));
    if (!device.Get()) {
      ok = false;
      break;
    }
    if (alternateCode == kCMYKColorSpace) {
      for (int32 c = 0; c < static_cast<int32>(w.size()) && c < 4; ++c) {
        // Plates without ink get no input: 0, 0.6, 1, 0 adds only magenta with 0.6 and yellow with
        // 1, both driven by tint i. A color with all four at zero adds nothing.
        if (!(w[static_cast<size_t>(c)] > kTolerance)) continue;
        addInput(w[static_cast<size_t>(c)], i);
        ZebHandleHolder<RpxColorSpaceHandle> plate;
        ZebHandleErrorPublic(makers->NewSeparation3ColorSpace(device.Get(), c, 0, plate.Put()));
        ZebHandleErrorPublic(transform->AddColorSpace(plate.Get()));
        // The ink at the plate's own index is tried first; if it is not a process ink, the list is
        // searched by name.
        UID p = inkList->GetNthInk(c).GetUID();
        if (auto data = Open<IRvInkBossData>(db, p, kInkBossDataIID); !data || !data->IsProcessInk())
          p = inkList->FindInkByName(RvString(kProcessInkNames[c], RvString::kNoTranslate)).GetUID();
        // A list without the process ink cannot take the color's plate.
        if (p == kInvalidUID) {
          ok = false;
          break;
        }
        // Several colors can share a plate, so its ink is listed once. It has no component swatch
        // and is not reported as added.
        if (!workInks.Contains(p)) {
          workInks.Append(p);
          workNames.push_back(colorantOf(p));
          workSwatches.push_back(kInvalidUID);
        }
      }
    } else {
      // Outside CMYK the color stays whole: one device space, with an input for each component,
      // all driven by the same tint.
      ZebHandleErrorPublic(transform->AddColorSpace(device.Get()));
      for (size_t c = 0; c < w.size(); ++c) addInput(w[c], i);
    }
  }

  RpxColorSpaceHandle built = transform->BuildColorSpace(false, nullptr);
  ZebHandleHolder<RpxColorSpaceListHandle> outputs;
  if (ok && built) ZebHandleErrorPublic(spaces->GetNChannelCsList(built, outputs.Put()));
  if (!ok || !outputs) return kFailure;
  // A plate that stays at -1 is absent from the output, and the children read it as 0.
  cmykOutputMap.assign(4, -1);
  newInkCount = spaceLists->GetNumColorSpaces(outputs.Get());
  PersistUIDList swatchesOut(db), inksOut(db);
  int32 offset = 0;
  for (int32 k = 0; k < newInkCount; ++k) {
    RpxColorSpaceHandle space = spaceLists->GetNthColorSpace(outputs.Get(), k);
    const char* colorant = spaces->GetDeviceNColorant(space, 0);
    int32 x = -1;
    // Matched by name, so the built channels need not come in the order in which the spaces were
    // added.
    for (size_t n = 0; colorant && n < workNames.size() && x < 0; ++n)
      if (workNames[n] == colorant) x = static_cast<int32>(n);
    const int32 family = spaces->GetFamily(space);
    int32 spot = 0;
    ZebHandleErrorPublic(spaces->NumSpotComponents(space, &spot));
    if (spot > 0) {
      swatchesOut.Append(x >= 0 ? workSwatches[static_cast<size_t>(x)] : kInvalidUID);
    } else if (family == kRpxFamilySeparation) {
      for (int32 p = 0; colorant && p < 4; ++p)
        if (cmykOutputMap.size() == 4 && std::string(colorant) == kProcessColorants[p])
          cmykOutputMap[static_cast<size_t>(p)] = offset;
    } else {
      // A channel that is not a separation cannot be held as an ink, so the children become plain
      // colors of the alternate space.
      groupDissolves = kTrue;
      cmykOutputMap.clear();
      targetColorSpace = alternateCode;
      componentsPerColorant = spaces->NumColorComponents(space);
      inksOut.Clear();
    }
    if (family == kRpxFamilySeparation) {
      // The ink and its output offset are appended together, so that the children's tints line up
      // with the new inks.
      inksOut.Append(x >= 0 ? workInks[x] : kInvalidUID);
      newInkOutputMap.push_back(offset);
    }
    // The offset counts output values, not channels: a separation advances it by 1, a
    // three-component space by 3.
    offset += std::max<int32>(1, spaces->NumColorComponents(space));
  }
  int32 builtProcess = 0;
  ZebHandleErrorPublic(spaces->NumProcessComponents(built, &builtProcess));
  // When all output channels are process components no spot is left, and the children become CMYK
  // colors read through the plate map.
  if (builtProcess == newInkCount) {
    targetColorSpace = kCMYKColorSpace;
    componentsPerColorant = 4;
    groupDissolves = kTrue;
    inksOut.Clear();
  }
  newComponentSwatches = swatchesOut;
  newInks = inksOut;
  // One zero per new ink, which leaves the list empty when the group dissolves.
  newGroupValues.assign(static_cast<size_t>(newInks.Length()), 0.0);
  return kSuccess;
}
