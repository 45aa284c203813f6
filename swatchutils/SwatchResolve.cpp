// Which swatch of a target list stands for a swatch of another place: by name, by its
// color-book name, by equality, and for tints and group members through their root,
// asking about conflicts where allowed.
#include <cmath>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/SwatchObjects.h"
#include "swatchutils/SwatchTransfer.h"
#include "vellora/DBUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace swatchutils {
namespace {

constexpr double kTolerance = 1e-8;

// Only modes 1 to 3 change the decision.
int32 NormalMode(int32 mode) { return mode >= 1 && mode <= 3 ? mode : 0; }

// An object without color overrides counts as a normal color.
int32 ColorTypeOf(IRvUnknown* object) {
  InterfacePtr<IColorOverrides> overrides(object, kColorOverridesIID);
  return overrides ? overrides->GetColorType() : kNormalColorType;
}

RvString Plain(const RvString& text) {
  RvString copy(text);
  copy.SetTranslatable(kFalse);
  return copy;
}

int32 Ask(ISwatchUtils* self, int32 kind, const RvString& name, const RvString& second) {
  RvString first = Plain(name);
  return self->AskSwatchConflict(kind, first, kTrue, kTrue, second);
}

// Values match when they differ by less than 1e-8: 0.5 and 0.500000001 are the same, 0.5 and
// 0.5000001 are not. The test is written as a negated less-than so that a NaN counts as a
// difference.
bool SameValues(const Q7Vector<RvReal>& a, const Q7Vector<RvReal>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!(std::abs(a[i] - b[i]) < kTolerance)) return false;
  return true;
}

// Tries the name, then the color-book name, then equality, and falls back on the mode. *outResult
// is set on every path, but *outMatch only once a counterpart is found, so it otherwise keeps what
// the caller put there.
int32 ResolveNamedSwatchInTarget(ISwatchUtils* self, IRenderingObject* swatch, ISwatchList* targetList, bool16 ask,
                                 int32 mode, UIDRef* outMatch, int32* outResult) {
  *outResult = 0;
  if (swatch->GetRenderingClass() == kNoneSwatchBoss) {
    *outResult = kEqualState;
    return kTakeCounterpartAnswer;
  }
  *outResult = kNoCounterpartState;
  const RvString name(swatch->GetSwatchName());
  const UIDRef match = targetList->FindSwatchByName(name);
  InterfacePtr<IRenderingObject> matchObject = Open<IRenderingObject>(match);
  RvString lookup;  // null: no color-book lookup
  if (matchObject) {
    // The color-book name is tried in two cases: the swatch found is itself an alias, or nothing
    // has the name. A match that is no alias goes straight to the comparison below.
    if (matchObject->GetSwatchAliasUID() != kInvalidUID) lookup = matchObject->GetSwatchName();
  } else {
    lookup = name;
  }
  if (!lookup.IsNull()) {
    const RvString book = self->GetColorBookName(lookup);
    if (!book.IsNull()) {
      const UIDRef underBook = targetList->FindSwatchByName(book);
      if (underBook.GetUID() != kInvalidUID) {
        *outResult = kBookNameState;
        *outMatch = underBook;
        return ask ? Ask(self, kBookNameState, lookup, book) : kTakeCounterpartAnswer;
      }
    }
  }
  if (!matchObject) return kMakeNewAnswer;

  *outMatch = match;
  const UIDRef own = ::GetUIDRef(swatch);
  const bool bothSpot = self->IsSpotColor(own) && self->IsSpotColor(match);
  if (swatch->IsEqual(matchObject.get())) {
    *outResult = kEqualState;
    // Mode 1 wants a new swatch even where an equal one exists. Registration and Paper are still
    // taken, and for two spot colors the user decides if asking is allowed.
    if (mode != 1) return kTakeCounterpartAnswer;
    const int32 type = ColorTypeOf(swatch);
    if (type == kRegistrationColorType || type == kPaperColorType) return kTakeCounterpartAnswer;
    if (bothSpot && ask) return Ask(self, kEqualState, name, RvString());
    return kMakeNewAnswer;
  }
  *outResult = kDifferingNameState;
  const int32 matchType = ColorTypeOf(matchObject.get());
  // The target's Paper, Black, Registration and process-ink swatches are always taken.
  if (matchType != kNormalColorType && matchType != kMixedInkGroupColorType) return kTakeCounterpartAnswer;
  if (bothSpot) {
    // For spot colors modes 0 and 2 take the counterpart, mode 1 makes a new swatch and mode 3
    // reports the difference. The user is asked only if the color data itself differs; otherwise
    // the mode's answer stands.
    int32 answer = mode == 3 ? kReportDifferingAnswer : mode == 1 ? kMakeNewAnswer : kTakeCounterpartAnswer;
    InterfacePtr<IColorData> mine(swatch, kColorDataIID);
    InterfacePtr<IColorData> theirs(matchObject, kColorDataIID);
    if (ask && mine && theirs && !mine->IsEqual(theirs.get())) answer = Ask(self, kDifferingNameState, name, RvString());
    return answer;
  }
  // Unlike spot colors, other swatches that differ are made new in mode 0 as well, and only mode 2
  // takes the counterpart.
  return mode == 2 ? kTakeCounterpartAnswer : mode == 3 ? kReportDifferingAnswer : kMakeNewAnswer;
}

// A member of a mixed-ink group whose root resolved to the counterpart group.
int32 ResolveGroupMember(ISwatchUtils* self, const UIDRef& source, IRenderingObject* object, ISwatchList* targetList,
                         UIDRef* outMatch, int32* outResult) {
  *outResult = kEqualState;
  // *outMatch comes in as the counterpart group and goes out as the member, so the group is copied
  // before it is overwritten.
  const UIDRef group = *outMatch;
  IDataBase* groupDb = group.GetDataBase();
  UIDList members(groupDb);
  self->GetMixedInkGroupMembers(targetList, group, &members);
  const RvString name(object->GetSwatchName());
  for (UID member : members) {
    InterfacePtr<IRenderingObject> candidate = Open<IRenderingObject>(groupDb, member);
    InterfacePtr<IColorData> color = Open<IColorData>(groupDb, member);
    if (!candidate || !color) continue;
    Q7Vector<RvReal> values;
    // A member has to pass three tests: equivalent colors, components within the tolerance of the
    // values this call yields, and the same name.
    if (!self->AreColorsEquivalent(groupDb, source.GetDataBase(), candidate.get(), object, &values)) continue;
    if (!SameValues(color->GetComponents(), values)) continue;
    if (!(RvString(candidate->GetSwatchName()) == name)) continue;
    *outMatch = UIDRef(groupDb, member);
    return kTakeCounterpartAnswer;
  }
  *outMatch = targetList->FindSwatchByName(name);
  *outResult = outMatch->GetUID() != kInvalidUID ? kDifferingNameState : kNoCounterpartState;
  // A swatch that merely shares the name is reported through the match and the state, but the
  // answer is still to make a new one.
  return kMakeNewAnswer;
}

// The root is resolved in place of the swatch, and the answer for it decides the rest: a member is
// sought in a group taken as counterpart, otherwise a tint of the counterpart. An answer such as
// making a new swatch is passed on with the root's match and state.
int32 ResolveDerived(ISwatchUtils* self, const UIDRef& source, IRenderingObject* object, ISwatchList* targetList,
                     bool16 ask, int32 mode, UIDRef* outMatch, int32* outResult) {
  Utils<IColorSystemUtils> colors;
  InterfacePtr<IRenderingObject> root(
      colors ? static_cast<IRenderingObject*>(colors->QueryRootColorInterfaceOf(object, kRenderingObjectIID))
             : nullptr);
  if (!root) {
    // A chain that leads nowhere has no counterpart.
    *outResult = kNoCounterpartState;
    return kMakeNewAnswer;
  }
  const int32 answer = ResolveNamedSwatchInTarget(self, root.get(), targetList, ask, mode, outMatch, outResult);
  InterfacePtr<IColorOverrides> overrides(object, kColorOverridesIID);
  const RvReal tint = overrides ? overrides->GetTint() : -1.0;
  const bool group = ColorTypeOf(root.get()) == kMixedInkGroupColorType;
  if (answer == kTakeCounterpartAnswer && group)
    return ResolveGroupMember(self, source, object, targetList, outMatch, outResult);
  // A root that differs is treated here like one that was taken, so the caller gets the tint's
  // state and not the conflict on the root.
  if (answer == kTakeCounterpartAnswer || answer == kReportDifferingAnswer) {
    if (self->FindTintSwatch(outMatch->GetUID(), tint, targetList, outMatch)) {
      *outResult = kTintFoundState;
      return kTakeCounterpartAnswer;
    }
    *outResult = kTintMissingState;
    return kMakeDerivedAnswer;
  }
  return answer;
}

}  // namespace

int32 ResolveSwatchInTarget(ISwatchUtils* self, const UIDRef& source, ISwatchList* targetList, bool16 ask,
                            int32 mode, UIDRef* outMatch, int32* outResult) {
  // Either output may be null; the scratch values stand in so that the code below can write
  // without testing.
  UIDRef matchScratch = UIDRef::gNull;
  int32 stateScratch = 0;
  if (!outMatch) outMatch = &matchScratch;
  if (!outResult) outResult = &stateScratch;
  mode = NormalMode(mode);
  InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(source);
  // Nothing to resolve, or nowhere to look: no counterpart.
  if (!object || !targetList) {
    *outResult = kNoCounterpartState;
    return kMakeNewAnswer;
  }
  IDataBase* targetDb = ::GetDataBase(targetList);
  // Mode 1 turns the shortcut off, so a swatch of the target's own database is resolved like a
  // foreign one.
  const bool atHome = source.GetDataBase() == targetDb && mode != 1;
  if (atHome && object->GetVisibility()) {
    *outResult = kEqualState;
    *outMatch = source;
    return kTakeCounterpartAnswer;
  }
  // Derived swatches return here and do not pass through the ConvertSwatchForTarget call at the
  // end.
  if (object->GetRenderingClass() == kColorBoss && self->IsDerivedSwatch(source))
    return ResolveDerived(self, source, object.get(), targetList, ask, mode, outMatch, outResult);

  int32 answer = kMakeNewAnswer;
  // Without a name there is nothing to search for. At home the swatch stands for itself, which
  // only a hidden one reaches because visible ones returned above; from elsewhere it is made new.
  if (!RvString(object->GetSwatchName()).IsEmpty()) {
    answer = ResolveNamedSwatchInTarget(self, object.get(), targetList, ask, mode, outMatch, outResult);
  } else {
    *outResult = kUnnamedState;
    if (atHome) {
      *outMatch = source;
      answer = kTakeCounterpartAnswer;
    }
  }
  return self->ConvertSwatchForTarget(answer, ask, source, targetList, outMatch, kTrue);
}

}  // namespace swatchutils
