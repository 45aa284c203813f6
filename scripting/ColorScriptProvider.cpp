// The script provider of color and tint swatches: nine properties read at once and set
// through a pending record that the end of the access commits through the swatch facade,
// so that one statement is one change; its methods are in ColorScriptProviderCreate.cpp.
#include "scripting/ColorScriptProvider.h"

#include <memory>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/ISwatchFacade.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IInkUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/ScriptData.h"

namespace {

using namespace ScriptCodes;

constexpr ImplementationID kColorScriptProviderImpl{0x1f3f};

constexpr ScriptID kAlternateColorSpace = MakeScriptID("atcs");
constexpr ScriptID kAlternateColorValue = MakeScriptID("atvl");
constexpr ScriptID kAliasInkSwatch = MakeScriptID("assp");
constexpr ScriptID kAddUnnamedColors = MakeScriptID("aucl");

// Changes recorded between the pre- and post-access of one request.
struct PendingColorChanges {
  // Read once in Begin. Override and Commit consult it later, when the target script itself is no
  // longer at hand in Commit.
  ScriptID targetType;
  // Holds the one target swatch, or nothing when the access had no target. Commit may swap entry 0
  // for the swatch's base, so after that the list no longer names the target.
  UIDList targetList;
  // These count recorded assignments, not distinct properties: a space set twice counts 2, and the
  // later value wins. Their sum picks the route in Commit, and the split between tint and color
  // picks the facade call.
  int32 colorChangeCount = 0;
  int32 tintChangeCount = 0;
  int32 newColorSpace = kNoColorSpace;
  int32 newAlternateColorSpace = 0;
  Q7Vector<RvReal> newColorValues;
  Q7Vector<RvReal> newAlternateColorValues;
  int32 newColorType = 0;
  int32 newColorModel = -1;
  UID newBaseUID = kInvalidUID;
  RvReal newTint = -1.0;
  // Whether a property was given is told by its flag and not by its value, because a starting
  // value can also be a real request: a base of kInvalidUID asks for no alias, and kNoColorSpace
  // can be recorded as the new space.
  bool16 hasColorSpace = kFalse, hasColorValues = kFalse, hasAlternateColorSpace = kFalse,
         hasAlternateColorValues = kFalse, hasColorModel = kFalse, hasColorType = kFalse, hasBase = kFalse,
         hasTint = kFalse;
};

// Queries an interface and hands the reference to the smart pointer. A null object gives a null
// pointer, so callers test the result alone and need no separate test of the target.
template <class T>
InterfacePtr<T> Of(IRvUnknown* object, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(object ? static_cast<T*>(object->QueryInterface(iid)) : nullptr);
}

// The root color's data of a swatch (the end of its base chain), or its alternate.
InterfacePtr<IColorData> RootColorData(IScript* target, RvIID iid) {
  // Both the color data and the alternate color data are read as IColorData; the iid alone decides
  // which of the two the caller gets.
  Utils<IColorSystemUtils> colors;
  return InterfacePtr<IColorData>(colors ? static_cast<IColorData*>(colors->QueryRootColorInterfaceOf(target, iid))
                                         : nullptr);
}

// The pointer carries a reference that the caller must take over, as the callers here do by
// wrapping it in an InterfacePtr. A null database or kInvalidUID gives null, which the callers
// answer as no object.
IScript* ScriptOf(IDataBase* db, UID uid) {
  return db && uid != kInvalidUID ? static_cast<IScript*>(db->Instantiate(uid, kScriptIID)) : nullptr;
}

void AnswerEnumeration(IScriptRequestData* request, IScript* target, ScriptID code, ScriptID value) {
  ScriptData data;
  data.SetEnumeration(value);
  request->AddReturnValue(target, code, data);
}

void AnswerObject(IScriptRequestData* request, IScript* target, ScriptID code, IScript* object) {
  ScriptData data;
  data.SetObject(object);
  request->AddReturnValue(target, code, data);
}

// A reserved swatch name takes only its own override.
struct ReservedOverride {
  const char* name;
  ScriptID override;
};
// Several names may share one override. Names are compared exactly, including case, and a name
// that is not listed is not restricted by this table.
constexpr ReservedOverride kReservedOverrides[] = {
    {"Black", kOverrideB}, {"Paper", kOverrideP},   {"Registration", kOverrideR},
    {"Cyan", kOverrideH},  {"Magenta", kOverrideH}, {"Yellow", kOverrideH},
};

// Reads answer straight from the target's interfaces. Sets go through Access, which validates and
// records them in fPending, and Commit then turns the record into facade calls. The handlers
// themselves change no swatch, so a set handler that returns early with success leaves the
// document as it was.
class ColorScriptProvider : public QuireScriptProvider<CScriptProvider> {
 public:
  explicit ColorScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {}

  ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) override {
    // The edition gate comes before everything else, so a refused method opens no command
    // sequence.
    if (ScriptEditionGate::RefusesMethod(request, target)) return kScriptEditionRefusedError;
    if (method == kCreate) {
      // The new swatch and the space it is given are one step of undo.
      ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
      // The result is kept rather than returned here, because the sequence has to be ended after a
      // failure as well.
      const ErrorCode result = colorscript::CreateColorSwatch(request, target);
      CmdUtils::EndCommandSequence(sequence);
      return result;
    }
    if (method == kAddUnnamedColors) return colorscript::AddUnnamedColors(request, target);
    return CScriptProvider::HandleMethod(method, request, target);
  }

  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override {
    if (ScriptEditionGate::RefusesPropertyAccess(request, target)) return kScriptEditionRefusedError;
    if (!Handles(property)) return CScriptProvider::AccessProperty(property, request, target);
    // The host always brackets an access; a set without its record is applied at once.
    if (request->IsSetRequest() && !fPending) {
      // Stands in for the pre- and post-access: open a record, let the handler fill it, commit it.
      // If the handler fails, nothing is committed and its error is the answer. The record is
      // dropped either way, so that the next set without brackets takes this path again.
      Begin(request, target);
      const ErrorCode error = Access(property, request, target);
      const ErrorCode committed = error ? kSuccess : Commit(*fPending);
      fPending.reset();
      return error ? error : committed;
    }
    return Access(property, request, target);
  }

  // A record is opened for reads too. It stays without changes then, and End discards it without a
  // commit.
  ErrorCode PreAccessProperty(const ScriptID&, IScriptRequestData* request, IScript* target) override {
    Begin(request, target);
    return kSuccess;
  }
  ErrorCode PostAccessProperty(const ScriptID&, IScriptRequestData* request, IScript*) override { return End(request); }
  ErrorCode PreAccessProperties(IScriptRequestData* request, IScript* target) override {
    Begin(request, target);
    return kSuccess;
  }
  ErrorCode PostAccessProperties(IScriptRequestData* request, IScript*) override { return End(request); }

 private:
  // Must stay in step with Access, which tests for the other eight codes and treats whatever is
  // left as kAliasInkSwatch. A code added here without a branch there would be handled as the
  // alias ink swatch.
  static bool Handles(const ScriptID& code) {
    return code == kColorModel || code == kColorSpace || code == kAlternateColorSpace || code == kColorValue ||
           code == kAlternateColorValue || code == kBaseColor || code == kOverride || code == kTintValue ||
           code == kAliasInkSwatch;
  }

  // Replaces a record that is still held, along with the changes in it. Without a target the type
  // keeps its default and the list stays empty, which the later steps have to allow for.
  void Begin(IScriptRequestData* request, IScript* target) {
    auto record = std::make_unique<PendingColorChanges>();
    if (target) {
      record->targetType = target->GetObjectType(request->GetRequestContext());
      record->targetList = UIDList(::GetUIDRef(target));
    }
    fPending = std::move(record);
  }

  ErrorCode End(IScriptRequestData* request) {
    ErrorCode result = kSuccess;
    // The record is dropped after this whether or not the commit succeeded, so no change carries
    // over into the next access.
    if (fPending && request->IsSetRequest()) result = Commit(*fPending);
    fPending.reset();
    return result;
  }

  ErrorCode Access(const ScriptID& code, IScriptRequestData* request, IScript* target) {
    if (code == kColorModel) return ColorModel(request, target);
    if (code == kColorSpace || code == kAlternateColorSpace) return ColorSpace(code, request, target);
    if (code == kColorValue || code == kAlternateColorValue) return ColorValues(code, request, target);
    if (code == kBaseColor) return BaseColor(request, target);
    if (code == kOverride) return Override(request, target);
    if (code == kTintValue) return TintValue(request, target);
    return AliasInkSwatch(request, target);
  }

  // Needs a record. AccessProperty sees to that for set requests; a read can arrive without one,
  // so code shared with reads tests fPending first.
  PendingColorChanges& Pending() { return *fPending; }

  // Call it once for each value recorded, next to setting its flag. Commit does nothing while both
  // counts are 0, so a value that is recorded but not counted would be lost.
  void CountChange(bool tint) { ++(tint ? Pending().tintChangeCount : Pending().colorChangeCount); }

  // From the third scripting model on, a tint's color properties are its base's to change.
  static bool TintRuleApplies(IScriptRequestData* request, IScript* target, ErrorCode& answer,
                              const ScriptID& property) {
    // True means the caller must stop and return answer; false means the set goes on as for a
    // color. A tint in a newer request ends in one of two ways: success with nothing recorded when
    // TestRequestContext accepts the context, otherwise the read-only error.
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    if (!target || target->GetObjectType(context) != kTint) return false;
    // Older requests may still set color properties through a tint. The change is recorded as a
    // color change, and Commit sends a single one to the tint's base swatch.
    if (IsRequestOlderThan(request, ScriptInfo::kLY3ScriptVersion)) return false;
    Utils<IScriptUtils> scriptUtils;
    if (scriptUtils && scriptUtils->TestRequestContext(context)) {
      answer = kSuccess;
      return true;
    }
    Utils<IScriptErrorUtils> errors;
    answer = errors ? errors->ReadOnlyPropertyError(request, property) : kScriptReadOnlyPropertyError;
    return true;
  }

  ErrorCode ColorModel(IScriptRequestData* request, IScript* target) {
    Utils<ISwatchScriptUtils> scriptUtils;
    if (!scriptUtils) return kFailure;
    if (request->IsGetRequest()) {
      InterfacePtr<IInkData> inks = Of<IInkData>(target, kInkDataIID);
      // A target without ink data answers kNone rather than failing.
      AnswerEnumeration(request, target, kColorModel,
                        inks ? scriptUtils->GetColorModelScriptID(inks->GetColorModel()) : kNone);
      return kSuccess;
    }
    if (!request->IsSetRequest()) return kFailure;
    if (ErrorCode answer = 0; TintRuleApplies(request, target, answer, kColorModel)) return answer;
    ScriptData value;
    request->GetRequestValue(kColorModel, &value);
    ScriptID code;
    if (ErrorCode error = value.GetEnumeration(&code)) return error;
    const int32 model = scriptUtils->GetColorModelFromScriptID(code);
    // A code that stands for no color model and the mixed ink model are refused with different
    // errors, both before the record is touched.
    if (model == -1) return kSwatchOperationNotAllowedError;
    if (model == kMixedInkColorModel) return kMixedInkGroupNotCreatedError;
    Pending().newColorModel = model;
    Pending().hasColorModel = kTrue;
    CountChange(false);
    return kSuccess;
  }

  ErrorCode ColorSpace(const ScriptID& code, IScriptRequestData* request, IScript* target) {
    Utils<ISwatchScriptUtils> scriptUtils;
    if (!scriptUtils) return kFailure;
    const bool alternate = code == kAlternateColorSpace;
    if (request->IsGetRequest()) {
      // The data comes from the end of the base chain, so a tint answers with the space of the
      // color it is finally based on.
      InterfacePtr<IColorData> data = RootColorData(target, alternate ? kAltColorDataIID : kColorDataIID);
      AnswerEnumeration(request, target, code, data ? scriptUtils->GetColorSpaceScriptID(data->GetColorSpace()) : kNone);
      return kSuccess;
    }
    if (!request->IsSetRequest()) return kFailure;
    if (ErrorCode answer = 0; TintRuleApplies(request, target, answer, code)) return answer;
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(code, &value)) return error;
    ScriptID enumeration;
    if (ErrorCode error = value.GetEnumeration(&enumeration)) return error;
    const int32 space = scriptUtils->GetColorSpaceFromScriptID(enumeration);
    if (space == kMixedInkColorSpace) return kMixedInkGroupNotCreatedError;
    if (space == 1) return kInvalidScriptValueError;
    if (!alternate) {
      Pending().newColorSpace = space;
      Pending().hasColorSpace = kTrue;
    } else {
      // No space is accepted for the alternate but neither recorded nor counted, so a statement
      // with nothing else in it commits nothing. For the main space the same value is recorded as
      // a change.
      if (space == kNoColorSpace) return kSuccess;
      Pending().newAlternateColorSpace = space;
      Pending().hasAlternateColorSpace = kTrue;
    }
    CountChange(false);
    return kSuccess;
  }

  ErrorCode ColorValues(const ScriptID& code, IScriptRequestData* request, IScript* target) {
    Utils<ISwatchScriptUtils> scriptUtils;
    if (!scriptUtils) return kFailure;
    const bool alternate = code == kAlternateColorValue;
    InterfacePtr<IColorData> data = RootColorData(target, alternate ? kAltColorDataIID : kColorDataIID);
    if (!data) return kFailure;
    // Values given after a new space in the same request are read in that space.
    int32 space = data->GetColorSpace();
    // The order within a request matters: values reached before the new space are checked against
    // the space the swatch has now. The test of fPending is for reads, which may come without a
    // record.
    if (fPending && !alternate && Pending().hasColorSpace) space = Pending().newColorSpace;
    if (fPending && alternate && Pending().hasAlternateColorSpace) space = Pending().newAlternateColorSpace;
    if (request->IsGetRequest()) {
      ScriptList items;
      const Q7Vector<RvReal>& components = data->GetComponents();
      for (size_t i = 0; i < components.size(); ++i) {
        // A copy, because the clamping writes through the pointer. It adjusts what the script sees
        // and leaves the stored component alone.
        RvReal v = components[i];
        scriptUtils->ClampScriptColorValue(space, &v, i > 0 ? kTrue : kFalse);
        ScriptData item;
        item.SetRvReal(v);
        items.push_back(std::move(item));
      }
      ScriptData list;
      list.SetList(items);
      request->AddReturnValue(target, code, list);
      return kSuccess;
    }
    if (!request->IsSetRequest()) return kFailure;
    if (ErrorCode answer = 0; TintRuleApplies(request, target, answer, code)) return answer;
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(code, &value)) return error;
    ScriptList items;
    if (ErrorCode error = value.GetList(items)) return error;
    // Values are gathered here and moved into the record after the last one has passed. If the
    // third of four is refused, the record keeps nothing of this list. The validation gets a
    // pointer to each value, and what it leaves there is what is recorded.
    Q7Vector<RvReal> converted;
    converted.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      RvReal v = 0;
      if (ErrorCode error = items[i].GetRvReal(&v)) return error;
      if (ErrorCode error = scriptUtils->ValidateScriptColorValue(space, &v, static_cast<int16>(i))) return error;
      converted.push_back(v);
    }
    if (!alternate) {
      Pending().newColorValues = std::move(converted);
      Pending().hasColorValues = kTrue;
    } else {
      // An empty alternate list is ignored with success, whereas an empty main list is recorded
      // and counted.
      if (converted.empty()) return kSuccess;
      Pending().newAlternateColorValues = std::move(converted);
      Pending().hasAlternateColorValues = kTrue;
    }
    CountChange(false);
    return kSuccess;
  }

  ErrorCode TintValue(IScriptRequestData* request, IScript* target) {
    Utils<ISwatchScriptUtils> scriptUtils;
    // Refuses reads as well as sets when the target is not a tint swatch.
    if (!scriptUtils || !scriptUtils->IsTintSwatch(target)) return kSwatchOperationNotAllowedError;
    if (request->IsGetRequest()) {
      InterfacePtr<IColorOverrides> overrides = Of<IColorOverrides>(target, kColorOverridesIID);
      ScriptData data;
      // A tint without an overrides interface reads as 100.
      data.SetRvReal(overrides ? overrides->GetTint() : 100.0);
      request->AddReturnValue(target, kTintValue, data);
      return kSuccess;
    }
    if (!request->IsSetRequest()) return kFailure;
    ScriptData value;
    request->GetRequestValue(kTintValue, &value);
    RvReal tint = 0;
    if (ErrorCode error = value.GetRvReal(&tint)) return error;
    Pending().newTint = tint;
    Pending().hasTint = kTrue;
    // Counted as a tint change, which leads Commit to SetTintValue when it stands alone and to
    // ChangeTint when it comes with others.
    CountChange(true);
    return kSuccess;
  }

  ErrorCode Override(IScriptRequestData* request, IScript* target) {
    Utils<ISwatchScriptUtils> scriptUtils;
    if (!scriptUtils) return kFailure;
    if (request->IsGetRequest()) {
      InterfacePtr<IColorOverrides> overrides = Of<IColorOverrides>(target, kColorOverridesIID);
      AnswerEnumeration(request, target, kOverride, scriptUtils->GetOverrideScriptID(overrides ? overrides->GetColorType() : 0));
      return kSuccess;
    }
    if (!request->IsSetRequest()) return kSuccess;
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(kOverride, &value)) return error;
    ScriptID code;
    if (ErrorCode error = value.GetEnumeration(&code)) return error;
    InterfacePtr<IRenderingObject> object = Of<IRenderingObject>(target, kRenderingObjectIID);
    // Without a rendering object the name is empty, which matches no reserved name, so the
    // override is not restricted.
    const std::string name = object ? RvString(object->GetSwatchName()).GetUTF8String() : std::string();
    // For a swatch named Black, kOverrideB passes and a different code is refused. For Cyan, the
    // code that passes is kOverrideH.
    for (const ReservedOverride& reserved : kReservedOverrides)
      if (name == reserved.name && code != reserved.override) return InvalidValue(request, kOverride);
    // A tint takes the override with success but records nothing. This comes after the reserved
    // names, so a code that they rule out is still an error on a tint.
    if (Pending().targetType == kTint) return kSuccess;
    Pending().newColorType = scriptUtils->GetOverrideFromScriptID(code);
    Pending().hasColorType = kTrue;
    CountChange(false);
    return kSuccess;
  }

  static ErrorCode InvalidValue(IScriptRequestData* request, const ScriptID& code) {
    Utils<IScriptErrorUtils> errors;
    return errors ? errors->InvalidParameterError(request, code, kInvalidScriptValueError) : kInvalidScriptValueError;
  }

  // The property has two meanings. For a tint it is the color the tint is based on, counted as a
  // tint change; for other swatches it is the swatch they are an alias of, counted as a color
  // change.
  ErrorCode BaseColor(IScriptRequestData* request, IScript* target) {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    IDataBase* db = target ? target->GetDataBase(context) : nullptr;
    const bool tint = target && target->IsObjectType(kTint, context);
    if (request->IsGetRequest()) {
      if (tint) {
        // Answers the root of the chain, which need not be the swatch directly below the tint.
        Utils<IColorSystemUtils> colors;
        InterfacePtr<IScript> root(colors ? static_cast<IScript*>(colors->QueryRootColorInterfaceOf(target, kScriptIID))
                                          : nullptr);
        AnswerObject(request, target, kBaseColor, root.get());
        return kSuccess;
      }
      InterfacePtr<IRenderingObject> object = Of<IRenderingObject>(target, kRenderingObjectIID);
      InterfacePtr<IScript> alias(object ? ScriptOf(db, object->GetSwatchAliasUID()) : nullptr);
      if (!alias) {
        Utils<IScriptUtils> scriptUtils;
        // Whether a missing alias is an error or a null object is for the request's context to
        // decide.
        if (scriptUtils && scriptUtils->NullObjectIsError(context)) return kScriptNotAvailableError;
      }
      AnswerObject(request, target, kBaseColor, alias.get());
      return kSuccess;
    }
    if (!request->IsSetRequest()) return kSuccess;
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(kBaseColor, &value)) return error;
    InterfacePtr<IScript> given(value.QueryObject());
    // A swatch of another database is never read as a UID of this one.
    const bool sameDataBase = given && given->GetDataBase(context) == db;
    if (tint) {
      Utils<IScriptUtils> scriptUtils;
      // The reverse of TintRuleApplies: there an accepted context skips the change quietly, here
      // it is the condition for making it.
      if (!scriptUtils || !scriptUtils->TestRequestContext(context)) {
        Utils<IScriptErrorUtils> errors;
        return errors ? errors->ReadOnlyPropertyError(request, kBaseColor) : kScriptReadOnlyPropertyError;
      }
      // The new base has to be a color of the same database; another tint is refused.
      if (!given || !sameDataBase || given->GetObjectType(context) != kColor) return InvalidValue(request, kBaseColor);
      Pending().newBaseUID = ::GetUID(given.get());
      Pending().hasBase = kTrue;
      CountChange(true);
      return kSuccess;
    }
    if (given && !sameDataBase) return InvalidValue(request, kBaseColor);
    const UID base = given ? ::GetUID(given.get()) : kInvalidUID;
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
    InterfacePtr<IRenderingObject> object = Of<IRenderingObject>(target, kRenderingObjectIID);
    UIDRef found;
    const int32 how = utils && list && object ? utils->FindSwatchForInkName(list.get(), object->GetSwatchName(), &found, nullptr) : 0;
    // The lookup by the swatch's own name limits the choice. If it returns 1 and finds swatch 40,
    // then 40 is the one base accepted; if it returns 2, the given base is taken whatever was
    // found. When a utility, the list or the rendering object is lacking, how is 0 and the given
    // UID must equal the one in the untouched reference.
    if (how != 2 && found.GetUID() != base) return InvalidValue(request, kBaseColor);
    Pending().newBaseUID = base;
    Pending().hasBase = kTrue;
    CountChange(false);
    return kSuccess;
  }

  ErrorCode AliasInkSwatch(IScriptRequestData* request, IScript* target) {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    Utils<IScriptUtils> scriptUtils;
    InterfacePtr<IInkData> inks = Of<IInkData>(target, kInkDataIID);
    // The order of the tests protects the last one: a null target gives null inks, which ends the
    // condition before target is used. The code below relies on a target for the same reason.
    if (!scriptUtils || !scriptUtils->TestRequestContext(context) || !inks ||
        inks->GetColorModel() != kSpotColorModel || target->IsObjectType(kTint, context))
      return kScriptNotAvailableError;
    IDataBase* db = target->GetDataBase(context);
    const UIDList inkUIDs = inks->GetInkUIDs();
    // Looks at the swatch's first ink and no other.
    InterfacePtr<IRvInkBossData> ink(inkUIDs.IsEmpty() || !db ? nullptr
                                                              : static_cast<IRvInkBossData*>(db->Instantiate(inkUIDs.First(), kInkBossDataIID)));
    const UID aliasInk = ink ? ink->GetAliasInkUID() : kInvalidUID;
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> list(utils ? utils->QuerySwatchList(db) : nullptr);
    Utils<IInkUtils> inkUtils;
    // The alias is stored as an ink, while scripts deal in swatches, so the ink is translated into
    // its swatch before it is answered or compared.
    const UID aliasSwatch =
        aliasInk != kInvalidUID && inkUtils ? inkUtils->GetSwatchForInk(UIDRef(db, aliasInk), list.get()).GetUID() : kInvalidUID;
    if (request->IsGetRequest()) {
      InterfacePtr<IRenderingObject> object = Of<IRenderingObject>(target, kRenderingObjectIID);
      // A swatch that is itself an alias of another swatch answers null here, even if its ink has
      // an alias.
      const bool ownAlias = object && object->GetSwatchAliasUID() != kInvalidUID;
      InterfacePtr<IScript> answer(!ownAlias ? ScriptOf(db, aliasSwatch) : nullptr);
      AnswerObject(request, target, kAliasInkSwatch, answer.get());
      return kSuccess;
    }
    if (!request->IsSetRequest()) return kSuccess;
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(kAliasInkSwatch, &value)) return error;
    Utils<ISwatchScriptUtils> swatchScripts;
    const UID uid = swatchScripts ? swatchScripts->GetSwatchUID(request, db, value) : kInvalidUID;
    // A set can confirm the present state but not change it. With alias swatch 12, giving 12
    // succeeds, while 15 or nothing is an invalid value; without an alias ink, giving nothing
    // succeeds. No case touches the pending record.
    if (uid == kInvalidUID && aliasInk == kInvalidUID) return kSuccess;
    if (uid != kInvalidUID && uid == aliasSwatch) return kSuccess;
    return InvalidValue(request, kAliasInkSwatch);
  }

  // The changes of one access in as few facade calls as they allow.
  static ErrorCode Commit(PendingColorChanges& p) {
    // Setting a space and values on a color gives 0 + 2 = 2 and goes to CommitSeveral, which
    // passes both in one ChangeColor call. Setting the space alone gives 1 and uses the narrower
    // SetColorSpace.
    const int32 n = p.tintChangeCount + p.colorChangeCount;
    if (n == 0) return kSuccess;
    Utils<ISwatchFacade> facade;
    Utils<ISwatchUtils> utils;
    if (!facade || !utils) return kFailure;
    IDataBase* db = p.targetList.GetDataBase();
    // Redirects what follows from the tint to its base swatch by replacing the list's single
    // entry. An empty list is left alone, as entry 0 must exist.
    auto toBase = [&] {
      if (!p.targetList.IsEmpty()) p.targetList.Replace(0, utils->GetBaseSwatchUID(p.targetList.GetRef(0)));
    };
    // The outcome of setting the alias is read from the global error code. A base of kInvalidUID
    // is passed on as it is.
    auto setAlias = [&]() -> ErrorCode {
      InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
      utils->SetSwatchAlias(list.get(), p.targetList.IsEmpty() ? kInvalidUID : p.targetList.First(), p.newBaseUID);
      return ErrorUtils::RvGetGlobalErrorCode();
    };
    if (n == 1 && p.tintChangeCount == 1) {
      if (p.hasTint) return facade->SetTintValue(p.targetList, p.newTint);
      if (p.hasBase) {
        p.hasBase = kFalse;
        return facade->ChangeTint(p.targetList, nullptr, &p.newBaseUID);
      }
      return kSuccess;
    }
    if (n == 1) {
      // A lone color change on a tint comes from an older request, since newer ones are stopped by
      // TintRuleApplies. It is applied to the base swatch, not to the tint.
      if (p.targetType == kTint) toBase();
      // With a count of 1 just one of the flags below is set, so the order of these tests does not
      // affect the result.
      if (p.hasColorType)
        return facade->ChangeColor(p.targetList, nullptr, nullptr, nullptr, nullptr, nullptr, &p.newColorType, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      if (p.hasColorSpace) return facade->SetColorSpace(p.targetList, p.newColorSpace);
      if (p.hasColorValues) return facade->SetColorValues(p.targetList, p.newColorValues);
      if (p.hasColorModel) return facade->SetColorModel(p.targetList, p.newColorModel);
      if (p.hasAlternateColorSpace) return facade->SetAlternateColorSpace(p.targetList, p.newAlternateColorSpace);
      if (p.hasAlternateColorValues) {
        // The alternate values are sent together with a space. As the statement gave none, the
        // swatch's present alternate space is used, or kNoColorSpace when there is no alternate
        // data to read.
        InterfacePtr<IColorData> alternate(
            p.targetList.IsEmpty() ? nullptr : static_cast<IColorData*>(db->Instantiate(p.targetList.First(), kAltColorDataIID)));
        const int32 space = alternate ? alternate->GetColorSpace() : kNoColorSpace;
        return facade->ChangeColor(p.targetList, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, &space, &p.newAlternateColorValues);
      }
      if (p.hasBase) return setAlias();
      return kSuccess;
    }
    // Two facade calls of one statement are one step of undo.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // The result is held until the sequence is closed, so that a failed commit does not leave it
    // open.
    const ErrorCode result = CommitSeveral(p, facade.get(), toBase, setAlias);
    CmdUtils::EndCommandSequence(sequence);
    return result;
  }

  template <class ToBase, class SetAlias>
  static ErrorCode CommitSeveral(PendingColorChanges& p, ISwatchFacade* facade, ToBase& toBase, SetAlias& setAlias) {
    ErrorCode result = kSuccess;
    // A tint value and a base in one statement count 2 here and 0 for color: a single ChangeTint
    // takes both, and the color part below is skipped. What the statement did not give is passed
    // as null.
    if (p.tintChangeCount > 0) {
      result = facade->ChangeTint(p.targetList, p.hasTint ? &p.newTint : nullptr, p.hasBase ? &p.newBaseUID : nullptr);
      // Has to follow ChangeTint, which needs the tint itself in the list. The base is looked up
      // after that call, so it is the one the tint has by then.
      toBase();
      // The flag has served as the tint's base. Left set, it would be read below as a swatch
      // alias, and the base swatch now in the list would be made an alias.
      p.hasBase = kFalse;
      // A failed tint change ends the commit: the color change would land on a base the
      // statement was not allowed to reach.
      if (result != kSuccess) return result;
    }
    if (p.colorChangeCount > 0) {
      result = facade->ChangeColor(p.targetList, nullptr, nullptr, p.hasColorModel ? &p.newColorModel : nullptr,
                                   p.hasColorSpace ? &p.newColorSpace : nullptr,
                                   p.hasColorValues ? &p.newColorValues : nullptr,
                                   p.hasColorType ? &p.newColorType : nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, p.hasAlternateColorSpace ? &p.newAlternateColorSpace : nullptr,
                                   p.hasAlternateColorValues ? &p.newAlternateColorValues : nullptr);
      // The alias comes last and is set only after the color change has succeeded; otherwise the
      // facade's error is returned.
      if (result == kSuccess && p.hasBase) result = setAlias();
    }
    return result;
  }

  // Null between accesses. AccessProperty takes a null record on a set as the sign that it has to
  // begin and commit by itself, so each path that ends an access must reset it.
  std::unique_ptr<PendingColorChanges> fPending;
};
QUIRE_IMPLEMENTATION(ColorScriptProvider, kColorScriptProviderImpl);

}  // namespace
