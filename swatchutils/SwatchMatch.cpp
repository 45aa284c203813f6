// A swatch made to match another: the color, edit state and name that a color swatch takes
// over from its source, with the mixed-ink cases that join, leave or keep a group; and a
// gradient whose stops are resolved into the destination's own swatches.
#include "swatchutils/SwatchMatch.h"

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/ProfileConversion.h"
#include "swatchutils/SwatchMatchFlags.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IColorProfile.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IValueNameCmdData.h"

namespace swatchutils {
namespace {

// The color of a source swatch and the interfaces its cases read.
struct Side {
  InterfacePtr<IRenderingObject> render;
  InterfacePtr<IColorData> color;
  // Optional: Open succeeds without it, and the one case that copies it tests it first.
  InterfacePtr<IColorData> alt;
  InterfacePtr<IColorOverrides> overrides;
  InterfacePtr<IInkData> inks;

  // False when the swatch lacks any interface but the alternate color, so the code after it can
  // use the other four untested.
  bool Open(const UIDRef& ref) {
    render = swatchutils::Open<IRenderingObject>(ref);
    color = swatchutils::Open<IColorData>(ref, kColorDataIID);
    alt = swatchutils::Open<IColorData>(ref, kAltColorDataIID);
    overrides = swatchutils::Open<IColorOverrides>(ref, kColorOverridesIID);
    inks = swatchutils::Open<IInkData>(ref, kInkDataIID);
    return render && color && overrides && inks;
  }
};

// The data of the one change-color command.
struct ChangeData {
  InterfacePtr<ICommand> cmd;
  InterfacePtr<IColorOverrides> overrides;
  InterfacePtr<IPersistUIDData> base;
  InterfacePtr<IColorData> color;
  InterfacePtr<IColorData> alt;
  InterfacePtr<IRenderingObject> render;
  InterfacePtr<IInkData> inks;
  InterfacePtr<IValueNameCmdData> valueName;

  // Every data interface is required here, so the cases can write to them without tests. They all
  // belong to the command: filling them changes nothing in the database until the command is
  // processed.
  bool Open() {
    cmd = InterfacePtr<ICommand>(CmdUtils::CreateCommand(kChangeColorCmdBoss));
    if (!cmd) return false;
    overrides = InterfacePtr<IColorOverrides>(cmd, kColorOverridesIID);
    base = InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID);
    color = InterfacePtr<IColorData>(cmd, kColorDataIID);
    alt = InterfacePtr<IColorData>(cmd, kAltColorDataIID);
    render = InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID);
    inks = InterfacePtr<IInkData>(cmd, kInkDataIID);
    valueName = InterfacePtr<IValueNameCmdData>(cmd, kValueNameCmdDataIID);
    return overrides && base && color && alt && render && inks && valueName;
  }
};

// Tints and mixed-ink groups are neither grouped nor ungrouped by these two tests, which is why a
// pair with one of them falls through to the error codes, except for two tints.
bool Grouped(SwatchKind kind) { return kind == kGroupedMixedInkSwatchKind; }
bool Ungrouped(SwatchKind kind) { return kind == kColorSwatchKind || kind == kMixedInkSwatchKind; }

}  // namespace

// Translates ink UIDs into those of the database that out was built for, so out must already carry
// its database when it is passed in.
void MapInksByName(IInkList* targetInks, const UIDList& inks, UIDList* out) {
  if (!out) return;
  // Within one database the UIDs are good as they stand and no lookup by name is needed, nor an
  // ink list.
  if (inks.GetDataBase() == out->GetDataBase()) {
    *out = inks;
    return;
  }
  out->Clear();
  if (!targetInks) return;
  for (UID ink : inks) {
    InterfacePtr<IRvInkBossData> data = Open<IRvInkBossData>(inks.GetDataBase(), ink, kInkBossDataIID);
    if (!data) continue;
    const UID found = targetInks->FindInkByName(data->GetInkName()).GetUID();
    // An ink without a namesake in the target is left out, so out can be shorter than inks: three
    // inks with one unknown give two.
    if (found != kInvalidUID) out->Append(found);
  }
}

// Sets up a single change-color command from the kinds of the two swatches and processes it at the
// end. Both must be of kColorBoss; gradients go through ChangeGradientToMatch. A return before the
// end leaves the target as it was, since the cases write only to the command's data.
ErrorCode ChangeSwatchToMatch(ISwatchUtils* self, const UIDRef& target, const UIDRef& source, uint16 flags) {
  IDataBase* tdb = target.GetDataBase();
  IDataBase* sdb = source.GetDataBase();
  if (!self || !tdb || !sdb || target.GetUID() == kInvalidUID || source.GetUID() == kInvalidUID ||
      tdb->GetClass(target.GetUID()) != kColorBoss || sdb->GetClass(source.GetUID()) != kColorBoss)
    return kFailure;

  ChangeData change;
  InterfacePtr<ISwatchList> list(self->QuerySwatchList(tdb));
  InterfacePtr<IInkList> inkList(list, kInkListIID);
  Side from, own;
  if (!change.Open() || !list || !from.Open(source) || !own.Open(target)) return kFailure;
  if (InterfacePtr<ITargetUIDData> owner(change.cmd, kTargetUIDDataIID); owner) owner->Set(list.get());
  // A negative tint stands for none, as in ResolveGlobalStop. Only the case of two tints puts
  // another value here.
  change.overrides->SetTint(-1.0);

  // GetSwatchKind also fills in the base of each swatch, which for a grouped mixed ink is its
  // group. The base UIDs belong to different databases when the swatches do.
  UID targetBase = kInvalidUID, sourceBase = kInvalidUID;
  const SwatchKind targetKind = self->GetSwatchKind(target, &targetBase);
  const SwatchKind sourceKind = self->GetSwatchKind(source, &sourceBase);
  const bool detach = (flags & kMatchDetachMixedInks) != 0;
  const bool keepState = (flags & kMatchKeepTargetState) != 0;
  const bool sameDatabase = tdb == sdb;

  // The creator comes from the source in either case; kMatchKeepTargetState only decides whose
  // edit info, visibility and edit and delete rights are passed on.
  auto editState = [&] {
    change.render->SetCreatorID(from.render->GetCreatorID());
    IRenderingObject* state = keepState ? own.render.get() : from.render.get();
    change.render->SetSpecialEditInfo(state->GetSpecialEditInfo());
    change.render->SetVisibility(state->GetVisibility());
    change.render->SetCanEdit(state->GetCanEdit());
    change.render->SetCanDelete(state->GetCanDelete());
  };
  // A source named after its own values leaves the naming to the command, which names
  // the target after its new values in its own list.
  auto nameRule = [&] {
    // The test is for containing, not equality, so a name made of the value name plus a suffix
    // also counts as named after its values. In that branch no swatch name is set on the command.
    const RvString name = from.render->GetSwatchName();
    const RvString valueName =
        self->GetValueSwatchName(list.get(), from.color->GetColorSpace(), from.color->GetComponents(), kFalse);
    // A color without values has an empty value name, which every name would contain.
    if (!valueName.IsEmpty() && name.Contains(valueName, 0))
      change.valueName->SetValueNameOption(IValueNameCmdData::kNameWithValue);
    else
      change.render->SetSwatchName(name);
  };
  auto sourceColor = [&] { change.color->SetColorData(from.color->GetColorSpace(), from.color->GetComponents()); };
  auto mappedInks = [&](const UIDList& inks) {
    UIDList mapped(tdb);
    MapInksByName(inkList.get(), inks, &mapped);
    return mapped;
  };
  // Reads the inks from the source's group, not from the source swatch. A group that cannot be
  // opened gives an empty list.
  auto groupInks = [&] {
    InterfacePtr<IInkData> group = Open<IInkData>(sdb, sourceBase, kInkDataIID);
    return mappedInks(group ? group->GetInkUIDs() : UIDList(sdb));
  };
  // The group the target is to belong to, as a UID usable in the target's database. In one
  // database it is the source's own group, whether or not detaching is asked for. Across databases
  // it is the swatch with the group's name in the target list, or kInvalidUID when there is none
  // or when detaching.
  auto groupBase = [&]() -> UID {
    if (sameDatabase) return sourceBase;
    if (detach) return kInvalidUID;
    InterfacePtr<IRenderingObject> group = Open<IRenderingObject>(sdb, sourceBase);
    return group ? list->FindSwatchByName(group->GetSwatchName()).GetUID() : kInvalidUID;
  };
  // The reference is a swatch of the target's database against which the source color is compared.
  // When the two are equivalent, the values worked out by the comparison are set as mixed-ink
  // values; otherwise, and when detaching, the source's color space and components are taken
  // unchanged.
  auto equivalentValues = [&](UID reference) {
    if (detach) return sourceColor();
    InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(tdb, reference);
    Q7Vector<RvReal> values;
    if (object && self->AreColorsEquivalent(tdb, sdb, object.get(), from.render.get(), &values))
      change.color->SetColorData(kMixedInkColorSpace, values);
    else
      sourceColor();
  };

  // The cases run from the most specific pair of kinds down, and each writes only the data it
  // needs to change. Two tints, for example, pass on no color, name or edit state.
  if (targetKind == kTintSwatchKind && sourceKind == kTintSwatchKind) {
    change.overrides->SetTint(from.overrides->GetTint());
    change.base->SetUID(sourceBase);
  } else if (Grouped(targetKind) && Grouped(sourceKind) && targetBase != kInvalidUID && sourceBase != kInvalidUID) {
    // Only a target detached across databases needs inks of its own here, because groupBase then
    // answers kInvalidUID and no group supplies them.
    if (!sameDatabase && detach) {
      change.inks->SetColorModel(kMixedInkColorModel);
      change.inks->SetInkUIDs(groupInks());
    }
    change.base->SetUID(groupBase());
    // Both are grouped, so the target itself serves as the reference; the case of joining a group
    // below has to use the new base instead.
    equivalentValues(target.GetUID());
    change.render->SetSwatchName(from.render->GetSwatchName());
  } else if (Grouped(targetKind) && Ungrouped(sourceKind)) {
    // Clearing the base takes the target out of its group; color, name, edit state and ink model
    // then all come from the source.
    change.base->SetUID(kInvalidUID);
    editState();
    sourceColor();
    nameRule();
    const int32 model = from.inks->GetColorModel();
    change.inks->SetColorModel(model);
    // Inks are looked up by name in the target's ink list, and only for the mixed-ink model.
    if (model == kMixedInkColorModel) change.inks->SetInkUIDs(mappedInks(from.inks->GetInkUIDs()));
  } else if (Ungrouped(targetKind) && Grouped(sourceKind)) {
    InterfacePtr<IColorOverrides> group = Open<IColorOverrides>(sdb, sourceBase, kColorOverridesIID);
    // The source's base must really be a mixed-ink group. This is tested before anything is taken
    // from it.
    if (!group || group->GetColorType() != kMixedInkGroupColorType) return kFailure;
    // Three ways to join: in one database the ink data is not touched; across databases the ink
    // list is passed empty, as the base is to be the group's namesake; when detaching there is no
    // base, so the group's inks are mapped and passed instead.
    if (!sameDatabase && !detach) {
      change.inks->SetColorModel(from.inks->GetColorModel());
      change.inks->SetInkUIDs(UIDList(tdb));
    } else if (!sameDatabase) {
      change.inks->SetColorModel(kMixedInkColorModel);
      change.inks->SetInkUIDs(groupInks());
    }
    const UID base = groupBase();
    change.base->SetUID(base);
    editState();
    equivalentValues(base);
    change.render->SetSwatchName(from.render->GetSwatchName());
  } else if (Ungrouped(targetKind) && Ungrouped(sourceKind)) {
    sourceColor();
    // This is the only case that carries over the alternate color.
    if (from.alt) change.alt->SetColorData(from.alt->GetColorSpace(), from.alt->GetComponents());
    editState();
    nameRule();
    const int32 model = from.inks->GetColorModel();
    change.inks->SetColorModel(model);
    // A source of another color model passes an explicitly empty ink list, unlike the case of
    // leaving a group, which then sets no inks.
    change.inks->SetInkUIDs(model == kMixedInkColorModel ? mappedInks(from.inks->GetInkUIDs()) : UIDList(tdb));
  } else {
    // The order decides which error is given when two apply: a tint target with a mixed-ink group
    // as its source answers the group error. Two grouped mixed inks of which one has no valid base
    // end at kFailure.
    if (targetKind == kMixedInkGroupSwatchKind || sourceKind == kMixedInkGroupSwatchKind)
      return kSwatchMatchMixedInkGroupError;
    if (sourceKind == kTintSwatchKind) return kSwatchMatchSourceTintError;
    if (targetKind == kTintSwatchKind) return kSwatchMatchTargetTintError;
    return kFailure;
  }

  // Has to come after the cases, because it overrides what editState wrote, including a state kept
  // from the target. It also reaches the cases that pass on no edit state.
  if (flags & kMatchUnlockTarget) {
    change.render->SetSpecialEditInfo(0);
    change.render->SetCanEdit(kTrue);
    change.render->SetCanDelete(kTrue);
  }
  change.cmd->SetItemList(UIDList(tdb, target.GetUID()));
  return CmdUtils::ProcessCommand(change.cmd.get());
}

namespace {

// Tests the database and the UID before asking for the class, so a null reference answers false.
bool IsGradient(const UIDRef& ref) {
  return ref.GetDataBase() && ref.GetUID() != kInvalidUID &&
         ref.GetDataBase()->GetClass(ref.GetUID()) == kGradientSwatchBoss;
}

// Null when the database, its document or the provider is not there. The document is opened at the
// root of the database.
InterfacePtr<IRvUnknown> DocumentProfile(IDocumentProfileProvider* provider, int32 kind, IDataBase* db) {
  InterfacePtr<IDocument> document = db ? Open<IDocument>(db, db->GetRootUID(), kDocumentIID) : InterfacePtr<IDocument>();
  if (!provider || !document) return InterfacePtr<IRvUnknown>();
  return InterfacePtr<IRvUnknown>(provider->QueryDocumentProfile(kind, document.get(), 1));
}

// The destination's swatch for a global stop color: its namesake, else the swatch whose
// color is the stop's converted to the destination's profile, then the namesake's tint.
UID ResolveGlobalStop(ISwatchUtils* self, const UIDRef& stop, ISwatchList* list, IRvUnknown* owner) {
  // The namesake is kept apart from the resolution, because the tint lookup further down needs it
  // even after a conversion has given another swatch.
  InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(stop);
  const UID named = object ? list->FindSwatchByName(object->GetSwatchName()).GetUID() : kInvalidUID;
  UID resolution = named;
  InterfacePtr<IColorData> color = Open<IColorData>(stop, kColorDataIID);
  const int32 space = color ? color->GetColorSpace() : kNoColorSpace;
  // A conversion is tried only without a namesake and only for RGB and CMYK. A global stop in any
  // other space, such as LAB, is left at kInvalidUID when its name is not found.
  if (named == kInvalidUID && (space == kRGBColorSpace || space == kCMYKColorSpace)) {
    Utils<IColorSettingsUtils> settings;
    InterfacePtr<IDocumentProfileProvider> provider(settings ? settings->QueryProfileProvider(kInvalidClass, 0)
                                                             : nullptr);
    // The same kind is asked of both documents, so an RGB stop goes from the source's RGB profile
    // to the destination's RGB profile.
    const int32 kind = space == kRGBColorSpace ? kRGBProfileKind : kCMYKProfileKind;
    InterfacePtr<IRvUnknown> from = DocumentProfile(provider.get(), kind, stop.GetDataBase());
    InterfacePtr<IRvUnknown> to = DocumentProfile(provider.get(), kind, ::GetDataBase(list));
    UIDRef converted;
    if (ConvertColorToTargetSettings(from.get(), to.get(), stop, list, &converted)) resolution = converted.GetUID();
  }
  InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(stop, kColorOverridesIID);
  const RvReal tint = overrides ? overrides->GetTint() : -1.0;
  UIDRef tinted;
  // The small slack lets a tint of 0 pass despite rounding while -1.0, meaning none, does not. A
  // stop tint that has no matching swatch keeps the resolution found above.
  if (tint >= -1e-8 && self->FindTintSwatch(named, tint, owner, &tinted) && tinted.GetUID() != kInvalidUID)
    resolution = tinted.GetUID();
  return resolution;
}

// A new unnamed process swatch of the destination for a local stop color; false for a
// color that cannot be made again that way.
bool RecreateLocalStop(ISwatchUtils* self, const UIDRef& stop, IRvUnknown* owner, UID* out) {
  // Each space checks its number of components before indexing them: three for RGB and LAB, four
  // for CMYK. On false, out is not written.
  InterfacePtr<IColorData> color = Open<IColorData>(stop, kColorDataIID);
  if (!color) return false;
  const Q7Vector<RvReal>& v = color->GetComponents();
  const RvString unnamed("", RvString::kNoTranslate);
  switch (color->GetColorSpace()) {
    case kRGBColorSpace:
      if (v.size() < 3) return false;
      *out = self->CreateProcessRGBSwatch(owner, unnamed, v[0], v[1], v[2]);
      return true;
    case kCMYKColorSpace:
      if (v.size() < 4) return false;
      *out = self->CreateProcessCMYKSwatch(owner, unnamed, v[0], v[1], v[2], v[3]);
      return true;
    case kLABColorSpace:
      if (v.size() < 3) return false;
      *out = self->CreateProcessLABSwatch(owner, unnamed, v[0], v[1], v[2]);
      return true;
    // Mixed inks, for example, end here, and the caller then gives up on the whole gradient.
    default:
      return false;
  }
}

}  // namespace

// Builds a change-gradient command holding the source's stops, midpoints and type, with each stop
// color turned into a swatch of the destination. Swatches for local stops are made while the stops
// are being read, thus before the gradient command is processed.
ErrorCode ChangeGradientToMatch(ISwatchUtils* self, const UIDRef& destination, const UIDRef& source) {
  if (!self || !IsGradient(destination) || !IsGradient(source)) return kFailure;
  IDataBase* sdb = source.GetDataBase();
  Utils<IPaintAttributeUtils> attributes;
  InterfacePtr<IRvUnknown> owner(attributes ? attributes->QuerySwatchListOwner(destination.GetDataBase()) : nullptr);
  InterfacePtr<ISwatchList> list(owner, kSwatchListIID);
  InterfacePtr<IGradientData> from = Open<IGradientData>(source, kGradientDataIID);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeGradientCmdBoss));
  InterfacePtr<IGradientData> data(cmd, kGradientDataIID);
  if (!list || !from || !data) return kFailure;
  if (InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID); target) target->Set(list.get());
  const int16 count = from->GetStopCount();
  // The number of stops is set before the calls below address stops by index.
  data->Initialize(count);

  ErrorCode result = kSuccess;
  // The loop ends at the first local stop that cannot be made again.
  for (int16 i = 0; result == kSuccess && i < count; ++i) {
    data->SetStopLocation(i, from->GetStopLocation(i));
    const UIDRef stop(sdb, from->GetStopColor(i));
    UID resolution = kInvalidUID;
    // A stop without a color has nothing to carry over; it stays unset like an
    // unresolved one.
    if (stop.GetUID() != kInvalidUID) {
      // A global swatch is looked up in the destination's list so that the stop stays tied to it,
      // while a local color is simply made anew. Only the local branch can fail: a global stop
      // without a match leaves the result at kSuccess.
      if (self->IsGlobalSwatch(sdb, stop.GetUID()))
        resolution = ResolveGlobalStop(self, stop, list.get(), owner.get());
      else if (!RecreateLocalStop(self, stop, owner.get(), &resolution))
        result = kFailure;
    }
    if (resolution != kInvalidUID) data->SetStopColor(i, resolution);
  }
  // Midpoints lie between neighboring stops, so there is one fewer: three stops give midpoints 0
  // and 1, and one stop gives none.
  for (int16 j = 0; j + 1 < count; ++j) data->SetMidpoint(j, from->GetMidpoint(j));
  data->SetType(from->GetType());
  // Returning before the command is processed leaves the destination gradient with its old stops.
  if (result != kSuccess) return result;
  cmd->SetItemList(UIDList(destination.GetDataBase(), destination.GetUID()));
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace swatchutils
