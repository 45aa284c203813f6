// The new-color command: makes one color swatch (plain, spot with its ink, mixed ink or
// group, tint, or group member) from its boss's data, without listing it.
#include "color/IColorData.h"

#include "CommandTargets.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/PersistUIDList.h"
#include "vellora/SwatchCommand.h"

namespace {

// Gives null for a null database or kInvalidUID, so callers can pass on an unchecked UID and test
// only the resulting pointer.
template <class T>
T* At(IDataBase* db, UID uid, RvIID iid) {
  return db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr;
}

// The ink for a spot color: one more reference on an ink of the name, or a new ink.
UID MakeSpotInk(IDataBase* db, IInkList* inkList, const IRvInkBossData* source, const RvString& name,
                const IColorData* color) {
  // The ink is made by a nested command, whose own ink data is filled in below before it is
  // processed.
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddInkCmdBoss));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
  if (!cmd || !target || !data) return kInvalidUID;
  target->Set(inkList);
  data->SetProcessInk(kFalse);
  // With a source ink, its name, display color and density are copied, and the name and color
  // arguments are not used. Mixed inks come this way; a plain spot color passes no source and has
  // its ink built from the swatch's name and color.
  if (source) {
    data->SetInkName(source->GetInkName());
    data->SetDisplayRGB(source->GetDisplayRGB());
    data->SetNeutralDensity(source->GetNeutralDensity());
  } else {
    // Null when the database's root is not a document; the conversions below are then called
    // without one.
    InterfacePtr<IDocument> context(At<IDocument>(db, db->GetRootUID(), kDocumentIID));
    data->SetInkName(name);
    if (color) {
      Q7Vector<RvReal> rgb = color->GetComponents();
      // The display color is kept in RGB, so RGB components are taken as they are and others are
      // converted first.
      if (color->GetColorSpace() != kRGBColorSpace) {
        Utils<IColorSystemUtils> utils;
        if (utils)
          rgb = utils->ConvertColor(context.get(), color->GetComponents(), color->GetColorSpace(), kRGBColorSpace,
                                    nullptr, nullptr);
      }
      data->SetDisplayRGB(rgb);
      Utils<IPrivateSwatchUtils> privateUtils;
      if (privateUtils)
        data->SetNeutralDensity(
            privateUtils->GetNeutralDensity(context.get(), inkList, color->GetColorSpace(), color->GetComponents()));
    }
  }
  if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return kInvalidUID;
  // The command leaves the ink in its item list, whether it was new or already listed. A failed
  // command or an empty list gives kInvalidUID, which callers treat as failure.
  const UIDList* items = cmd->GetItemList();
  return items && items->Length() > 0 ? items->First() : kInvalidUID;
}

// Do picks the database from the target and hands over to Make, which either builds a full color
// or, when a base UID is set, lets MakeDerived build a tint or group member. The outcome comes
// back as a bool plus the new UID in made. The base class's Do runs only after success, and
// notification only once the command state is kDone.
class NewColorCmd : public SwatchCommand {
 public:
  explicit NewColorCmd(IRvUnknown* boss) : SwatchCommand(boss, kSwatchCmdKindNew, kNewColorCmdBoss) {}

 protected:
  void SetUpTarget() override { TargetTheDataBase(*this); }

  void Do() override {
    // A command that is already done must not make a second color.
    if (GetCommandState() == kDone) return;
    InterfacePtr<ITargetUIDData> target(this, kTargetUIDDataIID);
    IDataBase* db = target ? target->GetDataBase() : nullptr;
    UID made = kInvalidUID;
    // Without a database there is nowhere to make the swatch.
    bool failed = db == nullptr;
    if (db) failed = !Make(db, target->GetRef(), made);
    // Set before the failure check, so the item list is filled in on both paths. It holds
    // kInvalidUID when Make stopped before creating the color.
    SetItemList(UIDList(db, made));
    if (failed) {
      // Failure is reported through the global error code, and the base class's part of the work
      // is left out.
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    SwatchCommand::Do();
  }

  void DoNotify() override {
    if (GetCommandState() == kDone) SwatchCommand::DoNotify();
  }

  RvString* CreateName() override { return new RvString("New color", RvString::kDontTranslateDuringCall); }

 private:
  bool Make(IDataBase* db, const UIDRef& targetRef, UID& made) {
    InterfacePtr<IColorData> color(this, kColorDataIID);
    InterfacePtr<IColorData> altColor(this, kAltColorDataIID);
    InterfacePtr<IRenderingObject> render(this, kRenderingObjectIID);
    InterfacePtr<IInkData> inkData(this, kInkDataIID);
    InterfacePtr<IColorOverrides> overrides(this, kColorOverridesIID);
    InterfacePtr<IPersistUIDData> baseData(this, kBaseUIDDataIID);
    // The alternate color and the base UID are optional; without the other four interfaces nothing
    // can be made.
    if (!color || !render || !inkData || !overrides) return false;
    const UID base = baseData ? baseData->GetUID() : kInvalidUID;
    // A base decides the kind of swatch on its own: the command's ink data and color type are not
    // looked at after this.
    if (base != kInvalidUID) return MakeDerived(db, base, *color, *render, *overrides, made);

    bool ok = true;
    const int32 model = inkData->GetColorModel();
    const int32 type = overrides->GetColorType();
    const bool group = type == kMixedInkGroupColorType;
    // A group is a form of mixed ink, so any other color model is refused.
    if (group && model != kMixedInkColorModel) ok = false;

    UIDList inks(db);
    // Owned by this method until componentData takes it over, so each return before that point has
    // to delete it.
    auto* components = new PersistUIDList(UIDList(db));
    UID firstInk = kInvalidUID;
    InterfacePtr<ISwatchList> list(At<ISwatchList>(targetRef.GetDataBase(), targetRef.GetUID(), kSwatchListIID));
    // The ink list is looked for on the same object as the swatch list. Without one no ink is made
    // or referenced, and the new color gets no ink UIDs.
    InterfacePtr<IInkList> inkList(list, kInkListIID);
    if (inkList) {
      if (model == kSpotColorModel) {
        firstInk = MakeSpotInk(db, inkList.get(), nullptr, render->GetSwatchName(), color.get());
        if (firstInk == kInvalidUID)
          ok = false;
        else
          inks.Append(firstInk);
      } else if (model == kMixedInkColorModel) {
        // The given inks may belong to another database than db, which is why each is opened
        // through the list's own database.
        const UIDList given = inkData->GetInkUIDs();
        int32 spots = 0;
        Utils<IInkUtils> inkUtils;
        for (UID uid : given) {
          InterfacePtr<IRvInkBossData> ink(At<IRvInkBossData>(given.GetDataBase(), uid, kInkBossDataIID));
          if (ink && ink->IsProcessInk()) {
            // Process inks go in by their UID and take no further reference; only the others pass
            // through MakeSpotInk.
            inks.Append(uid);
            continue;
          }
          ++spots;
          const UID spot = MakeSpotInk(db, inkList.get(), ink.get(), RvString("", RvString::kNoTranslate), nullptr);
          inks.Append(spot);
          if (spot == kInvalidUID) {
            ok = false;
            continue;
          }
          // Components name the swatches of the spot inks only, in ink order. One process ink and
          // two spot inks give three entries in inks and two here.
          if (inkUtils) components->Append(inkUtils->GetSwatchForInk(UIDRef(db, spot), inkList.get()).GetUID());
        }
        firstInk = inks.IsEmpty() ? kInvalidUID : inks.First();
        // A mixed ink needs at least one spot ink; process inks alone make the command fail.
        if (spots == 0) ok = false;
      }
    }
    // Checked before NewUID, so a failure up to here leaves no color object behind and made stays
    // kInvalidUID.
    if (!ok) {
      delete components;
      return false;
    }

    made = db->NewUID(kColorBoss);
    InterfacePtr<IColorData> newColor(At<IColorData>(db, made, kColorDataIID));
    // The other interfaces are queried from newColor, so all of them belong to the one new object.
    InterfacePtr<IRenderingObject> newRender(newColor, kRenderingObjectIID);
    InterfacePtr<IInkData> newInks(newColor, kInkDataIID);
    InterfacePtr<IColorOverrides> newOverrides(newColor, kColorOverridesIID);
    if (!newColor || !newRender || !newInks || !newOverrides) {
      delete components;
      return false;
    }
    newColor->SetColorData(color->GetColorSpace(), color->GetComponents());
    newRender->SetVisibility(render->GetVisibility());
    newRender->SetCanEdit(render->GetCanEdit());
    newRender->SetCanDelete(render->GetCanDelete());
    newRender->SetSwatchName(render->GetSwatchName());
    newRender->SetSpecialEditInfo(render->GetSpecialEditInfo());
    newRender->SetCreatorID(render->GetCreatorID());
    if (group && model == kMixedInkColorModel) newOverrides->SetColorType(kMixedInkGroupColorType);
    newInks->SetColorModel(model);
    // A color with no inks, such as a plain process color, keeps the ink list it was created with.
    if (firstInk != kInvalidUID) newInks->SetInkUIDs(inks);
    InterfacePtr<IColorData> newAlt(newColor, kAltColorDataIID);
    if (newInks->GetColorModel() == kMixedInkColorModel) {
      if (newAlt && altColor) newAlt->SetColorData(altColor->GetColorSpace(), altColor->GetComponents());
      InterfacePtr<IComponentSwatchListData> componentData(newColor, kComponentSwatchListDataIID);
      if (componentData) {
        componentData->Set(components);
        // Ownership has passed to the new color; clearing the pointer keeps the delete at the end
        // from freeing a list that is in use.
        components = nullptr;
      }
      // A mixed ink needs one component per ink: three inks with two components fail. A group is
      // exempt, since the amounts belong to its members.
      if (newOverrides->GetColorType() != kMixedInkGroupColorType &&
          newInks->CountInks() != newColor->CountComponents())
        ok = false;
    } else if (newInks->GetColorModel() == kSpotColorModel) {
      if (newAlt && altColor) newAlt->SetColorData(altColor->GetColorSpace(), altColor->GetComponents());
    }
    // Frees the list for colors that did not take it over; after the handover the pointer is null
    // and this does nothing.
    delete components;
    return ok;
  }

  // A tint of any base but a group (whose member this then is).
  static bool MakeDerived(IDataBase* db, UID base, IColorData& color, IRenderingObject& render,
                          IColorOverrides& overrides, UID& made) {
    InterfacePtr<IColorOverrides> baseOverrides(At<IColorOverrides>(db, base, kColorOverridesIID));
    InterfacePtr<IColorData> baseColor(baseOverrides, kColorDataIID);
    // A base that is no color swatch of this database makes nothing.
    if (!baseOverrides || !baseColor) return false;
    // The base is checked first, so a wrong base creates no object.
    made = db->NewUID(kColorBoss);
    InterfacePtr<IPersistUIDData> newBase(At<IPersistUIDData>(db, made, kBaseUIDDataIID));
    if (!newBase) return false;
    newBase->SetUID(base);
    // The base's type, not the command's, decides between a group member and a tint.
    if (baseOverrides->GetColorType() == kMixedInkGroupColorType) {
      InterfacePtr<IColorData> newColor(newBase, kColorDataIID);
      InterfacePtr<IRenderingObject> newRender(newBase, kRenderingObjectIID);
      InterfacePtr<IInkData> groupInks(baseOverrides, kInkDataIID);
      if (!newColor || !newRender) return false;
      // A member stores its own ink amounts and name and reaches the group through the base UID;
      // no ink reference is added here.
      newColor->SetColorData(color.GetColorSpace(), color.GetComponents());
      newRender->SetSwatchName(render.GetSwatchName());
      // The amounts must match the group's inks one to one, so a group of three inks accepts only
      // three components, given in the mixed ink space.
      return color.GetColorSpace() == kMixedInkColorSpace && groupInks &&
             color.CountComponents() == groupInks->CountInks();
    }
    InterfacePtr<IColorOverrides> newOverrides(newBase, kColorOverridesIID);
    if (!newOverrides) return false;
    // A tint stores only its base and the tint value; the command's own components and swatch name
    // are not copied.
    newOverrides->SetTint(overrides.GetTint());
    return baseColor->GetColorSpace() != kMixedInkColorSpace;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(NewColorCmd, kNewColorCmdImpl);
