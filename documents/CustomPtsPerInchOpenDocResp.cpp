// Warns, once a document is open, when its points per inch are not the application's:
// measurements would otherwise convert differently from what the user expects.
#include <cmath>

#include "documents/DocPrefsIDs.h"
#include "documents/IDocument.h"
#include "documents/IDocumentSignalData.h"
#include "plugin/ImplementationFactory.h"
#include "plugin/PlugInIDs.h"
#include "units/IUnitOfMeasureSettings.h"
#include "vellora/CResponder.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IDataBase.h"
#include "vellora/ISignalMgr.h"
#include "vellora/IStringData.h"
#include "vellora/Preferences.h"
#include "vellora/RvGeometry.h"

namespace {

constexpr ImplementationID kCustomPtsPerInchOpenDocRespImpl{0x1630c};
constexpr const char* kMismatchAlertKey = "kCustomPtsPerInchMismatchAlertStr";

template <class T>
InterfacePtr<T> Instantiate(const UIDRef& ref) {
  if (!ref.IsValid()) return {};
  return InterfacePtr<T>(static_cast<T*>(ref.GetDataBase()->Instantiate(ref.GetUID(), T::kDefaultIID)));
}

// False when the document or either setting cannot be had: nothing to compare.
bool PointsPerInchDiffer(IDocumentSignalData* data) {
  InterfacePtr<IDocument> document = Instantiate<IDocument>(data->GetDocument());
  if (!document) return false;
  InterfacePtr<IUnitOfMeasureSettings> application(QuerySessionPreferences<IUnitOfMeasureSettings>());
  InterfacePtr<IUnitOfMeasureSettings> own = Instantiate<IUnitOfMeasureSettings>(document->GetDocWorkSpace());
  if (!application || !own) return false;
  return std::fabs(own->GetPointsPerInch() - application->GetPointsPerInch()) >= kRealTolerance;
}

// The alert runs after the signal: a responder shows nothing while the document opens.
void ScheduleMismatchAlert() {
  InterfacePtr<ICommand> alert(CmdUtils::CreateCommand(kDeferredAlertCmdBoss));
  if (!alert) return;
  InterfacePtr<IStringData> message(alert, UseDefaultIID());
  InterfacePtr<ICommandIntData> plugin(alert, UseDefaultIID());
  if (!message || !plugin) return;
  message->Set(RvString(kMismatchAlertKey));
  plugin->Set(static_cast<int32>(kQuirePluginID.Get()));
  CmdUtils::ScheduleCommand(alert.get(), ICommand::kLowPriority);
}

class CustomPtsPerInchOpenDocResp : public CResponder {
 public:
  explicit CustomPtsPerInchOpenDocResp(IRvUnknown* boss) : CResponder(boss) {}

  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    if (data && PointsPerInchDiffer(data.get())) ScheduleMismatchAlert();
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(CustomPtsPerInchOpenDocResp, kCustomPtsPerInchOpenDocRespImpl);
