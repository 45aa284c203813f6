// The name check and the color-change recorder of the tint, mixed-ink and group changes.
#include "facade/FacadeTintGroup.h"

#include <cmath>
#include <memory>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IRvInkBossData.h"
#include "color/ISwatchList.h"
#include "facade/FacadeRecording.h"
#include "facade/FacadeSupport.h"
#include "scripting/ISwatchScriptUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IScript.h"
#include "vellora/IScriptStateUtils.h"

namespace facade::tintgroup {

namespace {

// Records a change to swatches as a single scripting event, so that several properties changed
// together appear as one step. RecordChangeColor asks the context for a request, adds a key, a
// value and a property ID for each property the caller gave, and leaves the flags to
// MapSwatchPropertyToScriptID. Both keep a count of what was added, and that count decides whether
// an event is emitted at all and whether it is marked as touching several properties. The event is
// bound to the swatches by specifiers, and the context receives its name last.
constexpr ScriptID kNameKey = MakeScriptID("pnam");
constexpr ScriptID kBaseKey = MakeScriptID("clbs");
constexpr ScriptID kModelKey = MakeScriptID("clmd");
constexpr ScriptID kInksKey = MakeScriptID("mxim");
constexpr ScriptID kSpaceKey = MakeScriptID("clsp");
constexpr ScriptID kValuesKey = MakeScriptID("clvl");
constexpr ScriptID kOverrideKey = MakeScriptID("ovrd");
constexpr ScriptID kVisibleKey = MakeScriptID("pvis");
constexpr ScriptID kDeletableKey = MakeScriptID("rmbl");
constexpr ScriptID kEditableKey = MakeScriptID("edbl");

constexpr ScriptID kNameProperty{0x77a1};
constexpr ScriptID kBaseProperty{0x163b4};
constexpr ScriptID kModelProperty{0x163af};
constexpr ScriptID kInksProperty{0x1f96};
constexpr ScriptID kSpaceProperty{0x163b0};
constexpr ScriptID kValuesProperty{0x163b1};
constexpr ScriptID kOverrideProperty{0x163b5};
constexpr ScriptID kVisibleProperty{0x163b9};
constexpr ScriptID kDeletableProperty{0x163b7};
constexpr ScriptID kEditableProperty{0x163b6};
constexpr ScriptID kSeveralProperties{0x77ad};

// Keeps the two halves of a recorded property together: the parameter holds the new value, the
// element ID says which property was touched. Adding one without the other would leave the request
// inconsistent.
void Add(IScriptRequestData* request, ScriptID key, const ScriptData& value, ScriptID property) {
  request->AppendParameter(key, value);
  request->AddPropertyElementID(property);
}

// The flag properties of a color change; answers how many were added.
int32 MapSwatchPropertyToScriptID(IScriptRequestData* request, const int32* colorType, const bool16* visible,
                                  const bool16* canDelete, const bool16* canEdit, const int32* specialEditInfo) {
  // With no request nothing can be added, so the count is 0 and the caller's total stays as it
  // was.
  if (!request) return 0;
  int32 added = 0;
  ScriptData value;
  if (colorType) {
    Utils<ISwatchScriptUtils> scriptUtils;
    // Without the script utilities a default ScriptID is recorded, and the property still counts
    // as added.
    value.SetEnumeration(scriptUtils ? scriptUtils->GetOverrideScriptID(*colorType) : ScriptID());
    Add(request, kOverrideKey, value, kOverrideProperty);
    ++added;
  }
  // A null pointer means the property was not given, while a pointer to kFalse is a real value and
  // is recorded as false. The lambda reuses the one ScriptData, which is set anew before each Add.
  const auto flag = [&](const bool16* given, ScriptID key, ScriptID property) {
    if (!given) return;
    value.SetBoolean(*given);
    Add(request, key, value, property);
    ++added;
  };
  flag(visible, kVisibleKey, kVisibleProperty);
  flag(canDelete, kDeletableKey, kDeletableProperty);
  flag(canEdit, kEditableKey, kEditableProperty);
  if (specialEditInfo) {
    // Special edit info shares can-edit's key and property.
    value.SetInt32(*specialEditInfo);
    Add(request, kEditableKey, value, kEditableProperty);
    ++added;
  }
  return added;
}

}  // namespace

// Resolves each ink in the list's own database and asks its ink data for the scripting object.
// UIDs without ink data are skipped, so the result can be shorter than the list and its positions
// need not match.
ScriptObjectList InkScriptObjects(const UIDList& inks) {
  ScriptObjectList objects;
  for (UID ink : inks) {
    InterfacePtr<IRvInkBossData> data(At<IRvInkBossData>(inks.GetDataBase(), ink, kInkBossDataIID));
    if (!data) continue;
    objects.emplace_back(static_cast<IScript*>(data->QueryInterface(kScriptIID)));
  }
  return objects;
}

// Each pointer argument is optional, and null leaves that property out of the event. The swatches
// supply the database in which the base is looked up, and the first of them may supply the color
// space for clamping the values.
void RecordChangeColor(FacadeAutomationContext& context, const RvString& eventName, const UIDList& swatches,
                       const RvString* name, const UID* base, const int32* colorModel, const UIDList* inks,
                       const int32* colorSpace, const Q7Vector<RvReal>* values, const int32* colorType,
                       const bool16* visible, const bool16* canDelete, const bool16* canEdit,
                       const int32* specialEditInfo) {
  InterfacePtr<IScriptRequestData> request(context.CreateScriptRequestData());
  if (!request) return;
  Utils<ISwatchScriptUtils> scriptUtils;
  IDataBase* db = swatches.GetDataBase();
  int32 total = 0;
  ScriptData value;
  // An empty name counts as not given, so it adds neither a parameter nor to the total.
  if (name && !name->IsEmpty()) {
    value.SetRvString(*name);
    Add(request.get(), kNameKey, value, kNameProperty);
    ++total;
  }
  if (base) {
    InterfacePtr<IScript> object(At<IScript>(db, *base, kScriptIID));
    value.SetObject(object.get());
    Add(request.get(), kBaseKey, value, kBaseProperty);
    ++total;
  }
  // -1 stands for no color model, the same answer the facade's GetColorModel gives for a swatch
  // without ink data.
  if (colorModel && *colorModel != -1) {
    value.SetEnumeration(scriptUtils ? scriptUtils->GetColorModelScriptID(*colorModel) : ScriptID());
    Add(request.get(), kModelKey, value, kModelProperty);
    ++total;
  }
  if (inks && !inks->IsEmpty()) {
    value.SetObjectList(InkScriptObjects(*inks));
    Add(request.get(), kInksKey, value, kInksProperty);
    ++total;
  }
  // Remembered because the values below are clamped in this space when it is recorded.
  const bool spaceRecorded = colorSpace && *colorSpace != kNoColorSpace;
  if (spaceRecorded) {
    value.SetEnumeration(scriptUtils ? scriptUtils->GetColorSpaceScriptID(*colorSpace) : ScriptID());
    Add(request.get(), kSpaceKey, value, kSpaceProperty);
    ++total;
  }
  if (values && !values->empty()) {
    // The values need a color space to be clamped in. The newly given space wins; otherwise the
    // first swatch's current space is read, and if that cannot be had, kNoColorSpace is passed on.
    int32 space = kNoColorSpace;
    if (spaceRecorded) {
      space = *colorSpace;
    } else if (!swatches.IsEmpty()) {
      InterfacePtr<IColorData> first(At<IColorData>(db, swatches.First()));
      if (first) space = first->GetColorSpace();
    }
    ScriptList list;
    for (size_t i = 0; i < values->size(); ++i) {
      RvReal v = (*values)[i];
      // Works on the copy v, so the caller's values stay unchanged. The last argument is kFalse
      // for the first entry and kTrue for the later ones: four values pass kFalse, kTrue, kTrue,
      // kTrue.
      if (scriptUtils) scriptUtils->ClampScriptColorValue(space, &v, i > 0 ? kTrue : kFalse);
      ScriptData entry;
      entry.SetRvReal(v);
      list.push_back(entry);
    }
    value.SetList(list);
    Add(request.get(), kValuesKey, value, kValuesProperty);
    ++total;
  }
  total += MapSwatchPropertyToScriptID(request.get(), colorType, visible, canDelete, canEdit, specialEditInfo);
  // Nothing was given, so the context gets neither an atom nor an event name.
  if (total == 0) return;
  // Marks a combined change. A name alone gives a total of 1 and only the name's ID; a name with a
  // visible flag gives 2, so this ID follows the two of their own.
  if (total > 1) request->AddPropertyElementID(kSeveralProperties);
  RvString workspace;
  // The specifier lists are owned here and must live until the targeting data has been built from
  // them; the same call also receives the workspace string used there.
  std::unique_ptr<AutomationSpecifierLists> lists(RecordSwatchEvent(swatches, &context, workspace));
  context.AddEventAtom(AutomationEventAtom(AutomationTargetingData(kBindBySpecifiers, *lists, workspace), request));
  context.SetEventName(eventName);
}

}  // namespace facade::tintgroup
