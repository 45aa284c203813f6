// The second stage of a full change: every rule a full change may break, counted over all
// items. It changes nothing.
#include "color/ColorIDs.h"
#include "color/IColorCmdDataFlags.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "scrap/IPersistUIDData.h"
#include "swatchcommands/ChangeColorCmd.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"

namespace {

// Yields null for a null database or kInvalidUID, so an absent base can be looked up like any
// other.
template <class T>
T* At(IDataBase* db, UID uid, RvIID iid) {
  return db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr;
}

// A color of a space that needs a fixed count: one violation for another count, two for
// a space without one.
int32 ColorViolations(int32 space, size_t count) {
  // RGB or LAB with two values gives 1, CMYK with four gives 0, and the mixed-ink space gives 2
  // whatever the count. The process case below relies on the difference between 1 and 2.
  if (space == kRGBColorSpace || space == kLABColorSpace) return count == 3 ? 0 : 1;
  if (space == kCMYKColorSpace) return count == 4 ? 0 : 1;
  return 2;
}

}  // namespace

// Must run after PrepareFullChange has succeeded for the same items in the same order, because it
// reads the recorded arrays by item index. Rules add to one count instead of returning early, so a
// single breach counted twice does no harm: the result depends only on whether the count is zero.
ErrorCode ChangeColorCmd::ValidateFullChange(const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  InterfacePtr<IRenderingObject> cmdRender(this, kRenderingObjectIID);
  InterfacePtr<IInkData> cmdInks(this, kInkDataIID);
  InterfacePtr<IPersistUIDData> cmdBase(this, kBaseUIDDataIID);
  InterfacePtr<IColorCmdDataFlags> flags(this, kColorCmdDataFlagsIID);
  // An empty item list succeeds before the command's own data is checked, so it passes even when
  // that data is absent.
  if (items.Length() == 0) return kSuccess;
  if (!cmdRender || !cmdInks || !cmdBase || !flags || !oldInkLists) return kColorChangeNotAllowedError;
  const int32 requestedModel = cmdInks->GetColorModel();
  const UIDList requestedInks = cmdInks->GetInkUIDs();
  const bool setsModel = flags->TestFlags(kColorCmdFlagColorModel);
  const bool setsBase = flags->TestFlags(kColorCmdFlagBaseUID);
  const UID requestedBase = cmdBase->GetUID();
  Utils<IInkUtils> inkUtils;
  Utils<ISwatchUtils> swatchUtils;

  int32 violations = 0;
  const int32 n = std::min<int32>(items.Length(), oldInkLists->GetCount());
  for (int32 i = 0; i < n; ++i) {
    const auto at = static_cast<size_t>(i);
    const UID uid = items[i];
    InterfacePtr<IPersistUIDData> baseData(At<IPersistUIDData>(db, uid, kBaseUIDDataIID));
    const UID currentBase = baseData ? baseData->GetUID() : kInvalidUID;
    bool member = false;
    if (currentBase != kInvalidUID) {
      InterfacePtr<IColorOverrides> baseOverrides(At<IColorOverrides>(db, currentBase, kColorOverridesIID));
      // PrepareFullChange refuses the same items; here the rule is counted together with the rest.
      if (baseOverrides && baseOverrides->GetColorType() == kMixedInkGroupColorType) member = true;
      else ++violations;
    }

    // Paper, Black, Registration and the process-ink swatches keep their names and stay;
    // only Paper and Black may be made editable.
    InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, uid, kColorOverridesIID));
    // An item without override data is treated as a normal swatch, so the rules for reserved types
    // do not touch it.
    const int32 type = overrides ? overrides->GetColorType() : kNormalColorType;
    if (type != kNormalColorType && type != kMixedInkGroupColorType) {
      if (nameChanges[at]) ++violations;
      if (cmdRender->GetCanDelete()) ++violations;
      if (cmdRender->GetCanEdit() && type != kPaperColorType && type != kBlackColorType) ++violations;
    }

    // Members were recorded with kNoColorModel, so the mixed-ink model has to be put back before
    // the models are compared.
    const int32 oldModel = member ? static_cast<int32>(kMixedInkColorModel) : oldColorModels[at];
    int32 newModel = setsModel ? requestedModel : oldModel;
    // A command that sets the model flag but names no model leaves the item's model as it was.
    if (newModel == kNoColorModel) newModel = oldModel;

    UID newBase = kInvalidUID;
    // For a member, a set flag with kInvalidUID means leaving the group, so the invalid value is
    // taken as it is. A free mixed ink gets a base only when a valid one is requested.
    if (member) newBase = setsBase ? requestedBase : currentBase;
    else if (oldModel == kMixedInkColorModel && newModel == kMixedInkColorModel && setsBase && requestedBase != kInvalidUID)
      newBase = requestedBase;

    const UIDList previousInks = oldInkLists->GetList(i);
    const bool altIsMix = newAltColorSpaces[at] == kMixedInkColorSpace;
    switch (newModel) {
      case kProcessColorModel:
        if (altIsMix) ++violations;
        // Ink percentages mean nothing to a process color, so a swatch leaving the mixed-ink model
        // needs a complete RGB, LAB or CMYK color. Any other swatch is checked only if it takes
        // new values, and a space without a fixed count, which gives 2, is let through.
        if (oldModel == kMixedInkColorModel)
          violations += ColorViolations(newColorSpaces[at], newColorValues[at].size());
        else if (takesNewValues[at] && ColorViolations(newColorSpaces[at], newColorValues[at].size()) == 1)
          ++violations;  // an RGB color of two values is no color
        break;
      case kSpotColorModel:
        if (altIsMix) ++violations;
        // A spot swatch that stays one goes on using its ink, so that ink must still exist in the
        // database. The break at the end leaves the switch, and the checks for a newly made spot
        // color are skipped.
        if (oldModel == kSpotColorModel && (takesNewValues[at] || nameChanges[at])) {
          if (previousInks.Length() == 0) ++violations;
          for (int32 k = 0; k < previousInks.Length(); ++k)
            if (!db->IsValidUID(previousInks[k])) ++violations;
          break;
        }
        violations += ColorViolations(newColorSpaces[at], newColorValues[at].size());
        // The spot ink is made by the change itself; one given is wrong unless it is the
        // swatch's own.
        if (requestedInks.Length() > 0 && db->IsValidUID(requestedInks[0])) {
          const UID previous = previousInks.Length() > 0 ? previousInks[0] : kInvalidUID;
          if (!(oldModel == kSpotColorModel && requestedInks[0] == previous)) ++violations;
        }
        break;
      case kMixedInkColorModel: {
        if (altIsMix) ++violations;
        // The inks to test are the requested ones, else those of the new base, else the swatch's
        // own. A member's recorded list is empty, so without requested inks the group is where its
        // inks come from.
        UIDList tested = requestedInks;
        if (tested.Length() == 0) {
          tested = previousInks;
          if (newBase != kInvalidUID) {
            InterfacePtr<IInkData> baseInks(At<IInkData>(db, newBase, kInkDataIID));
            tested = baseInks ? baseInks->GetInkUIDs() : UIDList(db);
          }
        }
        if (newColorSpaces[at] != kMixedInkColorSpace) ++violations;
        const size_t count = newColorValues[at].size();
        // There must be one percentage per ink and at least two of them: three inks with three
        // values pass, three inks with two values do not.
        if (count <= 1 || count != static_cast<size_t>(tested.Length())) ++violations;
        // The name is judged as it will be after the change, so a mixed ink about to become
        // unnamed is refused.
        const RvString& name = nameChanges[at] ? newSwatchNames[at] : oldSwatchNames[at];
        if (name.IsNull() || name.IsEmpty()) ++violations;
        // Too few inks settle the matter, and the walk over them is skipped.
        if (tested.Length() < 2) {
          ++violations;
          break;
        }
        int32 spotInks = 0;
        for (int32 k = 0; k < tested.Length(); ++k) {
          InterfacePtr<IRvInkBossData> ink(At<IRvInkBossData>(tested.GetDataBase(), tested[k], kInkBossDataIID));
          // An ink whose data cannot be opened is handled as a spot ink, and so must still have a
          // swatch.
          if (ink && ink->IsProcessInk()) continue;
          ++spotInks;
          const UID swatch =
              inkUtils ? inkUtils->GetSwatchForInk(UIDRef(tested.GetDataBase(), tested[k]), nullptr).GetUID() : kInvalidUID;
          if (swatch == kInvalidUID) {
            ++violations;
            continue;
          }
          // Each spot ink has to belong to a swatch, and that swatch must not be an alias of
          // another.
          if (swatchUtils && swatchUtils->GetSwatchAliasUID(db, swatch) != kInvalidUID) ++violations;
        }
        // A mixture of process inks alone is not a mixed ink; at least one spot ink is required.
        if (spotInks == 0) ++violations;
        break;
      }
      default:
        break;
    }
  }
  return violations != 0 ? kColorChangeNotAllowedError : kSuccess;
}
