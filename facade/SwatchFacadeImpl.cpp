// The swatch facade on the utilities boss: identity, the queries and filters; the other
// operations live in their groups' files.
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"
#include "plugin/ImplementationFactory.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchRemovalVeto.h"
#include "vellora/MLocaleSetting.h"

namespace {

// Serves as the single entry point for work on swatches. Calls that create, change, delete, merge
// or load forward to free functions in the facade namespace, while queries and filters are
// answered here from the interfaces of the swatch's boss. Queries do not fail: a null swatch or a
// missing interface gives an empty or invalid answer. The list filters edit the caller's UIDList
// in place and return whether the caller may go on, so the returned flag matters as well as the
// list. The object adds no state of its own, so each query reads the database afresh.
constexpr ImplementationID kSwatchFacadeImplImpl{0x1f55};

using facade::At;
using facade::Of;

// The root of the database may forbid the delete and duplicate filters to report anything.
bool RootVetoes(IDataBase* db) {
  // A root without this interface vetoes nothing; only one that has it and refuses removal does.
  InterfacePtr<ISwatchRemovalVeto> veto(At<ISwatchRemovalVeto>(db, db ? db->GetRootUID() : kInvalidUID));
  return veto && !veto->AllowsSwatchRemoval();
}

// The sibling editorial product's locales, and the undetermined one.
bool RestrictedLocale() {
  const uint8 high = MLocaleSetting::GetLocale().GetProductByte();
  // Either value is enough. The answer only widens what RemoveNonDuplicableSwatches drops: mixed
  // inks and spot colors go too.
  return high == 0xff || high == 0x02;
}

// Holds no fields beyond the boss kept by its base class. The private helpers at the end gather
// the lookups that several queries and filters share.
class SwatchFacadeImpl : public CRvUnknown<ISwatchFacade> {
 public:
  explicit SwatchFacadeImpl(IRvUnknown* boss) : CRvUnknown(boss) {}

  // Delegates to the boss, so a caller holding this facade can reach the other interfaces
  // aggregated on the same boss.
  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }

  // Creating (with the creation operations). -----------------------------------------------

  ErrorCode AddSwatch(IRvUnknown* owner, IRvUnknown* object, UID* outSwatch, int32 flags) override {
    // The namespace qualifier is required here and in the other forwarding methods. An unqualified
    // call would find the member of the same name and recurse.
    return facade::AddSwatch(owner, object, outSwatch, flags);
  }
  ErrorCode NewTintSwatch(ISwatchList* list, const UID& base, RvReal* tint, UID* outSwatch, int32 flags) override {
    return facade::NewTintSwatch(list, base, tint, outSwatch, flags);
  }
  ErrorCode NewMixedInkSwatch(IRvUnknown* ignored, const RvString& name, const UID& group, const UIDList& inks,
                              const Q7Vector<RvReal>& tints, UID* outSwatch) override {
    return facade::NewMixedInkSwatch(ignored, name, group, inks, tints, outSwatch);
  }
  ErrorCode NewMixedInkGroup(ISwatchList* list, const RvString& name, const UIDList& inks,
                             const Q7Vector<RvReal>& starts, const Q7Vector<int32>& repeats,
                             const Q7Vector<RvReal>& increments, UID* outGroup) override {
    return facade::NewMixedInkGroup(list, name, inks, starts, repeats, increments, outGroup);
  }
  // Through the interface, so that the checks and the recording are AddSwatch's own.
  ErrorCode AddSwatchAlias(IRvUnknown* owner, IRvUnknown* object, UID* outSwatch, int32 flags) override {
    Utils<ISwatchFacade> facade;
    // Reports kFailure when the facade cannot be obtained from the utilities.
    return facade ? facade->AddSwatch(owner, object, outSwatch, flags) : kFailure;
  }

  // Setters (with the property setters). ---------------------------------------------------

  ErrorCode ReplaceSwatchColor(const UIDRef& target, const UIDRef& source, uint32 flags) override {
    return facade::ReplaceSwatchColor(target, source, flags);
  }
  ErrorCode RenameSwatch(IRvUnknown* swatch, const RvString& name) override {
    return facade::RenameSwatch(swatch, name);
  }
  ErrorCode SetColorModel(const UIDList& swatches, int32 model) override {
    return facade::SetColorModel(swatches, model);
  }
  ErrorCode SetColorSpace(const UIDList& swatches, int32 space) override {
    return facade::SetColorSpace(swatches, space);
  }
  ErrorCode SetColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values) override {
    return facade::SetColorValues(swatches, values);
  }
  ErrorCode SetAlternateColorSpace(const UIDList& swatches, int32 space) override {
    return facade::SetAlternateColorSpace(swatches, space);
  }
  ErrorCode SetAlternateColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values) override {
    return facade::SetAlternateColorValues(swatches, values);
  }
  ErrorCode ReplaceMixedInkGroupInks(IRvUnknown* group, const UIDList& inks) override {
    return facade::ReplaceMixedInkGroupInks(group, inks);
  }
  ErrorCode SetTintValue(const UIDList& swatches, const RvReal& tint) override {
    return facade::SetTintValue(swatches, tint);
  }
  ErrorCode SetGradientType(const UIDList& swatches, int32 type) override {
    // Goes through the interface to ChangeGradient with the type as the only property given; the
    // other seven are null. &type points at this call's own parameter, so it is valid only until
    // the call returns.
    Utils<ISwatchFacade> facade;
    return facade ? facade->ChangeGradient(swatches, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr)
                  : kFailure;
  }
  // Fills a slot of the interface with a constant and reads nothing.
  int32 Reserved18() override { return 0; }

  // Queries. ---------------------------------------------------------------------------------

  RvString GetSwatchName(IRvUnknown* swatch) override {
    InterfacePtr<IRenderingObject> object(Of<IRenderingObject>(swatch));
    // An object without a rendering interface gives an empty string, which a caller cannot tell
    // from a swatch whose name is empty.
    return object ? RvString(object->GetSwatchName()) : RvString();
  }
  int32 GetColorModel(IRvUnknown* swatch) override {
    InterfacePtr<IInkData> inks(Of<IInkData>(swatch));
    // -1 means there is no ink data to ask, and RecordChangeColor treats the same number as no
    // model given.
    return inks ? inks->GetColorModel() : -1;
  }
  // This and the next two queries each run the complete lookup in Color and keep one part of it. A
  // caller needing space, values and tint pays for three lookups.
  int32 GetColorSpace(IRvUnknown* swatch) override { return Color(swatch).space; }
  Q7Vector<RvReal> GetColorValues(IRvUnknown* swatch) override { return Color(swatch).values; }
  RvReal GetTintValue(IRvUnknown* swatch) override { return Color(swatch).tint; }
  int32 GetAlternateColorSpace(IRvUnknown* swatch) override {
    // Alternate yields nothing unless the swatch is a plain color, so tints, gradients and mixed
    // inks answer kNoColorSpace here and an empty vector in GetAlternateColorValues.
    InterfacePtr<IColorData> alternate(Alternate(swatch));
    return alternate ? alternate->GetColorSpace() : kNoColorSpace;
  }
  Q7Vector<RvReal> GetAlternateColorValues(IRvUnknown* swatch) override {
    InterfacePtr<IColorData> alternate(Alternate(swatch));
    return alternate ? alternate->GetComponents() : Q7Vector<RvReal>();
  }
  UID GetTintBase(IRvUnknown* swatch) override {
    // The presence of the base UID data decides, not the swatch kind; without it the answer is
    // kInvalidUID.
    InterfacePtr<IPersistUIDData> base(Of<IPersistUIDData>(swatch, kBaseUIDDataIID));
    return base ? base->GetUID() : kInvalidUID;
  }
  UIDList GetMixedInkInks(IRvUnknown* swatch) override {
    // The list carries the swatch's database even when it stays empty, so the caller can resolve
    // or append UIDs in it. A null swatch gives a list without a database.
    UIDList inks(swatch ? ::GetDataBase(swatch) : nullptr);
    InterfacePtr<IInkData> data(Of<IInkData>(swatch));
    // Ink data alone is not enough, as other color models can have it too. Only the mixed-ink
    // model lets the inks through.
    if (data && data->GetColorModel() == kMixedInkColorModel)
      for (UID ink : data->GetInkUIDs()) inks.Append(ink);
    return inks;
  }
  UID GetMixedInkGroup(IRvUnknown* swatch) override {
    Utils<ISwatchUtils> utils;
    if (!utils || !swatch) return kInvalidUID;
    UID base = kInvalidUID;
    // GetSwatchKind also reports a base through its second argument. That base is returned only
    // for the two mixed-ink kinds; for any other kind it is discarded.
    const SwatchKind kind = utils->GetSwatchKind(::GetUIDRef(swatch), &base);
    return kind == kMixedInkSwatchKind || kind == kGroupedMixedInkSwatchKind ? base : kInvalidUID;
  }
  int32 GetGradientType(IRvUnknown* swatch) override {
    InterfacePtr<IGradientData> gradient(Of<IGradientData>(swatch));
    // 0 is also the answer for a swatch that is no gradient, so the type alone does not prove that
    // there is one.
    return gradient ? gradient->GetType() : 0;
  }
  int32 GetGradientStopCount(IRvUnknown* swatch) override {
    InterfacePtr<IGradientData> gradient(Of<IGradientData>(swatch));
    return gradient ? gradient->GetStopCount() : 0;
  }
  UID GetGradientStopColor(IRvUnknown* swatch, int32 index) override {
    InterfacePtr<IGradientData> gradient(Of<IGradientData>(swatch));
    // Valid indexes run from 0 to the stop count minus 1: with 3 stops, index 2 is answered and
    // index 3 gives kInvalidUID. The check has to come before the cast, which would otherwise
    // narrow an arbitrary int32 to int16.
    if (!gradient || index < 0 || index >= gradient->GetStopCount()) return kInvalidUID;
    return gradient->GetStopColor(static_cast<int16>(index));
  }
  UIDList GetGradientStopColors(IRvUnknown* swatch) override {
    UIDList stops(swatch ? ::GetDataBase(swatch) : nullptr);
    InterfacePtr<IGradientData> gradient(Of<IGradientData>(swatch));
    // A swatch that is no gradient counts as having no stops, so the loop is skipped and the list
    // comes back empty but with its database set.
    const int16 count = gradient ? gradient->GetStopCount() : 0;
    for (int16 i = 0; i < count; ++i) stops.Append(gradient->GetStopColor(i));
    return stops;
  }
  UID FindGradientStopColor(IRvUnknown* swatch, const RvString& name) override {
    // Searches in stop order and returns the first match, so when two stops carry the same name
    // the one with the lower index wins. Stops without a rendering object are passed over.
    const UIDList stops = GetGradientStopColors(swatch);
    for (UID stop : stops) {
      InterfacePtr<IRenderingObject> object(At<IRenderingObject>(stops.GetDataBase(), stop));
      if (object && object->GetSwatchName() == name) return stop;
    }
    return kInvalidUID;
  }

  // Filters. ---------------------------------------------------------------------------------

  bool16 RemoveUndeletableSwatches(UIDList* swatches) override {
    // A missing, empty or database-less list answers kFalse and is left as it is.
    if (!swatches || swatches->IsEmpty() || !swatches->GetDataBase()) return kFalse;
    IDataBase* db = swatches->GetDataBase();
    // The veto is checked before any removal, so the list is still complete when kFalse is
    // returned. Callers must go by the result, not by whether the list is empty.
    if (RootVetoes(db)) return kFalse;
    // Walks backwards because Remove shifts the entries behind the removed one. With a, b, c where
    // b and c are undeletable, c goes at 2, b at 1, and a stays at 0; a forward walk would skip c
    // after removing b.
    for (int32 i = swatches->Length() - 1; i >= 0; --i) {
      InterfacePtr<IRenderingObject> object(At<IRenderingObject>(db, swatches->At(i)));
      // Only an object that says it cannot be deleted is dropped; one without a rendering
      // interface stays.
      if (object && !object->GetCanDelete()) swatches->Remove(i);
    }
    return swatches->IsEmpty() ? kFalse : kTrue;
  }

  // Does more than test: it strips from the list the sources that cannot be merged into the
  // target, and answers kTrue if at least one is left. Sources and target are looked up in the
  // same database, the one of the list.
  bool16 CanMergeSwatches(UIDList* sources, const UID& target) override {
    if (!sources || sources->IsEmpty()) return kFalse;
    IDataBase* db = sources->GetDataBase();
    Utils<ISwatchUtils> utils;
    Utils<IColorSystemUtils> colors;
    if (!utils || !colors) return kFalse;
    InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
    // The target's root class and base are read once before the loop, since every source is
    // compared with them.
    const ClassID targetClass = RootRenderingClass(colors.get(), db, target);
    const UID targetBase = utils->GetBaseSwatchUID(UIDRef(db, target));
    // A mixed-ink group can take no sources at all, so the list is emptied rather than filtered.
    if (ColorTypeOf(db, target) == kMixedInkGroupColorType) {
      sources->Clear();
      return kFalse;
    }
    // Reserved swatches may not be merged away. Without a swatch list all four entries are
    // kInvalidUID, and the loop below ignores such entries.
    const UID reserved[] = {
        list ? list->GetNoneSwatchUID() : kInvalidUID, list ? list->GetPaperSwatchUID() : kInvalidUID,
        list ? list->GetRegistrationSwatchUID() : kInvalidUID, list ? list->GetBlackSwatchUID() : kInvalidUID};
    for (int32 i = sources->Length() - 1; i >= 0; --i) {
      const UID source = sources->At(i);
      // Compares the classes of the root colors, not of the swatches themselves, so a tint is
      // judged by the color it comes from.
      bool drop = RootRenderingClass(colors.get(), db, source) != targetClass;
      for (UID r : reserved) drop = drop || (r != kInvalidUID && source == r);
      drop = drop || ColorTypeOf(db, source) == kMixedInkGroupColorType;
      // The target's own base may not be one of its sources, since the target depends on it. A
      // target based on UID 12 therefore removes 12 from the list; a target without a base skips
      // this test.
      drop = drop || (targetBase != kInvalidUID && source == targetBase);
      if (drop) sources->Remove(i);
    }
    return sources->IsEmpty() ? kFalse : kTrue;
  }

  // Removes what cannot be duplicated: none, registration, paper, tints of registration and
  // mixed-ink groups, and in restricted locales also mixed inks and spot colors. Black is not in
  // this set, though CanMergeSwatches does exclude it.
  bool16 RemoveNonDuplicableSwatches(UIDList* swatches) override {
    if (!swatches || swatches->IsEmpty()) return kFalse;
    IDataBase* db = swatches->GetDataBase();
    Utils<ISwatchUtils> utils;
    if (!utils) return kFalse;
    InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
    // Read here but acted on only after the loop, so that the list is filtered even when the
    // answer will be kFalse. RemoveUndeletableSwatches differs: a veto there leaves the list
    // alone.
    const bool vetoed = RootVetoes(db);
    const bool restricted = RestrictedLocale();
    const UID none = list ? list->GetNoneSwatchUID() : kInvalidUID;
    const UID registration = list ? list->GetRegistrationSwatchUID() : kInvalidUID;
    const UID paper = list ? list->GetPaperSwatchUID() : kInvalidUID;
    // Backwards for the same reason as in the other filters: a removal must not move entries not
    // yet visited.
    for (int32 i = swatches->Length() - 1; i >= 0; --i) {
      const UID uid = swatches->At(i);
      const UIDRef ref(db, uid);
      const SwatchKind kind = utils->GetSwatchKind(ref);
      bool drop = uid == none || uid == registration || uid == paper;
      // The guard matters when there is no swatch list. Registration is then kInvalidUID, and a
      // swatch whose base is also kInvalidUID would otherwise match and be dropped.
      drop = drop || (registration != kInvalidUID && utils->GetBaseSwatchUID(ref) == registration);
      drop = drop || kind == kMixedInkGroupSwatchKind;
      // The spot test is reached only in a restricted locale and when no earlier reason has
      // already dropped the swatch.
      drop = drop || (restricted && (kind == kMixedInkSwatchKind || kind == kGroupedMixedInkSwatchKind ||
                                     utils->IsSpotColor(ref)));
      if (drop) swatches->Remove(i);
    }
    // Under a veto the answer is kFalse even if entries remain in the filtered list.
    if (vetoed) return kFalse;
    return swatches->IsEmpty() ? kFalse : kTrue;
  }

  // Deleting, duplicating, merging, loading (with their operations). -------------------------

  ErrorCode DeleteSwatches(ISwatchList* list, UIDList* swatches, const UID* replacement, int16 mode,
                           int16 dialogOption) override {
    return facade::DeleteSwatches(list, swatches, replacement, mode, dialogOption);
  }
  ErrorCode DuplicateSwatches(ISwatchList* list, const UIDList& swatches, UIDList* outNew) override {
    return facade::DuplicateSwatches(list, swatches, outNew);
  }
  ErrorCode MergeSwatches(ISwatchList* list, UIDList* sources, const UID& target) override {
    return facade::MergeSwatches(list, sources, target);
  }
  ErrorCode LoadSwatches(ISwatchList* target, const VlFile& file, UIDList* outLoaded, bool16 noAlerts) override {
    return facade::LoadSwatches(target, file, outLoaded, noAlerts);
  }

  // Fills up to two lists of unused swatches. Either pointer may be null when the caller does not
  // want that half, and the answer is kSuccess in every case, so an empty list is the only sign
  // that nothing was found.
  ErrorCode GetUnusedSwatches(IDataBase* db, UIDList* outNamed, UIDList* outUnnamed) override {
    Utils<ISwatchUtils> utils;
    // Named swatches only in the first list, unnamed colors only in the second.
    const auto fill = [&](UIDList* out, bool named) {
      if (!out) return;
      // Cleared and bound to the database before the utilities are checked, so old entries never
      // survive, even when the utilities are absent.
      out->Clear();
      out->SetDataBase(db);
      if (!utils) return;
      // The call also reports the used swatches; they are collected here only to be thrown away.
      UIDList used(db);
      // The two selectors are opposites: the named pass sends 1 and kFalse, the unnamed pass 0 and
      // kTrue.
      utils->GetUsedAndUnusedSwatches(db, &used, out, named ? 1 : 0, named ? kFalse : kTrue, 1);
    };
    fill(outNamed, true);
    fill(outUnnamed, false);
    return kSuccess;
  }
  ErrorCode AddAllUnnamedColors(IDataBase* db, UIDList* outNew) override {
    return facade::AddAllUnnamedColors(db, outNew);
  }

  // Changing (with the change operations). ---------------------------------------------------

  ErrorCode ChangeColor(const UIDList& swatches, const UID* alias, const RvString* name, const int32* colorModel,
                        const int32* colorSpace, const Q7Vector<RvReal>* values, const int32* colorType,
                        const bool16* visible, const bool16* canDelete, const bool16* canEdit,
                        const int32* specialEditInfo, const UIDList* inks, const int32* creatorID,
                        const int32* option, const int32* altColorSpace,
                        const Q7Vector<RvReal>* altValues) override {
    return facade::ChangeColor(swatches, alias, name, colorModel, colorSpace, values, colorType, visible, canDelete,
                               canEdit, specialEditInfo, inks, creatorID, option, altColorSpace, altValues);
  }
  ErrorCode ChangeGradient(const UIDList& swatches, const RvString* name, const int32* type,
                           const UIDList* stopColors, const Q7Vector<RvReal>* stopLocations,
                           const Q7Vector<RvReal>* midpoints, const bool16* visible, const bool16* canDelete,
                           const bool16* canEdit) override {
    return facade::ChangeGradient(swatches, name, type, stopColors, stopLocations, midpoints, visible, canDelete,
                                  canEdit);
  }
  ErrorCode ChangeTint(const UIDList& swatches, const RvReal* tint, const UID* base) override {
    return facade::ChangeTint(swatches, tint, base);
  }
  ErrorCode ChangeMixedInk(const UIDList& swatches, const RvString* name, const UID* group, const int32* colorModel,
                           const UIDList* inks, const int32* colorSpace, const Q7Vector<RvReal>* inkTints,
                           const int32* option, const bool16* visible, const bool16* canDelete,
                           const bool16* canEdit, const int32* processOption) override {
    return facade::ChangeMixedInk(swatches, name, group, colorModel, inks, colorSpace, inkTints, option, visible,
                                  canDelete, canEdit, processOption);
  }
  ErrorCode ChangeMixedInkGroup(const UIDList& groups, const RvString* name, int16 convertToProcess,
                                const UIDList* inks) override {
    return facade::ChangeMixedInkGroup(groups, name, convertToProcess, inks);
  }
  ErrorCode SaveSwatchesToFile(const VlFile& file, const UIDList& swatches, bool16 ignored) override {
    return facade::SaveSwatchesToFile(file, swatches, ignored);
  }

 private:
  // The initial values are what callers see when the lookup cannot run: no color space, no values
  // and a tint of 100.
  struct ColorAnswer {
    int32 space = kNoColorSpace;
    Q7Vector<RvReal> values;
    RvReal tint = 100;
  };
  // The shared lookup behind GetColorSpace, GetColorValues and GetTintValue. One call to the color
  // system fills all three fields; a null swatch or absent utilities leave the defaults.
  static ColorAnswer Color(IRvUnknown* swatch) {
    ColorAnswer answer;
    Utils<IColorSystemUtils> colors;
    if (colors && swatch) colors->GetColor(::GetUIDRef(swatch), &answer.space, &answer.values, &answer.tint);
    return answer;
  }
  // A plain color's alternate color data; nothing for any other kind.
  static InterfacePtr<IColorData> Alternate(IRvUnknown* swatch) {
    Utils<ISwatchUtils> utils;
    // The kind is tested first, so alternate data found on a swatch of another kind is not
    // reported.
    if (!utils || !swatch || utils->GetSwatchKind(::GetUIDRef(swatch)) != kColorSwatchKind)
      return InterfacePtr<IColorData>();
    return Of<IColorData>(swatch, kAltColorDataIID);
  }
  static ClassID RootRenderingClass(IColorSystemUtils* colors, IDataBase* db, UID swatch) {
    InterfacePtr<IRenderingObject> root(
        static_cast<IRenderingObject*>(colors->QueryRootColorInterface(db, swatch, kRenderingObjectIID)));
    // kInvalidClass stands for a root that cannot be found. In CanMergeSwatches two such swatches
    // compare as equal classes, so that test alone does not drop the source.
    return root ? root->GetRenderingClass() : kInvalidClass;
  }
  // Reads the color type from the overrides, or -1 without them. CanMergeSwatches uses it to
  // recognise mixed-ink groups on both the target and the source side.
  static int32 ColorTypeOf(IDataBase* db, UID swatch) {
    InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, swatch));
    return overrides ? overrides->GetColorType() : -1;
  }
};

}  // namespace

// Binds the class to its implementation ID; the two must stay paired for the object model to
// create the right class.
QUIRE_IMPLEMENTATION(SwatchFacadeImpl, kSwatchFacadeImplImpl);
