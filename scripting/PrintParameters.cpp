/*
 * Turns the preset argument of a print call into a preset name and reports values that cannot be
 * used. ReadPresetName branches on the type of the value: an enumeration picks a fixed case, a
 * string is the name itself, and an object is asked for its name. The enumeration test and the
 * error report are open to other print methods as well.
 */
#include "PrintParameters.h"

#include "vellora/CScriptProvider.h"
#include "vellora/IScript.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"
#include "vellora/IStringData.h"

namespace scriptprint {
namespace {
constexpr ScriptID kUsing = MakeScriptID("usng");
constexpr ScriptID kCustomPreset = MakeScriptID("Cstm");
constexpr ScriptID kDefaultPreset = MakeScriptID("Dflt");
constexpr ScriptID kPrintPresetType = MakeScriptID("cPsy");
}  // namespace

bool IsEnumeration(const ScriptData& value) {
  return value.GetType() == ScriptData::kEnumeration || value.GetType() == ScriptData::kTypeCode;
}

ErrorCode Invalid(IScriptRequestData* request, const ScriptID& code) {
  Utils<IScriptErrorUtils> errors;
  return errors ? errors->InvalidParameterError(request, code, kInvalidScriptValueError) : kInvalidScriptValueError;
}

const RvString& DefaultPresetName() {
  static const RvString name("kPrSt_DefaultName", RvString::kDontTranslateDuringCall);
  return name;
}

ErrorCode ReadPresetName(IScriptRequestData* request, RvString& presetName) {
  ScriptData value;
  // A missing parameter is no error: the caller's presetName stays, so the caller must fill it
  // beforehand with what it wants by default.
  if (request->GetRequestValue(kUsing, &value) != 0) return kSuccess;
  if (IsEnumeration(value)) {
    ScriptID choice;
    if (ErrorCode error = value.GetEnumeration(&choice)) return error;
    // kCustomPreset passes both tests and also leaves presetName as the caller set it.
    if (choice == kDefaultPreset) presetName = DefaultPresetName();
    else if (choice != kCustomPreset) return Invalid(request, kUsing);
  } else if (value.GetType() == ScriptData::kString || value.GetType() == ScriptData::kWideString) {
    if (ErrorCode error = value.GetRvString(presetName)) return error;
    // A name given by the script is literal text, so it is marked as not to be translated.
    presetName.SetTranslatable(kFalse);
  } else if (value.GetType() == ScriptData::kObject) {
    InterfacePtr<IScript> preset(value.QueryObject());
    if (!preset || preset->GetObjectType(request->GetRequestContext()) != kPrintPresetType) return kFailure;
    InterfacePtr<IStringData> name(preset, UseDefaultIID());
    if (!name) return kFailure;
    presetName = name->GetString();
    presetName.SetTranslatable(kFalse);
  } else {
    return Invalid(request, kUsing);
  }
  return kSuccess;
}

}  // namespace scriptprint
