// The render-object services of color swatches and of the None swatch: making a
// free-standing rendering object, the default swatch of a list, creating named and
// unnamed swatches through the new-color command, and deleting.
#include <cmath>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/ColorRenderObjectService.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchNaming.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ICommand.h"
#include "vellora/IContextObjects.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/MLocaleSetting.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"

namespace rendering {
namespace {

constexpr ImplementationID kColorRenderObjectServiceImpl{0x1f45};
constexpr ImplementationID kNoneRenderObjectServiceImpl{0x1f46};
// Slack for the tint tests in CreateSwatch: a value closer than 1e-8 to 100 counts as 100, and one
// no more than 1e-8 above -1 counts as no tint.
constexpr RvReal kTolerance = 1e-8;

// Gives an empty pointer for a missing database or an invalid UID, so callers can pass an
// unchecked base and need test only the result.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

// An object without base data and one whose base is unset both yield kInvalidUID; callers treat
// the two alike, as a color that stands on its own.
UID BaseOf(const IRvUnknown* object) {
  InterfacePtr<IPersistUIDData> base(object, kBaseUIDDataIID);
  return base ? base->GetUID() : kInvalidUID;
}

// Returns -1 when the swatch can't be opened or carries no overrides. Callers compare the result
// only with kMixedInkGroupColorType.
int32 ColorTypeOf(IDataBase* db, UID swatch) {
  InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(db, swatch);
  return overrides ? overrides->GetColorType() : -1;
}

// The first item the command made, none when it failed (its swatch was rolled back).
UID Process(ICommand* cmd) {
  const ErrorCode code = CmdUtils::ProcessCommand(cmd);
  // Read after processing, because the command enters the swatch it made in its own item list. The
  // list is a reference into cmd, so the caller has to hold the command until this function
  // returns.
  const UIDList& items = cmd->GetItemListReference();
  return code == kSuccess && !items.IsEmpty() ? items.First() : kInvalidUID;
}

// The sibling editorial product's locales take a derived swatch's edit right from its base.
bool EditorialLocale() {
  const uint8 product = MLocaleSetting::GetLocale().GetProductByte();
  return product == 0xff || product == 0x02;
}

// Stands for a swatch that exists once per list and can't be multiplied: the creating methods hand
// out the existing one or kInvalidUID, and only a free-standing object is really made.
class NoneRenderObjectService : public CRvUnknown<IRenderObjectService> {
 public:
  using CRvUnknown::CRvUnknown;
  ClassID GetRenderingClass() override { return kNoneSwatchBoss; }

  IRenderingObject* NewRenderingObject(const IRenderingObject* source) override {
    InterfacePtr<IRenderingObject> made(CreateObject<IRenderingObject>(kNoneSwatchBoss, kRenderingObjectIID));
    if (!made) return nullptr;
    // Only the name comes from the source; the flags below are fixed whatever the source says. The
    // const_cast is there because the getter is called on a non-const object.
    if (source) made->SetSwatchName(const_cast<IRenderingObject*>(source)->GetSwatchName());
    made->SetVisibility(kTrue);
    made->SetCanDelete(kFalse);
    made->SetCanEdit(kFalse);
    return made.forget();
  }

  // The None swatch already belongs to every list: nothing is made.
  UID CreateDefaultSwatch(IRvUnknown* listOwner) override {
    InterfacePtr<ISwatchList> list(listOwner, kSwatchListIID);
    return list ? list->GetNoneSwatchUID() : kInvalidUID;
  }
  UID CreateSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }
  UID CreateUnnamedSwatch(IDataBase*, IRenderingObject*) override { return kInvalidUID; }

  // The None swatch is neither deleted nor passed on.
  ErrorCode DeleteSwatches(const UIDList& swatches, UIDList* passedOn) override {
    Utils<ISwatchUtils> utils;
    // Without the utility this stays kInvalidUID, and then each valid UID in the list is passed
    // on.
    const UID none = utils ? utils->GetNoneSwatchUID(swatches.GetDataBase()) : kInvalidUID;
    for (UID uid : swatches)
      if (uid != none && passedOn) passedOn->Append(uid);
    return kSuccess;
  }
  UIDList* DuplicateSwatches(IDataBase*, const UIDList&, UIDList*, ICommand*, bool16, bool16, bool16) override {
    return nullptr;
  }
};

}  // namespace

// The list of the current context wins. The database is consulted only when there is no context,
// no target interface on it, or no list in that target.
ISwatchList* QueryTargetSwatchList(IDataBase* db) {
  if (InterfacePtr<IContextObjects> context = QueryCurrentContext()) {
    InterfacePtr<ITargetSwatchList> target(context->GetContextObject(kTargetSwatchListIID), kTargetSwatchListIID);
    if (ISwatchList* list = target ? target->GetTargetSwatchList() : nullptr) return list;
  }
  Utils<ISwatchUtils> utils;
  return utils ? utils->QuerySwatchList(db) : nullptr;
}

ClassID ColorRenderObjectService::GetRenderingClass() { return kColorBoss; }

// Builds an object outside any swatch list, either blank or as a copy of the source. Color,
// alternate color, inks and overrides are each copied only if both objects have the interface. The
// caller receives the reference through forget().
IRenderingObject* ColorRenderObjectService::NewRenderingObject(const IRenderingObject* constSource) {
  InterfacePtr<IRenderingObject> made(CreateObject<IRenderingObject>(kColorBoss, kRenderingObjectIID));
  InterfacePtr<IColorData> color(made, kColorDataIID);
  if (!made || !color) return nullptr;
  // Without a source the object is hidden, with all four CMYK components at 0, and none of the
  // copying below takes place.
  if (!constSource) {
    made->SetVisibility(kFalse);
    color->SetColorData(kCMYKColorSpace, Q7Vector<RvReal>{0, 0, 0, 0});
    return made.forget();
  }
  auto* source = const_cast<IRenderingObject*>(constSource);
  made->SetVisibility(source->GetVisibility());
  made->SetCanEdit(kTrue);
  made->SetCanDelete(kTrue);

  if (InterfacePtr<IColorData> from(source, kColorDataIID); from) {
    color->SetColorSpace(from->GetColorSpace());
    color->SetComponents(from->GetComponents());
  }
  InterfacePtr<IColorData> alt(made, kAltColorDataIID), fromAlt(source, kAltColorDataIID);
  if (alt && fromAlt) {
    alt->SetColorSpace(fromAlt->GetColorSpace());
    alt->SetComponents(fromAlt->GetComponents());
  }
  InterfacePtr<IInkData> inks(made, kInkDataIID), fromInks(source, kInkDataIID);
  if (inks && fromInks) {
    inks->SetColorModel(fromInks->GetColorModel());
    inks->SetInkUIDs(fromInks->GetInkUIDs());
  }
  InterfacePtr<IColorOverrides> overrides(made, kColorOverridesIID), fromOverrides(source, kColorOverridesIID);
  // The type is read even when the new object has no overrides, since it also decides how the name
  // is treated below.
  const int32 type = fromOverrides ? fromOverrides->GetColorType() : kNormalColorType;
  if (overrides && fromOverrides) overrides->SetTint(fromOverrides->GetTint());

  RvString name(source->GetSwatchName());
  // Three cases: a mixed-ink group keeps its type and its name as stored, a normal color keeps its
  // name as stored, and any other type has its name translated while the type itself is not set on
  // the copy.
  if (type == kMixedInkGroupColorType) {
    if (overrides) overrides->SetColorType(kMixedInkGroupColorType);
  } else if (type != kNormalColorType) {
    // Reserved names are keys: the copy is named as the user reads them.
    name.SetTranslatable(kTrue);
    // The string is marked translatable just for this call. Clearing the mark afterwards keeps the
    // translated text from being taken for a key again.
    name.Translate();
    name.SetTranslatable(kFalse);
  }
  made->SetSwatchName(name);

  const UID base = BaseOf(source);
  InterfacePtr<IPersistUIDData> madeBase(made, kBaseUIDDataIID);
  if (madeBase) madeBase->SetUID(base);
  // Must follow the ink copy above, which it overrides: an object with a base ends with no color
  // model and an empty ink list, even if its source had inks of its own.
  if (base != kInvalidUID && inks) {
    inks->SetColorModel(kNoColorModel);
    inks->SetInkUIDs(UIDList());
  }
  return made.forget();
}

// The object made here only carries the values, hidden and with just the black component set (0,
// 0, 0, 1); the utility creates the actual swatch for the list's owner and returns its UID.
UID ColorRenderObjectService::CreateDefaultSwatch(IRvUnknown* listOwner) {
  InterfacePtr<IRenderingObject> object(CreateObject<IRenderingObject>(kColorBoss, kRenderingObjectIID));
  InterfacePtr<IColorData> color(object, kColorDataIID);
  Utils<ISwatchUtils> utils;
  if (!object || !color || !utils) return kInvalidUID;
  object->SetVisibility(kFalse);
  color->SetColorSpace(kCMYKColorSpace);
  color->SetComponents(Q7Vector<RvReal>{0, 0, 0, 1});
  return utils->CreateSwatchForOwner(kColorBoss, object.get(), listOwner, kFalse, 0);
}

// Decides between a swatch tied to a base and a plain one, then has the command filled and
// processed. A base that is a mixed-ink group skips the tint test and is kept, with tint left at
// -1.
UID ColorRenderObjectService::CreateSwatch(IDataBase* db, IRenderingObject* source) {
  if (!db || !source) return kInvalidUID;
  UID base = BaseOf(source);
  RvReal tint = -1;
  if (base != kInvalidUID && ColorTypeOf(db, base) != kMixedInkGroupColorType) {
    InterfacePtr<IColorOverrides> overrides(source, kColorOverridesIID);
    // Tint 40 is above -1 and 60 away from 100, so the base stays and 40 is used; 0 passes in the
    // same way. With 100 or -1 the base is dropped, and the swatch is composed from the source's
    // own color and name.
    const RvReal t = overrides ? overrides->GetTint() : -1;
    // A tint of none or of 100 % is the base's color itself: a plain swatch.
    if (t > -1 + kTolerance && std::abs(t - 100) >= kTolerance)
      tint = t;
    else
      base = kInvalidUID;
  }
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewColorCmdBoss));
  if (!cmd) return kInvalidUID;
  ComposeNewColorSwatch(kTrue, db, source, cmd.get(), base, tint);
  // ComposeNewColorSwatch returns before its visibility step when there is a base, so the swatch
  // is made visible here, before the command runs.
  if (base != kInvalidUID)
    if (InterfacePtr<IRenderingObject> data(cmd, kRenderingObjectIID); data) data->SetVisibility(kTrue);
  return Process(cmd.get());
}

// Passing no base and tint -1 leads composition through the plain color path, which ends early for
// unnamed swatches.
UID ColorRenderObjectService::CreateUnnamedSwatch(IDataBase* db, IRenderingObject* source) {
  if (!db || !source) return kInvalidUID;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewColorCmdBoss));
  if (!cmd) return kInvalidUID;
  ComposeNewColorSwatch(kFalse, db, source, cmd.get(), kInvalidUID, -1);
  return Process(cmd.get());
}

// Fills the command's data and leaves processing to the caller. Four outcomes: a tint of a base, a
// member of a mixed-ink group, an unnamed color and a named color. The source must not be null.
void ColorRenderObjectService::ComposeNewColorSwatch(bool16 named, IDataBase* db, IRenderingObject* source,
                                                     ICommand* cmd, const UID& base, const RvReal& tint) {
  InterfacePtr<ISwatchList> list(QueryTargetSwatchList(db));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  InterfacePtr<IRenderingObject> data(cmd, kRenderingObjectIID);
  InterfacePtr<IColorOverrides> overrides(cmd, kColorOverridesIID);
  InterfacePtr<IColorData> color(cmd, kColorDataIID), fromColor(source, kColorDataIID);
  InterfacePtr<IColorOverrides> fromOverrides(source, kColorOverridesIID);
  Utils<ISwatchUtils> utils;
  if (!target || !data || !overrides || !color || !utils) return;
  if (list) target->Set(list.get());
  // Provisional: the naming steps at the end replace it with the default creator in some cases.
  data->SetCreatorID(source->GetCreatorID());
  const RvString copySuffix(" copy");

  if (named) {
    bool16 canEdit = source->GetCanEdit();
    if (base != kInvalidUID && EditorialLocale())
      if (InterfacePtr<IRenderingObject> baseObject = Open<IRenderingObject>(db, base); baseObject)
        canEdit = baseObject->GetCanEdit();
    data->SetCanEdit(canEdit);
    data->SetCanDelete(source->GetCanDelete());
    data->SetSpecialEditInfo(source->GetSpecialEditInfo());
    overrides->SetColorType(fromOverrides ? fromOverrides->GetColorType() : kNormalColorType);
  }

  if (named && base != kInvalidUID) {
    InterfacePtr<IPersistUIDData> baseData(cmd, kBaseUIDDataIID);
    if (baseData) baseData->SetUID(base);
    if (ColorTypeOf(db, base) != kMixedInkGroupColorType) {
      // A tint takes its color, inks and name from its base.
      overrides->SetTint(tint);
      return;
    }
    // A group member, unlike a tint, stores its own color values. The return below comes before
    // the alternate color and ink steps, so neither is set for it.
    if (fromColor) color->SetColorData(fromColor->GetColorSpace(), fromColor->GetComponents());
    RvString name(source->GetSwatchName());
    if (name.IsEmpty()) {
      InterfacePtr<IRenderingObject> group = Open<IRenderingObject>(db, base);
      name = group ? RvString(group->GetSwatchName()) : RvString("", RvString::kNoTranslate);
      // The joined text is a finished name, not a key, hence the mark is cleared on the parts and
      // on the result. A base named "Group 1" gives "Group 1 Swatch" where "Swatch" translates to
      // itself.
      name.SetTranslatable(kFalse);
      RvString swatch("Swatch", RvString::kTranslateDuringCall);
      swatch.SetTranslatable(kFalse);
      name.Append(" ");
      name.Append(swatch);
      name.SetTranslatable(kFalse);
    }
    data->SetSwatchName(utils->GetUniqueSwatchName(list.get(), name, copySuffix, kTrue, kTrue, nullptr));
    return;
  }

  // Reached by unnamed swatches and by named ones without a base.
  if (fromColor) color->SetColorData(fromColor->GetColorSpace(), fromColor->GetComponents());
  InterfacePtr<IColorData> alt(cmd, kAltColorDataIID), fromAlt(source, kAltColorDataIID);
  // A source whose alternate color has no components leaves the command's alternate color
  // untouched.
  if (alt && fromAlt && fromAlt->CountComponents() > 0)
    alt->SetColorData(fromAlt->GetColorSpace(), fromAlt->GetComponents());
  InterfacePtr<IInkData> inks(cmd, kInkDataIID), fromInks(source, kInkDataIID);
  if (!inks) return;
  // An unnamed swatch is set to the process model, an empty name and hidden, whatever the source's
  // model and visibility are.
  if (!named) {
    inks->SetColorModel(kProcessColorModel);
    data->SetSwatchName(RvString("", RvString::kNoTranslate));
    data->SetVisibility(kFalse);
    return;
  }
  const int32 model = fromInks ? fromInks->GetColorModel() : kProcessColorModel;
  inks->SetColorModel(model);
  // Ink UIDs are handed over for mixed inks only; for a spot source just the model is passed.
  if (model == kMixedInkColorModel && fromInks) inks->SetInkUIDs(fromInks->GetInkUIDs());
  data->SetVisibility(source->GetVisibility());

  const RvString& sourceName = source->GetSwatchName();
  RvString name;
  if (!sourceName.IsEmpty()) {
    // If "Sky" comes back as "Sky", the creator is reset to the default; if it comes back changed,
    // the creator taken from the source earlier stays.
    name = utils->GetUniqueSwatchName(list.get(), sourceName, copySuffix, kTrue, kTrue, nullptr);
    // A copy that keeps its source's name is a new swatch of its own.
    if (name == sourceName) data->SetCreatorID(kDefaultSwatchCreatorID);
  } else {
    data->SetCreatorID(kDefaultSwatchCreatorID);
    // A source without a name gets one by its model: a fixed text for spot and mixed inks,
    // otherwise one derived from the color space and components.
    RvString fromValues;
    if (model == kSpotColorModel)
      fromValues = RvString("New Color Swatch", RvString::kTranslateDuringCall);
    else if (model == kMixedInkColorModel)
      fromValues = RvString("kNewMixedInk", RvString::kTranslateDuringCall);
    else if (fromColor)
      fromValues = swatchutils::GetValueNameOfColor(fromColor->GetColorSpace(), fromColor->GetComponents());
    // The suffix is empty here because the name is newly made and not that of a copy.
    name = utils->GetUniqueSwatchName(list.get(), fromValues, RvString("", RvString::kNoTranslate), kTrue, kTrue,
                                      nullptr);
  }
  data->SetSwatchName(name);
}

// Sorts the swatches by class first, then deletes all those of kColorBoss with a single command.
ErrorCode ColorRenderObjectService::DeleteSwatches(const UIDList& swatches, UIDList* passedOn) {
  IDataBase* db = swatches.GetDataBase();
  UIDList colors(db);
  for (UID uid : swatches) {
    // Without a database no class can be read, so each UID goes to passedOn; if that is null too,
    // the UID is skipped.
    if (db && db->GetClass(uid) == kColorBoss)
      colors.Append(uid);
    else if (passedOn)
      passedOn->Append(uid);
  }
  // Nothing of this class counts as success; the others have already been handed to passedOn.
  if (colors.IsEmpty()) return kSuccess;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteColorCmdBoss));
  if (!cmd) return kSuccess;
  InterfacePtr<ISwatchList> list(QueryTargetSwatchList(db));
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  if (target && list) target->Set(list.get());
  cmd->SetItemList(colors);
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace rendering

using rendering::ColorRenderObjectService;
using rendering::NoneRenderObjectService;
QUIRE_IMPLEMENTATION(ColorRenderObjectService, rendering::kColorRenderObjectServiceImpl);
// This class sits in an unnamed namespace, so its registration has to stay in the same source
// file; the using-declarations above allow the unqualified name.
QUIRE_IMPLEMENTATION(NoneRenderObjectService, rendering::kNoneRenderObjectServiceImpl);
