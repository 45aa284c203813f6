// The first stage of a full change: what every item is and what it is to become, with
// the inks the change frees. It changes nothing.
#include <cmath>
#include <optional>

#include "color/ColorIDs.h"
#include "color/IColorCmdDataFlags.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/ChangeColorCmd.h"
#include "swatchutils/CopyNames.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScriptStateUtils.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IValueNameCmdData.h"

namespace {

// A null database or kInvalidUID gives a null result, so lookups can be chained: the base's
// interfaces are asked for even when an item has no base, and the null is tested later.
template <class T>
T* At(IDataBase* db, UID uid, RvIID iid) {
  return db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr;
}

// Sizes are compared first because the loop indexes both lists by the length of the first. The
// comparison is negated so that a NaN, for which every comparison is false, counts as a
// difference. A gap of exactly kColorTolerance counts as one too.
bool DiffersFrom(const Q7Vector<RvReal>& a, const Q7Vector<RvReal>& b) {
  if (a.size() != b.size()) return true;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(std::fabs(a[i] - b[i]) < kColorTolerance)) return true;
  return false;
}

}  // namespace

// Builds a name from the color values and, if asked, numbers it until the list has no other swatch
// of that name. Without a list or without makeUnique the plain value name is returned unchecked;
// PrepareFullChange uses that form merely to compare text.
RvString ChangeColorCmd::MakeValueName(ISwatchList* list, const UID& swatch, int32 colorSpace,
                                       const Q7Vector<RvReal>& values, bool16 makeUnique) {
  Utils<ISwatchUtils> swatchUtils;
  const RvString base = swatchUtils ? swatchUtils->GetValueSwatchName(list, colorSpace, values, kFalse) : RvString();
  RvString name = base;
  if (!makeUnique || !list) return name;
  UIDRef found = list->FindSwatchByName(name);
  // A name held by the swatch itself counts as free.
  for (int32 k = 1; found.GetUID() != kInvalidUID && found.GetUID() != swatch;) {
    // Raising k before its use makes the first suffix 2. Each try starts again from the base, so a
    // taken "X" leads to "X 2" and then "X 3", never to "X 2 3".
    ++k;
    name = base;
    name.Append(" ");
    name.AppendNumber(k);
    found = list->FindSwatchByName(name);
  }
  return name;
}

// Records one entry per item in parallel arrays, old state beside new, which ValidateFullChange
// later reads by the same index. The arrays are only appended to, so they must be empty on entry,
// and oldInkLists and oldComponentLists must already exist. Swatches and the list are read but not
// written.
ErrorCode ChangeColorCmd::PrepareFullChange(IDataBase* db, const UIDList& items) {
  InterfacePtr<IDocument> document(db ? At<IDocument>(db, db->GetRootUID(), kDocumentIID) : nullptr);
  InterfacePtr<IColorData> cmdColor(this, kColorDataIID);
  InterfacePtr<IColorData> cmdAlt(this, kAltColorDataIID);
  InterfacePtr<IRenderingObject> cmdRender(this, kRenderingObjectIID);
  InterfacePtr<IInkData> cmdInks(this, kInkDataIID);
  InterfacePtr<IColorCmdDataFlags> flags(this, kColorCmdDataFlagsIID);
  InterfacePtr<IPersistUIDData> cmdBase(this, kBaseUIDDataIID);
  InterfacePtr<IValueNameCmdData> valueNames(this, kValueNameCmdDataIID);
  // The value-name data is left out of this check because it is optional; the renaming step below
  // tests it where it is needed.
  if (!cmdColor || !cmdAlt || !cmdRender || !cmdInks || !flags || !cmdBase) return kFailure;
  const int32 newModel = cmdInks->GetColorModel();
  const UID newBase = cmdBase->GetUID();
  const UIDList cmdInkList = cmdInks->GetInkUIDs();
  const int32 cmdSpace = cmdColor->GetColorSpace();
  const Q7Vector<RvReal> cmdValues = cmdColor->GetComponents();
  const int32 cmdCount = cmdColor->CountComponents();
  const int32 cmdAltSpace = cmdAlt->GetColorSpace();
  const Q7Vector<RvReal> cmdAltValues = cmdAlt->GetComponents();
  const RvString cmdName = cmdRender->GetSwatchName();

  InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
  const UIDRef workspace = target ? target->GetRef() : UIDRef::gNull;
  InterfacePtr<ISwatchList> list(At<ISwatchList>(workspace.GetDataBase(), workspace.GetUID(), kSwatchListIID));
  Utils<ISwatchUtils> swatchUtils;
  Utils<IColorSystemUtils> colorUtils;
  ConversionsInto intoCmdSpace(colorUtils.get(), document.get(), cmdSpace);
  // Names handed out to earlier items count as taken, so that several items given one
  // name do not all take it.
  swatchutils::CopyNames names(list.get());

  inksToDelete = UIDList(db);
  // Stays unset until the first item that needs the command's name, so a change without a rename
  // never searches the list for it.
  std::optional<RvString> listFreeName;
  ErrorCode result = kSuccess;
  // A refused item stops the loop before any of its entries are pushed. After a failure the arrays
  // therefore describe just the items ahead of it, and no array is longer than another.
  for (int32 i = 0; i < items.Length() && result == kSuccess; ++i) {
    const UID uid = items[i];
    InterfacePtr<IPersistUIDData> baseData(At<IPersistUIDData>(db, uid, kBaseUIDDataIID));
    const UID baseUID = baseData ? baseData->GetUID() : kInvalidUID;
    InterfacePtr<IColorOverrides> baseOverrides(At<IColorOverrides>(db, baseUID, kColorOverridesIID));
    // A mixed-ink group is the one kind of base that lets its item through; an item with any other
    // base is refused below.
    const bool grouped = baseOverrides && baseOverrides->GetColorType() == kMixedInkGroupColorType;
    InterfacePtr<IColorData> color(At<IColorData>(db, uid, kColorDataIID));
    InterfacePtr<IColorData> alt(At<IColorData>(db, uid, kAltColorDataIID));
    InterfacePtr<IRenderingObject> render(At<IRenderingObject>(db, uid, kRenderingObjectIID));
    InterfacePtr<IInkData> inks(At<IInkData>(db, uid, kInkDataIID));
    // A tint changes only through its tint or base; anything that is not a color swatch
    // cannot be changed here at all.
    if ((baseUID != kInvalidUID && !grouped) || !color || !alt || !render || !inks) {
      result = kColorChangeNotAllowedError;
      break;
    }
    InterfacePtr<IComponentSwatchListData> components(At<IComponentSwatchListData>(db, uid, kComponentSwatchListDataIID));
    const int32 oldModel = inks->GetColorModel();
    const UIDList ownInks = inks->GetInkUIDs();

    oldColorSpaces.push_back(color->GetColorSpace());
    oldColorValues.push_back(color->GetComponents());
    oldAltColorSpaces.push_back(alt->GetColorSpace());
    oldAltColorValues.push_back(alt->GetComponents());
    oldVisibilities.push_back(render->GetVisibility());
    oldCanEdits.push_back(render->GetCanEdit());
    oldSpecialEditInfos.push_back(render->GetSpecialEditInfo());
    oldCanDeletes.push_back(render->GetCanDelete());
    oldSwatchNames.push_back(render->GetSwatchName());
    oldCreatorIDs.push_back(render->GetCreatorID());
    oldBaseUIDs.push_back(baseUID);
    colorSpaceStale.push_back(kFalse);
    mixedInkModelChanges.push_back(kFalse);
    // A group member is recorded with kNoColorModel and an empty ink list, since its inks are
    // those of the group. ValidateFullChange turns that back into the mixed-ink model. The local
    // oldModel and ownInks still hold what the item itself reports.
    oldColorModels.push_back(baseUID == kInvalidUID ? oldModel : kNoColorModel);
    oldInkLists->Append(baseUID == kInvalidUID ? ownInks : UIDList(db));
    const UIDList* componentList = components ? components->GetComponentSwatches() : nullptr;
    // An empty list is appended when there are no components, because skipping the item would
    // shift the lists of all later items by one.
    oldComponentLists->Append(componentList ? *componentList : UIDList(db));
    // The reference stays good for the rest of this pass because nothing more is pushed to
    // colorSpaceStale before the next item.
    bool16& stale = colorSpaceStale.back();

    // New values.
    const int32 space = color->GetColorSpace();
    bool16 takes = kTrue;
    bool altFromCommand = true;
    // Four cases follow. For an RGB swatch, a command with CMYK and four values replaces the color
    // outright; CMYK without values converts the swatch's own color; values without a space
    // replace the values and keep RGB; values equal within tolerance, or none, leave the color
    // alone.
    if (cmdSpace == kMixedInkColorSpace || (cmdSpace > 0 && cmdSpace != space && cmdCount > 0)) {
      // A command in the mixed-ink space does not mark the item stale here; a rename or a change
      // of model below may still do so.
      if (cmdSpace != kMixedInkColorSpace) stale = kTrue;
      newColorSpaces.push_back(cmdSpace);
      newColorValues.push_back(cmdValues);
    } else if (cmdSpace > 0 && cmdSpace != space) {
      stale = kTrue;
      UIDList mixInks(db);
      // A member's mixture can only be read against the inks of its group, in the order the group
      // holds them; a free mixed ink uses its own list.
      if (grouped) {
        InterfacePtr<IInkData> groupInks(At<IInkData>(db, baseUID, kInkDataIID));
        if (groupInks) mixInks = groupInks->GetInkUIDs();
      } else if (oldModel == kMixedInkColorModel) {
        mixInks = ownInks;
      }
      const bool withInks = grouped || oldModel == kMixedInkColorModel;
      newColorSpaces.push_back(cmdSpace);
      // The ink list is passed only for a mixture. For other colors a null pointer tells the
      // converter that the components stand by themselves.
      newColorValues.push_back(intoCmdSpace.Convert(color->GetComponents(), space, withInks ? &mixInks : nullptr));
    } else if (cmdCount > 0 && DiffersFrom(cmdValues, color->GetComponents())) {
      stale = kTrue;
      newColorSpaces.push_back(space);
      newColorValues.push_back(cmdValues);
    } else {
      takes = kFalse;
      newColorSpaces.push_back(space);
      newColorValues.push_back(color->GetComponents());
      // With the color kept, the alternate color is kept as well, unless the command sets a
      // creator ID that differs from the swatch's.
      altFromCommand = flags->TestFlags(kColorCmdFlagCreatorID) && render->GetCreatorID() != cmdRender->GetCreatorID();
    }
    newAltColorSpaces.push_back(altFromCommand ? cmdAltSpace : alt->GetColorSpace());
    newAltColorValues.push_back(altFromCommand ? cmdAltValues : alt->GetComponents());
    // The command's alternate space and values, when given, win even over the alternate just kept.
    // Values without a space replace the item's values in its own alternate space, but not if that
    // space is kNoColorSpace.
    if (cmdAltSpace != kNoColorSpace) newAltColorSpaces.back() = cmdAltSpace;
    if (!cmdAltValues.empty() && newAltColorSpaces.back() != kNoColorSpace) newAltColorValues.back() = cmdAltValues;
    takesNewValues.push_back(takes);

    // New name.
    bool16 renames = !cmdName.IsEmpty() && cmdName != render->GetSwatchName() ? kTrue : kFalse;
    RvString newName;
    if (renames) {
      stale = kTrue;
      // The list does not change while the items are read: one lookup serves every item.
      if (!listFreeName) {
        // The requested name is used as it is when the list does not hold it; otherwise the
        // utility supplies a free one.
        listFreeName = cmdName;
        if (list && list->FindSwatchByName(cmdName).GetUID() != kInvalidUID && swatchUtils)
          listFreeName = swatchUtils->GetUniqueSwatchName(list.get(), cmdName, RvString(), kTrue, kTrue, nullptr);
      }
      newName = *listFreeName;
      // The list alone cannot show names promised in this pass. If two items are both to be called
      // "Sky", the first records "Sky" and the second finds it taken and is given another.
      if (names.IsTaken(newName)) names.MakeUnique(newName);
      else names.Record(newName);
    } else if (oldColorModels.back() == kProcessColorModel && valueNames && valueNames->GetUpdateValueNames() &&
               newModel == kSpotColorModel) {
      // A process swatch that turns into a spot color should no longer be called after its values.
      // The old value name is rebuilt from the recorded color, and the swatch is renamed only if
      // its present name contains it, so a name chosen by hand survives.
      const RvString old = MakeValueName(list.get(), uid, oldColorSpaces.back(), oldColorValues.back(), kFalse);
      if (render->GetSwatchName().Contains(old)) {
        stale = kTrue;
        renames = kTrue;
        RvString key("New Color Swatch");
        key.Translate();
        newName = swatchUtils ? swatchUtils->GetUniqueSwatchName(list.get(), key, RvString(), kTrue, kTrue, nullptr)
                              : key;
        if (names.IsTaken(newName)) names.MakeUnique(newName);
        else names.Record(newName);
      }
    } else {
      Utils<IScriptStateUtils> scriptState;
      // A swatch that a script hides becomes unnamed.
      if (scriptState && scriptState->IsScriptRunning() && !cmdRender->GetVisibility()) renames = kTrue;
    }
    // The flag is what separates the two meanings of an empty entry in newSwatchNames: with the
    // flag set the swatch becomes unnamed, without it the swatch keeps its name.
    nameChanges.push_back(renames);
    newSwatchNames.push_back(renames ? newName : RvString());

    // Color model and freed inks.
    const int32 model = flags->TestFlags(kColorCmdFlagColorModel) ? newModel : oldModel;
    if (model != oldModel) stale = kTrue;
    // Marks items that enter or leave the mixed-ink model. Spot to mixed sets it, while mixed to
    // mixed and process to spot do not.
    mixedInkModelChanges.back() =
        (oldModel == kMixedInkColorModel || model == kMixedInkColorModel) && model != oldModel ? kTrue : kFalse;
    // A spot swatch gives up its ink only when it stops being a spot color; from spot to spot the
    // ink stays in use.
    if (oldModel == kSpotColorModel && (model == kProcessColorModel || model == kMixedInkColorModel)) {
      stale = kTrue;
      // A spot swatch without an ink frees none.
      if (ownInks.Length() > 0) inksToDelete.Append(ownInks[0]);
    }
    // Members are left out because their inks belong to the group, which still needs them.
    if (oldModel == kMixedInkColorModel && !grouped) {
      stale = kTrue;
      // A free mixed ink lets go of its inks when it leaves the model, is given other inks, or is
      // moved under a base. A mere change of percentages frees nothing.
      if (model != kMixedInkColorModel || cmdInkList.Length() > 0 ||
          (flags->TestFlags(kColorCmdFlagBaseUID) && newBase != kInvalidUID)) {
        for (int32 k = 0; k < ownInks.Length(); ++k) {
          InterfacePtr<IRvInkBossData> ink(At<IRvInkBossData>(db, ownInks[k], kInkBossDataIID));
          // Process inks are never freed: a mixture of cyan and two spot inks adds two entries.
          if (ink && !ink->IsProcessInk()) inksToDelete.Append(ownInks[k]);
        }
      }
    }
  }
  return result;
}
