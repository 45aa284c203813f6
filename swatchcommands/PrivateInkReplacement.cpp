// Ink replacement: a color rebuilt from its inks when some give way to other swatches or
// are removed, mixed-ink groups told to replace inks, and the spot inks of colors about
// to become process colors taken out of every mixed ink and group.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchcommands/PrivateSwatchCommands.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IColorManagementContext.h"
#include "vellora/IColorManagementUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/INChannelUtils.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/Rpx.h"

namespace {

// Replaces or removes inks in existing colors. The two UID lists passed around are parallel: entry
// k of the replacement swatches stands in for entry k of the replaced inks, and kInvalidUID there
// means removal. Rebuild works out a color's new model, space, inks and values without storing
// them, and ReplaceInksInColor then applies them through a change-color command. Groups are not
// rebuilt here; their inks and the pairs go to a group command. UpdateMixedInksAfterColorChange
// drives both paths over the swatch list, and has to run while the changing colors still report
// the spot model.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID || !db->IsValidUID(uid)) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

constexpr std::array<const char*, 4> kProcessColorants{"Cyan", "Magenta", "Yellow", "Black"};
constexpr std::array<const char*, 4> kProcessInkNames{"Process Cyan", "Process Magenta", "Process Yellow",
                                                      "Process Black"};

// A swatch's cached space with a reference of the caller's, else one made for it.
ZebHandleHolder<RpxColorSpaceHandle> SpaceOf(IColorSystemUtils* colors, const UIDRef& swatch) {
  if (auto cache = Open<IPrivateColorSpaceCache>(swatch.GetDataBase(), swatch.GetUID(), kPrivateColorSpaceCacheIID))
    if (RpxColorSpaceHandle held = cache->GetColorSpace()) return ZebHandleHolder<RpxColorSpaceHandle>::Borrow(held);
  // May come back null; both callers test the handle before using it.
  return ZebHandleHolder<RpxColorSpaceHandle>(colors->CreateColorSpaceForSwatch(swatch));
}

// These names are the key by which Rebuild later matches the channels of the combined space to
// inks. An ink that cannot be opened yields an empty name.
std::string ColorantOf(IInkUtils* inkUtils, IDataBase* db, UID ink) {
  auto data = Open<IRvInkBossData>(db, ink, kInkBossDataIID);
  return data ? inkUtils->GetColorantName(data.get()).GetPlatformString(-1) : std::string();
}

// The process ink of a plate: the list files the four at its head as they enter, but a
// removal or a stream read keeps whatever order it has, so a name decides.
UID ProcessInkOf(IDataBase* db, IInkList* inkList, int32 plate) {
  // The plate indexes a four-entry table, so it must be 0 to 3, in the order cyan, magenta,
  // yellow, black.
  const RvString name(kProcessInkNames[static_cast<size_t>(plate)], RvString::kNoTranslate);
  auto isPlate = [&](UID uid) {
    auto data = Open<IRvInkBossData>(db, uid, kInkBossDataIID);
    return data && data->IsProcessInk() && data->GetInkName() == name;
  };
  // The position is only a first guess. Both candidates pass through isPlate, so a spot ink that
  // merely bears the name is not taken for the plate.
  const UID at = inkList->GetNthInk(plate).GetUID();
  if (isPlate(at)) return at;
  const UID found = inkList->FindInkByName(name).GetUID();
  return isPlate(found) ? found : kInvalidUID;
}

// What the rebuilt color becomes.
struct Rebuilt {
  // Filled in only when Rebuild succeeds. A process result has an empty ink list and the values of
  // its space; a mixed-ink result has one value per ink, in the same order.
  int32 model = kProcessColorModel;
  int32 space = kCMYKColorSpace;
  UIDList inks;
  Q7Vector<RvReal> values;
};

// Rebuilds the color; false (the color to stay as it is) when its inks, components and
// component spaces do not match, or a result would be incomplete.
bool Rebuild(const UIDRef& color, const UIDList& replacedInks, const UIDList& replacementSwatches, Rebuilt& out) {
  // Works in three stages: check that inks, components and component spaces line up; feed the kept
  // inks and the replacements to an N-channel builder as spaces with matching values; then read
  // the combined space back channel by channel. The last stage finds inks by colorant name,
  // because the builder's channels need not match the order in which inks were listed.
  IDataBase* db = color.GetDataBase();
  Utils<IInkUtils> inkUtils;
  Utils<IColorSystemUtils> colors;
  Utils<IPrivateSwatchUtils> privateUtils;
  Utils<INChannelUtils> channelUtils;
  Utils<IColorManagementUtils> managementUtils;
  const auto* spaces = RpxInterface<RpxColorSpaceInterface>();
  const auto* lists = RpxInterface<RpxColorSpaceListInterface>();
  const auto* makers = RpxInterface<RpxNewColorSpaceInterface>();
  if (!inkUtils || !colors || !privateUtils || !channelUtils || !managementUtils || !spaces || !lists || !makers)
    return false;
  InterfacePtr<IInkList> inkList(inkUtils->QueryInkList(db));
  InterfacePtr<ISwatchList> swatchList(inkList, kSwatchListIID);
  auto inkData = Open<IInkData>(db, color.GetUID(), kInkDataIID);
  auto colorData = Open<IColorData>(db, color.GetUID(), kColorDataIID);
  InterfacePtr<IColorManagementContext> management(managementUtils->QueryColorManagementContext());
  if (!inkList || !swatchList || !inkData || !colorData || !management) return false;
  InterfacePtr<IRvUnknown> document(
      static_cast<IRvUnknown*>(db->Instantiate(db->GetRootUID(), RvIID{0xe02})));

  ZebHandleHolder<RpxColorSpaceHandle> current = SpaceOf(colors.get(), color);
  if (!current) return false;
  const UIDList inks = inkData->GetInkUIDs();
  const Q7Vector<RvReal> components = colorData->GetComponents();
  const int32 count = inks.Length();
  // Every ink takes its component and its component space, in order.
  if (static_cast<int32>(components.size()) != count) return false;
  ZebHandleHolder<RpxColorSpaceListHandle> currentList;
  ZebHandleErrorPublic(spaces->GetNChannelCsList(current.Get(), currentList.Put()));
  // The loop below indexes inks, components and spaces with the same i, so all three need the same
  // length.
  if (!currentList || lists->GetNumColorSpaces(currentList.Get()) != count) return false;

  const int32 currentCode = privateUtils->FromEngineColorSpace(spaces->GetBaseFamily(current.Get()));
  int32 targetCode = privateUtils->GetAlternateSpaceForInkReplacement(swatchList.get(), inks, replacedInks,
                                                                        replacementSwatches, currentCode);
  int32 targetFamily = privateUtils->ToEngineColorSpace(targetCode);
  int32 currentProcess = 0;
  ZebHandleErrorPublic(spaces->NumProcessComponents(current.Get(), &currentProcess));
  // A color that already has process components keeps working in CMYK, whatever alternate space
  // was proposed, so that replacements land on the same plates.
  if (currentProcess != 0) {
    targetCode = privateUtils->FromEngineColorSpace(kRpxFamilyCMYK);
    targetFamily = kRpxFamilyCMYK;
  }
  InterfacePtr<INChannelBuilder> builder(
      channelUtils->NewNChannelBuilder(targetFamily, currentProcess != 0 ? kTrue : kFalse, 0, 0, 0, 0, 0));
  if (!builder) return false;

  UIDList newInks(db);
  std::vector<std::string> names;
  std::vector<float> channels;
  // Appends to both lists together: record() finds a position in names and uses it as the index
  // into newInks.
  auto listInk = [&](UID ink, std::string name) {
    newInks.Append(ink);
    names.push_back(std::move(name));
  };
  for (int32 i = 0; i < count; ++i) {
    const RvReal v = components[static_cast<size_t>(i)];
    const int32 k = replacedInks.Location(inks[i]);
    // An ink that is not replaced passes through with its own space and its component unchanged.
    if (k < 0) {
      listInk(inks[i], ColorantOf(inkUtils.get(), db, inks[i]));
      channels.push_back(static_cast<float>(v));
      ZebHandleErrorPublic(builder->AddColorSpace(lists->GetNthColorSpace(currentList.Get(), i)));
      continue;
    }
    UID replacement = replacementSwatches[k];
    const bool removed = replacement == kInvalidUID;
    // A removed ink does not lose its color: its own swatch is looked up, and that color is folded
    // into the process channels below.
    if (removed) replacement = inkUtils->GetSwatchForInk(inks.GetRef(i), swatchList.get()).GetUID();
    int32 space = kNoColorSpace;
    Q7Vector<RvReal> values;
    RvReal tint = 100.0;
    colors->GetColor(UIDRef(db, replacement), &space, &values, &tint);
    InterfacePtr<IInkData> root(static_cast<IInkData*>(colors->QueryRootColorInterface(db, replacement, kInkDataIID)));
    const int32 model = root ? root->GetColorModel() : -1;
    // Only a real replacement may stay a spot channel. A removed spot ink resolves to its own spot
    // swatch, and taking this branch would put the ink straight back. The spot model also proves
    // that root is not null.
    if (model == kSpotColorModel && !removed) {
      const UIDList spotInks = root->GetInkUIDs();
      ZebHandleHolder<RpxColorSpaceHandle> spot = SpaceOf(colors.get(), ::GetUIDRef(root.get()));
      const UID spotInk = spotInks.IsEmpty() ? kInvalidUID : spotInks.First();
      // Two replaced inks may lead to the same spot ink. It is listed once, yet each of them still
      // adds its own space and value to the builder.
      if (newInks.Location(spotInk) < 0) {
        auto inkBoss = Open<IRvInkBossData>(db, spotInk, kInkBossDataIID);
        listInk(spotInk, inkBoss ? RvString(inkBoss->GetInkName()).GetPlatformString(-1) : std::string());
      }
      if (!spot) return false;
      // The component is a fraction and the tint a percentage: component 0.5 on a swatch with tint
      // 40 gives 0.2.
      channels.push_back(static_cast<float>(v * tint / 100.0));
      ZebHandleErrorPublic(builder->AddColorSpace(spot.Get()));
      continue;
    }
    if (!removed && model != kProcessColorModel) continue;  // mixed inks and registration drop out
    if (space == kNoColorSpace) return false;  // an ink with no color of its own cannot be folded in
    // Here the product stays a percentage: component 0.5 on a swatch with tint 40 applies a tint
    // of 20.
    Q7Vector<RvReal> tinted = colors->ApplyTint(space, values, v * tint);
    if (space != targetCode) tinted = colors->ConvertColor(document.get(), tinted, space, targetCode, nullptr, nullptr);
    ContextColorSpace process(management.get(), management->MakeDeviceColorSpace(targetCode, root.get(), 0, 0, 4));
    if (!process.Get()) return false;
    if (targetCode == kCMYKColorSpace) {
      for (size_t j = 0; j < tinted.size() && j < kProcessColorants.size(); ++j) {
        // Plates without color add no channel. A result of 0, 0.5, 1, 0 adds only magenta and
        // yellow, so cyan and black do not become inks of the mixed ink.
        if (!(tinted[j] > 1e-8)) continue;
        ZebHandleHolder<RpxColorSpaceHandle> plate;
        ZebHandleErrorPublic(makers->NewSeparation3ColorSpace(process.Get(), static_cast<int32>(j), 0, plate.Put()));
        channels.push_back(static_cast<float>(tinted[j]));
        ZebHandleErrorPublic(builder->AddColorSpace(plate.Get()));
        const UID processInk = ProcessInkOf(db, inkList.get(), static_cast<int32>(j));
        if (processInk != kInvalidUID) {
          // Several replaced inks can reach the same plate; its ink is listed only the first time.
          if (newInks.Location(processInk) < 0) listInk(processInk, ColorantOf(inkUtils.get(), db, processInk));
        } else if (std::find(names.begin(), names.end(), kProcessColorants[j]) == names.end()) {
          // A list without the plate's ink: a process result needs no ink, a mixed one is refused.
          listInk(kInvalidUID, kProcessColorants[j]);
        }
      }
    } else {
      // Outside CMYK the process color enters as one space with several values, not as one space
      // per plate.
      ZebHandleErrorPublic(builder->AddColorSpace(process.Get()));
      if (targetCode == kLABColorSpace) {
        std::array<float, 3> lab{}, mixed{};
        for (size_t j = 0; j < 3 && j < tinted.size(); ++j) lab[j] = static_cast<float>(tinted[j]);
        // Lab values are rescaled to channel values before mixing; ChannelValuesToLab reverses
        // this when the result is read back.
        channelUtils->LabToChannelValues(lab.data(), mixed.data());
        channels.insert(channels.end(), mixed.begin(), mixed.end());
      } else {
        for (RvReal t : tinted) channels.push_back(static_cast<float>(t));
      }
    }
  }

  uint8 flag = 0;
  RpxColorSpaceHandle combined = builder->GetColorSpace(&flag, 0);
  if (!combined) return false;
  std::vector<float> converted;
  // The values must stand in the order in which their spaces were added, which is why each branch
  // above extends channels alongside its AddColorSpace call.
  ZebHandleErrorPublic(builder->ConvertValues(channels, converted));
  ZebHandleHolder<RpxColorSpaceListHandle> combinedList;
  ZebHandleErrorPublic(spaces->GetNChannelCsList(combined, combinedList.Put()));
  // Without a list of channels the values cannot be read back: the color stays.
  if (!combinedList) return false;
  // A channel the conversion did not deliver reads as 0.0 rather than past the end of the vector.
  auto convertedAt = [&](size_t j) { return j < converted.size() ? static_cast<RvReal>(converted[j]) : 0.0; };
  // Starts as four zeros so that plates missing from the combined space stay empty.
  Q7Vector<RvReal> process(4, 0.0);
  bool wholeProcess = false;
  UIDList resultInks(db);
  Q7Vector<RvReal> resultValues;
  bool unmatched = false;
  const int32 parts = lists->GetNumColorSpaces(combinedList.Get());
  // A channel without an ink is only noted here, not refused at once, because a process result
  // stores no inks and can ignore it.
  auto record = [&](const char* name, size_t j) {
    const std::string wanted = name ? name : "";
    size_t p = 0;
    while (p < names.size() && names[p] != wanted) ++p;
    const UID ink = p < names.size() ? newInks[static_cast<int32>(p)] : kInvalidUID;
    if (ink == kInvalidUID) unmatched = true;
    resultInks.Append(ink);
    resultValues.push_back(convertedAt(j));
  };
  for (int32 j = 0; j < parts; ++j) {
    RpxColorSpaceHandle part = lists->GetNthColorSpace(combinedList.Get(), j);
    const char* name = spaces->GetDeviceNColorant(part, 0);
    const int32 family = spaces->GetFamily(part);
    int32 spots = 0;
    ZebHandleErrorPublic(spaces->NumSpotComponents(part, &spots));
    // A process plate is stored twice, in its CMYK slot and as an ink with its value, since only
    // after the loop is it known whether the color ends up process or mixed.
    if (spots == 0 && family == kRpxFamilySeparation) {
      for (size_t c = 0; c < kProcessColorants.size(); ++c)
        if (name && std::strcmp(name, kProcessColorants[c]) == 0) {
          process[c] = convertedAt(static_cast<size_t>(j));
          break;
        }
      record(name, static_cast<size_t>(j));
    } else if (spots == 0) {
      process.clear();
      if (family == kRpxFamilyLab) {
        std::array<float, 3> in{}, lab{};
        for (size_t c = 0; c < 3; ++c) in[c] = static_cast<float>(convertedAt(c));
        channelUtils->ChannelValuesToLab(in.data(), lab.data());
        process.assign(lab.begin(), lab.end());
      } else {
        const int32 n = std::max(spaces->NumColorComponents(part), 0);
        for (int32 c = 0; c < n; ++c) process.push_back(convertedAt(static_cast<size_t>(c)));
      }
      wholeProcess = true;
    } else if (family == kRpxFamilySeparation) {
      record(name, static_cast<size_t>(j));
    }
  }
  int32 combinedProcess = 0;
  ZebHandleErrorPublic(spaces->NumProcessComponents(combined, &combinedProcess));
  // With only magenta 0.5 and yellow 1, both parts are process components and the result is the
  // process color 0, 0.5, 1, 0 without inks. Add a spot ink and there are three parts but two
  // process components, so the result is a mixed ink of three inks.
  if (wholeProcess || combinedProcess == parts) {
    out.model = kProcessColorModel;
    out.space = targetCode;
    out.inks = UIDList(db);
    out.values = process;
    return true;
  }
  // A channel that names none of the inks, or a plate the list has no ink for, would store
  // kInvalidUID as an ink.
  if (unmatched) return false;
  out.model = kMixedInkColorModel;
  out.space = kMixedInkColorSpace;
  out.inks = resultInks;
  out.values = resultValues;
  return true;
}

// The swatch list of the database: the object that answers its ink list.
InterfacePtr<ISwatchList> SwatchListOf(IDataBase* db) {
  Utils<IInkUtils> inkUtils;
  InterfacePtr<IInkList> inkList(inkUtils ? inkUtils->QueryInkList(db) : nullptr);
  return InterfacePtr<ISwatchList>(inkList, kSwatchListIID);
}

}  // namespace

ErrorCode PrivateSwatchCommands::ReplaceInksInColor(const UIDRef& color, const UIDList& replacedInks,
                                                    const UIDList& replacementSwatches) {
  IDataBase* db = color.GetDataBase();
  // Unequal lists are refused because Rebuild uses an index found in the first to read the second.
  if (!db || !db->IsValidUID(color.GetUID()) || replacedInks.Length() != replacementSwatches.Length()) return kFailure;
  Rebuilt rebuilt;
  try {
    // Nothing has been written to the color yet, so a refusal or an engine error raised as
    // CZebError leaves it as it was.
    if (!Rebuild(color, replacedInks, replacementSwatches, rebuilt)) return kFailure;
  } catch (const CZebError&) {
    return kFailure;
  }
  InterfacePtr<ISwatchList> list = SwatchListOf(db);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
  if (!cmd || !list) return kFailure;
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(list.get());
  InterfacePtr<IInkData> inks(cmd, kInkDataIID);
  // The command carries the complete new state: model and inks in one interface, space and values
  // in the other. The color itself changes only when the command is processed.
  inks->SetColorModel(rebuilt.model);
  inks->SetInkUIDs(rebuilt.inks);
  InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(rebuilt.space, rebuilt.values);
  cmd->SetItemList(UIDList(color));
  return CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode PrivateSwatchCommands::ReplaceInksInMixedInkGroup(const UIDRef& group, const UIDList& replacedInks,
                                                            const UIDList& replacementSwatches) {
  IDataBase* db = group.GetDataBase();
  if (!db || !db->IsValidUID(group.GetUID()) || replacedInks.Length() != replacementSwatches.Length()) return kFailure;
  InterfacePtr<ISwatchList> list = SwatchListOf(db);
  auto inkData = Open<IInkData>(db, group.GetUID(), kInkDataIID);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeMixedInkGroupCmdBoss));
  if (!cmd || !inkData) return kFailure;
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(list.get());
  InterfacePtr<IMixedInkGroupOptionCmdData> options(cmd, kMixedInkGroupOptionCmdDataIID);
  // The group's present inks go along with the replacement pairs; working out the new ink set is
  // left to the command.
  options->SetInks(inkData->GetInkUIDs());
  options->SetInkReplacement(replacedInks, replacementSwatches);
  cmd->SetItemList(UIDList(group));
  return CmdUtils::ProcessCommand(cmd.get());
}

namespace {

bool UsesAny(IDataBase* db, UID swatch, const UIDList& inks) {
  // A swatch that cannot be opened or has no ink data counts as using none of the inks, so the
  // callers leave it alone and report success.
  auto data = Open<IInkData>(db, swatch, kInkDataIID);
  if (!data) return false;
  for (UID ink : data->GetInkUIDs())
    if (inks.Contains(ink)) return true;
  return false;
}

}  // namespace

ErrorCode PrivateSwatchCommands::ReplaceInksOfDependentColors(const UIDRef& mixedInk, const UIDList& inks) {
  if (!UsesAny(mixedInk.GetDataBase(), mixedInk.GetUID(), inks)) return kSuccess;
  UIDList removed(inks.GetDataBase());
  // One kInvalidUID per ink: it marks the ink as removed and keeps the two lists equally long,
  // which ReplaceInksInColor insists on.
  for (int32 i = 0; i < inks.Length(); ++i) removed.Append(kInvalidUID);
  return ReplaceInksInColor(mixedInk, inks, removed);
}

ErrorCode PrivateSwatchCommands::ReplaceInksOfDependentGroups(const UIDRef& group, const UIDList& inks) {
  if (!UsesAny(group.GetDataBase(), group.GetUID(), inks)) return kSuccess;
  UIDList removed(inks.GetDataBase());
  // Same padding as for single colors; the length check in ReplaceInksInMixedInkGroup would refuse
  // a shorter list.
  for (int32 i = 0; i < inks.Length(); ++i) removed.Append(kInvalidUID);
  return ReplaceInksInMixedInkGroup(group, inks, removed);
}

ErrorCode PrivateSwatchCommands::UpdateMixedInksAfterColorChange(ISwatchList* list, const UIDList& colors,
                                                                 const int32* newColorModel) {
  IDataBase* db = colors.GetDataBase();
  // Without a list, a database or a new model there is nothing to update, which counts as success.
  if (!list || !db || !newColorModel) return kSuccess;
  UIDList spotInks(db);
  for (UID uid : colors) {
    auto data = Open<IInkData>(db, uid, kInkDataIID);
    // Only colors that are still spot colors contribute an ink. Once a color has been switched to
    // process it is skipped here, and mixed inks would keep its ink.
    if (!data || data->GetColorModel() != kSpotColorModel) continue;
    const UIDList inks = data->GetInkUIDs();
    spotInks.Append(inks.IsEmpty() ? kInvalidUID : inks.First());
  }
  // Spot inks are taken out only when the colors turn into process colors; a change to another
  // model leaves the mixed inks alone.
  if (*newColorModel != kProcessColorModel || spotInks.IsEmpty()) return kSuccess;
  Utils<IColorSystemUtils> colorUtils;
  if (!colorUtils) return kFailure;
  // Every swatch, the hidden ones too: a hidden mixed ink must not keep an ink that goes.
  UIDList mixedInks(db), groups(db);
  // This pass only collects. The commands that change colors run afterwards, so the list is not
  // altered while it is being walked by index.
  for (int32 i = 0; i < list->CountSwatches(); ++i) {
    const UID uid = list->GetNthSwatch(i).GetUID();
    if (uid == kInvalidUID || !db->IsValidUID(uid) || db->GetClass(uid) != kColorBoss) continue;
    auto overrides = Open<IColorOverrides>(db, uid, kColorOverridesIID);
    auto base = Open<IPersistUIDData>(db, uid, kBaseUIDDataIID);
    if (!overrides || !base || !Open<IInkData>(db, uid, kInkDataIID)) continue;
    // Tested before the color model, because a group made by the new-group command also carries
    // the mixed-ink model and could otherwise be handled as a single color.
    if (overrides->GetColorType() == kMixedInkGroupColorType) {
      groups.Append(uid);
      continue;
    }
    InterfacePtr<IInkData> root(static_cast<IInkData*>(colorUtils->QueryRootColorInterface(db, uid, kInkDataIID)));
    // The root's model also matches swatches that are based on a mixed ink. Requiring an empty
    // base leaves those out, along with the children of a group, which store the group's UID
    // there.
    if (root && root->GetColorModel() == kMixedInkColorModel && base->GetUID() == kInvalidUID) mixedInks.Append(uid);
  }
  // Single mixed inks go first, then groups. The first failure stops both loops and is returned;
  // changes already processed are not undone here.
  ErrorCode result = kSuccess;
  for (int32 i = 0; i < mixedInks.Length() && result == kSuccess; ++i)
    result = ReplaceInksOfDependentColors(mixedInks.GetRef(i), spotInks);
  for (int32 i = 0; i < groups.Length() && result == kSuccess; ++i)
    result = ReplaceInksOfDependentGroups(groups.GetRef(i), spotInks);
  return result;
}
