// The file and the user interaction of document script events, read from (and the
// interaction written to) the event object's document signal data.
#include <array>

#include "documents/IDocumentSignalData.h"
#include "plugin/ImplementationFactory.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ISession.h"

namespace {

// Answers two properties of a script event object and leaves the rest to CScriptProvider. Both
// work directly on the target's own IDocumentSignalData, so a user interaction set by one script
// call is what a later get on that event object reads. UIAcTable is the single mapping between
// flags and enumerations, searched by flag for a get and by enumeration for a set.
constexpr ImplementationID kDocumentEventScriptProviderImpl{0x16309};

struct UIAcRow {
  Q7::UIFlags uiFlags;
  ScriptID enumeration;
};
// Values must stay unique in both columns, since the first match wins in either direction and a
// get after a set should return the same enumeration.
constexpr std::array<UIAcRow, 3> UIAcTable{{
    {static_cast<Q7::UIFlags>(0), ScriptCodes::kInteractNever},
    {static_cast<Q7::UIFlags>(1), ScriptCodes::kInteractAlerts},
    {static_cast<Q7::UIFlags>(2), ScriptCodes::kInteractAll},
}};

class DocumentEventScriptProvider : public QuireScriptProvider<CScriptProvider> {
 public:
  explicit DocumentEventScriptProvider(IRvUnknown* boss) : QuireScriptProvider(boss) {}

  ErrorCode AccessProperty(const ScriptID& property, IScriptRequestData* request, IScript* target) override {
    if (property == ScriptCodes::kUserInteraction) return AccessUserInteraction(request, target);
    if (property == ScriptCodes::kFullName) return AccessEventFile(request, target);
    return CScriptProvider::AccessProperty(property, request, target);
  }

  // The file cannot be set: a set answers 0 and changes nothing.
  virtual ErrorCode AccessEventFile(IScriptRequestData* request, IScript* target) {
    InterfacePtr<IDocumentSignalData> data(target, UseDefaultIID());
    if (!data) return kScriptNoTargetObjectError;
    // The target has been tested before this, so a set on an object without signal data still
    // reports an error.
    if (!request->IsGetRequest()) return 0;
    ScriptData value;
    value.SetFile(data->GetFile());
    request->AddReturnValue(target, ScriptCodes::kFullName, value);
    return 0;
  }

  virtual ErrorCode AccessUserInteraction(IScriptRequestData* request, IScript* target) {
    InterfacePtr<IDocumentSignalData> data(target, UseDefaultIID());
    if (!data) return kScriptNoTargetObjectError;
    if (request->IsGetRequest()) {
      for (const UIAcRow& row : UIAcTable)
        if (row.uiFlags == data->GetUIFlags()) {
          ScriptData value;
          value.SetEnumeration(row.enumeration);
          request->AddReturnValue(target, ScriptCodes::kUserInteraction, value);
          return 0;
        }
      // Flags with no row, such as 3, cannot be expressed as an enumeration; the get fails and
      // adds no return value.
      return 1;
    }
    if (!request->IsSetRequest()) return 0;
    ScriptData value;
    if (ErrorCode error = request->GetRequestValue(ScriptCodes::kUserInteraction, &value)) return error;
    ScriptID enumeration;
    // A value that is not an enumeration, or one with no row, falls through to the error below
    // with the flags unchanged.
    if (value.GetEnumeration(&enumeration) == 0)
      for (const UIAcRow& row : UIAcTable)
        if (row.enumeration == enumeration) {
          data->SetUIFlags(row.uiFlags);
          return 0;
        }
    Utils<IScriptErrorUtils> errors;
    return errors ? errors->InvalidParameterError(request, ScriptCodes::kUserInteraction, kInvalidScriptValueError)
                  : kInvalidScriptValueError;
  }
};
QUIRE_IMPLEMENTATION(DocumentEventScriptProvider, kDocumentEventScriptProviderImpl);

}  // namespace
