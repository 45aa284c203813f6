// The mixed-ink properties of mixed-ink swatches and groups. The sets made on one
// mixed-ink swatch between the host's pre- and post-access calls are handed to the facade
// in one call; a group's sets go to the facade at once.
#include "scripting/MixedInkScriptProvider.h"

#include <memory>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/ISwatchFacade.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IDataBase.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"

namespace {

using namespace mixedinkscript;

constexpr ImplementationID kMixedInkScriptProviderImpl{0x1f50};

// The changes of one mixed-ink swatch, gathered for one facade call.
struct PendingMixedInkChange {
  ScriptID objectType;
  UIDList swatches;
  // Counts calls of Record, not distinct properties: setting the tints twice gives 2 although only
  // tintsChanged is true.
  int32 changeCount = 0;
  int32 colorModel = 0;
  int32 colorSpace = kMixedInkColorSpace;
  Q7Vector<RvReal> tints;
  UIDList inks;
  // With groupChanged true, kInvalidUID is a real request to leave the group; without the flag it
  // means nothing.
  UID group = kInvalidUID;
  bool modelChanged = false, spaceChanged = false, tintsChanged = false, inksChanged = false, groupChanged = false;
};

// Sends the gathered change to the facade. It returns 0 without asking for the facade when nothing
// was recorded, and kFailure when there is no facade. The flags, not the values, decide what is
// sent, so a default such as colorModel 0 stays out unless its flag is set.
ErrorCode CommitPendingMixedInkChange(const PendingMixedInkChange& pending) {
  if (pending.changeCount == 0) return 0;
  Utils<ISwatchFacade> facade;
  if (!facade) return kFailure;
  const UIDList& swatches = pending.swatches;
  // A lone change goes through the facade call for that property, or through ChangeMixedInk with a
  // single non-null argument for the group or the inks. No more than one flag is set at this
  // count, so the order of the tests does not matter.
  if (pending.changeCount == 1) {
    if (pending.modelChanged) return facade->SetColorModel(swatches, pending.colorModel);
    if (pending.spaceChanged) return facade->SetColorSpace(swatches, pending.colorSpace);
    if (pending.tintsChanged) return facade->SetColorValues(swatches, pending.tints);
    if (pending.groupChanged)
      return facade->ChangeMixedInk(swatches, nullptr, &pending.group, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr);
    if (pending.inksChanged)
      return facade->ChangeMixedInk(swatches, nullptr, nullptr, nullptr, &pending.inks, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr);
    return 0;
  }
  // A null argument marks a property that was not set. With a color model and tints recorded,
  // changeCount is 2 and only those two pointers are passed. The same property set twice also
  // comes here, with one pointer and the last value.
  return facade->ChangeMixedInk(swatches, nullptr, pending.groupChanged ? &pending.group : nullptr,
                                pending.modelChanged ? &pending.colorModel : nullptr,
                                pending.inksChanged ? &pending.inks : nullptr,
                                pending.spaceChanged ? &pending.colorSpace : nullptr,
                                pending.tintsChanged ? &pending.tints : nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr);
}

UIDList TargetList(IScript* target) { return UIDList(::GetDataBase(target), ::GetUID(target)); }

template <class T>
InterfacePtr<T> Query(IScript* target, RvIID iid) {
  // The cast is unchecked, so iid must be the one that belongs to T. A null target gives an empty
  // pointer, which callers have to test for.
  return InterfacePtr<T>(target ? static_cast<T*>(target->QueryInterface(iid)) : nullptr);
}

// The root color of the target: the group of a member, else the target itself.
template <class T>
InterfacePtr<T> QueryRoot(IScript* target, RvIID iid) {
  Utils<IColorSystemUtils> colors;
  return InterfacePtr<T>(colors && target ? static_cast<T*>(colors->QueryRootColorInterfaceOf(target, iid)) : nullptr);
}

// False also when the script utility is missing, which makes the inks read-only and the components
// unavailable.
bool TestContext(IScriptRequestData* request) {
  Utils<IScriptUtils> utils;
  return utils && utils->TestRequestContext(request->GetRequestContext());
}

void Answer(IScriptRequestData* request, IScript* target, const ScriptID& code, const ScriptData& value) {
  request->AddReturnValue(target, code, value);
}

class MixedInkScriptProvider : public QuireScriptProvider<CScriptProvider> {
 public:
  explicit MixedInkScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {}

  ErrorCode HandleMethod(const ScriptID& method, IScriptRequestData* request, IScript* target) override {
    if (ScriptEditionGate::RefusesMethod(request, target)) return kScriptEditionRefusedError;
    if (method == ScriptCodes::kCreate) return CreateMixedInkObject(request, target);
    return CScriptProvider::HandleMethod(method, request, target);
  }

  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override {
    if (ScriptEditionGate::RefusesPropertyAccess(request, target)) return kScriptEditionRefusedError;
    // The handlers below answer a get and treat whatever else arrives as a set, so requests of
    // other kinds have to leave here.
    if (!request->IsGetRequest() && !request->IsSetRequest()) return CScriptProvider::AccessProperty(property, request, target);
    if (property == ScriptCodes::kMixedInkInks || property == kInkNames) return AccessInks(property, request, target);
    if (property == ScriptCodes::kColorModel) return AccessColorModel(request, target);
    if (property == ScriptCodes::kColorSpace) return AccessColorSpace(request, target);
    if (property == ScriptCodes::kBaseColor) return AccessBaseColor(request, target);
    if (property == ScriptCodes::kMixedInkTints) return AccessTints(request, target);
    if (property == kComponentSwatches || property == kComponentNames)
      return AccessComponents(property, request, target);
    return CScriptProvider::AccessProperty(property, request, target);
  }

  // The property code is ignored: the host's single and plural calls open the same kind of
  // bracket, so one property set gives a changeCount of 1 and several share one
  // PendingMixedInkChange.
  ErrorCode PreAccessProperty(const ScriptID&, IScriptRequestData* request, IScript* target) override {
    return Begin(request, target);
  }
  ErrorCode PreAccessProperties(IScriptRequestData* request, IScript* target) override { return Begin(request, target); }
  ErrorCode PostAccessProperty(const ScriptID&, IScriptRequestData* request, IScript* target) override {
    return End(request, target);
  }
  ErrorCode PostAccessProperties(IScriptRequestData* request, IScript* target) override { return End(request, target); }

 private:
  static bool IsMixedInkSwatch(IScriptRequestData* request, IScript* target) {
    return target && target->IsObjectType(ScriptCodes::kMixedInkSwatch, request->GetRequestContext());
  }
  static bool IsMixedInkObject(IScriptRequestData* request, IScript* target) {
    if (!target) return false;
    const ScriptID type = target->GetObjectType(request->GetRequestContext());
    return type == ScriptCodes::kMixedInkSwatch || type == ScriptCodes::kMixedInkGroup;
  }

  // Opens a bracket by replacing fPending with an empty change bound to the target; one still open
  // is dropped uncommitted. Gets open a bracket too, since the request kind is tested only in End.
  // Groups are skipped because their sets do not go through Record.
  ErrorCode Begin(IScriptRequestData* request, IScript* target) {
    if (!IsMixedInkSwatch(request, target)) return 0;
    fPending = std::make_unique<PendingMixedInkChange>();
    fPending->objectType = target->GetObjectType(request->GetRequestContext());
    fPending->swatches = TargetList(target);
    fPending->inks = UIDList(::GetDataBase(target));
    return 0;
  }

  // A failed commit still ends the change: nothing is left for the next request.
  ErrorCode End(IScriptRequestData* request, IScript* target) {
    if (!IsMixedInkSwatch(request, target)) return 0;
    ErrorCode result = 0;
    // Only a set commits; the bracket of a get is just discarded. The facade's error comes back
    // from here, after the property calls themselves have answered 0.
    if (request->IsSetRequest() && fPending) result = CommitPendingMixedInkChange(*fPending);
    fPending.reset();
    return result;
  }

  // Records one change of a mixed-ink swatch; outside a bracket it is committed at once.
  template <class F>
  ErrorCode Record(IScript* target, F&& set) {
    // Inside a bracket the target is not consulted: the swatch is the one Begin stored, so the
    // sets must be for that same swatch. The 0 returned says only that the value was recorded.
    if (fPending) {
      set(*fPending);
      ++fPending->changeCount;
      return 0;
    }
    // The same commit with a change of its own: a count of 1 selects the facade call for a lone
    // property.
    PendingMixedInkChange now;
    now.swatches = TargetList(target);
    now.inks = UIDList(::GetDataBase(target));
    set(now);
    now.changeCount = 1;
    return CommitPendingMixedInkChange(now);
  }

  // Gets and sets both need a target whose ink data already has the mixed-ink model, so the get
  // can answer kMixedInk without looking further.
  ErrorCode AccessColorModel(IScriptRequestData* request, IScript* target) {
    InterfacePtr<IInkData> inkData = Query<IInkData>(target, kInkDataIID);
    if (!inkData || inkData->GetColorModel() != kMixedInkColorModel) return kFailure;
    if (request->IsGetRequest()) {
      ScriptData value;
      value.SetEnumeration(ScriptCodes::kMixedInk);
      Answer(request, target, ScriptCodes::kColorModel, value);
      return 0;
    }
    ScriptData value;
    ScriptID code;
    if (ErrorCode error = request->GetRequestValue(ScriptCodes::kColorModel, &value)) return error;
    if (ErrorCode error = value.GetEnumeration(&code)) return error;
    Utils<ISwatchScriptUtils> utils;
    // A missing utility gives the same -1 as a code without a model, so both end in kFailure
    // before anything is recorded.
    const int32 model = utils ? utils->GetColorModelFromScriptID(code) : -1;
    if (model == -1) return kFailure;
    if (IsMixedInkSwatch(request, target))
      return Record(target, [&](PendingMixedInkChange& p) {
        p.colorModel = model;
        p.modelChanged = true;
      });
    Utils<ISwatchFacade> facade;
    return facade ? facade->SetColorModel(TargetList(target), model) : kFailure;
  }

  ErrorCode AccessColorSpace(IScriptRequestData* request, IScript* target) {
    InterfacePtr<IColorData> color = Query<IColorData>(target, kColorDataIID);
    if (!color || color->GetColorSpace() != kMixedInkColorSpace) return kFailure;
    if (request->IsGetRequest()) {
      ScriptData value;
      value.SetEnumeration(ScriptCodes::kSpaceMixedInk);
      Answer(request, target, ScriptCodes::kColorSpace, value);
      return 0;
    }
    ScriptData value;
    ScriptID code;
    if (ErrorCode error = request->GetRequestValue(ScriptCodes::kColorSpace, &value)) return error;
    if (ErrorCode error = value.GetEnumeration(&code)) return error;
    Utils<ISwatchScriptUtils> utils;
    // The refused value is 1 here, not the -1 of the color model, so the two checks are not
    // interchangeable.
    const int32 space = utils ? utils->GetColorSpaceFromScriptID(code) : 1;
    if (space == 1) return kFailure;
    if (IsMixedInkSwatch(request, target))
      return Record(target, [&](PendingMixedInkChange& p) {
        p.colorSpace = space;
        p.spaceChanged = true;
      });
    Utils<ISwatchFacade> facade;
    return facade ? facade->SetColorSpace(TargetList(target), space) : kFailure;
  }

  // kInvalidUID stands both for a target without base data and for one whose base is unset;
  // callers read either as belonging to no group.
  static UID BaseOf(IScript* target) {
    InterfacePtr<IPersistUIDData> base = Query<IPersistUIDData>(target, kBaseUIDDataIID);
    return base ? base->GetUID() : kInvalidUID;
  }

  // A swatch is never moved into a group here, only taken out of its own.
  ErrorCode AccessBaseColor(IScriptRequestData* request, IScript* target) {
    const ScriptInfo::RequestContext& context = request->GetRequestContext();
    if (request->IsGetRequest()) {
      if (!IsMixedInkObject(request, target)) return kFailure;
      ScriptData value;
      // Without a base the value is answered as constructed, with no object in it. For a member,
      // the root that QueryRoot finds is its group.
      if (BaseOf(target) != kInvalidUID) {
        InterfacePtr<IScript> root = QueryRoot<IScript>(target, kScriptIID);
        value.SetObject(root.get());
      }
      Answer(request, target, ScriptCodes::kBaseColor, value);
      return 0;
    }
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(ScriptCodes::kBaseColor, &value)) return error;
    Utils<IScriptUtils> scriptUtils;
    const bool nothing = scriptUtils && scriptUtils->IsNothingValue(value);
    if (value.GetType() != ScriptData::kObject && !nothing) return InvalidParameter(request, ScriptCodes::kBaseColor);
    UID named = kInvalidUID;
    if (!nothing) {
      InterfacePtr<IScript> object(value.QueryObject());
      if (object && object->GetObjectType(context) == ScriptCodes::kMixedInkGroup) {
        // A group of another document is never read as a UID of this one.
        if (object->GetDataBase(context) != ::GetDataBase(target))
          return InvalidParameter(request, ScriptCodes::kBaseColor);
        named = ::GetUID(object.get());
      }
    }
    const bool swatch = IsMixedInkSwatch(request, target);
    // For a member of group 200, nothing records group = kInvalidUID, naming group 200 returns 0
    // and changes nothing, and naming group 300 is an invalid parameter. When the target is itself
    // a group, nothing is accepted without effect and a named group is refused as not applicable.
    if (named == kInvalidUID) {
      if (!swatch) return 0;
      return Record(target, [&](PendingMixedInkChange& p) {
        p.group = kInvalidUID;
        p.groupChanged = true;
      });
    }
    if (!swatch) return kScriptPropertyNotApplicableError;
    if (BaseOf(target) != named) return InvalidParameter(request, ScriptCodes::kBaseColor);
    return 0;
  }

  // Serves the inks as objects or as names, depending on the property code. Gets go through the
  // root, so a member answers with its group's inks. Sets end in Record for a swatch without a
  // group and in the facade for a group.
  ErrorCode AccessInks(const ScriptID& property, IScriptRequestData* request, IScript* target) {
    const bool objects = property == ScriptCodes::kMixedInkInks;
    if (request->IsGetRequest()) {
      if (!IsMixedInkObject(request, target)) return kFailure;
      InterfacePtr<IInkData> inkData = QueryRoot<IInkData>(target, kInkDataIID);
      if (!inkData || inkData->GetColorModel() != kMixedInkColorModel) return 0;
      const UIDList inks = inkData->GetInkUIDs();
      IDataBase* db = ::GetDataBase(target);
      ScriptObjectList scripts;
      ScriptList names;
      // A target without a database gives an empty list, as db is tested in the loop condition
      // before Instantiate is called on it.
      for (int32 i = 0; db && i < inks.Length(); ++i) {
        if (objects) {
          scripts.emplace_back(static_cast<IScript*>(db->Instantiate(inks[i], kScriptIID)));
          continue;
        }
        InterfacePtr<IRvInkBossData> ink(static_cast<IRvInkBossData*>(db->Instantiate(inks[i], kInkBossDataIID)));
        ScriptData name;
        // An ink that cannot be instantiated still adds an empty name, so the names stay in step
        // with the UIDs.
        name.SetRvString(ink ? ink->GetInkName() : RvString());
        names.push_back(name);
      }
      ScriptData value;
      if (objects) value.SetObjectList(scripts);
      else value.SetList(names);
      Answer(request, target, property, value);
      return 0;
    }
    // Reading is not tied to the request context; setting needs the context test. Without the
    // error utility the plain read-only code is returned.
    if (!TestContext(request)) {
      Utils<IScriptErrorUtils> errors;
      return errors ? errors->ReadOnlyPropertyError(request, property) : kScriptReadOnlyPropertyError;
    }
    if (!IsMixedInkObject(request, target)) return kFailure;
    IDataBase* db = ::GetDataBase(target);
    UIDList inks(db);
    const ErrorCode error =
        objects ? ReadInkObjectsParameter(request, db, inks) : ReadInkNamesParameter(request, db, inks);
    if (error) return error;
    if (inks.IsEmpty()) return InvalidParameter(request, property);
    if (IsMixedInkSwatch(request, target)) {
      // A member's inks are its group's.
      if (BaseOf(target) != kInvalidUID) return 0;
      // The list is copied into the change: with an open bracket the commit comes after this
      // function has returned and its local inks are gone.
      return Record(target, [&](PendingMixedInkChange& p) {
        p.inks = inks;
        p.inksChanged = true;
      });
    }
    Utils<ISwatchFacade> facade;
    return facade ? facade->ReplaceMixedInkGroupInks(target, inks) : kFailure;
  }

  // Scripts see percents while the color data holds fractions: a get turns 0.25 into 25, and a set
  // turns 25 back into 0.25 through CheckScriptPercent.
  ErrorCode AccessTints(IScriptRequestData* request, IScript* target) {
    if (request->IsGetRequest()) {
      if (!IsMixedInkSwatch(request, target)) return kFailure;
      InterfacePtr<IColorData> color = Query<IColorData>(target, kColorDataIID);
      if (!color) return kFailure;
      ScriptList tints;
      for (RvReal component : color->GetComponents()) {
        ScriptData tint;
        tint.SetRvReal(component * 100.0);
        tints.push_back(tint);
      }
      ScriptData value;
      value.SetList(tints);
      Answer(request, target, ScriptCodes::kMixedInkTints, value);
      return 0;
    }
    ScriptData value;
    ScriptList items;
    if (ErrorCode error = request->GetRequestValue(ScriptCodes::kMixedInkTints, &value)) return error;
    if (ErrorCode error = value.GetList(items)) return error;
    InterfacePtr<IInkData> inkData = QueryRoot<IInkData>(target, kInkDataIID);
    if (!inkData || inkData->GetColorModel() != kMixedInkColorModel) return kFailure;
    // One tint per ink: three inks take exactly three tints, while two or four give
    // kColorValuesNotApplicableError. The root was asked, so a member is measured against its
    // group's inks.
    if (static_cast<int32>(items.size()) != inkData->GetInkUIDs().Length()) return kColorValuesNotApplicableError;
    Q7Vector<RvReal> tints;
    for (const ScriptData& item : items) {
      RvReal tint = 0;
      if (ErrorCode error = item.GetRvReal(&tint)) return error;
      // tint is passed by reference and comes back as the fraction that is pushed. An out-of-range
      // value returns before Record, so a bad list leaves the pending change as it was.
      if (ErrorCode error = CheckScriptPercent(tint, true)) return error;
      tints.push_back(tint);
    }
    if (IsMixedInkSwatch(request, target))
      return Record(target, [&](PendingMixedInkChange& p) {
        p.tints = tints;
        p.tintsChanged = true;
      });
    Utils<ISwatchFacade> facade;
    return facade ? facade->SetColorValues(TargetList(target), tints) : kFailure;
  }

  // The component swatches can be read; a set only checks that it names them.
  ErrorCode AccessComponents(const ScriptID& property, IScriptRequestData* request, IScript* target) {
    // The context test guards reads as well here, unlike for the inks, where it guards only sets.
    if (!TestContext(request) || !IsMixedInkObject(request, target)) return kFailure;
    InterfacePtr<IComponentSwatchListData> data = QueryRoot<IComponentSwatchListData>(target, kComponentSwatchListDataIID);
    const UIDList* components = data ? data->GetComponentSwatches() : nullptr;
    IDataBase* db = ::GetDataBase(target);
    if (request->IsGetRequest()) {
      if (!components || !db) return kFailure;
      ScriptObjectList scripts;
      ScriptList names;
      for (int32 i = 0; i < components->Length(); ++i) {
        if (property == kComponentSwatches) {
          scripts.emplace_back(static_cast<IScript*>(db->Instantiate((*components)[i], kScriptIID)));
          continue;
        }
        InterfacePtr<IRenderingObject> rendering(
            static_cast<IRenderingObject*>(db->Instantiate((*components)[i], kRenderingObjectIID)));
        ScriptData name;
        name.SetRvString(rendering ? rendering->GetSwatchName() : RvString());
        names.push_back(name);
      }
      ScriptData value;
      if (property == kComponentSwatches) value.SetObjectList(scripts);
      else value.SetList(names);
      Answer(request, target, property, value);
      return 0;
    }
    // Null components make this false for every UID, so a set that names a swatch is refused where
    // there is no component list.
    const auto isComponent = [&](UID uid) { return components && components->Contains(uid); };
    ScriptData value;
    if (property == kComponentSwatches) {
      ScriptObjectList objects;
      if (ErrorCode error = request->GetRequestValue(property, &value)) return error;
      if (ErrorCode error = ReadObjects(value, objects)) return error;
      if (objects.empty()) return InvalidParameter(request, property);
      for (const auto& object : objects) {
        const UID uid = object ? ::GetUID(object.get()) : kInvalidUID;
        // The order matters: the database must match before uid is looked up in db, because a UID
        // has meaning only within its own database. One bad object refuses the whole set.
        if (!object || ::GetDataBase(object.get()) != db || db->GetClass(uid) != kColorBoss || !isComponent(uid))
          return InvalidParameter(request, property);
      }
      return 0;
    }
    if (request->GetRequestValue(property, &value) != 0) return 0;
    ScriptList items;
    if (ErrorCode error = value.GetList(items)) return error;
    Utils<ISwatchUtils> utils;
    InterfacePtr<ISwatchList> list(utils && db ? utils->QuerySwatchList(db) : nullptr);
    // Each name must lead to a swatch that is also a component; one that exists in the document
    // but is no component is refused like an unknown name.
    for (const ScriptData& item : items) {
      RvString name;
      if (ErrorCode error = item.GetRvString(name)) return error;
      const UIDRef found = list ? list->FindSwatchByName(name) : UIDRef();
      if (found.GetUID() == kInvalidUID || !isComponent(found.GetUID())) return InvalidParameter(request, property);
    }
    return 0;
  }

  // Filled from Begin to End for a mixed-ink swatch, null otherwise. Record takes null as the sign
  // to commit at once.
  std::unique_ptr<PendingMixedInkChange> fPending;
};
QUIRE_IMPLEMENTATION(MixedInkScriptProvider, kMixedInkScriptProviderImpl);

}  // namespace
