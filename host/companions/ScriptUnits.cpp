// Measurements of scripts in the units of the script object's document: its workspace's
// unit settings for the direction, else the application's.
#include <cmath>

#include "documents/IDocument.h"
#include "units/IUnitOfMeasureSettings.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/IScript.h"
#include "vellora/IScriptUnits.h"
#include "vellora/IUnitOfMeasure.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kScriptUnitsImpl{0xf2a50};

// The settings of the document the object belongs to; the application's for an object of
// no document.
InterfacePtr<IUnitOfMeasureSettings> SettingsFor(IScript* script, const ScriptInfo::RequestContext* context) {
  // Without a script or a request context there is no database, the root stays invalid, and the
  // application's settings are used.
  IDataBase* db = script && context ? script->GetDataBase(*context) : nullptr;
  const UID root = db ? db->GetRootUID() : kInvalidUID;
  // The root of a database need not be a document; when it has no document interface, the pointer
  // is null and the fallback below applies.
  InterfacePtr<IDocument> document(root != kInvalidUID ? static_cast<IDocument*>(db->Instantiate(root, kDocumentIID))
                                                        : nullptr);
  if (document) {
    const UIDRef workspace = document->GetDocWorkSpace();
    IDataBase* wdb = workspace.GetDataBase();
    InterfacePtr<IUnitOfMeasureSettings> own(
        wdb ? static_cast<IUnitOfMeasureSettings*>(wdb->Instantiate(workspace.GetUID(), kUnitOfMeasureSettingsIID))
            : nullptr);
    if (own) return own;
  }
  return InterfacePtr<IUnitOfMeasureSettings>(QuerySessionPreferences<IUnitOfMeasureSettings>());
}

class ScriptUnits : public CRvUnknown<IScriptUnits> {
 public:
  using CRvUnknown::CRvUnknown;

  // Unit type 0 takes the horizontal unit and 1 the vertical one; any other type, or a value that
  // is not finite, is refused with points untouched. With a unit of 12 points, a value of 3 gives
  // 36.
  bool16 ToPoints(double value, int32 unitType, IScript* script, const ScriptInfo::RequestContext* context,
                  double& points) override {
    if ((unitType != 0 && unitType != 1) || !std::isfinite(value)) return kFalse;
    // The value counts as points already when no settings or no unit object can be had.
    points = value;
    InterfacePtr<IUnitOfMeasureSettings> settings = SettingsFor(script, context);
    if (!settings) return kTrue;
    const ClassID unitClass = unitType == 0 ? settings->GetXUnit() : settings->GetYUnit();
    InterfacePtr<IUnitOfMeasure> unit(CreateObject<IUnitOfMeasure>(unitClass));
    if (unit) points = unit->UnitsToPoints(value);
    // A finite value can still overflow in the conversion, so the result is tested as well as the
    // input.
    return std::isfinite(points) ? kTrue : kFalse;
  }
};
VL_HOST_IMPLEMENTATION(ScriptUnits, kScriptUnitsImpl);

}  // namespace
