// Whether two color swatches are equal, whether a change concerns a swatch, and the
// unnamed local copy of a swatch at a tint.
#include "rendering/ColorEquality.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "documents/IDocument.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeClasses.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/ISession.h"
#include "vellora/ITextRealAttr.h"

namespace colorrendering {
namespace {

// Compares two color swatches, tells whether a change reaches a swatch, and builds a local copy of
// one at a tint. The swatch in question arrives as an OwnSwatch with its interfaces and base UID,
// while related swatches are reached by instantiating their UIDs in a database. Comparison narrows
// from tint and type to ink model and then to values; the change test walks the links between
// swatches; copying settles the color space and values before the new swatch is created in the
// database.
constexpr RvReal kTolerance = 1e-8;
constexpr RvReal kNoTint = -1.0;
// The text tints of paint targets 0 and 1.
constexpr ClassID kTextTintAttrBoss[2] = {ClassID(0x1b41), ClassID(0x1b42)};

// The test is absolute and strict: 100 and 100.000000001 count as equal, 100 and 100.0000001 do
// not.
bool Near(RvReal a, RvReal b) { return std::abs(a - b) < kTolerance; }

// A null database or an invalid UID gives a null pointer, so callers can pass an absent base
// straight in and test only the result.
template <class T>
InterfacePtr<T> In(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

RvString InkName(IDataBase* db, UID ink) {
  InterfacePtr<IRvInkBossData> data(In<IRvInkBossData>(db, ink, kInkBossDataIID));
  return data ? RvString(data->GetInkName()) : RvString();
}

// Each of the other's inks has an ink of the same name here (the first of that name),
// and the two carry the same value.
bool SameMixedInks(const IInkData* mine, const IColorData* myColor, const IInkData* theirs,
                   const IColorData* theirColor) {
  // Inks are matched by name because the two swatches may live in different databases, where UIDs
  // can't be compared.
  const UIDList myInks = mine->GetInkUIDs(), theirInks = theirs->GetInkUIDs();
  if (myInks.Length() != theirInks.Length()) return false;
  if (!myColor || !theirColor) return false;
  std::vector<RvString> myNames;
  // An ink without data still gets an entry, which keeps the index in myNames equal to the ink's
  // component index.
  for (UID ink : myInks) myNames.push_back(InkName(myInks.GetDataBase(), ink));
  for (int32 j = 0; j < theirInks.Length(); ++j) {
    const RvString name = InkName(theirInks.GetDataBase(), theirInks[j]);
    int32 found = -1;
    for (int32 i = 0; i < static_cast<int32>(myNames.size()) && found < 0; ++i)
      if (myNames[i].IsEqual(name, kTrue)) found = i;
    if (found < 0) return false;
    // Order does not matter. With Cyan, Gold at 30, 70 here and Gold, Cyan at 70, 30 there, j = 0
    // finds index 1 and compares 70 with 70, then j = 1 finds index 0 and compares 30 with 30.
    if (!Near(myColor->GetNthComponent(found), theirColor->GetNthComponent(j))) return false;
  }
  return true;
}

// The links a change travels along: a base, else an alias, else the components.
void LinksOf(IRvUnknown* swatch, UID base, std::vector<UID>& out) {
  // The first kind of link present wins: a swatch with a base never reports its alias or
  // components.
  if (base != kInvalidUID) {
    out.push_back(base);
    return;
  }
  InterfacePtr<IRenderingObject> object(swatch, kRenderingObjectIID);
  if (const UID alias = object ? object->GetSwatchAliasUID() : kInvalidUID; alias != kInvalidUID) {
    out.push_back(alias);
    return;
  }
  InterfacePtr<IComponentSwatchListData> components(swatch, kComponentSwatchListDataIID);
  const UIDList* list = components ? components->GetComponentSwatches() : nullptr;
  for (int32 i = 0; list && i < list->Length(); ++i) out.push_back((*list)[i]);
}

}  // namespace

// The cheap tests come first, and a missing interface on either side means not equal. The order
// matters: mixed inks must branch off before the plain color comparison, which knows nothing of
// the ink names matched here.
bool16 IsEqualColor(const OwnSwatch& own, const IRenderingObject* other) {
  if (!other || !own.overrides || !own.inks || !own.color) return kFalse;
  InterfacePtr<IColorOverrides> theirOverrides(other, kColorOverridesIID);
  InterfacePtr<IInkData> theirInks(other, kInkDataIID);
  InterfacePtr<IColorData> theirColor(other, kColorDataIID);
  if (!theirOverrides || !theirInks || !theirColor) return kFalse;
  const RvReal tint = own.overrides->GetTint();
  if (!Near(tint, theirOverrides->GetTint())) return kFalse;
  if (own.overrides->GetColorType() != theirOverrides->GetColorType()) return kFalse;
  // Both -1 (no tint) and 100 leave the color at full strength, so such swatches compare their own
  // values. A tint of 40 goes on to compare the bases instead.
  const bool ofTints = !Near(tint, kNoTint) && !Near(tint, 100.0);
  if (own.inks->GetColorModel() != theirInks->GetColorModel()) return kFalse;
  if (own.inks->GetColorModel() == kMixedInkColorModel)
    return SameMixedInks(own.inks, own.color, theirInks.get(), theirColor.get()) ? kTrue : kFalse;
  if (!ofTints) return own.color->IsEqual(theirColor.get());

  // Equal UIDs mean the same base only within one database, so both databases are needed before
  // the bases can be compared.
  IDataBase* db = own.ref.GetDataBase();
  IDataBase* theirDb = ::GetDataBase(theirColor.get());
  if (!db || !theirDb) return kFalse;
  InterfacePtr<IPersistUIDData> theirBaseData(other, kBaseUIDDataIID);
  const UID theirBase = theirBaseData ? theirBaseData->GetUID() : kInvalidUID;
  // Two colors without bases are not tints of one base.
  if (db == theirDb && own.base != kInvalidUID && own.base == theirBase) return kTrue;
  // Different bases, or bases in different databases, can still hold the same color. An absent
  // base gives a null pointer here and the answer is false.
  InterfacePtr<IColorData> myBaseColor(In<IColorData>(db, own.base));
  InterfacePtr<IColorData> theirBaseColor(In<IColorData>(theirDb, theirBase));
  return myBaseColor && theirBaseColor ? myBaseColor->IsEqual(theirBaseColor.get()) : kFalse;
}

// Walks the links with an explicit stack instead of recursion. If a tint has base 7 and 7 is an
// alias of 5, a change of 5 is found by taking 7, queuing 5 and then taking 5.
bool16 NeedUpdate(const OwnSwatch& own, const UID& changed) {
  const UID self = own.ref.GetUID();
  if (self == changed) return kTrue;
  IDataBase* db = own.ref.GetDataBase();
  if (!db) return kFalse;
  // Every swatch is visited once: a damaged document whose links loop answers false.
  std::unordered_set<UID> visited{self};
  std::vector<UID> pending;
  // The starting swatch uses the object and base already in hand; linked swatches have theirs
  // looked up in the loop.
  LinksOf(own.object, own.base, pending);
  while (!pending.empty()) {
    const UID at = pending.back();
    pending.pop_back();
    if (at == kInvalidUID || !visited.insert(at).second) continue;
    // Tested before instantiating, so a changed object is recognized even when it can no longer be
    // opened.
    if (at == changed) return kTrue;
    InterfacePtr<IRenderingObject> object(In<IRenderingObject>(db, at, kRenderingObjectIID));
    if (!object) continue;
    // A swatch of another kind answers for itself.
    if (db->GetClass(at) != kColorBoss) {
      // Its links are not queued here. A false answer ends only this branch, and the remaining
      // pending links are still tried.
      if (object->NeedUpdate(changed)) return kTrue;
      continue;
    }
    InterfacePtr<IPersistUIDData> base(object, kBaseUIDDataIID);
    LinksOf(object.get(), base ? base->GetUID() : kInvalidUID, pending);
  }
  return kFalse;
}

RvReal TintOf(const IGraphicStyleDescriptor* descriptor, int32 target) {
  RvReal tint = kNoTint;
  if (!descriptor || target < 0 || target > 2) return tint;
  Utils<IPaintAttributeFactory> factory;
  // A separate variable receives the value, so a failed call can't alter the -1 that is returned.
  RvReal found = kNoTint;
  if (factory && factory->GetTint(descriptor, target, found) == kSuccess) tint = found;
  return tint;
}

RvReal TintOf(const AttributeBossList* attributes, int32 target) {
  // The upper limit is the last index of kTextTintAttrBoss; target 2, accepted for style
  // descriptors, gives -1 here.
  if (!attributes || target < 0 || target > 1) return kNoTint;
  InterfacePtr<ITextRealAttr> tint(
      static_cast<ITextRealAttr*>(attributes->QueryByClassID(kTextTintAttrBoss[target], kTextRealAttrIID)));
  return tint ? tint->GetValue() : kNoTint;
}

UID DuplicateAsLocal(const OwnSwatch& own, RvReal tint) {
  Utils<IColorSystemUtils> colors;
  Utils<ISwatchUtils> swatchUtils;
  Utils<IPaintAttributeUtils> paint;
  IDataBase* db = own.ref.GetDataBase();
  auto fail = [] {
    // An error already set is kept, so the first cause is not overwritten by the general failure
    // code.
    if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return kInvalidUID;
  };
  if (!colors || !swatchUtils || !paint || !db || !own.color) return fail();
  InterfacePtr<IDocument> document(In<IDocument>(db, db->GetRootUID(), kDocumentIID));
  const bool tinted = !Near(tint, kNoTint);
  int32 space = own.color->GetColorSpace();
  Q7Vector<RvReal> values = own.color->GetComponents();
  InterfacePtr<IRenderingObject> made(paint->CreateRenderingObject(kColorBoss, 0));
  InterfacePtr<IColorData> madeColor(made, kColorDataIID);
  if (!made || !madeColor) return fail();

  if (own.base == kInvalidUID) {
    // Only a space and values are written to the copy, not an ink list, so mixed-ink values are
    // turned into CMYK first. The tint is applied afterwards, in the new space.
    if (space == kMixedInkColorSpace) {
      const UIDList inks = own.inks ? own.inks->GetInkUIDs() : UIDList(db);
      values = colors->ConvertColor(document.get(), values, kMixedInkColorSpace, kCMYKColorSpace, &inks, nullptr);
      space = kCMYKColorSpace;
    }
    if (tinted) values = colors->ApplyTint(space, values, tint);
  } else {
    InterfacePtr<IColorData> baseColor(In<IColorData>(db, own.base));
    InterfacePtr<IColorOverrides> baseOverrides(baseColor, kColorOverridesIID);
    if (!baseColor || !baseOverrides) return fail();
    // Set only on copies of swatches that have a base.
    made->SetVisibility(0);
    // A member of a mixed-ink group has values of its own, so those are converted, using the
    // group's inks, and the requested tint applies.
    if (baseOverrides->GetColorType() == kMixedInkGroupColorType) {
      InterfacePtr<IInkData> baseInks(baseColor, kInkDataIID);
      const UIDList inks = baseInks ? baseInks->GetInkUIDs() : UIDList(db);
      values = colors->ConvertColor(document.get(), values, space, kCMYKColorSpace, &inks, nullptr);
      space = kCMYKColorSpace;
      if (tinted) values = colors->ApplyTint(space, values, tint);
    } else {
      // A tint copies its base at its own tint; the one asked for does not apply.
      space = baseColor->GetColorSpace();
      // If the swatch's own tint is 40 and 70 was asked for, the copy gets the base's components
      // at 40.
      values = colors->ApplyTint(space, baseColor->GetComponents(), own.overrides ? own.overrides->GetTint() : kNoTint);
    }
  }
  // The fail() exits all lie above, so none of them leaves a swatch behind in the database.
  madeColor->SetColorData(space, values);
  return swatchUtils->CreateSwatch(kColorBoss, made.get(), db, kFalse, 0);
}

}  // namespace colorrendering
