// The last stages of a full color change: the inks the change needs (stage 3), the
// swatches written from what stage 1 recorded (stage 4), and the rollback that writes the
// recorded state back when the command fails after them.
#include "swatchcommands/ChangeColorCmd.h"

#include <algorithm>

#include "color/ColorIDs.h"
#include "color/IColorCmdDataFlags.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/SwatchRenames.h"
#include "rendering/IPrivateColorSpaceCache.h"
#include "scrap/IPersistUIDData.h"
#include "scripting/ScriptCodes.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/ICommand.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "documents/IDocument.h"
#include "vellora/IInkUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IValueNameCmdData.h"
#include "vellora/ErrorUtils.h"
#include "vellora/InterfacePtr.h"

namespace {

// A null database or kInvalidUID gives an empty pointer, so callers need one null test. Several
// interfaces of one type can sit on a swatch: the plain call reads its color data, and passing
// kAltColorDataIID reads the alternate color.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

// Opens an interface on the command itself, where the caller put the requested values. The result
// can be empty, so the stages pair each read with a fallback.
template <class T>
InterfacePtr<T> OfCommand(const IRvUnknown* cmd, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(cmd, iid);
}

UID FirstOf(const UIDList& list) { return list.IsEmpty() ? kInvalidUID : list.First(); }

// The model a change gives an item: the requested one when the command sets one, else the
// item's own; an unset request keeps the item's.
int32 NewModelOf(int32 oldModel, bool setsModel, int32 requested) {
  // With an item on kSpotColorModel, a command that sets no model gives kSpotColorModel, and so
  // does one that sets kNoColorModel; one that sets kProcessColorModel gives kProcessColorModel.
  const int32 model = setsModel ? requested : oldModel;
  return model == kNoColorModel ? oldModel : model;
}

// Whether components can stand for a color of the space: a device space names its
// count, and an ink's display color is read from exactly that many.
bool ComponentsFitSpace(int32 space, size_t count) {
  // Three values in CMYK fail and four pass. Spaces other than RGB, LAB and CMYK are not judged
  // here and pass with whatever count they have.
  switch (space) {
    case kRGBColorSpace:
    case kLABColorSpace:
      return count == 3;
    case kCMYKColorSpace:
      return count == 4;
    default:
      return true;
  }
}

// RGB values pass through unconverted. Without the color system utility the result is an empty
// vector, not a default color.
Q7Vector<RvReal> DisplayRGBOf(IDocument* document, int32 space, const Q7Vector<RvReal>& values) {
  if (space == kRGBColorSpace) return values;
  Utils<IColorSystemUtils> colors;
  return colors ? colors->ConvertColor(document, values, space, kRGBColorSpace, nullptr, nullptr) : Q7Vector<RvReal>{};
}

RvReal NeutralDensityOf(IDocument* document, IInkList* inkList, int32 space, const Q7Vector<RvReal>& values) {
  Utils<IPrivateSwatchUtils> utils;
  return utils ? utils->GetNeutralDensity(document, inkList, space, values) : RvReal(-1.0);
}

// Reaches the document through the root UID of its database. The caller wraps the raw pointer in
// an InterfacePtr, which then holds the reference.
IDocument* QueryDocumentOf(IDataBase* db) {
  return db ? static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)) : nullptr;
}

}  // namespace

// ---- stage 3 ----

ErrorCode ChangeColorCmd::UpdateInksForFullChange(IDataBase* db, const UIDList& items) {
  // Each item is sorted by its old and new color model, and the pair decides what ink work it
  // needs. The inks are changed or added here, but the swatches are not written: the outcome is
  // left in newListIndices, newInkLists and newComponentLists for ApplyFullChange. The records of
  // stage 1 must already hold an entry for each item.
  auto flags = OfCommand<IColorCmdDataFlags>(this, kColorCmdDataFlagsIID);
  auto inkData = OfCommand<IInkData>(this, kInkDataIID);
  auto baseData = OfCommand<IPersistUIDData>(this, kBaseUIDDataIID);
  auto keepAliasData = OfCommand<IBooleanCmdData>(this, kBooleanCmdDataIID);
  auto target = OfCommand<ITargetUIDData>(this, kTargetUIDDataIID);
  const bool setsModel = flags && flags->TestFlags(kColorCmdFlagColorModel);
  const bool setsBase = flags && flags->TestFlags(kColorCmdFlagBaseUID);
  const int32 requestedModel = inkData ? inkData->GetColorModel() : kNoColorModel;
  const UIDList requestedInks = inkData ? inkData->GetInkUIDs() : UIDList(db);
  const UID requestedBase = baseData ? baseData->GetUID() : kInvalidUID;
  const bool keepAlias = keepAliasData && keepAliasData->Get();
  InterfacePtr<IInkList> inkList;
  if (target && target->GetDataBase())
    inkList = Open<IInkList>(target->GetDataBase(), target->GetUID(), kInkListIID);
  InterfacePtr<IDocument> document(QueryDocumentOf(db));
  if (items.IsEmpty()) return kSuccess;

  Utils<IInkUtils> inkUtils;
  // The ink helpers return no error code, so the loop watches the global one. An error already set
  // on entry means no item is processed and that code is returned.
  ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
  for (int32 i = 0; i < items.Length() && code == kSuccess; ++i) {
    const UID uid = items[i];
    int32 oldModel = oldColorModels[i];
    const int32 newModel = NewModelOf(oldModel, setsModel, requestedModel);
    // An item recorded without a model is read again before the transition is picked. If it still
    // answers kNoColorModel, no branch below matches, no ink is touched and the item gets index
    // -1.
    if (oldModel == kNoColorModel && newModel != kNoColorModel) {
      auto own = Open<IInkData>(db, uid);
      if (own) oldModel = own->GetColorModel();
    }
    const UIDList previousInks = oldInkLists->GetList(i);
    const UID previousInk = FirstOf(previousInks);
    const RvString& name = nameChanges[i] ? newSwatchNames[i] : oldSwatchNames[i];
    const int32 space = newColorSpaces[i];
    const Q7Vector<RvReal>& values = newColorValues[i];

    bool recordsLists = false;
    UIDList newInks(db);
    UIDList newComponents(db);
    const bool fromNonSpot = oldModel == kProcessColorModel || oldModel == kMixedInkColorModel;
    // Two cases build an ink from the item's values: a spot color that stays spot but gets new
    // values or a new name, and a process or mixed-ink color that becomes spot. The component
    // count is tested before an ink command runs, so a bad count stops the change without touching
    // this item's ink.
    const bool spotInkFromValues = (oldModel == kSpotColorModel && newModel == kSpotColorModel &&
                                    (takesNewValues[i] || nameChanges[i])) ||
                                   (fromNonSpot && newModel == kSpotColorModel);
    if (spotInkFromValues && !ComponentsFitSpace(space, values.size())) {
      // An ink's display color and density are read from these values.
      ErrorUtils::RvSetGlobalErrorCode(kColorChangeNotAllowedError);
    } else if (oldModel == kSpotColorModel && newModel == kSpotColorModel) {
      // The existing ink is changed in place, so the swatch keeps its ink list and no new lists
      // are recorded.
      if (takesNewValues[i] || nameChanges[i])
        ChangeSpotInk(db, document.get(), inkList.get(), previousInk, name, space, values, keepAlias, kInvalidUID);
    } else if ((oldModel == kSpotColorModel || fromNonSpot) && newModel == kMixedInkColorModel) {
      if (!requestedInks.IsEmpty()) {
        recordsLists = true;
        // Process inks are used as they are, while each other ink is added by name and the swatch
        // found for it becomes a component. For a process ink P and a spot ink S, the ink list
        // becomes P and the added ink, and the component list holds one swatch.
        for (UID ink : requestedInks) {
          auto source = Open<IRvInkBossData>(db, ink);
          if (source && source->IsProcessInk()) {
            newInks.Append(ink);
            continue;
          }
          const UID added = AddSpotInk(document.get(), inkList.get(), source.get(), RvString(), space, values);
          newInks.Append(added);
          const UIDRef swatch = inkUtils ? inkUtils->GetSwatchForInk(UIDRef(db, added), nullptr) : UIDRef::gNull;
          newComponents.Append(swatch.GetUID());
        }
      } else {
        // An item without a base that is given one records two empty lists, so stage 4 clears the
        // item's own inks and components. In other cases without requested inks its lists stay as
        // they are.
        recordsLists = oldBaseUIDs[i] == kInvalidUID && requestedBase != kInvalidUID && setsBase;
      }
    } else if (fromNonSpot && newModel == kSpotColorModel) {
      recordsLists = true;
      const UID added = AddSpotInk(document.get(), inkList.get(), nullptr, name, space, values);
      if (added != kInvalidUID) newInks.Append(added);
    } else if (oldModel == kSpotColorModel && newModel == kProcessColorModel) {
      // The empty lists recorded here take the ink off the swatch in stage 4. Inks aliased to it
      // are released first, so that they no longer point at an ink this swatch gives up.
      recordsLists = true;
      ClearInkAliases(inkList.get(), previousInk);
    } else if (oldModel == kMixedInkColorModel && newModel == kProcessColorModel) {
      recordsLists = true;
    }

    // One entry is pushed per processed item, even when it failed, to keep the vector in step with
    // the items. If only the second of three items records lists, the entries are -1, 0, -1. Both
    // tables are appended together, so one index serves both.
    newListIndices.push_back(-1);
    if (recordsLists) {
      newInkLists->Append(newInks);
      newListIndices.back() = static_cast<int16>(newInkLists->GetCount() - 1);
      newComponentLists->Append(newComponents);
    }
    code = ErrorUtils::RvGetGlobalErrorCode();
  }
  return code;
}

// Runs an add-ink command and returns the first UID in its item list, or kInvalidUID if the
// command could not be created or left the list empty. With a source only the ink name is taken
// from it, and name, colorSpace and values are ignored; without one they supply the name, display
// color and density.
UID ChangeColorCmd::AddSpotInk(IDocument* document, IInkList* inkList, IRvInkBossData* source, RvString name,
                               int32 colorSpace, Q7Vector<RvReal> values) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddInkCmdBoss));
  if (!cmd) return kInvalidUID;
  if (InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID); target) target->Set(inkList);
  InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
  if (data) {
    data->SetProcessInk(kFalse);
    if (source) {
      data->SetInkName(source->GetInkName());
    } else {
      data->SetInkName(name);
      data->SetDisplayRGB(DisplayRGBOf(document, colorSpace, values));
      data->SetNeutralDensity(NeutralDensityOf(document, inkList, colorSpace, values));
    }
  }
  // The returned code is dropped here. UpdateInksForFullChange reads the global error code at the
  // end of each item and stops there.
  CmdUtils::ProcessCommand(cmd.get());
  return FirstOf(cmd->GetItemListReference());
}

void ChangeColorCmd::ClearInkAliases(IInkList* inkList, const UID& ink) {
  if (!inkList) return;
  const int32 count = inkList->CountInks();
  Utils<IInkUtils> inkUtils;
  ErrorCode last = kSuccess;
  // Walks the whole ink list, because an ink knows its alias target but the target is not asked
  // which inks point at it. The walk ends at the first command that fails.
  for (int32 i = 0; i < count && last == kSuccess; ++i) {
    const UIDRef ref = inkList->GetNthInk(i);
    if (inkUtils && inkUtils->TestInk(inkList, ref)) continue;
    auto data = Open<IRvInkBossData>(ref.GetDataBase(), ref.GetUID());
    if (!data || data->GetAliasInkUID() != ink) continue;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeInkCmdBoss));
    if (!cmd) return;
    if (InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID); target) target->Set(inkList);
    if (InterfacePtr<IRvInkBossData> change(cmd, kInkBossDataIID); change) {
      // The command carries a full set of ink data, so the ink's present data is copied first and
      // then the alias alone is cleared. In the other order the copy would bring the old alias
      // back.
      change->CopyInkData(data.get());
      change->SetAliasInkUID(kInvalidUID);
    }
    cmd->SetItemList(UIDList(ref));
    last = CmdUtils::ProcessCommand(cmd.get());
  }
}

// ---- stage 4 ----

ErrorCode ChangeColorCmd::ApplyChange(ISwatchList* list, const UIDList& items) { return ApplyFullChange(list, items); }

// Writes the records of stages 1 to 3 to the swatches, matching them by index, so items must be
// the same list in the same order. A swatch whose visibility changes is taken out of the list
// before it is written and put back afterwards. The loop ends after the first item that sets an
// error, leaving later items unwritten.
ErrorCode ChangeColorCmd::ApplyFullChange(ISwatchList* list, const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  Utils<IColorSystemUtils> colors;
  auto baseData = OfCommand<IPersistUIDData>(this, kBaseUIDDataIID);
  auto valueNames = OfCommand<IValueNameCmdData>(this, kValueNameCmdDataIID);
  auto render = OfCommand<IRenderingObject>(this, kRenderingObjectIID);
  auto flags = OfCommand<IColorCmdDataFlags>(this, kColorCmdDataFlagsIID);
  auto inkData = OfCommand<IInkData>(this, kInkDataIID);
  const int32 commandModel = inkData ? inkData->GetColorModel() : kNoColorModel;
  auto sets = [&](int32 bit) { return flags && flags->TestFlags(bit); };

  const int32 n = items.Length();
  nameChangedSwatches.reserve(static_cast<size_t>(n));
  if (n == 0) return kSuccess;

  // Decided before the loop, while the swatches still have their old names and places.
  const bool refileAtOnce = RefileRenamesAtOnce(list, items);
  std::vector<swatchrenames::Renamed> renamedAtOnce;
  ErrorCode result = kSuccess;
  for (int32 i = 0; i < n && result == kSuccess; ++i) {
    const UID uid = items[i];
    auto color = Open<IColorData>(db, uid);
    auto alt = Open<IColorData>(db, uid, kAltColorDataIID);
    auto object = Open<IRenderingObject>(db, uid);
    auto ink = Open<IInkData>(db, uid);
    auto overrides = Open<IColorOverrides>(db, uid);
    auto base = Open<IPersistUIDData>(db, uid, kBaseUIDDataIID);
    // Stage 1 read these of every item; one without them is not a color swatch.
    if (!color || !alt || !object || !ink || !overrides || !base || !render) continue;

    const bool newVisible = render->GetVisibility();
    // True when the visibility differs from the recorded one: hidden to shown or shown to hidden,
    // but not shown to shown.
    const bool removed = list && (oldVisibilities[i] ? !newVisible : newVisible);
    if (removed) list->RemoveSwatch(uid);

    if (sets(kColorCmdFlagCanEdit)) object->SetCanEdit(render->GetCanEdit());
    if (sets(kColorCmdFlagCanDelete)) object->SetCanDelete(render->GetCanDelete());
    if (sets(kColorCmdFlagVisibility)) object->SetVisibility(render->GetVisibility());
    if (sets(kColorCmdFlagSpecialEditInfo)) object->SetSpecialEditInfo(render->GetSpecialEditInfo());
    if (sets(kColorCmdFlagCreatorID)) object->SetCreatorID(render->GetCreatorID());

    // The space tested is the one the swatch had before SetColorData below. The base must be
    // written before the root color is looked up, because the root model and hasBase are then read
    // for the new base.
    if (color->GetColorSpace() == kMixedInkColorSpace && sets(kColorCmdFlagBaseUID) && baseData)
      base->SetUID(baseData->GetUID());

    InterfacePtr<IInkData> root(colors ? static_cast<IInkData*>(colors->QueryRootColorInterfaceOf(color.get(), kInkDataIID))
                                       : nullptr);
    const int32 rootModel = root ? root->GetColorModel() : ink->GetColorModel();
    const int32 m = commandModel == kNoColorModel ? rootModel : commandModel;
    const bool hasBase = base->GetUID() != kInvalidUID;
    // A requested model that differs from the root's is written to the swatch, and so is an equal
    // one if the swatch has no base. A mixed ink with a base whose model equals its group's gets
    // kNoColorModel instead of a copy.
    if (sets(kColorCmdFlagColorModel) && m != rootModel) {
      ink->SetColorModel(m);
    } else if (sets(kColorCmdFlagColorModel) && !hasBase) {
      ink->SetColorModel(m);
    } else if (m == rootModel && m == kMixedInkColorModel && hasBase) {
      // A derived mixed ink answers its group's model.
      ink->SetColorModel(kNoColorModel);
    }

    // An index of -1 means stage 3 recorded nothing for this item, so its inks and components stay
    // untouched. An index of 0 or more picks the same entry in both tables.
    const int16 k = newListIndices[i];
    if (k >= 0) {
      ink->SetInkUIDs(newInkLists->GetList(k));
      if (auto components = Open<IComponentSwatchListData>(db, uid); components)
        components->SetComponentSwatches(new UIDList(newComponentLists->GetList(k)));
    }

    color->SetColorData(newColorSpaces[i], newColorValues[i]);
    alt->SetColorSpace(newAltColorSpaces[i]);
    alt->SetComponents(newAltColorValues[i]);

    bool nameSet = false;
    // A recorded rename wins over a name made from the values.
    if (nameChanges[i]) {
      object->SetSwatchName(newSwatchNames[i]);
      nameSet = true;
      // The type is tested after the name is written. On an error the rest of this item still
      // runs, so the swatch is back in the list and is noted in nameChangedSwatches for the
      // rollback.
      const int32 type = overrides->GetColorType();
      if (type != kNormalColorType && type != kMixedInkGroupColorType) result = kColorChangeNotAllowedError;
    } else if (valueNames && valueNames->GetNameWithValue() && object->GetVisibility()) {
      object->SetSwatchName(MakeValueName(list, uid, newColorSpaces[i], newColorValues[i], kTrue));
      nameSet = true;
    } else if (valueNames && ink->GetColorModel() == kProcessColorModel && valueNames->GetUpdateValueNames() &&
               takesNewValues[i] && object->GetVisibility()) {
      // A swatch named after its old value follows its color.
      const RvString old = MakeValueName(list, uid, oldColorSpaces[i], oldColorValues[i], kFalse);
      // Contains is used rather than equality, so a value name that was numbered to make it unique
      // is still recognized. That is also why the old name is built without asking for uniqueness.
      if (RvString(object->GetSwatchName()).Contains(old)) {
        object->SetSwatchName(MakeValueName(list, uid, newColorSpaces[i], newColorValues[i], kTrue));
        nameSet = true;
      }
    }

    // The cache is dropped after the new color data is in place, and the script type is set after
    // the model and base, since it is worked out from the root color's model.
    if (colorSpaceStale[i]) InvalidateColorSpaceCache(db, uid);
    if (mixedInkModelChanges[i]) UpdateSwatchScriptType(db, uid);
    // Added once the new name and visibility are set. This has to come before the refiling, which
    // does nothing for a swatch that is not in the list.
    if (removed) list->AddSwatch(uid);
    if (nameSet) {
      // RollBackFullChange refiles just the swatches noted here, so each one that got a name must
      // be entered, whichever way it is refiled now.
      nameChangedSwatches.push_back(uid);
      // The entry points into newSwatchNames, so that vector must not change size before
      // RefileAtOnce has run.
      if (refileAtOnce)
        renamedAtOnce.push_back({uid, &newSwatchNames[i]});  // only a rename names it on this path
      else
        RefileSwatchAndTints(db, list, uid);
    }
  }
  // Runs after an error too, so that the swatches already renamed are not left in their old sorted
  // places.
  if (refileAtOnce) swatchrenames::RefileAtOnce(list, renamedAtOnce);
  return result;
}

// Re-filing each renamed swatch walks the list; when the change only renames (no value
// names, no visibility or base changes) and the list says the end is the same, the renamed
// swatches are re-filed together after the loop.
bool ChangeColorCmd::RefileRenamesAtOnce(ISwatchList* list, const UIDList& items) {
  // Batching needs at least two actual renames: five items with one new name still take the
  // one-by-one path. Value names rule it out because they are made inside the loop and cannot be
  // given to CanRefileAtOnce beforehand.
  const int32 n = items.Length();
  if (!list || n < 2) return false;
  auto valueNames = OfCommand<IValueNameCmdData>(this, kValueNameCmdDataIID);
  auto render = OfCommand<IRenderingObject>(this, kRenderingObjectIID);
  auto flags = OfCommand<IColorCmdDataFlags>(this, kColorCmdDataFlagsIID);
  if (!render || (valueNames && (valueNames->GetNameWithValue() || valueNames->GetUpdateValueNames()))) return false;
  if (flags && flags->TestFlags(kColorCmdFlagBaseUID)) return false;
  const bool newVisible = render->GetVisibility();
  std::vector<std::pair<UID, RvString>> renames;
  for (int32 i = 0; i < n; ++i) {
    // A swatch shown or hidden by the change leaves the list and comes back in the loop.
    if (static_cast<bool>(oldVisibilities[i]) != newVisible) return false;
    if (nameChanges[i]) renames.emplace_back(items[i], newSwatchNames[i]);
  }
  return renames.size() > 1 && swatchrenames::CanRefileAtOnce(list, renames);
}

void ChangeColorCmd::InvalidateColorSpaceCache(IDataBase* db, const UID& swatch) {
  if (auto cache = Open<IPrivateColorSpaceCache>(db, swatch, kPrivateColorSpaceCacheIID); cache) cache->Invalidate();
}

void ChangeColorCmd::UpdateSwatchScriptType(IDataBase* db, const UID& swatch) {
  auto script = Open<IScript>(db, swatch, kScriptIID);
  if (!script) return;
  Utils<IColorSystemUtils> colors;
  InterfacePtr<IInkData> root(colors ? static_cast<IInkData*>(colors->QueryRootColorInterfaceOf(script.get(), kInkDataIID))
                                     : nullptr);
  const ScriptInfo::RequestContext context{};
  // The root's model is asked, not the swatch's own, because a derived mixed ink holds
  // kNoColorModel itself. Without a root the swatch is typed as a plain color.
  const bool mixed = root && root->GetColorModel() == kMixedInkColorModel;
  script->SetObjectType(mixed ? ScriptCodes::kMixedInkSwatch : ScriptCodes::kColor, context);
}

void ChangeColorCmd::RefileSwatchAndTints(IDataBase* db, ISwatchList* list, const UID& swatch) {
  // Sorted places depend on names, so a renamed swatch is taken out and added again together with
  // its dependents. Display positions are noted first and restored last. A null list or a swatch
  // not in it is left alone.
  if (!list || list->IndexOf(swatch) < 0) return;
  struct Place {
    int32 position;
    UID uid;
  };
  std::vector<Place> places;
  UIDList tints(db);
  const int32 position = list->GetDisplayPosition(swatch);
  // A swatch with no display position is still removed and added again, but its dependents are not
  // gathered and nothing is moved.
  if (position >= 0) {
    places.push_back({position, swatch});
    Utils<ISwatchUtils> utils;
    if (utils && MayHaveTints(db, list, swatch)) tints = utils->GetDependentSwatches(db, swatch);
    for (UID tint : tints) places.push_back({list->GetDisplayPosition(tint), tint});
  }
  // The swatch and its dependents are all out before one goes back, and the swatch goes back ahead
  // of them.
  list->RemoveSwatch(swatch);
  for (UID tint : tints) list->RemoveSwatch(tint);
  list->AddSwatch(swatch);
  for (UID tint : tints) list->AddSwatch(tint);
  for (const Place& place : places) {
    // The present position is read anew for each entry because earlier moves shift the others. Say
    // a swatch was at 3 and its tint at 7: if they come back at 10 and 11, the swatch is moved to
    // 3 first, then the tint from wherever it now stands to 7.
    const int32 now = list->GetDisplayPosition(place.uid);
    if (place.position >= 0 && now >= 0) list->MoveSwatch(now, place.position);
  }
}

// Only a change that joins or leaves a mixed-ink group makes or ends a base relation
// while the command runs, and a group has no tints to refile: the walk stays true.
bool ChangeColorCmd::MayHaveTints(IDataBase* db, ISwatchList* list, const UID& swatch) {
  // The first call collects the base UIDs of the derived named swatches, and later calls only look
  // them up. If tint T rests on B, the set holds B, so the answer is true for B and false for T.
  // The list must not be null; RefileSwatchAndTints has tested it.
  if (!tintedBases) {
    tintedBases.emplace();
    Utils<ISwatchUtils> utils;
    for (int32 i = 0; utils && i < list->CountNamedSwatches(); ++i) {
      const UID uid = list->GetNthNamedSwatch(i).GetUID();
      if (!utils->IsDerivedSwatch(UIDRef(db, uid))) continue;
      auto base = Open<IPersistUIDData>(db, uid, kBaseUIDDataIID);
      if (base && base->GetUID() != kInvalidUID) tintedBases->insert(base->GetUID().Get());
    }
  }
  return tintedBases->count(swatch.Get()) > 0;
}

// ---- rollback ----

ErrorCode ChangeColorCmd::RollBackFullChange(ISwatchList* list, const UIDList& items) {
  // Writes the stage 1 records back to all items, including those ApplyFullChange never reached,
  // for which this rewrites the state they had. The old ink and component tables must hold an
  // entry for each item.
  IDataBase* db = items.GetDataBase();
  for (int32 i = 0; i < items.Length(); ++i) {
    const UID uid = items[i];
    auto color = Open<IColorData>(db, uid);
    auto alt = Open<IColorData>(db, uid, kAltColorDataIID);
    auto object = Open<IRenderingObject>(db, uid);
    auto ink = Open<IInkData>(db, uid);
    auto base = Open<IPersistUIDData>(db, uid, kBaseUIDDataIID);
    auto components = Open<IComponentSwatchListData>(db, uid);
    if (!color || !alt || !object || !ink || !base) continue;

    // Visibility is read from the swatch as it stands now, not from the command. An item that was
    // never changed compares equal and keeps its place in the list.
    const bool current = object->GetVisibility();
    const bool removed = list && (oldVisibilities[i] ? !current : current);
    if (removed) list->RemoveSwatch(uid);

    color->SetColorData(oldColorSpaces[i], oldColorValues[i]);
    alt->SetColorData(oldAltColorSpaces[i], oldAltColorValues[i]);
    // The base and model go back before the script type is updated below, because that looks up
    // the root color.
    base->SetUID(oldBaseUIDs[i]);
    object->SetVisibility(oldVisibilities[i]);
    object->SetCanEdit(oldCanEdits[i]);
    object->SetCanDelete(oldCanDeletes[i]);
    object->SetSpecialEditInfo(oldSpecialEditInfos[i]);
    object->SetSwatchName(oldSwatchNames[i]);
    object->SetCreatorID(oldCreatorIDs[i]);
    ink->SetColorModel(oldColorModels[i]);
    ink->SetInkUIDs(oldInkLists->GetList(i));
    if (components) components->SetComponentSwatches(new UIDList(oldComponentLists->GetList(i)));

    if (colorSpaceStale[i]) InvalidateColorSpaceCache(db, uid);
    if (mixedInkModelChanges[i]) UpdateSwatchScriptType(db, uid);
    if (removed) list->AddSwatch(uid);
    // Refiling follows the restored name and the AddSwatch above, so the swatch is sorted by its
    // old name and is in the list to be found.
    if (std::find(nameChangedSwatches.begin(), nameChangedSwatches.end(), uid) != nameChangedSwatches.end())
      RefileSwatchAndTints(db, list, uid);
  }
  return kSuccess;
}
