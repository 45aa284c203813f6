// Copies of color swatches and gradients in another database: resolved first when asked,
// then made from an in-memory copy of the source, with the base of a tint, the components
// of a mixed ink and the spot stops of a gradient brought along.
#include "swatchutils/SwatchTransfer.h"

#include <cmath>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "scrap/IPersistUIDData.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/SwatchCreation.h"
#include "swatchutils/SwatchLoops.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IBookColorModePref.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IGradientData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"

namespace swatchutils {
namespace {

// A new in-memory rendering object of the class, from the source when one is given; nil
// when no render-object service serves the class.
InterfacePtr<IRenderingObject> NewRenderingObject(ClassID cls, const IRenderingObject* source) {
  Utils<IPaintAttributeUtils> paint;
  return InterfacePtr<IRenderingObject>(paint ? paint->NewRenderingObjectFrom(cls, source) : nullptr);
}

// The session's record of which swatch of a source database became which swatch of a target
// database. The answer is nil without a session or without the interface, and the copy functions
// test it before each use, so that a missing map costs repeated resolution but not the copy.
InterfacePtr<IUIDTransferMap> SessionTransferMap() {
  ISession* session = GetExecutionContextSession();
  return InterfacePtr<IUIDTransferMap>(
      session ? static_cast<IUIDTransferMap*>(session->QueryInterface(kUIDTransferMapIID)) : nullptr);
}

// A nil object gives a nil answer, so callers can pass on an owner without testing it first. The
// cast is not checked at run time: iid must name the interface T, as kInkListIID does for
// IInkList.
template <class T>
InterfacePtr<T> Query(IRvUnknown* object, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(object ? static_cast<T*>(object->QueryInterface(iid)) : nullptr);
}

// The text is taken by value, so the flag changes on the returned copy and the caller's string
// keeps its own.
RvString Plain(RvString text) {
  text.SetTranslatable(kFalse);
  return text;
}

// A cancelled copy answers a null reference, which by itself looks like a failed one. The global
// code tells them apart: the mixed-ink and the gradient copy read it when a nested copy brings
// back kInvalidUID.
void SetCancelled() { ErrorUtils::RvSetGlobalErrorCode(kCancel); }

UID FirstInkOf(const UIDRef& swatch) {
  InterfacePtr<IInkData> inks = Open<IInkData>(swatch);
  const UIDList list = inks ? inks->GetInkUIDs() : UIDList();
  return list.IsEmpty() ? kInvalidUID : list.First();
}

// Both "no tint" values are shut out within a small tolerance. -1.0 is not above -0.99999999, so
// it is no tint; 100 differs from 100.0 by 0, so full strength is none either; 0 and 50 pass both
// tests and are tints.
bool IsTint(RvReal tint) { return tint > -0.99999999 && !(std::abs(tint - 100.0) < 1e-8); }

// The target's process ink of the source ink's name, made there from the source's
// attributes when the target lacks it: a copy names only inks of its own database.
UID FindOrAddProcessInk(IInkList* targetInks, const IRvInkBossData& ink) {
  // Without a target ink list no error is raised. CopyMixedInks then skips the ink, and its count
  // test at the end leaves the ink list of the copy unset.
  if (!targetInks) return kInvalidUID;
  const UIDRef found = targetInks->FindInkByName(ink.GetInkName());
  if (found.GetUID() != kInvalidUID) return found.GetUID();
  InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddInkCmdBoss));
  InterfacePtr<ITargetUIDData> target(add, kTargetUIDDataIID);
  InterfacePtr<IRvInkBossData> data(add, kInkBossDataIID);
  if (!add || !target || !data) return kInvalidUID;
  target->Set(targetInks);
  // The alias is reset after the copy of the ink data; the other way round, CopyInkData could
  // write over the reset.
  data->CopyInkData(&ink);
  data->SetAliasInkUID(kInvalidUID);  // the source's alias names an object of its own database
  if (CmdUtils::ProcessCommand(add.get()) != kSuccess) return kInvalidUID;
  // The UID of the new ink is read from the command's item list, and only after the command has
  // succeeded. An empty list counts as a failed addition.
  const UIDList* made = add->GetItemList();
  return made && !made->IsEmpty() ? made->First() : kInvalidUID;
}

// The inks of a mixed-ink copy in the target: process inks by name (made there when it
// lacks one), the others through copies of their component swatches. Answers the first
// error of an ink or a component copy.
ErrorCode CopyMixedInks(ISwatchUtils* self, IRenderingObject* sourceObject, IRenderingObject* copy,
                        IRvUnknown* targetOwner, IUIDTransferMap* map, UIDRef* result) {
  Utils<IColorSystemUtils> colors;
  if (!colors) return kSuccess;
  InterfacePtr<IInkData> rootInks(static_cast<IInkData*>(colors->QueryRootColorInterfaceOf(sourceObject, kInkDataIID)));
  // A color that is not a mixed ink leaves here with success, so CopySwatchToDatabase can call
  // this for each color it copies without sorting them first.
  if (!rootInks || rootInks->GetColorModel() != kMixedInkColorModel) return kSuccess;
  copy->SetVisibility(kTrue);
  InterfacePtr<IComponentSwatchListData> components(static_cast<IComponentSwatchListData*>(
      colors->QueryRootColorInterfaceOf(sourceObject, kComponentSwatchListDataIID)));
  const UIDList* componentList = components ? components->GetComponentSwatches() : nullptr;
  if (!componentList) return kSuccess;

  IDataBase* targetDb = ::GetDataBase(targetOwner);
  InterfacePtr<IInkList> targetInks = Query<IInkList>(targetOwner, kInkListIID);
  const UIDList inks = rootInks->GetInkUIDs();
  // A UID means something only together with its database. When the ink list carries none, the
  // database of the object holding the list is used, and a component list without one falls back
  // to the database of the inks.
  IDataBase* inkDb = inks.GetDataBase() ? inks.GetDataBase() : ::GetDataBase(rootInks.get());
  IDataBase* componentDb = componentList->GetDataBase() ? componentList->GetDataBase() : inkDb;
  UIDList newInks(targetDb);
  ErrorCode error = kSuccess;
  // Steps through the components apart from the inks, because process inks have no component here.
  // With the inks cyan, spot A, black, spot B and the components A, B, ink 1 takes component 0 and
  // ink 3 takes component 1; inks 0 and 2 leave the counter alone.
  int32 nextComponent = 0;
  for (int32 i = 0; i < inks.Length() && error == kSuccess; ++i) {
    InterfacePtr<IRvInkBossData> ink = Open<IRvInkBossData>(inkDb, inks[i], kInkBossDataIID);
    if (!ink) continue;
    if (ink->IsProcessInk()) {
      const UID found = FindOrAddProcessInk(targetInks.get(), *ink);
      if (found != kInvalidUID) {
        newInks.Append(found);
      } else if (targetInks) {
        // The target has an ink list but the ink could be neither found nor added. The global code
        // may still say success at this point, so a failure is raised; otherwise the caller would
        // take the missing ink for a finished copy.
        error = ErrorUtils::RvGetGlobalErrorCode();
        if (error == kSuccess) {
          error = kFailure;
          ErrorUtils::RvSetGlobalErrorCode(error);
        }
        *result = UIDRef(targetDb, kInvalidUID);
      }
      continue;
    }
    if (nextComponent >= componentList->Length()) continue;  // fewer components than inks
    const UID component = (*componentList)[nextComponent++];
    // A component that was brought over earlier in the session is taken again, so that two mixed
    // inks resting on the same spot color share one copy of it in the target.
    const UID known = map ? map->FindTransferredUID(componentDb, targetDb, component) : kInvalidUID;
    if (known != kInvalidUID) {
      *result = UIDRef(targetDb, known);
    } else {
      *result = self->CopySwatchToDatabase(UIDRef(componentDb, component), targetOwner, kTrue, kFalse, 0);
      if (map) map->RecordTransferredUID(componentDb, targetDb, component, result->GetUID());
    }
    // If the copy failed while the global code still says success, the loop goes on, but newInks
    // is then one entry short and the count test below rejects the list.
    if (result->GetUID() == kInvalidUID)
      error = ErrorUtils::RvGetGlobalErrorCode();
    else
      newInks.Append(FirstInkOf(*result));
  }
  // The list is taken over whole or not at all. The color values belong to the inks by position,
  // so a list with a gap would pair values with the wrong inks.
  if (error == kSuccess && newInks.Length() == inks.Length()) {
    InterfacePtr<IInkData> copyInks(copy, kInkDataIID);
    if (copyInks) {
      copyInks->SetColorModel(kMixedInkColorModel);
      copyInks->SetInkUIDs(newInks);
    }
  }
  return error;
}

}  // namespace

// The variable result serves several steps in turn: the counterpart found, the copied base, the
// last copied component and at last the new swatch. An early return hands back what it holds at
// that point. Calls for bases and components go through self with resolve set, so they come back
// here and take a counterpart where the target has one.
UIDRef CopySwatchToDatabase(ISwatchUtils* self, const UIDRef& source, IRvUnknown* targetOwner, bool16 resolve,
                            bool16 makeDefault, int32 option) {
  IDataBase* sourceDb = source.GetDataBase();
  IDataBase* targetDb = ::GetDataBase(targetOwner);
  UIDRef result(nullptr, kInvalidUID);
  InterfacePtr<IUIDTransferMap> map = SessionTransferMap();
  InterfacePtr<ISwatchList> list = Query<ISwatchList>(targetOwner, kSwatchListIID);
  bool convert = false;
  // The copy copies the base and the components first: a loop of them, which only a
  // damaged document holds, is refused before anything is made.
  if (RefersInALoop(sourceDb, UIDList(source))) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return result;
  }

  if (resolve) {
    // The map is asked only when resolving. A call with resolve off makes a new swatch even if the
    // same source was copied before.
    if (map) {
      result = UIDRef(targetDb, map->FindTransferredUID(sourceDb, targetDb, source.GetUID()));
      if (result.GetUID() != kInvalidUID) return result;
    }
    int32 state = 0;
    // The returned answer says what to do, state what was found, and result receives the match.
    // New and derived answers fall out of the switch to the making below, a converted one does so
    // with convert set, and the answers under default return the match as it stands.
    const int32 answer = self->ResolveSwatchInTarget(source, list.get(), kTrue, 0, &result, &state);
    switch (answer) {
      case kMakeNewAnswer:
      case kMakeDerivedAnswer:
        break;
      case kMakeConvertedAnswer:
        convert = true;
        break;
      case kReplaceAnswer:
        return UIDRef(targetDb, self->ReplaceSwatch(source, list.get(), result, answer, state));
      case kCancelledAnswer:
        SetCancelled();
        return UIDRef::gNull;
      default:
        return result;
    }
  }

  InterfacePtr<IRenderingObject> sourceObject = Open<IRenderingObject>(source);
  InterfacePtr<IRenderingObject> copy = NewRenderingObject(kColorBoss, sourceObject.get());
  if (!sourceObject || !copy) return result;
  const RvString name(sourceObject->GetSwatchName());

  UID base = kInvalidUID;
  // Fills base for a tint and for a member of a mixed-ink group; for the other kinds it stays
  // kInvalidUID and the whole block is passed over.
  self->GetSwatchKind(source, &base);
  ErrorCode error = kSuccess;
  if (base != kInvalidUID) {
    InterfacePtr<IColorOverrides> overrides(copy, kColorOverridesIID);
    const RvReal tint = overrides ? overrides->GetTint() : -1.0;
    InterfacePtr<IColorOverrides> baseOverrides = Open<IColorOverrides>(sourceDb, base);
    // Tells an intended kInvalidUID from a failed one: a group member is given no base on purpose,
    // so the global error code must not be read for it.
    bool readError = true;
    if (IsTint(tint)) {
      result = self->CopySwatchToDatabase(UIDRef(sourceDb, base), targetOwner, kTrue, kFalse, 0);
      // The next tint of the same base finds this entry at the top of the nested call and shares
      // the copied base.
      if (map) map->RecordTransferredUID(sourceDb, targetDb, base, result.GetUID());
    } else if (baseOverrides && baseOverrides->GetColorType() == kMixedInkGroupColorType) {
      // A group member is made as a mixed ink of its own, outside any group.
      result = UIDRef(result.GetDataBase(), kInvalidUID);
      readError = false;
    }
    if (readError && result.GetUID() == kInvalidUID) error = ErrorUtils::RvGetGlobalErrorCode();
    InterfacePtr<IPersistUIDData> copyBase(copy, kBaseUIDDataIID);
    // The copy was made from the source and still names the base by its UID in the source
    // database. That number would mean another object, or none, in the target, so it is replaced
    // before the swatch is created.
    if (copyBase) copyBase->SetUID(result.GetUID());
    if (error != kSuccess) return result;
  }

  copy->SetSwatchName(Plain(self->GetUniqueSwatchName(list.get(), name, Plain(RvString("")), kTrue, kTrue, nullptr)));
  copy->SetCreatorID(sourceObject->GetCreatorID());
  error = CopyMixedInks(self, sourceObject.get(), copy.get(), targetOwner, map.get(), &result);
  if (InterfacePtr<IBookColorModePref> mode = Query<IBookColorModePref>(targetOwner, kBookColorModePrefIID))
    UseAlternateColorRepresentation(copy.get(), mode->GetBookColorMode());

  if (error == kCancel) return UIDRef::gNull;
  if (error != kSuccess) return result;
  if (!convert)
    return UIDRef(targetDb, self->CreateSwatchForOwner(kColorBoss, copy.get(), targetOwner, makeDefault, option));
  // A copy whose values follow the target's color settings: made and converted in one step.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  if (sequence) sequence->SetName(RvString("New Swatch"));
  result = UIDRef(targetDb, self->CreateSwatchForOwner(kColorBoss, copy.get(), targetOwner, makeDefault, option));
  if (result.GetUID() != kInvalidUID) {
    const ErrorCode converted =
        self->ConvertSwatchValuesToTarget(targetOwner, UIDList(source), UIDList(result), targetDb);
    // The error is put into the global code while the sequence is still open, so that it is in
    // place when the sequence is ended.
    if (converted != kSuccess) ErrorUtils::RvSetGlobalErrorCode(converted);
  }
  // When the sequence does not end in success, the UID got from the creation is given up and the
  // caller receives kInvalidUID in the target database.
  if (CmdUtils::EndCommandSequence(sequence) != kSuccess) result = UIDRef(targetDb, kInvalidUID);
  return result;
}

UIDRef CopyGradientToDatabase(ISwatchUtils* self, const UIDRef& source, IRvUnknown* targetOwner, UIDList* copiedStops,
                              bool16 resolve, bool16 makeDefault) {
  IDataBase* sourceDb = source.GetDataBase();
  IDataBase* targetDb = ::GetDataBase(targetOwner);
  UIDRef result(nullptr, kInvalidUID);
  UIDList copied;
  InterfacePtr<ISwatchList> list = Query<ISwatchList>(targetOwner, kSwatchListIID);
  // Every exit goes through here. Because it captures by reference, it hands out the stops copied
  // up to that moment, also when a later stop fails or the user cancels.
  auto finish = [&]() {
    if (copiedStops) *copiedStops = copied;
    return result;
  };

  if (resolve) {
    int32 state = 0;
    const int32 answer = self->ResolveSwatchInTarget(source, list.get(), kTrue, 0, &result, &state);
    if (answer == kCancelledAnswer) {
      result = UIDRef::gNull;
      SetCancelled();
      return finish();
    }
    if (answer != kMakeNewAnswer) return finish();
  }

  InterfacePtr<IRenderingObject> sourceObject = Open<IRenderingObject>(source);
  InterfacePtr<IRenderingObject> copy = NewRenderingObject(kGradientSwatchBoss, sourceObject.get());
  InterfacePtr<IGradientData> gradient(copy, kGradientDataIID);
  if (!sourceObject || !copy || !gradient) return finish();
  Utils<IColorSystemUtils> colors;
  // The gradient data belong to the in-memory copy, which starts with the stops of the source.
  // Each pass reads a stop's source UID and then overwrites it with the target's, so a stop must
  // not be read again after its pass.
  const int16 stops = gradient->GetStopCount();
  for (int16 stop = 0; stop < stops; ++stop) {
    const UID stopUID = gradient->GetStopColor(stop);
    const UIDRef stopRef(sourceDb, stopUID);
    InterfacePtr<IColorData> color = Open<IColorData>(stopRef);
    InterfacePtr<IInkData> rootInks(
        colors ? static_cast<IInkData*>(colors->QueryRootColorInterface(sourceDb, stopUID, kInkDataIID)) : nullptr);
    const int32 model = rootInks ? rootInks->GetColorModel() : kProcessColorModel;
    UID made = kInvalidUID;
    // Reserved colors and global colors other than process ones stay swatches: a global spot color
    // is copied as a swatch, while a global process color goes to the else branch and becomes a
    // local color. A stop without root ink data counts as process.
    if (self->IsReservedSwatch(sourceDb, stopUID) ||
        (self->IsGlobalSwatch(sourceDb, stopUID) && model != kProcessColorModel)) {
      const UIDRef stopCopy = self->CopySwatchToDatabase(stopRef, targetOwner, kTrue, kFalse, 0);
      if (stopCopy.GetUID() != kInvalidUID) {
        // The list starts without a database and takes that of the first copied stop. Colors made
        // locally in the else branch are not entered.
        if (!copied.GetDataBase()) copied = UIDList(stopCopy.GetDataBase());
        copied.Append(stopCopy.GetUID());
        made = stopCopy.GetUID();
      } else {
        result = stopCopy;
      }
    } else {
      // A process stop becomes a new unnamed color of its values, a tinted one of its
      // values at the tint.
      InterfacePtr<IRenderingObject> local = NewRenderingObject(kColorBoss, nullptr);
      InterfacePtr<IColorData> localColor(local, kColorDataIID);
      if (local && localColor && color && colors) {
        int32 space = color->GetColorSpace();
        Q7Vector<RvReal> values = color->GetComponents();
        const RvReal tint = colors->GetTint(stopRef);
        // The new color receives just a space and values, no tint setting. The tint of the stop
        // therefore has to be worked into the values before they are stored.
        if (IsTint(tint)) {
          RvReal rootTint = 100;
          colors->GetColor(stopRef, &space, &values, &rootTint);
          values = colors->ApplyTint(space, values, tint);
        }
        local->SetVisibility(kFalse);
        localColor->SetColorData(space, values);
        made = self->CreateSwatch(kColorBoss, local.get(), targetDb, kFalse, 0);
      }
      if (made == kInvalidUID) result = UIDRef(targetDb, kInvalidUID);
    }
    if (made == kInvalidUID) {
      // No gradient may name a swatch of another database: a stop that could not be
      // brought over fails the copy.
      const ErrorCode error = ErrorUtils::RvGetGlobalErrorCode();
      if (error == kCancel) result = UIDRef::gNull;
      if (error == kSuccess) ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return finish();
    }
    gradient->SetStopColor(stop, made);
  }

  // The unique name is looked for after the stops, because copying them may have added swatches,
  // and so names, to the target list.
  const RvString name = self->GetUniqueSwatchName(list.get(), RvString(sourceObject->GetSwatchName()),
                                                  Plain(RvString("")), kTrue, kFalse, nullptr);
  copy->SetVisibility(kTrue);
  copy->SetSwatchName(Plain(name));
  result = UIDRef(targetDb, self->CreateSwatchForOwner(kGradientSwatchBoss, copy.get(), targetOwner, makeDefault, 0));
  return finish();
}

}  // namespace swatchutils
