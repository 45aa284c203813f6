// Targets of recorded atoms: each swatch's script object named through the context.
#include "facade/FacadeRecording.h"

#include <memory>

#include "color/IRvInkBossData.h"
#include "vellora/IDataBase.h"


namespace facade {

// Turns swatches or other scriptable objects into the specifier lists that recorded events use as
// targets. The two entry points collect script objects from UIDs or from a single object and pass
// them on to the shared builder, which returns a new list that the caller must delete.
AutomationSpecifierLists* BuildSwatchSpecifier(const std::vector<InterfacePtr<IScript>>& objects,
                                              AutomationContext* context, RvString& workspace) {
  workspace = RvString();
  auto* lists = new AutomationSpecifierLists();
  for (const InterfacePtr<IScript>& object : objects) {
    auto list = std::make_shared<AutomationSpecifierList>();
    // Each object gets two specifiers, the name first and the index second.
    for (const SpecifierForm form : {ScriptObjectSpecifier::kByName, ScriptObjectSpecifier::kByIndex}) {
      RvString space;
      RvString specifier;
      if (context) context->GenerateWorkspaceSpecifier(object.get(), space, specifier, form);
      list->emplace_back(form, specifier);
      // The first workspace that is not empty serves all objects; later ones do not replace it.
      if (workspace.IsEmpty()) workspace = space;
    }
    lists->push_back(std::move(list));
  }
  return lists;
}

AutomationSpecifierLists* RecordSwatchEvent(const UIDList& swatches, AutomationContext* context, RvString& workspace) {
  std::vector<InterfacePtr<IScript>> objects;
  IDataBase* db = swatches.GetDataBase();
  // An invalid UID still adds a null entry, so the result has one list per swatch in the same
  // order.
  for (UID uid : swatches)
    objects.emplace_back(db && uid != kInvalidUID ? static_cast<IScript*>(db->Instantiate(uid, kScriptIID)) : nullptr);
  return BuildSwatchSpecifier(objects, context, workspace);
}

AutomationSpecifierLists* BuildSwatchSpecifierForObject(IRvUnknown* object, AutomationContext* context,
                                                       RvString& workspace) {
  std::vector<InterfacePtr<IScript>> objects;
  // QueryInterface returns a counted reference, which the InterfacePtr takes over and releases.
  objects.emplace_back(object ? static_cast<IScript*>(object->QueryInterface(kScriptIID)) : nullptr);
  return BuildSwatchSpecifier(objects, context, workspace);
}

ScriptObjectList InkScriptObjects(const UIDList& inks) {
  IDataBase* db = inks.GetDataBase();
  ScriptObjectList objects;
  for (UID ink : inks) {
    // Skipping changes the positions: if the second of 3 inks is invalid, the third becomes the
    // second object.
    if (!db || !db->IsValidUID(ink)) continue;
    InterfacePtr<IRvInkBossData> data(static_cast<IRvInkBossData*>(db->Instantiate(ink, kInkBossDataIID)));
    if (data) objects.emplace_back(static_cast<IScript*>(data->QueryInterface(kScriptIID)));
  }
  return objects;
}

}  // namespace facade
