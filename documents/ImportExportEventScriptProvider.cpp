// The file, format name and user interaction of import and export script events, read
// from (and the interaction written to) the event object's signal data.
#include <vector>

#include "documents/IExportProviderSignalData.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"

namespace {

constexpr ImplementationID kImportExportEventScriptProviderImpl{0x16315};
constexpr ScriptID kFormatNameProperty = MakeScriptID("Mdft");

struct UIAcRow {
  uint32 uiFlags;
  ScriptID enumeration;
};
const std::vector<UIAcRow> UIAcTable{
    {0, ScriptCodes::kInteractNever},
    {1, ScriptCodes::kInteractAlerts},
    {2, ScriptCodes::kInteractAll},
};

const UIAcRow* RowOfFlags(int32 uiFlags) {
  for (const UIAcRow& row : UIAcTable)
    if (static_cast<int32>(row.uiFlags) == uiFlags) return &row;
  return nullptr;
}

const UIAcRow* RowOfEnumeration(ScriptID enumeration) {
  for (const UIAcRow& row : UIAcTable)
    if (row.enumeration == enumeration) return &row;
  return nullptr;
}

class ImportExportEventScriptProvider : public QuireScriptProvider<CScriptProvider> {
 public:
  explicit ImportExportEventScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {}

  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override {
    if (property == ScriptCodes::kUserInteraction) return AccessUserInteraction(request, target);
    if (property == ScriptCodes::kFullName) return AccessEventFile(request, target);
    if (property == kFormatNameProperty) return AccessFormatName(request, target);
    return CScriptProvider::AccessProperty(property, request, target);
  }

  virtual ErrorCode AccessEventFile(IScriptRequestData* request, IScript* target) {
    InterfacePtr<IExportProviderSignalData> data(target, UseDefaultIID());
    if (!data) return kScriptNoTargetObjectError;
    if (!request->IsGetRequest()) return 0;
    ScriptData value;
    value.SetFile(data->GetFile());
    request->AddReturnValue(target, ScriptCodes::kFullName, value);
    return 0;
  }

  virtual ErrorCode AccessFormatName(IScriptRequestData* request, IScript* target) {
    InterfacePtr<IExportProviderSignalData> data(target, UseDefaultIID());
    if (!data) return kScriptNoTargetObjectError;
    if (!request->IsGetRequest()) return 0;
    RvString name = data->GetFormatName();
    name.Translate();
    ScriptData value;
    value.SetRvString(name);
    request->AddReturnValue(target, kFormatNameProperty, value);
    return 0;
  }

  virtual ErrorCode AccessUserInteraction(IScriptRequestData* request, IScript* target) {
    InterfacePtr<IExportProviderSignalData> data(target, UseDefaultIID());
    if (!data) return kScriptNoTargetObjectError;
    if (request->IsGetRequest()) return ReadUserInteraction(data.get(), request, target);
    if (request->IsSetRequest()) return WriteUserInteraction(data.get(), request);
    return 0;
  }

 private:
  // Flags outside the table have no enumeration to give.
  static ErrorCode ReadUserInteraction(IExportProviderSignalData* data, IScriptRequestData* request, IScript* target) {
    const UIAcRow* row = RowOfFlags(data->GetUIFlags());
    if (!row) return 1;
    ScriptData value;
    value.SetEnumeration(row->enumeration);
    request->AddReturnValue(target, ScriptCodes::kUserInteraction, value);
    return 0;
  }

  static ErrorCode WriteUserInteraction(IExportProviderSignalData* data, IScriptRequestData* request) {
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(ScriptCodes::kUserInteraction, &value)) return error;
    ScriptID enumeration;
    const UIAcRow* row = value.GetEnumeration(&enumeration) == 0 ? RowOfEnumeration(enumeration) : nullptr;
    if (!row) {
      Utils<IParamErrorUtils> errors;
      return errors ? errors->BadParameter(request, ScriptCodes::kUserInteraction, kInvalidScriptValueError)
                    : kInvalidScriptValueError;
    }
    data->SetUIFlags(static_cast<int32>(row->uiFlags));
    return 0;
  }
};
QUIRE_IMPLEMENTATION(ImportExportEventScriptProvider, kImportExportEventScriptProviderImpl);

}  // namespace
