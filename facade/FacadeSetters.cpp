// The property setters and name validation. The setters sort a selection by swatch kind
// and hand each part to the change operation of that kind through the facade, so that
// its checks, its sequence and its recording apply.
#include "facade/FacadeSetters.h"
#include "facade/FacadeChangeColor.h"
#include "facade/FacadeNames.h"

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeSupport.h"
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScriptStateUtils.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/PersistUIDList.h"

namespace facade {
namespace {

// Sets single properties of swatches and replaces or renames them. Most setters check the whole
// selection by swatch kind first and then pass each part to the matching change operation of
// ISwatchFacade, with null for the properties that are not being set. Selections can mix colors
// and mixed inks, so some setters make several calls and return the first failure. Replacing a
// color works on the swatch utilities directly, inside its own command sequence.
constexpr double kLowestTint = -1e-08;
constexpr double kTintEnd = 99.99999999;

// Without the utility, each swatch counts as another kind, which the setters refuse.
SwatchKind KindOf(ISwatchUtils* utils, IDataBase* db, UID uid) {
  return utils ? utils->GetSwatchKind(UIDRef(db, uid)) : kOtherSwatchKind;
}

// Members of a group and mixed inks standing alone go through the same change operation.
bool IsMixedInk(SwatchKind kind) { return kind == kMixedInkSwatchKind || kind == kGroupedMixedInkSwatchKind; }

// A selection split by kind, each part a list of the selection's database.
struct Split {
  // All four lists must carry the database, because a UID has meaning only within one.
  explicit Split(IDataBase* db) : colors(db), mixedInks(db), groups(db), rest(db) {}
  UIDList colors, mixedInks, groups, rest;
};

// Puts each swatch in exactly one list and keeps the selection's order. A color, a gradient and a
// group land in colors, rest and groups.
Split SplitByKind(const UIDList& swatches) {
  Utils<ISwatchUtils> utils;
  IDataBase* db = swatches.GetDataBase();
  Split split(db);
  for (UID uid : swatches) {
    const SwatchKind kind = KindOf(utils.get(), db, uid);
    if (kind == kColorSwatchKind)
      split.colors.Append(uid);
    else if (IsMixedInk(kind))
      split.mixedInks.Append(uid);
    else if (kind == kMixedInkGroupSwatchKind)
      split.groups.Append(uid);
    else
      split.rest.Append(uid);
  }
  return split;
}

// Every call is made, and a failure of an earlier one is not hidden by a later success:
// the answer is the first failure (0 when all succeed or none is made).
class FirstFailure {
 public:
  void Take(ErrorCode code) {
    // With the results success, A and B, the answer is A: the first error is kept and later codes
    // are ignored.
    if (fResult == kSuccess) fResult = code;
  }
  ErrorCode Get() const { return fResult; }

 private:
  ErrorCode fResult = kSuccess;
};

// Fills the long argument list of ChangeColor with null for all but the few properties the setters
// here use.
ErrorCode ChangeColorOnly(ISwatchFacade* f, const UIDList& colors, const int32* model, const int32* space,
                          const Q7Vector<RvReal>* values, const int32* altSpace, const Q7Vector<RvReal>* altValues,
                          const RvString* name = nullptr) {
  return f->ChangeColor(colors, nullptr, name, model, space, values, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, altSpace, altValues);
}

ErrorCode ChangeMixedInkOnly(ISwatchFacade* f, const UIDList& inks, const RvString* name, const int32* model,
                             const int32* space, const Q7Vector<RvReal>* tints) {
  return f->ChangeMixedInk(inks, name, nullptr, model, nullptr, space, tints, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
}

// The number of values a color of the space takes.
size_t ValueCount(int32 space) { return space == kCMYKColorSpace ? 4 : 3; }

}  // namespace

// Makes the target color match the source, in the order in which the mixed inks using it need the
// work: they are updated, then the color changes, then the inks are synchronized. A failure skips
// the remaining steps.
ErrorCode ReplaceSwatchColor(const UIDRef& target, const UIDRef& source, uint32 flags) {
  const auto isColor = [](const UIDRef& ref) {
    // The order of the tests matters: GetClass is reached only with a database and a valid UID.
    return ref.GetDataBase() && ref.GetUID() != kInvalidUID && ref.GetDataBase()->GetClass(ref.GetUID()) == kColorBoss;
  };
  if (!isColor(target) || !isColor(source)) return kFailure;
  Utils<ISwatchUtils> utils;
  Utils<IPrivateSwatchCommands> commands;
  if (!utils || !commands) return kFailure;
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("Swatch Options", RvString::kTranslateDuringCall));
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(target.GetDataBase()));
  InterfacePtr<IInkData> sourceInks(At<IInkData>(source.GetDataBase(), source.GetUID()));
  // Read once from the source, before anything changes, and given to both steps around the change;
  // -1 stands for a source without ink data.
  const int32 model = sourceInks ? sourceInks->GetColorModel() : -1;
  const UIDList alone(target.GetDataBase(), target.GetUID());
  // Runs while the target still has its old color, so it cannot be moved below
  // ChangeSwatchToMatch.
  ErrorCode err = commands->UpdateMixedInksAfterColorChange(list.get(), alone, &model);
  if (err == kSuccess) err = utils->ChangeSwatchToMatch(target, source, static_cast<uint16>(flags));
  if (err == kSuccess) err = SyncInksOfReplacedColor(list.get(), alone, &model);
  if (err != kSuccess) return FailSequence(sequence, err);
  CmdUtils::EndCommandSequence(sequence);
  return kSuccess;
}

ErrorCode RenameSwatch(IRvUnknown* swatch, const RvString& name) {
  Utils<ISwatchUtils> utils;
  Utils<ISwatchFacade> f;
  if (!swatch || !utils || !f) return kFailure;
  const UIDRef ref = ::GetUIDRef(swatch);
  const UIDList alone(ref.GetDataBase(), ref.GetUID());
  // Each kind has its own change operation, and the name is the only property passed to it.
  switch (utils->GetSwatchKind(ref)) {
    case kColorSwatchKind:
      return ChangeColorOnly(f.get(), alone, nullptr, nullptr, nullptr, nullptr, nullptr, &name);
    case kGradientSwatchKind:
      return f->ChangeGradient(alone, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    case kMixedInkSwatchKind:
    case kGroupedMixedInkSwatchKind:
      return ChangeMixedInkOnly(f.get(), alone, &name, nullptr, nullptr, nullptr);
    case kMixedInkGroupSwatchKind:
      return f->ChangeMixedInkGroup(alone, &name, 0, nullptr);
    case kTintSwatchKind:
      // Tints cannot be renamed here and are refused, while kinds without a case below are left
      // alone and reported as success.
      return kSwatchOperationNotAllowedError;
    default:
      return kSuccess;
  }
}

ErrorCode SetColorModel(const UIDList& swatches, int32 model) {
  // There is no model to set with -1, the value that ReplaceSwatchColor also uses for a missing
  // one.
  if (model == -1) return kSuccess;
  if (model == kRegistrationColorModel) return kRegistrationModelNotSettableError;
  IDataBase* db = swatches.GetDataBase();
  // Only visible swatches may become spot colors. The whole selection is tested before a change is
  // made, so one hidden swatch stops the call with nothing altered.
  if (model == kSpotColorModel)
    for (UID uid : swatches) {
      InterfacePtr<IRenderingObject> object(At<IRenderingObject>(db, uid));
      if (!object || !object->GetVisibility()) return kSwatchOperationNotAllowedError;
    }
  const Split split = SplitByKind(swatches);
  // One swatch of an unsuitable kind refuses the entire selection. Groups are accepted for two
  // models only.
  if (!split.rest.IsEmpty() ||
      (!split.groups.IsEmpty() && model != kProcessColorModel && model != kMixedInkColorModel))
    return kSwatchOperationNotAllowedError;
  Utils<ISwatchFacade> f;
  if (!f) return kFailure;
  // The parts are changed independently: if the colors fail, the mixed inks are still tried and
  // the colors' error is returned.
  FirstFailure result;
  if (!split.colors.IsEmpty())
    result.Take(ChangeColorOnly(f.get(), split.colors, &model, nullptr, nullptr, nullptr, nullptr));
  if (!split.mixedInks.IsEmpty())
    result.Take(ChangeMixedInkOnly(f.get(), split.mixedInks, nullptr, &model, nullptr, nullptr));
  // A group already has the mixed-ink model, so that choice needs no call; a selection of groups
  // alone then ends in success without a change.
  if (!split.groups.IsEmpty() && model == kProcessColorModel)
    result.Take(f->ChangeMixedInkGroup(split.groups, nullptr, 1, nullptr));
  return result.Get();
}

ErrorCode SetColorSpace(const UIDList& swatches, int32 space) {
  const Split split = SplitByKind(swatches);
  // Groups are refused here, unlike in SetColorModel, since their color space cannot be set.
  if (!split.rest.IsEmpty() || !split.groups.IsEmpty()) return kSwatchOperationNotAllowedError;
  Utils<ISwatchFacade> f;
  if (!f) return kFailure;
  FirstFailure result;
  if (!split.colors.IsEmpty())
    result.Take(ChangeColorOnly(f.get(), split.colors, nullptr, &space, nullptr, nullptr, nullptr));
  if (!split.mixedInks.IsEmpty())
    result.Take(ChangeMixedInkOnly(f.get(), split.mixedInks, nullptr, nullptr, &space, nullptr));
  return result.Get();
}

ErrorCode SetColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values) {
  Utils<ISwatchUtils> utils;
  IDataBase* db = swatches.GetDataBase();
  UIDList colors(db), mixedInks(db);
  // Checks each swatch before the first change, so a mismatch in the last one leaves the earlier
  // ones as they were.
  for (UID uid : swatches) {
    const SwatchKind kind = KindOf(utils.get(), db, uid);
    if (kind == kColorSwatchKind) {
      InterfacePtr<IColorData> color(At<IColorData>(db, uid));
      // A CMYK color takes 4 values and a color of any other space 3, so three values fail for a
      // selection that contains a CMYK color.
      if (!color || values.size() != ValueCount(color->GetColorSpace())) return kColorValuesNotApplicableError;
      colors.Append(uid);
    } else if (IsMixedInk(kind)) {
      InterfacePtr<IInkData> inks(At<IInkData>(db, uid));
      // A mixed ink takes one value per ink, so a mix of 3 inks can share a call with an RGB
      // color, but not with a CMYK one.
      if (!inks || values.size() != static_cast<size_t>(inks->CountInks())) return kColorValuesNotApplicableError;
      mixedInks.Append(uid);
    } else {
      return kSwatchOperationNotAllowedError;
    }
  }
  Utils<ISwatchFacade> f;
  if (!f) return kFailure;
  // Both calls below point to this copy, so they work with the same numbers even if the caller's
  // vector changes in between.
  const Q7Vector<RvReal> copy = values;
  FirstFailure result;
  if (!colors.IsEmpty()) result.Take(ChangeColorOnly(f.get(), colors, nullptr, nullptr, &copy, nullptr, nullptr));
  if (!mixedInks.IsEmpty()) result.Take(ChangeMixedInkOnly(f.get(), mixedInks, nullptr, nullptr, nullptr, &copy));
  return result.Get();
}

ErrorCode SetAlternateColorSpace(const UIDList& swatches, int32 space) {
  Utils<ISwatchUtils> utils;
  // Only color swatches qualify; mixed inks are refused here, although SetColorSpace accepts them.
  for (UID uid : swatches)
    if (KindOf(utils.get(), swatches.GetDataBase(), uid) != kColorSwatchKind) return kSwatchOperationNotAllowedError;
  Utils<ISwatchFacade> f;
  if (!f) return kFailure;
  return ChangeColorOnly(f.get(), swatches, nullptr, nullptr, nullptr, &space, nullptr);
}

ErrorCode SetAlternateColorValues(const UIDList& swatches, const Q7Vector<RvReal>& values) {
  Utils<ISwatchUtils> utils;
  IDataBase* db = swatches.GetDataBase();
  for (UID uid : swatches) {
    if (KindOf(utils.get(), db, uid) != kColorSwatchKind) return kSwatchOperationNotAllowedError;
    // The alternate color is the same interface under a second ID. The number of values follows
    // its space and not the main one: a CMYK color with an RGB alternate takes 3 values.
    InterfacePtr<IColorData> alternate(At<IColorData>(db, uid, kAltColorDataIID));
    if (!alternate || values.size() != ValueCount(alternate->GetColorSpace())) return kColorValuesNotApplicableError;
  }
  Utils<ISwatchFacade> f;
  if (!f) return kFailure;
  return ChangeColorOnly(f.get(), swatches, nullptr, nullptr, nullptr, nullptr, &values);
}

// Exchanges the inks of a group one for one, so the new list must be as long as the current one.
ErrorCode ReplaceMixedInkGroupInks(IRvUnknown* group, const UIDList& inks) {
  InterfacePtr<IInkData> current(Of<IInkData>(group));
  // Reading the model first also keeps out swatches that have ink data but are not made of mixed
  // inks.
  if (!current || current->GetColorModel() != kMixedInkColorModel || inks.Length() != current->CountInks())
    return kFailure;
  PersistUIDList fresh(inks.GetDataBase());
  for (UID ink : inks) fresh.Append(ink);
  const UIDList now = current->GetInkUIDs();
  // Equal inks mean there is nothing to do, and returning before the sequence begins avoids an
  // empty step.
  if (static_cast<const UIDList&>(fresh) == now) return kSuccess;
  Utils<ISwatchFacade> f;
  if (!f) return kFailure;
  const UIDRef ref = ::GetUIDRef(group);
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  const ErrorCode err = f->ChangeMixedInkGroup(UIDList(ref.GetDataBase(), ref.GetUID()), nullptr, 0, &fresh);
  if (err != kSuccess) return FailSequence(sequence, err);
  CmdUtils::EndCommandSequence(sequence);
  return kSuccess;
}

ErrorCode SetTintValue(const UIDList& swatches, const RvReal& tint) {
  // The lower bound lets a rounding error such as -0.000000001 pass as 0, while 100 is refused
  // because the upper bound is excluded; 99.9 is accepted.
  if (tint < kLowestTint || tint >= kTintEnd) return kValueOutOfRangeError;
  Utils<ISwatchUtils> utils;
  if (!utils) return kFailure;
  IDataBase* db = swatches.GetDataBase();
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  for (int32 i = swatches.Length() - 1; i >= 0; --i) {
    const UID uid = swatches.At(i);
    UID base = kInvalidUID;
    // Besides testing the kind, this call fills in the base color, which the search for an equal
    // tint below needs.
    if (utils->GetSwatchKind(UIDRef(db, uid), &base) != kTintSwatchKind) return kSwatchOperationNotAllowedError;
    UIDRef found;
    // Finding the swatch itself is no clash. Setting 40 on a tint that is already 40 goes through,
    // but if another tint of the same base has 40, the call is refused.
    if (list && utils->FindTintSwatch(base, tint, list.get(), &found) && found.GetUID() != uid)
      return kTintValueExistsError;
  }
  Utils<ISwatchFacade> f;
  if (!f) return kFailure;
  // Reached only after each swatch of the selection has passed, so a refusal leaves all of them
  // unchanged.
  return f->ChangeTint(swatches, &tint, nullptr);
}

}  // namespace facade
