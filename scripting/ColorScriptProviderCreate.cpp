// "crel" of a color or a tint, modelled on a given base or on the database's default
// color, and "aucl"; both create through the swatch facade, so with undo.
#include "scripting/ColorScriptProvider.h"

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "documents/IDocument.h"
#include "facade/ISwatchFacade.h"
#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AttributeClasses.h"
#include "vellora/CScriptProvider.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/ScriptData.h"

namespace colorscript {
namespace {

using namespace ScriptCodes;

// CreateColorSwatch settles an object to copy, a base color and a tint value, hands them to the
// swatch facade and answers with the script object of the swatch made. For a tint, a color named
// in the request supplies the base; otherwise FromDefaultColor fills a NewSwatch from the color
// that DefaultColorUID finds. An optional color space is applied last, to the swatch that already
// exists. AddUnnamedColors is one facade call whose UID list is turned into a list of script
// objects.
constexpr ScriptID kAddUnnamedColors = MakeScriptID("aucl");
// Keeps the facade from making the new swatch the default.
constexpr int32 kNotDefaultFlag = 8;

// A null database or kInvalidUID gives an empty pointer, so callers may pass an unchecked UID and
// test only the result. The cast is unchecked, so iid must name an interface of type T.
template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, iid)) : nullptr);
}

// The color swatch the database's paint defaults name: the active target's first, then
// the other targets', so that a None fill does not hide a colored stroke.
UID DefaultColorUID(IDataBase* db) {
  Utils<IPaintAttributeUtils> paint;
  InterfacePtr<IPaintState> state(paint ? paint->QueryPaintState(db, kPaintStateIID) : nullptr);
  if (!state) return kInvalidUID;
  const int32 active = state->GetActivePaintTarget();
  // The active target is tried first and then again in its numeric place, which repeats a lookup
  // but changes nothing: with active 1 the order is 1, 0, 1, 2. An active value outside 0 to 2 is
  // dropped by the range test, which also guards the index into kItemColorAttrBoss.
  const int32 order[] = {active, 0, 1, 2};
  for (int32 target : order) {
    if (target < 0 || target > 2) continue;
    InterfacePtr<IUIDAttrData> color(
        static_cast<IUIDAttrData*>(state->QueryDefaultAttribute(kItemColorAttrBoss[target], kUIDAttrDataIID)));
    const UID uid = color ? color->GetUID() : kInvalidUID;
    // An attribute that names a swatch of another class does not end the search; the next target
    // is tried.
    if (uid != kInvalidUID && db->GetClass(uid) == kColorBoss) return uid;
  }
  return kInvalidUID;
}

// An empty object after a kSuccess return is how FromDefaultColor says that nothing could be made;
// the caller turns it into kSwatchNotCreatedError. The base and tint reach the facade only for a
// tint swatch.
struct NewSwatch {
  InterfacePtr<IRenderingObject> object;
  UID base = kInvalidUID;
  RvReal tint = -1.0;
};

// The new swatch modelled on the default color.
ErrorCode FromDefaultColor(IDataBase* db, ISwatchList* list, bool tint, NewSwatch& out) {
  Utils<ISwatchUtils> utils;
  Utils<IColorSystemUtils> colors;
  Utils<IPaintAttributeUtils> paint;
  if (!utils || !colors || !paint) return kFailure;
  const UID u = DefaultColorUID(db);
  InterfacePtr<IRenderingObject> r = At<IRenderingObject>(db, u);
  // Without a usable default color a plain color can still be made, from r if there is one, but a
  // tint has no base to rest on and is refused.
  if (u == kInvalidUID || !utils->IsGlobalSwatch(db, u)) {
    if (tint) return kScriptNotAvailableError;
    out.object.reset(paint->NewRenderingObjectFrom(kColorBoss, r.get()));
    return kSuccess;
  }
  InterfacePtr<IRenderingObject> root(
      static_cast<IRenderingObject*>(colors->QueryRootColorInterface(db, u, kRenderingObjectIID)));
  if (!root) return tint ? kScriptNotAvailableError : kSuccess;
  out.base = ::GetUID(root.get());
  InterfacePtr<IColorData> rootColor(root, kColorDataIID);
  // A mixed ink root is not copied. The new object starts without a source and takes CMYK values
  // converted from the default color's own components, for which the conversion is given the
  // root's ink list.
  if (rootColor && rootColor->GetColorSpace() == kMixedInkColorSpace) {
    if (tint) return kScriptNotAvailableError;
    out.object.reset(paint->NewRenderingObjectFrom(kColorBoss, nullptr));
    InterfacePtr<IColorData> made(out.object, kColorDataIID);
    InterfacePtr<IInkData> madeInks(out.object, kInkDataIID);
    if (!made || !madeInks) return kSuccess;
    InterfacePtr<IColorData> own(r, kColorDataIID);
    InterfacePtr<IInkData> rootInks(root, kInkDataIID);
    const UIDList inks = rootInks ? rootInks->GetInkUIDs() : UIDList(db);
    InterfacePtr<IInkList> inkList(list, kInkListIID);
    InterfacePtr<IDocument> document = At<IDocument>(db, db->GetRootUID());
    made->SetColorData(kCMYKColorSpace, colors->ConvertColor(document.get(), own ? own->GetComponents() : Q7Vector<RvReal>(),
                                                             kMixedInkColorSpace, kCMYKColorSpace, &inks, inkList.get()));
    madeInks->SetColorModel(kProcessColorModel);
    return kSuccess;
  }
  out.object.reset(paint->NewRenderingObjectFrom(kColorBoss, root.get()));
  if (tint) {
    // When the default color is itself the root, the tint comes from the database's default tint.
    // Otherwise u is derived from the root and its own overrides hold the tint, with -1.0 if it
    // has none.
    if (u == out.base) {
      out.tint = colors->GetDefaultTint(db);
    } else {
      InterfacePtr<IColorOverrides> overrides = At<IColorOverrides>(db, u, kColorOverridesIID);
      out.tint = overrides ? overrides->GetTint() : -1.0;
    }
    return kSuccess;
  }
  InterfacePtr<IInkData> madeInks(out.object, kInkDataIID);
  // A copy of the registration color would bring its color model along, so it becomes a process
  // color and its copied name is replaced. Tints have returned before this step.
  if (madeInks && madeInks->GetColorModel() == kRegistrationColorModel) {
    madeInks->SetColorModel(kProcessColorModel);
    out.object->SetSwatchName(RvString("", RvString::kNoTranslate));
  }
  return kSuccess;
}

}  // namespace

// The request must not be null, since its context is read before any test. A missing database,
// utility or swatch list ends the call before a request value is read.
ErrorCode CreateColorSwatch(IScriptRequestData* request, IScript* target) {
  const ScriptInfo::RequestContext& context = request->GetRequestContext();
  IDataBase* db = target ? target->GetDataBase(context) : nullptr;
  Utils<ISwatchUtils> utils;
  Utils<IPaintAttributeUtils> paint;
  Utils<ISwatchFacade> facade;
  if (!db || !utils || !paint || !facade) return kFailure;
  InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
  if (!list) return kFailure;
  const bool tint = request->GetRequestedObjectType() == kTint;

  NewSwatch made;
  bool fromDefault = true;
  if (tint) {
    ScriptData value;
    // kColor wins when both values are given, because kBaseColor is asked for only if the first
    // lookup fails. With neither, the tint falls back to the default color.
    if (request->GetRequestValue(kColor, &value) == 0 || request->GetRequestValue(kBaseColor, &value) == 0) {
      InterfacePtr<IScript> base(value.QueryObject());
      // A UID has meaning only within its own database, so a base color from another document is
      // rejected before its UID is taken.
      if (!base || base->GetObjectType(context) != kColor || base->GetDataBase(context) != db)
        return kInvalidScriptValueError;
      made.base = ::GetUID(base.get());
      InterfacePtr<IRenderingObject> source = At<IRenderingObject>(db, made.base);
      made.object.reset(paint->NewRenderingObjectFrom(kColorBoss, source.get()));
      // A base that cannot be copied fails the creation: a tint of the default color is not
      // the tint the script asked for.
      if (!made.object) return kSwatchNotCreatedError;
      fromDefault = false;
    }
  }
  if (fromDefault) {
    made = NewSwatch{};
    if (ErrorCode error = FromDefaultColor(db, list.get(), tint, made)) return error;
  }
  if (!made.object) return kSwatchNotCreatedError;
  made.object->SetVisibility(1);

  UID created = kInvalidUID;
  // The tint swatch is built from the base UID and the tint value. For a tint, made.object is not
  // passed on; it has only shown that the base could be copied.
  const ErrorCode result = tint ? facade->NewTintSwatch(list.get(), made.base, &made.tint, &created, kNotDefaultFlag)
                                : facade->AddSwatch(list.get(), made.object.get(), &created, kNotDefaultFlag);
  if (result != kSuccess) return result;
  InterfacePtr<IScript> script = At<IScript>(db, created, kScriptIID);
  ScriptData answer;
  answer.SetObject(script.get());
  request->AddReturnValue(target, kCreate, answer);

  ScriptData spaceValue;
  ScriptID spaceCode;
  Utils<ISwatchScriptUtils> scriptUtils;
  // The swatch and the answer exist by now, so a missing or unreadable color space just leaves the
  // swatch as it was created.
  if (scriptUtils && request->GetRequestValue(kColorSpace, &spaceValue) == 0 &&
      spaceValue.GetEnumeration(&spaceCode) == 0) {
    const int32 space = scriptUtils->GetColorSpaceFromScriptID(spaceCode);
    if (space != 1 && space != kMixedInkColorSpace) facade->SetColorSpace(UIDList(db, created), space);
  }
  return kSuccess;
}

ErrorCode AddUnnamedColors(IScriptRequestData* request, IScript* target) {
  IDataBase* db = target ? target->GetDataBase(request->GetRequestContext()) : nullptr;
  Utils<ISwatchFacade> facade;
  if (!db || !facade) return kFailure;
  UIDList added(db);
  if (ErrorCode error = facade->AddAllUnnamedColors(db, &added)) return error;
  ScriptObjectList objects;
  // The objects keep the order of the facade's list, and an empty list gives an empty answer, not
  // an error.
  for (UID uid : added) objects.push_back(At<IScript>(db, uid, kScriptIID));
  ScriptData answer;
  answer.SetObjectList(objects);
  request->AddReturnValue(target, kAddUnnamedColors, answer);
  return kSuccess;
}

}  // namespace colorscript
