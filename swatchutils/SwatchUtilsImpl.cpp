// The swatch utilities: the list serving a database or context, reserved swatches,
// names, what a swatch is and how swatches hang together, mixed-ink equivalence, and
// the doors to deleting swatches and to their usage.
#include <algorithm>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "color/SwatchNames.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/ProfileConversion.h"
#include "swatchutils/SwatchCreation.h"
#include "swatchutils/SwatchDeletion.h"
#include "swatchutils/SwatchDuplicate.h"
#include "swatchutils/SwatchMatch.h"
#include "swatchutils/SwatchNaming.h"
#include "swatchutils/SwatchObjects.h"
#include "swatchutils/SwatchReplace.h"
#include "swatchutils/SwatchTransfer.h"
#include "swatchutils/SwatchUsageSplit.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IActiveContext.h"
#include "vellora/ICommand.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

using swatchutils::Open;

namespace {

constexpr ImplementationID kSwatchUtilsImpl{0x16108};
constexpr RvIID kWorkspaceIID{0x2201};
constexpr RvIID kSelfCollectingComponentsIID{0x1f27};

// Swatches that collect their own components answer this with their first operation.
class ISwatchComponentCollector : public IRvUnknown {
 public:
  // The pointer comes from a query by interface ID and a cast, so this declaration must match the
  // interface behind the ID: an operation put before this one would shift the call to another
  // function.
  virtual void CollectComponents(UIDList* out) = 0;
};

// Nil without a session; the callers put the answer into an InterfacePtr and test it before asking
// for a list.
IRvUnknown* QuerySessionWorkspace() {
  ISession* session = GetExecutionContextSession();
  return session ? session->QueryWorkspace() : nullptr;
}

// The document's workspace list (nil when it has none); false without a workspace object.
bool DocumentSwatchList(IDocument* document, ISwatchList** out) {
  const UIDRef workspace = document->GetDocWorkSpace();
  IDataBase* wdb = workspace.GetDataBase();
  // False leaves out untouched and tells the caller that there is no workspace to ask. True with a
  // nil list means that the workspace is there but has no list; QueryActiveSwatchList falls back
  // to the session only in the first case.
  if (!wdb) return false;
  InterfacePtr<IRvUnknown> object(wdb->Instantiate(workspace.GetUID(), kWorkspaceIID));
  if (!object) return false;
  *out = static_cast<ISwatchList*>(object->QueryInterface(kSwatchListIID));
  return true;
}

bool Holds(const UIDList& list, UID uid) { return list.Contains(uid); }

// Keeps the order of first appearance. The test walks the list, so the cost grows with its length.
void AppendOnce(UIDList* out, UID uid) {
  if (!out->Contains(uid)) out->Append(uid);
}

// Has no fields of its own: questions are answered from the database at each call, so there is
// nothing to refresh after a change. The larger operations are forwarded to functions of the
// swatchutils namespace, many of which receive this object and call back through the interface, as
// the copy functions do for bases and components.
class SwatchUtilsImpl : public CRvUnknown<ISwatchUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  // Lists --------------------------------------------------------------------------------

  ISwatchList* QueryActiveSwatchList(IActiveContext* context) override {
    // A nil context stands for the active one. With a document in the context, the list of its
    // workspace is the answer; the session workspace serves when there is no document or its
    // workspace cannot be opened.
    if (!context) context = GetActiveContext();
    if (IDocument* document = context ? context->GetContextDocument() : nullptr) {
      ISwatchList* list = nullptr;
      if (DocumentSwatchList(document, &list)) return list;
    }
    InterfacePtr<IRvUnknown> workspace(QuerySessionWorkspace());
    return workspace ? static_cast<ISwatchList*>(workspace->QueryInterface(kSwatchListIID)) : nullptr;
  }

  ISwatchList* QuerySwatchList(IDataBase* db) override {
    // The search goes from the nearest list outward: the active list for a nil database, the
    // document's workspace, a list on the root object itself, the list the session workspace names
    // as its target, and the workspace's own list last.
    if (!db) return QueryActiveSwatchList(nullptr);
    const UID root = db->GetRootUID();
    if (InterfacePtr<IDocument> document = Open<IDocument>(db, root, kDocumentIID)) {
      ISwatchList* list = nullptr;
      // The yes or no is left aside on purpose of the rule for documents: a document without a
      // list answers nil and does not fall back to the session, whose UIDs belong to another
      // database.
      DocumentSwatchList(document.get(), &list);
      return list;
    }
    if (auto* own = static_cast<ISwatchList*>(db->Instantiate(root, kSwatchListIID))) return own;
    InterfacePtr<IRvUnknown> workspace(QuerySessionWorkspace());
    if (!workspace) return nullptr;
    InterfacePtr<ITargetSwatchList> target(workspace, kTargetSwatchListIID);
    if (target)
      if (ISwatchList* list = target->GetTargetSwatchList()) return list;
    return static_cast<ISwatchList*>(workspace->QueryInterface(kSwatchListIID));
  }

  bool16 IsReservedSwatch(IDataBase* db, const UID& swatch) override {
    if (!db || swatch == kInvalidUID) return kFalse;
    InterfacePtr<ISwatchList> list(QuerySwatchList(db));
    if (!list) return kFalse;
    if (swatch == list->GetNoneSwatchUID() || swatch == list->GetBlackSwatchUID() ||
        swatch == list->GetPaperSwatchUID() || swatch == list->GetRegistrationSwatchUID())
      return kTrue;
    InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(db, swatch);
    if (!overrides) return kFalse;
    const int32 type = overrides->GetColorType();
    // Besides the four fixed swatches, a color type other than normal and mixed-ink group makes a
    // swatch reserved. A color of kProcessInkColorType is one, though it is none of the four. A
    // swatch without color overrides is not.
    return type != kNormalColorType && type != kMixedInkGroupColorType ? kTrue : kFalse;
  }

  // The four getters differ just in the list method they hand to Reserved, which finds the list
  // and answers kInvalidUID when there is none.
  UID GetNoneSwatchUID(IDataBase* db) override { return Reserved(db, &ISwatchList::GetNoneSwatchUID); }
  UID GetBlackSwatchUID(IDataBase* db) override { return Reserved(db, &ISwatchList::GetBlackSwatchUID); }
  UID GetPaperSwatchUID(IDataBase* db) override { return Reserved(db, &ISwatchList::GetPaperSwatchUID); }
  UID GetRegistrationSwatchUID(IDataBase* db) override {
    return Reserved(db, &ISwatchList::GetRegistrationSwatchUID);
  }

  UID FindSwatchUIDByName(const RvString& name, IDataBase* db) override {
    InterfacePtr<ISwatchList> list(QuerySwatchList(db));
    // The search runs in the list that serves the database, which need not lie in the database
    // itself: for a nil db it is the active list. The UID alone does not say where the swatch was
    // found.
    return list ? list->FindSwatchByName(name).GetUID() : kInvalidUID;
  }

  RvString GetSwatchName(IDataBase* db, const UID& swatch) override { return SwatchName(db, swatch); }

  // Classification ---------------------------------------------------------------------

  bool16 IsGlobalSwatch(IDataBase* db, const UID& swatch) override {
    InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(db, swatch);
    return object && object->IsGlobal() ? kTrue : kFalse;
  }

  bool16 IsUnaliasedGlobalSwatch(IDataBase* db, const UID& swatch) override {
    // Both conditions are read from the rendering object. A UID that opens none is already not
    // global, so the kInvalidUID answered for its alias does not turn into a yes.
    return IsGlobalSwatch(db, swatch) && GetSwatchAliasUID(db, swatch) == kInvalidUID ? kTrue : kFalse;
  }

  bool16 IsSwatchLocked(IDataBase* db, const UID& swatch) override {
    InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(db, swatch);
    // A swatch that cannot be opened counts as not locked, so a no here does not prove that the
    // swatch exists.
    return object && !object->GetCanDelete() ? kTrue : kFalse;
  }

  UID GetSwatchAliasUID(IDataBase* db, const UID& swatch) override {
    InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(db, swatch);
    return object ? object->GetSwatchAliasUID() : kInvalidUID;
  }

  bool16 IsSpotColor(const UIDRef& swatch) override {
    // The ink data are asked of the root color, so a tint answers by the color it rests on: a tint
    // of a spot color is spot as well.
    InterfacePtr<IInkData> ink = RootInkData(swatch);
    return ink && ink->GetColorModel() == kSpotColorModel ? kTrue : kFalse;
  }

  bool16 IsDerivedSwatch(const UIDRef& swatch) override {
    Utils<IColorSystemUtils> colors;
    if (!colors || !swatch.GetDataBase()) return kFalse;
    // The queried interface serves merely as a handle on the root object. A swatch that is its own
    // root gives back its own UID and is not derived; a tint gives that of another object.
    InterfacePtr<IRvUnknown> root(
        colors->QueryRootColorInterface(swatch.GetDataBase(), swatch.GetUID(), kBaseUIDDataIID));
    if (!root) return kFalse;
    return ::GetUID(root.get()) != swatch.GetUID() ? kTrue : kFalse;
  }

  bool16 IsTintSwatch(const UIDRef& swatch, UID* outBase) override {
    UID base = kInvalidUID;
    bool16 answer = kFalse;
    if (InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(swatch)) {
      // Two things make a tint: a tint value that is set and a base to apply it to. A value
      // without a base answers no, with kInvalidUID as the base.
      if (!swatchutils::IsNoTint(overrides->GetTint())) {
        base = BaseOf(swatch.GetDataBase(), swatch.GetUID());
        answer = base != kInvalidUID ? kTrue : kFalse;
      }
    }
    if (outBase) *outBase = base;
    return answer;
  }

  bool16 IsMixedInkSwatch(const UIDRef& swatch, UID* outGroup) override {
    UID group = kInvalidUID;
    bool16 answer = kFalse;
    InterfacePtr<IColorData> color = Open<IColorData>(swatch);
    // The group swatch has the same color space as its members, so it has to be ruled out by its
    // color type. The tint is not looked at here, whereas GetSwatchKind tests it first and would
    // call a tinted mixed ink a tint.
    if (color && color->GetColorSpace() == kMixedInkColorSpace && ColorType(swatch) != kMixedInkGroupColorType) {
      answer = kTrue;
      // Stays kInvalidUID for a mixed ink that stands alone. The answer is yes either way, so a
      // caller that needs a member must test the group too.
      group = BaseOf(swatch.GetDataBase(), swatch.GetUID());
    }
    if (outGroup) *outGroup = group;
    return answer;
  }

  bool16 IsMixedInkGroup(const UIDRef& swatch) override {
    return ColorType(swatch) == kMixedInkGroupColorType ? kTrue : kFalse;
  }

  bool16 IsPrintingSwatch(const UIDRef& swatch) override {
    InterfacePtr<IInkData> ink = RootInkData(swatch);
    if (!ink) return kFalse;
    switch (ink->GetColorModel()) {
      case kProcessColorModel:
        return kTrue;
      case kSpotColorModel: {
        const UIDList inks = ink->GetInkUIDs();
        if (inks.IsEmpty() || !swatch.GetDataBase()) return kFalse;
        InterfacePtr<IRvInkBossData> first = Open<IRvInkBossData>(swatch.GetDataBase(), inks.First());
        // For a spot color the flag of its first ink decides. A spot color without inks, or whose
        // first ink cannot be opened, is not printing.
        return first && first->GetInkFlag3() ? kTrue : kFalse;
      }
      default:
        return kFalse;
    }
  }

  SwatchKind GetSwatchKind(const UIDRef& swatch, UID* outBase) override {
    // KindOf writes the base for some kinds only, so it is preset here. Callers then read either a
    // valid base or kInvalidUID, and may pass nil when they need the kind alone.
    UID base = kInvalidUID;
    const SwatchKind kind = KindOf(swatch, &base);
    if (outBase) *outBase = base;
    return kind;
  }

  UID GetBaseSwatchUID(const UIDRef& swatch) override { return BaseOf(swatch.GetDataBase(), swatch.GetUID()); }

  // Relations ------------------------------------------------------------------------------

  void GetMixedInkGroups(ISwatchList* list, UIDList* out) override {
    if (!list || !out) return;
    IDataBase* db = ::GetDataBase(list);
    for (int32 i = 0; i < list->CountNamedSwatches(); ++i) {
      const UID uid = list->GetNthNamedSwatch(i).GetUID();
      // The class is tested before the color type, so gradients and other swatches that are not
      // colors are passed over. Hits are added behind what out already holds; the list is not
      // cleared.
      if (db && db->GetClass(uid) == kColorBoss && ColorType(UIDRef(db, uid)) == kMixedInkGroupColorType)
        out->Append(uid);
    }
  }

  void GetMixedInkGroupMembers(ISwatchList* list, const UIDRef& group, UIDList* out) override {
    if (!list || !out) return;
    IDataBase* db = ::GetDataBase(list);
    for (int32 i = 0; i < list->CountNamedSwatches(); ++i) {
      const UID uid = list->GetNthNamedSwatch(i).GetUID();
      const UID base = BaseOf(db, uid);
      // Having the group as base is not enough: the base must also be of the group color type.
      // Passing a plain color as the group therefore finds nothing, even if it has tints.
      if (base != kInvalidUID && ColorType(UIDRef(db, base)) == kMixedInkGroupColorType && base == group.GetUID())
        out->Append(uid);
    }
  }

  UIDList GetDependentSwatches(IDataBase* db, const UID& swatch) override {
    UIDList result(db);
    if (!db || swatch == kInvalidUID || db->GetClass(swatch) != kColorBoss) return result;
    const SwatchKind kind = KindOf(UIDRef(db, swatch), nullptr);
    // Tints are sought for plain colors and mixed inks. A tint or a group answers an empty list,
    // so the members of a group have to be asked for through GetMixedInkGroupMembers.
    if (kind == kTintSwatchKind || kind == kMixedInkGroupSwatchKind) return result;
    InterfacePtr<ISwatchList> list(QuerySwatchList(db));
    Q7Vector<RvReal> scratch;
    // The tint values are not wanted here, but CollectTintsOf returns at once without a list to
    // put them in, hence the scratch list.
    CollectTintsOf(list.get(), UIDList(db, swatch), &result, &scratch);
    return result;
  }

  void CollectAliasedAndDerivedSwatches(ISwatchList* list, const UIDList& targets, UIDList* out) override {
    if (!list || !out) return;
    IDataBase* db = ::GetDataBase(list);
    for (int32 i = 0; i < list->CountNamedSwatches(); ++i) {
      const UID uid = list->GetNthNamedSwatch(i).GetUID();
      const UID alias = GetSwatchAliasUID(db, uid);
      // Two relations are collected, each for its own sort of swatch. With S as the target, an
      // underived A aliased to S is found by its alias, and a tint T of S by its base. A derived
      // swatch is not tested for an alias.
      if (!IsDerivedSwatch(UIDRef(db, uid))) {
        if (alias != kInvalidUID && Holds(targets, alias)) out->Append(uid);
      } else if (!Holds(targets, uid) && Holds(targets, BaseOf(db, uid))) {
        out->Append(uid);
      }
    }
  }

  void CollectTintsOf(ISwatchList* list, const UIDList& bases, UIDList* tints, Q7Vector<RvReal>* tintValues) override {
    if (!list || !tints || !tintValues) return;
    IDataBase* db = ::GetDataBase(list);
    Utils<IColorSystemUtils> colors;
    for (int32 i = 0; i < list->CountNamedSwatches(); ++i) {
      const UID uid = list->GetNthNamedSwatch(i).GetUID();
      // Passes over three cases: swatches that are their own root, swatches that are among the
      // bases themselves, and those whose base is not asked for. The second test keeps a base from
      // being listed as a tint when it rests on another base.
      if (!IsDerivedSwatch(UIDRef(db, uid)) || Holds(bases, uid) || !Holds(bases, BaseOf(db, uid))) continue;
      tints->Append(uid);
      InterfacePtr<IRvUnknown> object = Open<IRvUnknown>(db, uid, kColorOverridesIID);
      // The two lists run side by side: entry n of tintValues belongs to entry n of tints. So a
      // value is added in every case, with -1.0 when the color utilities are missing.
      tintValues->push_back(colors ? colors->GetTintOf(object.get()) : -1.0);
    }
  }

  void CollectComponentSwatches(const UIDRef& swatch, UIDList* out) override {
    if (!out) return;
    // The list is cleared at each call, also at the nested ones. The gradient branch therefore
    // collects into a list of its own and merges it afterwards.
    out->Clear();
    IDataBase* db = swatch.GetDataBase();
    // A swatch with its own collector decides alone; neither its kind nor its base is looked at
    // after that.
    if (InterfacePtr<ISwatchComponentCollector> own =
            Open<ISwatchComponentCollector>(db, swatch.GetUID(), kSelfCollectingComponentsIID)) {
      own->CollectComponents(out);
      return;
    }
    UID base = kInvalidUID;
    const SwatchKind kind = KindOf(swatch, &base);
    if (kind == kGradientSwatchKind) {
      InterfacePtr<IGradientData> gradient = Open<IGradientData>(db, swatch.GetUID(), kGradientDataIID);
      const int16 stops = gradient ? gradient->GetStopCount() : 0;
      for (int16 stop = 0; stop < stops; ++stop) {
        const UID color = gradient->GetStopColor(stop);
        UIDList inner(db);
        // A stop that names the gradient again adds nothing instead of recursing.
        if (color != swatch.GetUID()) CollectComponentSwatches(UIDRef(db, color), &inner);
        // What a stop rests on goes in before the stop itself, each UID once. Two stops with the
        // tint T of S and with S itself give S, T.
        for (UID uid : inner) AppendOnce(out, uid);
        AppendOnce(out, color);
      }
      return;
    }
    if (kind == kNoneSwatchKind || kind == kOtherSwatchKind) return;
    // The base is valid for tints and group members. For a tint it is the whole answer, since the
    // base's own components are not followed.
    if (base != kInvalidUID) AppendOnce(out, base);
    InterfacePtr<IComponentSwatchListData> components;
    // A member of a group reads the components from the group, its base. A mixed ink standing
    // alone and the group itself carry their own list.
    if (kind == kGroupedMixedInkSwatchKind)
      components = Open<IComponentSwatchListData>(db, base);
    else if (kind == kMixedInkSwatchKind || kind == kMixedInkGroupSwatchKind)
      components = Open<IComponentSwatchListData>(db, swatch.GetUID());
    if (const UIDList* list = components ? components->GetComponentSwatches() : nullptr)
      for (UID uid : *list) AppendOnce(out, uid);
  }

  // Equivalence ----------------------------------------------------------------------------

  bool16 AreColorsEquivalent(IDataBase* databaseA, IDataBase* databaseB, IRenderingObject* swatchA,
                             IRenderingObject* swatchB, Q7Vector<RvReal>* outValues) override {
    Q7Vector<RvReal> scratch;
    if (!outValues) outValues = &scratch;
    // Cleared before the first test, so each early no leaves the caller with empty values and not
    // with those of an earlier call.
    outValues->clear();
    if (!swatchA || !swatchB || !databaseA || !databaseB) return kFalse;
    if (swatchA->GetRenderingClass() != kColorBoss || swatchB->GetRenderingClass() != kColorBoss) return kFalse;
    InterfacePtr<IColorData> colorA(swatchA, kColorDataIID), colorB(swatchB, kColorDataIID);
    InterfacePtr<IColorOverrides> overridesA(swatchA, kColorOverridesIID), overridesB(swatchB, kColorOverridesIID);
    if (!colorA || !colorB || !overridesA || !overridesB) return kFalse;
    if (colorA->GetColorSpace() != kMixedInkColorSpace || colorB->GetColorSpace() != kMixedInkColorSpace)
      return kFalse;

    const int32 typeA = overridesA->GetColorType(), typeB = overridesB->GetColorType();
    const UID baseA = BaseOfObject(swatchA), baseB = BaseOfObject(swatchB);
    UID ownerA = kInvalidUID, ownerB = kInvalidUID;
    // Finds the two objects whose ink lists are compared. Two swatches of equal type with bases
    // are compared through those bases. Across databases, a group as A may also meet a normal
    // mixed ink as B, and then the group itself is set against the base of B. In other cases, such
    // as two mixed inks without a base, no owner is found and the answer is no.
    if (typeA == typeB && baseA != kInvalidUID && baseB != kInvalidUID) {
      ownerA = baseA;
      ownerB = baseB;
    } else if (databaseA != databaseB && typeA == kMixedInkGroupColorType && typeB == kNormalColorType) {
      ownerA = ::GetUID(swatchA);
      ownerB = baseB;
    }
    if (ownerA == kInvalidUID || ownerB == kInvalidUID) return kFalse;

    InterfacePtr<IInkData> inkDataA = Open<IInkData>(databaseA, ownerA), inkDataB = Open<IInkData>(databaseB, ownerB);
    if (!inkDataA || !inkDataB) return kFalse;
    const UIDList inksA = inkDataA->GetInkUIDs(), inksB = inkDataB->GetInkUIDs();
    // Equal lengths are needed for the matching below: together with each ink of B finding a free
    // partner, they prove that no ink of A is left over.
    if (inksA.Length() != inksB.Length()) return kFalse;
    std::vector<RvString> namesA;
    // The inks are compared by name because their UIDs belong to two databases, in which the same
    // ink can have different numbers.
    for (UID ink : inksA) namesA.push_back(InkName(databaseA, ink));
    // Each name of the first list is matched once, so that a repeated name in the second
    // list cannot stand for two inks of the first.
    std::vector<bool> taken(namesA.size(), false);
    // Each pair holds the place of an ink in list B first and its place in list A second.
    std::vector<std::pair<int32, int32>> pairs;
    for (int32 j = 0; j < inksB.Length(); ++j) {
      const RvString name = InkName(databaseB, inksB.At(j));
      for (size_t k = 0; k < namesA.size(); ++k) {
        if (taken[k] || !(namesA[k] == name)) continue;
        taken[k] = true;
        pairs.emplace_back(j, static_cast<int32>(k));
        break;
      }
    }
    if (static_cast<int32>(pairs.size()) != inksB.Length()) return kFalse;
    const Q7Vector<RvReal>& valuesB = colorB->GetComponents();
    Q7Vector<RvReal> arranged = valuesB;
    // Brings the values of B into the ink order of A. With the inks cyan, spot in A and spot, cyan
    // in B, and B's values 30, 70, the pairs are (0, 1) and (1, 0) and the result is 70, 30.
    // Reading from valuesB and writing to the copy keeps an exchange from overwriting a value
    // still needed.
    for (const auto& [j, k] : pairs) {
      // Values shorter than the ink list leave the missing entries out of the rearrangement.
      if (static_cast<size_t>(j) < valuesB.size() && static_cast<size_t>(k) < arranged.size())
        arranged[static_cast<size_t>(k)] = valuesB[static_cast<size_t>(j)];
    }
    *outValues = std::move(arranged);
    // Yes means that both use the same inks. The values of the two are not compared here; the
    // caller gets those of B in A's order and can set them against A's own.
    return kTrue;
  }

  // Deleting and usage ----------------------------------------------------------------------

  void GetUsedAndUnusedSwatches(IDataBase* db, UIDList* used, UIDList* unused, intptr_t includeNamed,
                                bool16 includeUnnamed, int32 scope) override {
    // The interface passes the two choices as intptr_t and bool16; the comparison with 0 turns any
    // other value into a plain true.
    swatchutils::GetUsedAndUnusedSwatches(this, db, used, unused, includeNamed != 0, includeUnnamed != 0, scope);
  }
  bool16 IsSwatchUsed(IDataBase* db, const UID& swatch, int32 scope) override {
    return swatchutils::IsSwatchUsed(this, db, swatch, scope);
  }
  ErrorCode DeleteSwatches(UIDList* swatches) override { return swatchutils::DeleteSwatches(this, swatches); }
  ErrorCode DeleteSwatchesWithReplacement(UIDList* swatches, const UID& replacement) override {
    return swatchutils::DeleteSwatchesWithReplacement(this, swatches, replacement);
  }

  // Operations built with later parts: each fails with code 1 and answers nothing. -------

  RvString GetUniqueSwatchName(ISwatchList* list, const RvString& name, const RvString& suffix, bool16 forceSuffix,
                               bool16 strip, UniqueNameCache* cache) override {
    return swatchutils::GetUniqueSwatchName(list, name, suffix, forceSuffix, strip, cache);
  }
  RvString GetValueSwatchName(ISwatchList* list, int32 space, const Q7Vector<RvReal>& values, bool16 unique) override {
    return swatchutils::GetValueSwatchName(this, list, space, values, unique);
  }
  UID CreateSwatch(const ClassID& cls, IRvUnknown* object, IDataBase* db, bool16 makeDefault, int32 option) override {
    // Takes a database, where CreateSwatchForOwner takes an owner object and this object besides.
    // The gradient copy uses the first for its unnamed stop colors and the second for the gradient
    // itself.
    return swatchutils::CreateSwatch(cls, object, db, makeDefault, option);
  }
  UID CreateSwatchForOwner(const ClassID& cls, IRvUnknown* object, IRvUnknown* owner, bool16 makeDefault,
                           int32 option) override {
    return swatchutils::CreateSwatchForOwner(this, cls, object, owner, makeDefault, option);
  }
  UIDList DuplicateSwatches(const UIDList& swatches, IRvUnknown* owner, bool16 unnamed, bool16 process, bool16 resolve,
                            int32 mode, const RvString& suffix, bool16 convert, bool16 unlock, int32 add) override {
    return swatchutils::DuplicateSwatches(this, swatches, owner, unnamed, process, resolve, mode, suffix, convert, unlock,
                                          add);
  }
  bool16 PromoteLocalColor(ISwatchList* list, const UID& color, UID* out) override {
    return swatchutils::PromoteLocalColor(this, list, color, out);
  }
  UID GetOrCreateTintSwatch(const UIDRef& color, const RvReal& tint) override {
    return swatchutils::GetOrCreateTintSwatch(this, color, tint);
  }
  UID CreateProcessCMYKSwatch(IRvUnknown* owner, const RvString& name, const RvReal& c, const RvReal& m, const RvReal& y,
                           const RvReal& k) override {
    // The six creators from here on share one function and differ in two arguments: the color
    // space and the ink model, process or spot. The values are passed in the order of the
    // parameters and unchanged, so they must already suit the space named.
    return swatchutils::CreateColorSwatch(this, owner, name, kCMYKColorSpace, Q7Vector<RvReal>{c, m, y, k}, kProcessColorModel);
  }
  UID CreateProcessRGBSwatch(IRvUnknown* owner, const RvString& name, const RvReal& a, const RvReal& b,
                           const RvReal& c) override {
    return swatchutils::CreateColorSwatch(this, owner, name, kRGBColorSpace, Q7Vector<RvReal>{a, b, c}, kProcessColorModel);
  }
  UID CreateProcessLABSwatch(IRvUnknown* owner, const RvString& name, const RvReal& a, const RvReal& b,
                           const RvReal& c) override {
    return swatchutils::CreateColorSwatch(this, owner, name, kLABColorSpace, Q7Vector<RvReal>{a, b, c}, kProcessColorModel);
  }
  UID CreateSpotCMYKSwatch(IRvUnknown* owner, const RvString& name, const RvReal& c, const RvReal& m, const RvReal& y,
                           const RvReal& k) override {
    return swatchutils::CreateColorSwatch(this, owner, name, kCMYKColorSpace, Q7Vector<RvReal>{c, m, y, k}, kSpotColorModel);
  }
  UID CreateSpotRGBSwatch(IRvUnknown* owner, const RvString& name, const RvReal& a, const RvReal& b,
                           const RvReal& c) override {
    return swatchutils::CreateColorSwatch(this, owner, name, kRGBColorSpace, Q7Vector<RvReal>{a, b, c}, kSpotColorModel);
  }
  UID CreateSpotLABSwatch(IRvUnknown* owner, const RvString& name, const RvReal& a, const RvReal& b,
                           const RvReal& c) override {
    return swatchutils::CreateColorSwatch(this, owner, name, kLABColorSpace, Q7Vector<RvReal>{a, b, c}, kSpotColorModel);
  }
  ErrorCode ChangeSwatchToMatch(const UIDRef& target, const UIDRef& source, uint16 flags) override {
    return swatchutils::ChangeSwatchToMatch(this, target, source, flags);
  }
  ErrorCode ChangeGradientToMatch(const UIDRef& destination, const UIDRef& source) override {
    return swatchutils::ChangeGradientToMatch(this, destination, source);
  }
  bool16 FindTintSwatch(const UID& base, const RvReal& tint, IRvUnknown* owner, UIDRef* out) override {
    return swatchutils::FindTintSwatch(this, base, tint, owner, out);
  }
  int32 ResolveSwatchInTarget(const UIDRef& source, ISwatchList* targetList, bool16 ask, int32 mode, UIDRef* outMatch,
                              int32* outResult) override {
    // Two codes come back and must not be mixed up: the return value is an answer, which tells the
    // caller what to do, and outResult a state, which tells what was found. Both count in small
    // numbers, so 1 is a new swatch to make as an answer, but no counterpart as a state.
    return swatchutils::ResolveSwatchInTarget(this, source, targetList, ask, mode, outMatch, outResult);
  }
  void RebaseDependentSwatches(IRvUnknown* o, const UIDRef& s, const UID& b) override { swatchutils::RebaseDependentSwatches(this, o, s, b); }
  void MergeSpotInks(IRvUnknown* o, const UIDRef& old, const UID& now) override { swatchutils::MergeSpotInks(o, old, now); }
  void SetSwatchAlias(IRvUnknown* o, const UID& s, const UID& alias) override { swatchutils::SetSwatchAlias(o, s, alias); }
  // The last two arguments are easily exchanged, being of the same type: CopySwatchToDatabase
  // passes the answer first and then the state.
  UID ReplaceSwatch(const UIDRef& s, ISwatchList* l, const UIDRef& e, int32 a, int32 k) override { return swatchutils::ReplaceSwatch(this, s, l, e, a, k); }
  UID UpdateOrReplaceSwatchColor(ISwatchList* list, const UIDRef& swatch, const RvString& name, const RvString&,
                                 int32 space, const Q7Vector<RvReal>& values, const int32& model, bool16 lock,
                                 int32 answer) override {
    return swatchutils::UpdateOrReplaceSwatchColor(this, list, swatch, name, space, values, model, lock, answer);
  }
  int32 ShowColorNameExistsAlert() override { return swatchutils::ShowColorNameExistsAlert(); }
  int32 AskSwatchConflict(const int32& kind, RvString& name1, bool16 spot, bool16 allowCancel,
                          const RvString& name2) override {
    return swatchutils::AskSwatchConflict(kind, name1, spot, allowCancel, name2);
  }
  UID GetOrCreateSwatchForInkName(ISwatchList* list, const RvString& inkName, int32 colorSpace,
                                  const Q7Vector<RvReal>& values) override {
    return swatchutils::GetOrCreateSwatchForInkName(this, list, inkName, colorSpace, values);
  }
  UIDRef CopySwatchToDatabase(const UIDRef& source, IRvUnknown* targetOwner, bool16 resolve, bool16 makeDefault,
                              int32 option) override {
    // The copy calls this method again for the base of a tint and for the components of a mixed
    // ink, so one call may add several swatches to the target.
    return swatchutils::CopySwatchToDatabase(this, source, targetOwner, resolve, makeDefault, option);
  }
  UIDRef CopyGradientToDatabase(const UIDRef& source, IRvUnknown* targetOwner, UIDList* copiedStops, bool16 resolve,
                                bool16 makeDefault) override {
    return swatchutils::CopyGradientToDatabase(this, source, targetOwner, copiedStops, resolve, makeDefault);
  }
  UID CreateSwatchFromColorBook(IRvUnknown* owner, const UIDRef& book, int32 entry, const RvString& name,
                                bool16 lock) override {
    return swatchutils::CreateSwatchFromColorBook(this, owner, book, entry, name, lock);
  }
  RvString GetColorBookName(const RvString& name) override { return swatchutils::GetColorBookName(name); }
  int32 FindSwatchForInkName(ISwatchList* list, const RvString& inkName, UIDRef* out, RvString* bookName) override {
    return swatchutils::FindSwatchForInkName(this, list, inkName, out, bookName);
  }
  RvString GetAlternateColorBookSuffix(const RvString& suffix) override {
    return swatchutils::GetAlternateColorBookSuffix(suffix);
  }
  ErrorCode ConvertSwatchValuesToTarget(IRvUnknown* owner, const UIDList& sources, const UIDList& targets,
                                        IDataBase* targetDatabase) override {
    return swatchutils::ConvertSwatchValuesToTarget(owner, sources, targets, targetDatabase);
  }
  int32 ConvertSwatchForTarget(int32 state, bool16 mayAsk, const UIDRef& source, ISwatchList* targetList,
                               UIDRef* outMatch, bool16 questionFlag) override {
    return swatchutils::ConvertSwatchForTarget(state, mayAsk, source, targetList, outMatch, questionFlag);
  }

 private:

  UID Reserved(IDataBase* db, UID (ISwatchList::*which)()) {
    InterfacePtr<ISwatchList> list(QuerySwatchList(db));
    // The method pointer is called on the list that serves the database, so the four getters share
    // one search and one nil test.
    return list ? (list.get()->*which)() : kInvalidUID;
  }

  static int32 ColorType(const UIDRef& swatch) {
    InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(swatch);
    // -1 stands for a swatch without color overrides, one that cannot be opened included.
    return overrides ? overrides->GetColorType() : -1;
  }

  static InterfacePtr<IInkData> RootInkData(const UIDRef& swatch) {
    Utils<IColorSystemUtils> colors;
    if (!colors) return InterfacePtr<IInkData>();
    // Nil when the color utilities are missing or the root color offers no ink data. IsSpotColor
    // and IsPrintingSwatch read that as a no.
    return InterfacePtr<IInkData>(
        static_cast<IInkData*>(colors->QueryRootColorInterface(swatch.GetDataBase(), swatch.GetUID(), kInkDataIID)));
  }

  static UID BaseOfObject(IRvUnknown* object) {
    // Asks the object at hand and not a UID in a database. AreColorsEquivalent receives its
    // swatches as objects and reads their bases this way.
    InterfacePtr<IPersistUIDData> base(object, kBaseUIDDataIID);
    return base ? base->GetUID() : kInvalidUID;
  }

  static RvString InkName(IDataBase* db, UID ink) {
    InterfacePtr<IRvInkBossData> data = Open<IRvInkBossData>(db, ink);
    return data ? data->GetInkName() : RvString();
  }

  static SwatchKind KindOf(const UIDRef& swatch, UID* base) {
    InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(swatch);
    if (!object) return kOtherSwatchKind;
    const ClassID cls = object->GetRenderingClass();
    if (cls == kNoneSwatchBoss) return kNoneSwatchKind;
    // The class comes first, since the questions below make sense for colors alone. A gradient has
    // a kind of its own; any other class, shades included, ends as kOtherSwatchKind.
    if (cls != kColorBoss) return cls == kGradientSwatchBoss ? kGradientSwatchKind : kOtherSwatchKind;
    InterfacePtr<IColorData> color = Open<IColorData>(swatch);
    InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(swatch);
    const UID own = BaseOf(swatch.GetDataBase(), swatch.GetUID());
    // The tint is tested before the color space, so a tint of a mixed ink is a tint and not a
    // mixed ink. It is also tested before the color data, which a tint does not need to be
    // recognized. The base may be kInvalidUID here, as the value alone decides.
    if (overrides && !swatchutils::IsNoTint(overrides->GetTint())) {
      if (base) *base = own;
      return kTintSwatchKind;
    }
    if (!color) return kOtherSwatchKind;
    // A plain color must stand on its own. One that has a base but no tint fits no kind here and
    // is reported as kOtherSwatchKind, without its base being written.
    if (color->GetColorSpace() != kMixedInkColorSpace) return own == kInvalidUID ? kColorSwatchKind : kOtherSwatchKind;
    if (overrides && overrides->GetColorType() == kMixedInkGroupColorType) return kMixedInkGroupSwatchKind;
    if (base) *base = own;
    // The base alone tells a group member from a mixed ink of its own. The group was sorted out
    // just before, because it has the same color space and would otherwise pass for a mixed ink.
    return own != kInvalidUID ? kGroupedMixedInkSwatchKind : kMixedInkSwatchKind;
  }
};

}  // namespace

// Ties the class to its implementation ID, under which the object model creates it.
QUIRE_IMPLEMENTATION(SwatchUtilsImpl, kSwatchUtilsImpl);
