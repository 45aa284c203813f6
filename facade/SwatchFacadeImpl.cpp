// The swatch facade on the utilities boss: identity, the queries and filters, and the
// operations still to come, which answer kFailure and change nothing.
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "facade/ISwatchFacade.h"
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

constexpr ImplementationID kSwatchFacadeImplImpl{0x1f55};

template <class T>
InterfacePtr<T> Of(IRvUnknown* object, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(object, iid);
}

template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

// The root of the database may forbid the delete and duplicate filters to report anything.
bool RootVetoes(IDataBase* db) {
  InterfacePtr<ISwatchRemovalVeto> veto(At<ISwatchRemovalVeto>(db, db ? db->GetRootUID() : kInvalidUID));
  return veto && !veto->AllowsSwatchRemoval();
}

// The sibling editorial product's locales, and the undetermined one.
bool RestrictedLocale() {
  const uint8 high = MLocaleSetting::GetLocale().GetProductByte();
  return high == 0xff || high == 0x02;
}

class SwatchFacadeImpl : public CRvUnknown<ISwatchFacade> {
 public:
  explicit SwatchFacadeImpl(IRvUnknown* boss) : CRvUnknown(boss) {}

  IRvUnknown* QueryInterface(RvIID iid) const override { return QueryThroughBoss(fBoss, iid); }

  // Creating (with the creation operations). -----------------------------------------------

  ErrorCode AddSwatch(IRvUnknown*, IRvUnknown*, UID* outSwatch, int32) override { return NotBuilt(outSwatch); }
  ErrorCode NewTintSwatch(ISwatchList*, const UID&, RvReal*, UID* outSwatch, int32) override {
    return NotBuilt(outSwatch);
  }
  ErrorCode NewMixedInkSwatch(IRvUnknown*, const RvString&, const UID&, const UIDList&, const Q7Vector<RvReal>&,
                              UID* outSwatch) override {
    return NotBuilt(outSwatch);
  }
  ErrorCode NewMixedInkGroup(ISwatchList*, const RvString&, const UIDList&, const Q7Vector<RvReal>&,
                             const Q7Vector<int32>&, const Q7Vector<RvReal>&, UID* outGroup) override {
    return NotBuilt(outGroup);
  }
  // Through the interface, so that the checks and the recording are AddSwatch's own.
  ErrorCode AddSwatchAlias(IRvUnknown* owner, IRvUnknown* object, UID* outSwatch, int32 flags) override {
    Utils<ISwatchFacade> facade;
    return facade ? facade->AddSwatch(owner, object, outSwatch, flags) : kFailure;
  }

  // Setters (with the property setters). ---------------------------------------------------

  ErrorCode ReplaceSwatchColor(const UIDRef&, const UIDRef&, uint32) override { return kFailure; }
  ErrorCode RenameSwatch(IRvUnknown*, const RvString&) override { return kFailure; }
  ErrorCode SetColorModel(const UIDList&, int32) override { return kFailure; }
  ErrorCode SetColorSpace(const UIDList&, int32) override { return kFailure; }
  ErrorCode SetColorValues(const UIDList&, const Q7Vector<RvReal>&) override { return kFailure; }
  ErrorCode SetAlternateColorSpace(const UIDList&, int32) override { return kFailure; }
  ErrorCode SetAlternateColorValues(const UIDList&, const Q7Vector<RvReal>&) override { return kFailure; }
  ErrorCode ReplaceMixedInkGroupInks(IRvUnknown*, const UIDList&) override { return kFailure; }
  ErrorCode SetTintValue(const UIDList&, const RvReal&) override { return kFailure; }
  ErrorCode SetGradientType(const UIDList& swatches, int32 type) override {
    Utils<ISwatchFacade> facade;
    return facade ? facade->ChangeGradient(swatches, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr)
                  : kFailure;
  }
  int32 Reserved18() override { return 0; }

  // Queries. ---------------------------------------------------------------------------------

  RvString GetSwatchName(IRvUnknown* swatch) override {
    InterfacePtr<IRenderingObject> object(Of<IRenderingObject>(swatch));
    return object ? RvString(object->GetSwatchName()) : RvString();
  }
  int32 GetColorModel(IRvUnknown* swatch) override {
    InterfacePtr<IInkData> inks(Of<IInkData>(swatch));
    return inks ? inks->GetColorModel() : -1;
  }
  int32 GetColorSpace(IRvUnknown* swatch) override { return Color(swatch).space; }
  Q7Vector<RvReal> GetColorValues(IRvUnknown* swatch) override { return Color(swatch).values; }
  RvReal GetTintValue(IRvUnknown* swatch) override { return Color(swatch).tint; }
  int32 GetAlternateColorSpace(IRvUnknown* swatch) override {
    InterfacePtr<IColorData> alternate(Alternate(swatch));
    return alternate ? alternate->GetColorSpace() : kNoColorSpace;
  }
  Q7Vector<RvReal> GetAlternateColorValues(IRvUnknown* swatch) override {
    InterfacePtr<IColorData> alternate(Alternate(swatch));
    return alternate ? alternate->GetComponents() : Q7Vector<RvReal>();
  }
  UID GetTintBase(IRvUnknown* swatch) override {
    InterfacePtr<IPersistUIDData> base(Of<IPersistUIDData>(swatch, kBaseUIDDataIID));
    return base ? base->GetUID() : kInvalidUID;
  }
  UIDList GetMixedInkInks(IRvUnknown* swatch) override {
    UIDList inks(swatch ? ::GetDataBase(swatch) : nullptr);
    InterfacePtr<IInkData> data(Of<IInkData>(swatch));
    if (data && data->GetColorModel() == kMixedInkColorModel)
      for (UID ink : data->GetInkUIDs()) inks.Append(ink);
    return inks;
  }
  UID GetMixedInkGroup(IRvUnknown* swatch) override {
    Utils<ISwatchUtils> utils;
    if (!utils || !swatch) return kInvalidUID;
    UID base = kInvalidUID;
    const SwatchKind kind = utils->GetSwatchKind(::GetUIDRef(swatch), &base);
    return kind == kMixedInkSwatchKind || kind == kGroupedMixedInkSwatchKind ? base : kInvalidUID;
  }
  int32 GetGradientType(IRvUnknown* swatch) override {
    InterfacePtr<IGradientData> gradient(Of<IGradientData>(swatch));
    return gradient ? gradient->GetType() : 0;
  }
  int32 GetGradientStopCount(IRvUnknown* swatch) override {
    InterfacePtr<IGradientData> gradient(Of<IGradientData>(swatch));
    return gradient ? gradient->GetStopCount() : 0;
  }
  UID GetGradientStopColor(IRvUnknown* swatch, int32 index) override {
    InterfacePtr<IGradientData> gradient(Of<IGradientData>(swatch));
    if (!gradient || index < 0 || index >= gradient->GetStopCount()) return kInvalidUID;
    return gradient->GetStopColor(static_cast<int16>(index));
  }
  UIDList GetGradientStopColors(IRvUnknown* swatch) override {
    UIDList stops(swatch ? ::GetDataBase(swatch) : nullptr);
    InterfacePtr<IGradientData> gradient(Of<IGradientData>(swatch));
    const int16 count = gradient ? gradient->GetStopCount() : 0;
    for (int16 i = 0; i < count; ++i) stops.Append(gradient->GetStopColor(i));
    return stops;
  }
  UID FindGradientStopColor(IRvUnknown* swatch, const RvString& name) override {
    const UIDList stops = GetGradientStopColors(swatch);
    for (UID stop : stops) {
      InterfacePtr<IRenderingObject> object(At<IRenderingObject>(stops.GetDataBase(), stop));
      if (object && object->GetSwatchName() == name) return stop;
    }
    return kInvalidUID;
  }

  // Filters. ---------------------------------------------------------------------------------

  bool16 RemoveUndeletableSwatches(UIDList* swatches) override {
    if (!swatches || swatches->IsEmpty() || !swatches->GetDataBase()) return kFalse;
    IDataBase* db = swatches->GetDataBase();
    if (RootVetoes(db)) return kFalse;
    for (int32 i = swatches->Length() - 1; i >= 0; --i) {
      InterfacePtr<IRenderingObject> object(At<IRenderingObject>(db, swatches->At(i)));
      if (object && !object->GetCanDelete()) swatches->Remove(i);
    }
    return swatches->IsEmpty() ? kFalse : kTrue;
  }

  bool16 CanMergeSwatches(UIDList* sources, const UID& target) override {
    if (!sources || sources->IsEmpty()) return kFalse;
    IDataBase* db = sources->GetDataBase();
    Utils<ISwatchUtils> utils;
    Utils<IColorSystemUtils> colors;
    if (!utils || !colors) return kFalse;
    InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
    const ClassID targetClass = RootRenderingClass(colors.get(), db, target);
    const UID targetBase = utils->GetBaseSwatchUID(UIDRef(db, target));
    if (ColorTypeOf(db, target) == kMixedInkGroupColorType) {
      sources->Clear();
      return kFalse;
    }
    const UID reserved[] = {
        list ? list->GetNoneSwatchUID() : kInvalidUID, list ? list->GetPaperSwatchUID() : kInvalidUID,
        list ? list->GetRegistrationSwatchUID() : kInvalidUID, list ? list->GetBlackSwatchUID() : kInvalidUID};
    for (int32 i = sources->Length() - 1; i >= 0; --i) {
      const UID source = sources->At(i);
      bool drop = RootRenderingClass(colors.get(), db, source) != targetClass;
      for (UID r : reserved) drop = drop || (r != kInvalidUID && source == r);
      drop = drop || ColorTypeOf(db, source) == kMixedInkGroupColorType;
      drop = drop || (targetBase != kInvalidUID && source == targetBase);
      if (drop) sources->Remove(i);
    }
    return sources->IsEmpty() ? kFalse : kTrue;
  }

  bool16 RemoveNonDuplicableSwatches(UIDList* swatches) override {
    if (!swatches || swatches->IsEmpty()) return kFalse;
    IDataBase* db = swatches->GetDataBase();
    Utils<ISwatchUtils> utils;
    if (!utils) return kFalse;
    InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
    const bool vetoed = RootVetoes(db);
    const bool restricted = RestrictedLocale();
    const UID none = list ? list->GetNoneSwatchUID() : kInvalidUID;
    const UID registration = list ? list->GetRegistrationSwatchUID() : kInvalidUID;
    const UID paper = list ? list->GetPaperSwatchUID() : kInvalidUID;
    for (int32 i = swatches->Length() - 1; i >= 0; --i) {
      const UID uid = swatches->At(i);
      const UIDRef ref(db, uid);
      const SwatchKind kind = utils->GetSwatchKind(ref);
      bool drop = uid == none || uid == registration || uid == paper;
      drop = drop || (registration != kInvalidUID && utils->GetBaseSwatchUID(ref) == registration);
      drop = drop || kind == kMixedInkGroupSwatchKind;
      drop = drop || (restricted && (kind == kMixedInkSwatchKind || kind == kGroupedMixedInkSwatchKind ||
                                     utils->IsSpotColor(ref)));
      if (drop) swatches->Remove(i);
    }
    if (vetoed) return kFalse;
    return swatches->IsEmpty() ? kFalse : kTrue;
  }

  // Deleting, duplicating, merging, loading (with their operations). -------------------------

  ErrorCode DeleteSwatches(ISwatchList*, UIDList*, const UID*, int16, int16) override { return kFailure; }
  ErrorCode DuplicateSwatches(ISwatchList*, const UIDList&, UIDList*) override { return kFailure; }
  ErrorCode MergeSwatches(ISwatchList*, UIDList*, const UID&) override { return kFailure; }
  ErrorCode LoadSwatches(ISwatchList*, const VlFile&, UIDList*, bool16) override { return kFailure; }

  ErrorCode GetUnusedSwatches(IDataBase* db, UIDList* outNamed, UIDList* outUnnamed) override {
    Utils<ISwatchUtils> utils;
    // Named swatches only in the first list, unnamed colors only in the second.
    const auto fill = [&](UIDList* out, bool named) {
      if (!out) return;
      out->Clear();
      out->SetDataBase(db);
      if (!utils) return;
      UIDList used(db);
      utils->GetUsedAndUnusedSwatches(db, &used, out, named ? 1 : 0, named ? kFalse : kTrue, 1);
    };
    fill(outNamed, true);
    fill(outUnnamed, false);
    return kSuccess;
  }
  ErrorCode AddAllUnnamedColors(IDataBase*, UIDList*) override { return kFailure; }

  // Changing (with the change operations). ---------------------------------------------------

  ErrorCode ChangeColor(const UIDList&, const UID*, const RvString*, const int32*, const int32*,
                        const Q7Vector<RvReal>*, const int32*, const bool16*, const bool16*, const bool16*,
                        const int32*, const UIDList*, const int32*, const int32*, const int32*,
                        const Q7Vector<RvReal>*) override {
    return kFailure;
  }
  ErrorCode ChangeGradient(const UIDList&, const RvString*, const int32*, const UIDList*, const Q7Vector<RvReal>*,
                           const Q7Vector<RvReal>*, const bool16*, const bool16*, const bool16*) override {
    return kFailure;
  }
  ErrorCode ChangeTint(const UIDList&, const RvReal*, const UID*) override { return kFailure; }
  ErrorCode ChangeMixedInk(const UIDList&, const RvString*, const UID*, const int32*, const UIDList*, const int32*,
                           const Q7Vector<RvReal>*, const int32*, const bool16*, const bool16*, const bool16*,
                           const int32*) override {
    return kFailure;
  }
  ErrorCode ChangeMixedInkGroup(const UIDList&, const RvString*, int16, const UIDList*) override { return kFailure; }
  ErrorCode SaveSwatchesToFile(const VlFile&, const UIDList&, bool16) override { return kFailure; }

 private:
  static ErrorCode NotBuilt(UID* out) {
    if (out) *out = kInvalidUID;
    return kFailure;
  }

  struct ColorAnswer {
    int32 space = kNoColorSpace;
    Q7Vector<RvReal> values;
    RvReal tint = 100;
  };
  static ColorAnswer Color(IRvUnknown* swatch) {
    ColorAnswer answer;
    Utils<IColorSystemUtils> colors;
    if (colors && swatch) colors->GetColor(::GetUIDRef(swatch), &answer.space, &answer.values, &answer.tint);
    return answer;
  }
  // A plain color's alternate color data; nothing for any other kind.
  static InterfacePtr<IColorData> Alternate(IRvUnknown* swatch) {
    Utils<ISwatchUtils> utils;
    if (!utils || !swatch || utils->GetSwatchKind(::GetUIDRef(swatch)) != kColorSwatchKind)
      return InterfacePtr<IColorData>();
    return Of<IColorData>(swatch, kAltColorDataIID);
  }
  static ClassID RootRenderingClass(IColorSystemUtils* colors, IDataBase* db, UID swatch) {
    InterfacePtr<IRenderingObject> root(
        static_cast<IRenderingObject*>(colors->QueryRootColorInterface(db, swatch, kRenderingObjectIID)));
    return root ? root->GetRenderingClass() : kInvalidClass;
  }
  static int32 ColorTypeOf(IDataBase* db, UID swatch) {
    InterfacePtr<IColorOverrides> overrides(At<IColorOverrides>(db, swatch));
    return overrides ? overrides->GetColorType() : -1;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(SwatchFacadeImpl, kSwatchFacadeImplImpl);
