// Creating color, gradient and tint swatches: the caller's rendering object, or a tint the
// facade builds, becomes a swatch through the swatch utilities ("New Swatch"), recorded as
// the creation a script would make.
#include <cmath>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/ISwatchList.h"
#include "facade/FacadeOperations.h"
#include "facade/FacadeRecording.h"
#include "facade/FacadeSupport.h"
#include "scripting/ISwatchScriptUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AutomationContext.h"
#include "vellora/DBUtils.h"
#include "vellora/IGradientData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/IShadeData.h"
#include "vellora/ScriptData.h"

namespace facade {
namespace {

// Turns a rendering object, or a base color and a percentage, into a new swatch and describes that
// creation to the automation context so that it can be scripted. Both entry points check their
// interfaces first, then record if the context asks for it, then call CreateSwatch and hand back
// its UID. The recording helpers keep no state: each builds script requests and adds them as atoms
// to the context it is given. AddSwatch picks a helper by rendering class, while NewTintSwatch
// builds its own object and settles the tint before anything is recorded. A failed call leaves
// kInvalidUID in the caller's swatch UID.
constexpr ScriptID kCreateMethod{0x7775};
constexpr ScriptID kNewTintMethod{0x16364};
constexpr ScriptID kColorType{0x1632b};
constexpr ScriptID kTintType{0x1632c};
constexpr ScriptID kGradientType{0x552d};
constexpr ScriptID kGradientStopType{0x552e};
constexpr ScriptID kOtherSwatchType{0x552f};
constexpr ScriptID kSeveralProperties{0x77ad};
constexpr ScriptID kColorModelKey = MakeScriptID("clmd");
constexpr ScriptID kColorSpaceKey = MakeScriptID("clsp");
constexpr ScriptID kColorValueKey = MakeScriptID("clvl");
constexpr ScriptID kGradientTypeKey = MakeScriptID("grdt");
constexpr ScriptID kStopColorKey = MakeScriptID("gcls");
constexpr ScriptID kLocationKey = MakeScriptID("loca");
constexpr ScriptID kMidpointKey = MakeScriptID("mids");
constexpr ScriptID kBaseColorKey = MakeScriptID("colr");
constexpr ScriptID kTintValueKey = MakeScriptID("tntv");

// A stop's atom names the gradient the event has just created.
constexpr int32 kBindToCreated = 4;
constexpr int16 kCreatedIndex = 1;

// A bit in the callers' flags, not a whole value; MakesDefault tests it.
constexpr int32 kNoDefaultFlag = 0x8;
constexpr ErrorCode kBaseNotUsableError = 0x770d;

// -1 stands for "no tint", compared with a tolerance because the value is a real number. 0 is a
// genuine tint: |0 + 1| is 1, so it does not match.
bool IsNoTint(RvReal tint) { return std::fabs(tint + 1) < 1e-8; }

ScriptData Enumeration(ScriptID code) {
  ScriptData value;
  value.SetEnumeration(code);
  return value;
}
ScriptData Real(RvReal number) {
  ScriptData value;
  value.SetRvReal(number);
  return value;
}
// The swatch's script object from db; an empty object for kInvalidUID.
ScriptData ObjectOf(IDataBase* db, UID swatch) {
  InterfacePtr<IScript> script(At<IScript>(db, swatch));
  ScriptData value;
  value.SetObject(script.get());
  return value;
}

// A creation in the database: its targets are the database's root.
void AddRootAtom(FacadeAutomationContext& context, IDataBase* db, const InterfacePtr<IScriptRequestData>& request) {
  // RecordSwatchEvent has to run before the atom is built, since it supplies both the specifier
  // lists and the workspace string the atom is made from.
  RvString workspace;
  // The lists belong to this function and are freed when it returns, so they outlive the targeting
  // data built from them below.
  std::unique_ptr<AutomationSpecifierLists> lists(
      RecordSwatchEvent(UIDList(db, db ? db->GetRootUID() : kInvalidUID), &context, workspace));
  context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindBySpecifiers, *lists, workspace), request));
}

// Adds the atom but does not finish the event; AddSwatch does that once the swatch exists. A
// missing color or ink interface does not stop the recording: the model is then looked up as -1,
// the space as kNoColorSpace, and the value list stays empty.
void RecordNewColorSwatch(FacadeAutomationContext& context, IDataBase* db, IRenderingObject* color) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  Utils<ISwatchScriptUtils> scripts;
  if (!request || !scripts) return;
  InterfacePtr<IInkData> inks(Of<IInkData>(color));
  InterfacePtr<IColorData> data(Of<IColorData>(color));
  request->SetRequestMethod(kCreateMethod);
  request->SetCreateObjectType(kColorType);
  const int32 space = data ? data->GetColorSpace() : kNoColorSpace;
  request->AppendParameter(kColorModelKey,
                           Enumeration(scripts->GetColorModelScriptID(inks ? inks->GetColorModel() : -1)));
  request->AppendParameter(kColorSpaceKey, Enumeration(scripts->GetColorSpaceScriptID(space)));
  ScriptList values;
  const Q7Vector<RvReal> components = data ? data->GetComponents() : Q7Vector<RvReal>();
  for (size_t i = 0; i < components.size(); ++i) {
    // Clamping works on this copy, so the color about to become a swatch keeps its own components.
    RvReal value = components[i];
    // The last argument tells the first component from the later ones: with three components it is
    // kFalse, kTrue, kTrue.
    scripts->ClampScriptColorValue(space, &value, i != 0 ? kTrue : kFalse);
    values.push_back(Real(value));
  }
  ScriptData list;
  list.SetList(values);
  request->AppendParameter(kColorValueKey, list);
  request->SetCreationFlag(1);
  AddRootAtom(context, db, request);
}

// Stops 0 and 1 are the two a new gradient starts with: they are set, not created, and
// asked for whatever the count (the gradient answers none and 0 past its stops).
void RecordNewGradientSwatch(FacadeAutomationContext& context, IDataBase* db, IRenderingObject* gradient) {
  InterfacePtr<IGradientData> data(Of<IGradientData>(gradient));
  Utils<ISwatchScriptUtils> scripts;
  if (InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData()); request && scripts) {
    request->SetRequestMethod(kCreateMethod);
    request->SetCreateObjectType(kGradientType);
    request->AppendParameter(kGradientTypeKey,
                             Enumeration(scripts->GetGradientTypeScriptID(data ? data->GetType() : 0)));
    request->SetCreationFlag(1);
    // This atom must be added before those of the stops, which are bound to the gradient it
    // creates.
    AddRootAtom(context, db, request);
  }
  const int16 count = data ? data->GetStopCount() : 0;
  // Each stop gets a request and an atom of its own. Only a created stop carries a method, an
  // object type and the creation flag; the others set properties on a stop that is already there.
  const auto addStop = [&](int16 k, bool created) {
    InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
    if (!request) return;
    if (created) {
      request->SetRequestMethod(kCreateMethod);
      request->SetCreateObjectType(kGradientStopType);
    } else {
      // One property element covers the color, location and midpoint appended below, so a single
      // request sets all three.
      request->AddPropertyElementID(kSeveralProperties);
    }
    request->AppendParameter(kStopColorKey, ObjectOf(db, data ? data->GetStopColor(k) : kInvalidUID));
    // The gradient holds fractions and the script takes percentages: a location of 0.25 is
    // recorded as 25. The midpoint is scaled the same way.
    request->AppendParameter(kLocationKey, Real(100 * (data ? data->GetStopLocation(k) : 0)));
    request->AppendParameter(kMidpointKey, Real(100 * (data ? data->GetMidpoint(k) : 0)));
    if (created) request->SetCreationFlag(1);
    context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindToCreated, kCreatedIndex), request));
  };
  addStop(0, false);
  addStop(1, false);
  // A count of 4 creates stops 2 and 3; a count of 2 or less creates none.
  for (int16 k = 2; k < count; ++k) addStop(k, true);
  context.RecordUserEvent();
}

// The request names only the method and the type; nothing of the swatch's content is recorded.
void RecordNewOtherSwatch(FacadeAutomationContext& context, IDataBase* db) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (request) {
    request->SetRequestMethod(kCreateMethod);
    request->SetCreateObjectType(kOtherSwatchType);
    AddRootAtom(context, db, request);
  }
  context.RecordUserEvent();
}

// Takes the tint already settled by NewTintSwatch, so the script holds the percentage actually
// used, even when the caller left the choice open.
void RecordNewTint(FacadeAutomationContext& context, IDataBase* db, const UID& base, const RvReal& tint) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (!request) return;
  request->SetRequestMethod(kNewTintMethod);
  request->SetCreateObjectType(kTintType);
  request->AppendParameter(kBaseColorKey, ObjectOf(db, base));
  request->AppendParameter(kTintValueKey, Real(tint));
  request->SetCreationFlag(1);
  AddRootAtom(context, db, request);
}

// Other bits are ignored: flags of 0 or 0x4 give kTrue, 0x8 or 0xC give kFalse.
bool16 MakesDefault(int32 flags) { return (flags & kNoDefaultFlag) ? kFalse : kTrue; }

}  // namespace

// The owner serves only to find the database that receives the swatch. The result is reset before
// any check, so an early return cannot leave a stale UID with the caller.
ErrorCode AddSwatch(IRvUnknown* owner, IRvUnknown* renderingObject, UID* outSwatch, int32 flags) {
  if (outSwatch) *outSwatch = kInvalidUID;
  IDataBase* db = owner ? ::GetDataBase(owner) : nullptr;
  InterfacePtr<IRenderingObject> object(Of<IRenderingObject>(renderingObject));
  Utils<ISwatchUtils> utils;
  if (!db || !object || !utils) return kFailure;
  const ClassID cls = object->GetRenderingClass();

  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool record = context.ShouldRecord();
  if (record) {
    // A rendering class outside these three gets no atom, yet CreateSwatch is still called for it.
    if (cls == kColorBoss) RecordNewColorSwatch(context, db, object.get());
    else if (cls == kGradientSwatchBoss) RecordNewGradientSwatch(context, db, object.get());
    else if (cls == kShadeSwatchBoss) RecordNewOtherSwatch(context, db);
  }
  const UID made = utils->CreateSwatch(cls, object.get(), db, MakesDefault(flags), 0);
  if (outSwatch) *outSwatch = made;
  if (made == kInvalidUID) return kSwatchNotCreatedError;
  if (record) context.RecordUserEvent();
  return kSuccess;
}

// The tint is read and written: on input the wanted percentage, or -1 or a null pointer to let the
// function choose; on output the one settled on. It is written before creation, so it can change
// even if no swatch results, but an unusable base leaves it untouched.
ErrorCode NewTintSwatch(ISwatchList* list, const UID& base, RvReal* tint, UID* outSwatch, int32 flags) {
  if (outSwatch) *outSwatch = kInvalidUID;
  Utils<ISwatchUtils> utils;
  Utils<IPaintAttributeUtils> paint;
  IDataBase* db = list ? ::GetDataBase(list) : nullptr;
  if (!db || !utils || !paint) return kFailure;
  InterfacePtr<IRenderingObject> object(paint->CreateRenderingObject(kColorBoss, 0));
  InterfacePtr<IPersistUIDData> baseData(Of<IPersistUIDData>(object.get(), kBaseUIDDataIID));
  InterfacePtr<IColorOverrides> overrides(Of<IColorOverrides>(object.get()));
  if (!object || !baseData || !overrides) return kFailure;
  object->SetVisibility(kTrue);
  // Only a displayed color other than Paper can be tinted.
  if (base == list->GetPaperSwatchUID() || list->GetDisplayPosition(base) < 0) return kBaseNotUsableError;
  baseData->SetUID(base);

  const RvReal wanted = tint ? *tint : RvReal(-1);
  RvReal t = wanted;
  // A wanted tint the base does not have yet is taken as it is. Otherwise the search runs down
  // from 99 to 0 and takes the first whole percentage that is free: asking for 50 when 50 and 99
  // exist gives 98.
  if (IsNoTint(wanted) || utils->FindTintSwatch(base, wanted, list, nullptr)) {
    t = -1;
    for (int32 step = 99; step >= 0; --step)
      if (!utils->FindTintSwatch(base, RvReal(step), list, nullptr)) {
        t = step;
        break;
      }
  }
  if (tint) *tint = t;
  // Still -1 here means that all of 0 to 99 are taken.
  if (IsNoTint(t)) return kSwatchNotCreatedError;

  FacadeAutomationContext context(kFacadeUserActionCategory);
  const bool record = context.ShouldRecord();
  if (record) RecordNewTint(context, db, base, t);
  // The base and the tint must both be on the object before CreateSwatch receives it.
  overrides->SetTint(t);
  const UID made = utils->CreateSwatch(kColorBoss, object.get(), db, MakesDefault(flags), 0);
  if (outSwatch) *outSwatch = made;
  if (made == kInvalidUID) return kSwatchNotCreatedError;
  // Reached only when the swatch was made, so a failed creation does not finish the event.
  if (record) context.RecordUserEvent();
  return kSuccess;
}

}  // namespace facade
