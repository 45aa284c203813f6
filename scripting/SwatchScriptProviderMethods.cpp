// The swatch methods: parameters read from the request, script values turned into
// swatches of the target's database, then one facade call.
#include "scripting/SwatchScriptProviderMethods.h"

#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "facade/ISwatchFacade.h"
#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IFileVersionUtils.h"
#include "vellora/IScriptEngine.h"
#include "vellora/IScriptUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

namespace SwatchScriptMethods {
namespace {

// A required parameter of SaveSwatches, read as an object or a list of objects.
constexpr ScriptID kSwatchesToSave = MakeScriptID("SwLs");

const ScriptInfo::RequestContext& ContextOf(IScriptRequestData* request) { return request->GetRequestContext(); }

// The database of the target's swatches: its own, or for the application the session
// workspace's.
IDataBase* DataBaseOf(IScriptRequestData* request, IScript* target) {
  if (!target) return nullptr;
  if (IDataBase* db = target->GetDataBase(ContextOf(request))) return db;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
  return workspace ? ::GetDataBase(workspace.get()) : nullptr;
}

// Gives a null pointer when there is no database or the utilities are missing.
InterfacePtr<ISwatchList> SwatchListOf(IDataBase* db) {
  Utils<ISwatchUtils> utils;
  return InterfacePtr<ISwatchList>(utils && db ? utils->QuerySwatchList(db) : nullptr);
}

// The utility's own result is returned; the plain code serves only when the utility is not
// available. Invalid works the same way.
ErrorCode Missing(IScriptRequestData* request, const ScriptID& code) {
  Utils<IScriptErrorUtils> errors;
  return errors ? errors->MissingParameterError(request, code) : kScriptMissingParameterError;
}
// The last parameter lets a caller keep a more precise code, as ReadFile does with the error of
// GetFile.
ErrorCode Invalid(IScriptRequestData* request, const ScriptID& code, ErrorCode error = kInvalidScriptValueError) {
  Utils<IScriptErrorUtils> errors;
  return errors ? errors->InvalidParameterError(request, code, error) : error;
}

// With a null database the answer is still added, holding a null object.
void ReturnObject(IScriptRequestData* request, IScript* target, const ScriptID& code, IDataBase* db, UID uid) {
  InterfacePtr<IScript> object(db ? static_cast<IScript*>(db->Instantiate(uid, kScriptIID)) : nullptr);
  ScriptData value;
  value.SetObject(object.get());
  request->AddReturnValue(target, code, value);
}

// An object of another database names nothing of this one: it is refused, never read as
// a UID here.
bool InDataBase(IScriptRequestData* request, IScript* object, IDataBase* db) {
  // Databases are compared by pointer. The test for db matters: without it, an object of no
  // database would match a target that has none either.
  return object && db && object->GetDataBase(ContextOf(request)) == db;
}

// The one swatch a name names; false for none or several.
bool SwatchNamed(IScriptRequestData* request, IDataBase* db, const RvString& name, UID& out) {
  Utils<ISwatchScriptUtils> utils;
  UIDList found(db);
  if (!utils || !utils->GetSwatchesByName(request, db, ScriptCodes::kSwatch, name, found) || found.Length() != 1)
    return false;
  out = found.First();
  return true;
}

// The swatches of an object or list value, all of db; false when one is of another.
ErrorCode ReadObjects(IScriptRequestData* request, const ScriptID& code, const ScriptData& value, IDataBase* db,
                      UIDList& out) {
  ScriptObjectList objects;
  if (ErrorCode error = value.GetObjectList(objects)) return error;
  if (objects.empty()) return Invalid(request, code);
  for (const auto& object : objects) {
    if (!InDataBase(request, object.get(), db)) return Invalid(request, code);
    out.Append(::GetUID(object.get()));
  }
  return kSuccess;
}

// A single object counts too, because ReadObjects reads all three forms as a list.
bool IsObjectKind(const ScriptData& value) {
  const ScriptData::Type type = value.GetType();
  return type == ScriptData::kObject || type == ScriptData::kObjectList || type == ScriptData::kObjectListOfOne;
}

// Two failures are kept apart: an absent parameter gives the missing error, one that is no usable
// file gives the invalid error with GetFile's code.
ErrorCode ReadFile(IScriptRequestData* request, VlFile& file) {
  ScriptData value;
  if (request->GetRequestValue(ScriptCodes::kFile, &value) != kSuccess) return Missing(request, ScriptCodes::kFile);
  if (ErrorCode error = value.GetFile(file, ContextOf(request))) return Invalid(request, ScriptCodes::kFile, error);
  return kSuccess;
}

// User interface is allowed only when a script engine is there and says it is interactive; with no
// engine it is suppressed.
Q7::UIFlags RequestUIFlags(IScriptRequestData* request) {
  InterfacePtr<IScriptEngine> engine(ContextOf(request).QueryScriptEngine());
  return engine && engine->IsInteractive() ? Q7::kFullUI : Q7::kSuppressUI;
}

}  // namespace

ErrorCode Delete(IScriptRequestData* request, IScript* target) {
  IDataBase* db = DataBaseOf(request, target);
  InterfacePtr<ISwatchList> list = SwatchListOf(db);
  UIDList targets(db, ::GetUID(target));
  // Remains kInvalidUID when no replacement is named, either because the parameter is absent or
  // because it is the nothing value. The facade receives it in that state.
  UID replacement = kInvalidUID;
  ScriptData value;
  if (request->GetRequestValue(ScriptCodes::kReplaceWith, &value) == kSuccess) {
    if (value.GetType() == ScriptData::kObject) {
      InterfacePtr<IScript> object(value.QueryObject());
      if (!InDataBase(request, object.get(), db)) return Invalid(request, ScriptCodes::kReplaceWith);
      replacement = ::GetUID(object.get());
    } else if (value.GetType() == ScriptData::kString) {
      RvString name;
      if (ErrorCode error = value.GetRvString(name)) return error;
      if (!SwatchNamed(request, db, name, replacement)) return Invalid(request, ScriptCodes::kReplaceWith);
    } else {
      // Any value that is neither object nor string is refused, unless it is the nothing value,
      // which counts as naming no replacement.
      Utils<IScriptUtils> utils;
      if (!utils || !utils->IsNothingValue(value)) return Invalid(request, ScriptCodes::kReplaceWith);
    }
    // Compares UIDs, which is enough because both belong to the same database by now. Requests
    // older than kLY4ScriptVersion are let through to the facade.
    if (replacement == ::GetUID(target) && !IsRequestOlderThan(request, ScriptInfo::kLY4ScriptVersion))
      return kReplacementIsSelfError;
  }
  Utils<ISwatchFacade> facade;
  if (!facade) return kFailure;
  return facade->DeleteSwatches(list.get(), &targets, &replacement, 1, 0);
}

ErrorCode Duplicate(IScriptRequestData* request, IScript* target) {
  IDataBase* db = DataBaseOf(request, target);
  InterfacePtr<ISwatchList> list = SwatchListOf(db);
  Utils<ISwatchFacade> facade;
  Utils<ISwatchUtils> utils;
  if (!facade || !utils) return kFailure;
  UIDList targets(db, ::GetUID(target));
  // The call takes swatches out of the list it is given, so the kind is read from what is left and
  // not from the target itself.
  if (!facade->RemoveNonDuplicableSwatches(&targets)) return kSwatchNotDuplicableError;
  const SwatchKind kind = utils->GetSwatchKind(UIDRef(db, targets.First()), nullptr);
  // A tint whose ink data reports a spot color is refused here, after the general filter has let
  // it pass.
  if (kind == kTintSwatchKind) {
    InterfacePtr<IInkData> ink(static_cast<IInkData*>(db->Instantiate(targets.First(), kInkDataIID)));
    if (ink && ink->GetColorModel() == kSpotColorModel) return kSwatchNotDuplicableError;
  }
  UIDList copies(db);
  const ErrorCode result = facade->DuplicateSwatches(list.get(), targets, &copies);
  // A success that made no copies returns kSuccess without adding any value to the request.
  if (result != kSuccess || copies.IsEmpty()) return result;
  if (copies.Length() == 1) {
    ReturnObject(request, target, MakeScriptID("dupe"), db, copies.First());
    return kSuccess;
  }
  // One request can yield more than one new swatch. The script gets the first whose kind equals
  // that of the original, which is why the kind was read before duplicating.
  for (UID copy : copies)
    if (utils->GetSwatchKind(UIDRef(db, copy), nullptr) == kind) {
      ReturnObject(request, target, MakeScriptID("dupe"), db, copy);
      break;
    }
  return kSuccess;
}

// The target is the swatch merged into, and the one handed back on success; the parameter names
// the swatches to merge into it. If the parameter is absent, the list goes to the facade empty.
ErrorCode Merge(IScriptRequestData* request, IScript* target) {
  IDataBase* db = DataBaseOf(request, target);
  InterfacePtr<ISwatchList> list = SwatchListOf(db);
  UIDList sources(db);
  ScriptData value;
  if (request->GetRequestValue(ScriptCodes::kMergeWith, &value) == kSuccess) {
    // Objects may be given singly or as a list, but a string names exactly one swatch. Unlike in
    // Delete, the nothing value has no special meaning and is refused.
    if (IsObjectKind(value)) {
      if (ErrorCode error = ReadObjects(request, ScriptCodes::kMergeWith, value, db, sources)) return error;
    } else if (value.GetType() == ScriptData::kString) {
      RvString name;
      if (ErrorCode error = value.GetRvString(name)) return error;
      UID source = kInvalidUID;
      if (!SwatchNamed(request, db, name, source)) return Invalid(request, ScriptCodes::kMergeWith);
      sources.Append(source);
    } else {
      return Invalid(request, ScriptCodes::kMergeWith);
    }
  }
  Utils<ISwatchFacade> facade;
  if (!facade) return kFailure;
  const ErrorCode result = facade->MergeSwatches(list.get(), &sources, ::GetUID(target));
  if (result == kSuccess) ReturnObject(request, target, MakeScriptID("merg"), db, ::GetUID(target));
  return result;
}

// The file is read first, so a bad parameter ends the call before the database is touched. The
// list of loaded swatches stays in here; the script gets the result code alone.
ErrorCode LoadSwatches(IScriptRequestData* request, IScript* target) {
  VlFile file;
  if (ErrorCode error = ReadFile(request, file)) return error;
  IDataBase* db = DataBaseOf(request, target);
  InterfacePtr<ISwatchList> list = SwatchListOf(db);
  Utils<ISwatchFacade> facade;
  if (!facade) return kFailure;
  UIDList loaded(db);
  return facade->LoadSwatches(list.get(), file, &loaded, kTrue);
}

// The required parameters are checked before the version utilities are called. An early return
// therefore never leaves the steps before saving without the steps after it.
ErrorCode SaveSwatches(IScriptRequestData* request, IScript* target) {
  VlFile file;
  if (ErrorCode error = ReadFile(request, file)) return error;
  IDataBase* db = DataBaseOf(request, target);
  ScriptData value;
  if (request->GetRequestValue(kSwatchesToSave, &value) != kSuccess) return Missing(request, kSwatchesToSave);
  if (!IsObjectKind(value)) return Invalid(request, kSwatchesToSave);
  UIDList swatches(db);
  if (ErrorCode error = ReadObjects(request, kSwatchesToSave, value, db, swatches)) return error;
  RvString comment;
  int32 option = 2;  // none given
  // Comment and flag are optional, and neither can fail the save: an unreadable comment becomes
  // empty, an unreadable flag counts as not given.
  if (request->GetRequestValue(ScriptCodes::kVersionComments, &value) == kSuccess && value.GetRvString(comment))
    comment = RvString();
  int16 flag = 0;
  // A true flag gives option 0 and a false one gives 1. The 2 set above survives only when no flag
  // could be read, and SetVersionOption is then not called.
  if (request->GetRequestValue(ScriptCodes::kVersionCommentsFlag, &value) == kSuccess && value.GetBoolean(&flag) == 0)
    option = flag ? 0 : 1;
  Utils<IFileVersionUtils> versions;
  // Flags, comment and option have to be set before the facade writes the file.
  if (versions) {
    versions->SetUIFlags(RequestUIFlags(request));
    versions->SetVersionComment(comment, file);
    if (option != 2) versions->SetVersionOption(file, option);
  }
  Utils<ISwatchFacade> facade;
  const ErrorCode result = facade ? facade->SaveSwatchesToFile(file, swatches, kTrue) : kFailure;
  // Runs after a failed save as well, so the steps before saving are always followed by these.
  // Their outcome does not alter the result, which was fixed above.
  if (versions) {
    const VlFile copy = file;
    versions->AfterSaveFile(copy);
    RvString discarded;
    versions->AfterSaveFileText(copy, discarded);
    versions->AfterSaveDone();
  }
  return result;
}

ErrorCode AddFromColorBook(const ScriptID& method, IScriptRequestData* request, IScript* target) {
  ScriptData value;
  if (request->GetRequestValue(ScriptCodes::kName, &value) != kSuccess) return Missing(request, ScriptCodes::kName);
  RvString name;
  // The read error is held back until the existing swatches have been searched. If that search
  // ends in 1 or 2, the script gets the error for an existing swatch, otherwise the read error.
  const ErrorCode readError = value.GetRvString(name);
  if (readError) name = RvString();
  IDataBase* db = DataBaseOf(request, target);
  InterfacePtr<ISwatchList> list = SwatchListOf(db);
  Utils<ISwatchUtils> utils;
  if (!utils) return kFailure;
  UIDRef found;
  RvString foundName;
  const int32 r = utils->FindSwatchForInkName(list.get(), name, &found, &foundName);
  // Only the results 1 and 2 stop the call here; with any other the color book search goes ahead.
  if (r == 1 || r == 2) return kColorBookSwatchExistsError;
  if (readError) return readError;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IColorBookList> books(session, kColorBookListIID);
  UIDRef book;
  int32 entry = 0;
  bool16 otherForm = kFalse;
  // The code AAsc searches in mode 1, and AApc, the only other code dispatched here, in mode 2.
  const int32 mode = method == MakeScriptID("AAsc") ? 1 : 2;
  // Fills book and entry, which the creation below needs, so the order of the two calls is fixed.
  // A missing color book list is reported like a color that was not found.
  if (!books || !books->FindColorByName(name, &book, &entry, 1, &otherForm, kSwatchColorBookKind, mode))
    return kColorBookColorNotFoundError;
  const UID uid = utils->CreateSwatchFromColorBook(list.get(), book, entry, name, kFalse);
  if (uid == kInvalidUID) return kSwatchNotCreatedError;
  // Answers under the code the script called, since two methods share this function.
  ReturnObject(request, target, method, db, uid);
  return kSuccess;
}

}  // namespace SwatchScriptMethods
