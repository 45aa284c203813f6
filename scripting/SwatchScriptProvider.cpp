// The swatch provider: the properties of one swatch, the swatch collections of documents
// and of the application, and the dispatch of the swatch methods. The sets of one
// property access are gathered and committed as one facade call.
#include <cmath>
#include <memory>

#include "color/IColorOverrides.h"
#include "facade/ISwatchFacade.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "scripting/SwatchScriptProviderMethods.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScriptUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

namespace {

constexpr ImplementationID kSwatchScriptProviderImpl{0x1f41};

// The methods file spells the codes dupe, merg and AAsc out again as literals, so a code changed
// here has to change there too, or the answer or the search mode no longer fits the method called.
constexpr ScriptID kSaveSwatches = MakeScriptID("SvSw");
constexpr ScriptID kLoadSwatches = MakeScriptID("LdSw");
constexpr ScriptID kAddFromBookExact = MakeScriptID("AAsc");
constexpr ScriptID kAddFromBookLoose = MakeScriptID("AApc");
constexpr ScriptID kDuplicate = MakeScriptID("dupe");
constexpr ScriptID kMerge = MakeScriptID("merg");
constexpr ScriptID kDelete = MakeScriptID("delo");
// A property code, unlike the method codes above: AccessProperty tests it, HandleMethod does not.
constexpr ScriptID kCreatorID = MakeScriptID("swID");

// Stored names of the reserved swatches and of the process inks, untranslated.
const RvString kBlackName("Black", RvString::kNoTranslate);
const RvString kPaperName("Paper", RvString::kNoTranslate);
const RvString kRegistrationName("Registration", RvString::kNoTranslate);
const RvString kCyanName("Cyan", RvString::kNoTranslate);
const RvString kMagentaName("Magenta", RvString::kNoTranslate);
const RvString kYellowName("Yellow", RvString::kNoTranslate);

// Compares with the stored, untranslated names, so callers have to pass GetSwatchName and not the
// name shown in the user interface.
bool IsReservedName(const RvString& name) {
  return name == kBlackName || name == kPaperName || name == kRegistrationName;
}
// Black is left out because IsReservedName already covers it. The split matters for visibility,
// where the two groups are refused opposite values.
bool IsProcessInkName(const RvString& name) {
  return name == kCyanName || name == kMagentaName || name == kYellowName;
}

// Filled by the Access methods between Open and Close, then read once by Commit. Each value counts
// only when its own Set flag is true, so a property set to false can be told from one that was not
// set at all. changeCount counts recorded sets rather than distinct properties: setting the name
// twice in one access makes it 2, and the later name stands.
struct PendingSwatchChanges {
  int32 changeCount = 0;
  ScriptID objectType;
  // Holds the single UID of the target together with its database; it stays empty when the access
  // was opened without a target.
  UIDList targets;
  bool16 nameSet = kFalse;
  bool16 canEditSet = kFalse;
  bool16 canDeleteSet = kFalse;
  bool16 visibleSet = kFalse;
  bool16 creatorIDSet = kFalse;
  RvString name;
  bool16 canEdit = 0;
  bool16 canDelete = 0;
  bool16 visible = 0;
  int32 creatorID = 0;
};

// The database whose swatches a parent's collection holds: the parent's own, or for an
// object of no database (the application) the session workspace's.
IDataBase* SwatchDataBase(IScript* parent, const ScriptInfo::RequestContext& context) {
  if (!parent) return nullptr;
  if (IDataBase* db = parent->GetDataBase(context)) return db;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? ::GetDataBase(workspace.get()) : nullptr;
}

// Gives a null pointer for a null database or an invalid UID, so that Instantiate is not reached
// with either.
InterfacePtr<IScript> ScriptOf(IDataBase* db, UID uid) {
  return InterfacePtr<IScript>(db && uid != kInvalidUID ? static_cast<IScript*>(db->Instantiate(uid, kScriptIID))
                                                        : nullptr);
}

// Turns the record into at most one facade call. A count of zero is a success without a call; that
// is the case when the name given equals the current one, or when a flag is set on a tint.
ErrorCode Commit(const PendingSwatchChanges& pending) {
  if (pending.changeCount < 1) return kSuccess;
  Utils<ISwatchFacade> facade;
  if (!facade) return kFailure;
  // A lone rename has its own facade call. With the name and one flag set, changeCount is 2 and
  // the name travels with the flag through ChangeGradient or ChangeColor instead.
  if (pending.changeCount == 1 && pending.nameSet) {
    InterfacePtr<IScript> swatch = ScriptOf(pending.targets.GetDataBase(), pending.targets.First());
    return facade->RenameSwatch(swatch.get(), pending.name);
  }
  // A null pointer stands for a property that was not set. The pointers reach into the pending
  // record, which therefore has to live until the facade call returns; Close resets it only
  // afterwards.
  const RvString* name = pending.nameSet ? &pending.name : nullptr;
  const bool16* visible = pending.visibleSet ? &pending.visible : nullptr;
  const bool16* canDelete = pending.canDeleteSet ? &pending.canDelete : nullptr;
  const bool16* canEdit = pending.canEditSet ? &pending.canEdit : nullptr;
  // Every type but the gradient goes through ChangeColor. The creator ID is not passed on for
  // gradients, and none is lost by that, since AccessCreatorID records it for colors alone.
  if (pending.objectType == ScriptCodes::kGradient)
    return facade->ChangeGradient(pending.targets, name, nullptr, nullptr, nullptr, nullptr, visible, canDelete,
                                  canEdit);
  return facade->ChangeColor(pending.targets, nullptr, name, nullptr, nullptr, nullptr, nullptr, visible, canDelete,
                             canEdit, nullptr, nullptr, pending.creatorIDSet ? &pending.creatorID : nullptr, nullptr,
                             nullptr, nullptr);
}

// Property sets run in three steps: a Pre hook opens a record, AccessProperty adds to it, and the
// Post hook commits and drops it. Gets are answered at once and leave the record empty.
class SwatchScriptProvider : public QuireScriptProvider<RepresentScriptProvider> {
 public:
  explicit SwatchScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {}

  ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) override {
    // The list has to name every method dispatched below. A code added to the dispatch but not
    // here would go to the base class and never reach its branch.
    const bool own = method == kSaveSwatches || method == kLoadSwatches || method == kAddFromBookExact ||
                     method == kAddFromBookLoose || method == kDuplicate || method == kMerge || method == kDelete;
    // Foreign methods leave before the edition gate, so the gate here rules only over the swatch
    // methods.
    if (!own) return RepresentScriptProvider::HandleMethod(method, request, target);
    if (ScriptEditionGate::RefusesSwatchMethod(request, target)) return kScriptEditionRefusedError;
    if (method == kSaveSwatches) return SwatchScriptMethods::SaveSwatches(request, target);
    if (method == kLoadSwatches) return SwatchScriptMethods::LoadSwatches(request, target);
    if (method == kDuplicate) return SwatchScriptMethods::Duplicate(request, target);
    if (method == kMerge) return SwatchScriptMethods::Merge(request, target);
    if (method == kDelete) return SwatchScriptMethods::Delete(request, target);
    // Only the two color book codes can get this far. The code itself is passed along because it
    // selects the search mode.
    return SwatchScriptMethods::AddFromColorBook(method, request, target);
  }

  // Here the gate comes first and covers every property, including those handed to the base class,
  // which differs from HandleMethod.
  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override {
    if (ScriptEditionGate::RefusesPropertyAccess(request, target)) return kScriptEditionRefusedError;
    if (property == ScriptCodes::kName) return AccessName(request, target);
    if (property == ScriptCodes::kEditable || property == ScriptCodes::kRemovable || property == ScriptCodes::kVisible)
      return AccessFlag(property, request, target);
    if (property == kCreatorID) return AccessCreatorID(request, target);
    return RepresentScriptProvider::AccessProperty(property, request, target);
  }

  // The hooks for one property and for several share Open and Close, so a script that sets name
  // and visibility in one access causes one commit, not two.
  ErrorCode PreAccessProperty(const ScriptID&, IScriptRequestData* request, IScript* target) override {
    return Open(request, target);
  }
  ErrorCode PostAccessProperty(const ScriptID&, IScriptRequestData* request, IScript*) override {
    return Close(request);
  }
  ErrorCode PreAccessProperties(IScriptRequestData* request, IScript* target) override {
    return Open(request, target);
  }
  ErrorCode PostAccessProperties(IScriptRequestData* request, IScript*) override { return Close(request); }

  // An unknown name is no error: the answer is then an empty object list with kSuccess. When
  // several swatches bear the name, all of them are returned.
  ErrorCode GetObjectByName(IScriptRequestData* request, IScript* parent) override {
    RvString name;
    if (ErrorCode error = request->GetSpecifierValue().GetRvString(name)) return error;
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    IDataBase* db = SwatchDataBase(parent, context);
    ScriptObjectList found;
    Utils<ISwatchScriptUtils> utils;
    UIDList list(db);
    if (utils && utils->GetSwatchesByName(request, db, request->GetRequestedObjectType(), name, list))
      for (UID uid : list) found.emplace_back(ScriptOf(db, uid));
    ScriptData value;
    value.SetObjectList(found);
    request->AddReturnValue(parent, request->GetRequestElementInfo().GetScriptID(), value);
    return kSuccess;
  }

  int32 GetNumObjects(const IScriptRequestData* request, IScript* parent) override {
    Utils<ISwatchScriptUtils> utils;
    if (!utils) return 0;
    // The utilities take a request that is not const, hence the cast here and in the two Append
    // methods.
    auto* asked = const_cast<IScriptRequestData*>(request);
    return utils->CountSwatchesOfType(asked, SwatchDataBase(parent, request->GetRequestContext()),
                                      request->GetRequestedObjectType());
  }

  ErrorCode AppendNthObject(const IScriptRequestData* request, IScript* parent, int32 n,
                            ScriptObjectList& out) override {
    Utils<ISwatchScriptUtils> utils;
    IDataBase* db = SwatchDataBase(parent, request->GetRequestContext());
    UIDList list(db);
    if (utils)
      utils->GetNthSwatchOfType(const_cast<IScriptRequestData*>(request), db, request->GetRequestedObjectType(), n + 1,
                                list);
    for (UID uid : list) out.emplace_back(ScriptOf(db, uid));
    return kSuccess;
  }

  ErrorCode AppendAllObjects(const IScriptRequestData* request, IScript* parent, ScriptObjectList& out) override {
    Utils<ISwatchScriptUtils> utils;
    IDataBase* db = SwatchDataBase(parent, request->GetRequestContext());
    UIDList list(db);
    const int32 count =
        utils ? utils->GetAllSwatchesOfType(const_cast<IScriptRequestData*>(request), db,
                                            request->GetRequestedObjectType(), list)
              : 0;
    // Bounded by the reported count and by the list's length, so the loop is not run past either
    // one.
    for (int32 i = 0; i < count && i < list.Length(); ++i) out.emplace_back(ScriptOf(db, list[i]));
    return kSuccess;
  }

 private:
  // Always starts a fresh record. Anything left from an access that was never closed is replaced
  // here and cannot slip into this commit.
  ErrorCode Open(IScriptRequestData* request, IScript* target) {
    auto record = std::make_unique<PendingSwatchChanges>();
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    if (target) {
      // Type and UID are taken now because Commit sees only the record and has no target to ask.
      record->objectType = target->GetObjectType(context);
      record->targets = UIDList(target->GetDataBase(context), ::GetUID(target));
    }
    fPending = std::move(record);
    return kSuccess;
  }

  // A refused or failed commit leaves the swatch as the facade leaves it; the record goes
  // in every case.
  ErrorCode Close(IScriptRequestData* request) {
    ErrorCode result = kSuccess;
    // Only a set request commits; for a get the record is simply dropped. Commit works on a
    // reference to the record, so the reset has to come after it.
    if (fPending && request->IsSetRequest()) result = Commit(*fPending);
    fPending.reset();
    return result;
  }

  // True for the named version itself as well as for newer ones.
  static bool AtLeast(const IScriptRequestData* request, const ScriptInfo::ScriptVersion& version) {
    return !IsRequestOlderThan(request, version);
  }

  static ErrorCode Answer(IScriptRequestData* request, IScript* target, const ScriptID& code, const ScriptData& value) {
    request->AddReturnValue(target, code, value);
    return kSuccess;
  }

  // Reads and sets go by the same current name. It is the stored name, except that a tint shows
  // its user interface name from kLY2ScriptVersion on.
  ErrorCode AccessName(IScriptRequestData* request, IScript* target) {
    InterfacePtr<IRenderingObject> object(target, kRenderingObjectIID);
    RvString current = object ? object->GetSwatchName() : RvString();
    InterfacePtr<IColorOverrides> overrides(target, kColorOverridesIID);
    // A tint value of -1 is taken as no tint, within 1e-8. For 50 the distance is 51 and the
    // interface name is used; for -1 it is 0 and the stored name stays.
    if (object && overrides && std::abs(overrides->GetTint() - -1.0) >= 1e-8 &&
        AtLeast(request, ScriptInfo::kLY2ScriptVersion))
      current = object->GetSwatchUIName();
    if (request->IsGetRequest()) {
      ScriptData value;
      value.SetRvString(current);
      return Answer(request, target, ScriptCodes::kName, value);
    }
    if (!request->IsSetRequest()) return kFailure;
    // Without a rendering object, or with an unnamed swatch, there is no current name, and a
    // rename is refused before the value is even read.
    if (current.IsEmpty()) return kSwatchOperationNotAllowedError;
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(ScriptCodes::kName, &value)) return error;
    RvString name;
    if (ErrorCode error = value.GetRvString(name)) return error;
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    // The type is checked before the names are compared, so from kLY3ScriptVersion on even giving
    // a tint its own name again brings the read-only error. Older requests go on to the
    // comparison.
    if (target->GetObjectType(context) == ScriptCodes::kTint && AtLeast(request, ScriptInfo::kLY3ScriptVersion)) {
      Utils<IScriptErrorUtils> errors;
      if (errors)
        if (ErrorCode error = errors->ReadOnlyPropertyError(request, ScriptCodes::kName)) return error;
    }
    // An unchanged name is a success that leaves changeCount alone, so it causes no facade call on
    // its own.
    if (name == current) return kSuccess;
    if (AtLeast(request, ScriptInfo::kLY4ScriptVersion) && name.IsEqual(current, kFalse, kFalse)) return kSuccess;
    // Without an open record nobody would commit the value, so the set fails instead of being lost
    // in silence.
    if (!fPending) return kFailure;
    ++fPending->changeCount;
    fPending->nameSet = kTrue;
    fPending->name = name;
    return kSuccess;
  }

  // Serves three properties: the property code picks the getter for a read, and the value and Set
  // flag for a write.
  ErrorCode AccessFlag(const ScriptID& property, IScriptRequestData* request, IScript* target) {
    InterfacePtr<IRenderingObject> object(target, kRenderingObjectIID);
    if (request->IsGetRequest()) {
      // Stays false, and is answered as such, when the target has no rendering object.
      bool16 flag = kFalse;
      if (object)
        flag = property == ScriptCodes::kEditable    ? object->GetCanEdit()
               : property == ScriptCodes::kRemovable ? object->GetCanDelete()
                                                     : object->GetVisibility();
      ScriptData value;
      value.SetBoolean(flag);
      return Answer(request, target, property, value);
    }
    if (!request->IsSetRequest()) return kSuccess;
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(property, &value)) return error;
    int16 flag = 0;
    if (ErrorCode error = value.GetBoolean(&flag)) return error;
    // The type is looked at only after the value has been read, so an unreadable value is an error
    // even on a tint, where a readable one would be ignored.
    const ScriptID type = target->GetObjectType(request->GetRequestContext());
    // Tints and content-based swatches follow their base: nothing of theirs to set.
    if (type == ScriptCodes::kContentBasedSwatch || type == ScriptCodes::kTint) return kSuccess;
    const RvString stored = object ? object->GetSwatchName() : RvString();
    // Which value is refused depends on the property. Black cannot be made invisible, but setting
    // it visible is accepted; for Cyan it is the other way round. Editable and removable refuse
    // true for both groups, and accept false. A swatch without a rendering object has an empty
    // name, which matches neither group.
    bool refused = false;
    if (property == ScriptCodes::kVisible)
      refused = (!flag && IsReservedName(stored)) || (flag && IsProcessInkName(stored));
    else
      refused = flag && (IsReservedName(stored) || IsProcessInkName(stored));
    if (refused) {
      Utils<IScriptErrorUtils> errors;
      return errors ? errors->InvalidParameterError(request, property, kInvalidScriptValueError)
                    : kInvalidScriptValueError;
    }
    if (!fPending) return kFailure;
    ++fPending->changeCount;
    // Any nonzero script value becomes kTrue, so the facade sees one of two values.
    const bool16 given = flag ? kTrue : kFalse;
    if (property == ScriptCodes::kEditable) {
      fPending->canEditSet = kTrue;
      fPending->canEdit = given;
    } else if (property == ScriptCodes::kRemovable) {
      fPending->canDeleteSet = kTrue;
      fPending->canDelete = given;
    } else {
      fPending->visibleSet = kTrue;
      fPending->visible = given;
    }
    return kSuccess;
  }

  // Reads work on any type and give 0 without a rendering object. A write is recorded for colors
  // only; on other types it succeeds without effect, once the value has proved readable.
  ErrorCode AccessCreatorID(IScriptRequestData* request, IScript* target) {
    InterfacePtr<IRenderingObject> object(target, kRenderingObjectIID);
    if (request->IsGetRequest()) {
      ScriptData value;
      value.SetInt32(object ? object->GetCreatorID() : 0);
      return Answer(request, target, kCreatorID, value);
    }
    if (!request->IsSetRequest()) return kSuccess;
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(kCreatorID, &value)) return error;
    int32 id = 0;
    if (ErrorCode error = value.GetInt32(&id)) return error;
    if (target->GetObjectType(request->GetRequestContext()) != ScriptCodes::kColor) return kSuccess;
    if (!fPending) return kFailure;
    ++fPending->changeCount;
    fPending->creatorIDSet = kTrue;
    fPending->creatorID = id;
    return kSuccess;
  }

  // Non-null only between Open and Close. The Access methods rely on that to tell whether a set
  // can still be committed.
  std::unique_ptr<PendingSwatchChanges> fPending;
};
QUIRE_IMPLEMENTATION(SwatchScriptProvider, kSwatchScriptProviderImpl);

}  // namespace
