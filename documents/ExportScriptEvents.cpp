// Turns the export signals into script events on the object the signal data names, and
// carries the user interaction a handler chose back to the signal.
#include <array>

#include "documents/IExportProviderSignalData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CResponder.h"
#include "vellora/IScriptEventTarget.h"
#include "vellora/ISignalMgr.h"
#include "vellora/RvString.h"

namespace {

constexpr ImplementationID kExportScriptEventServiceProviderImpl{0x16339};
constexpr ImplementationID kExportScriptEventResponderImpl{0x1633a};

struct SignalEvent {
  ServiceID signal;
  ScriptID event;
};
constexpr std::array<SignalEvent, 3> kSignalEvents{{
    {kExportSignalA, kExportScriptEventA},
    {kExportSignalB, kExportScriptEventB},
    {kExportSignalC, kExportScriptEventC},
}};

class ExportScriptEventServiceProvider : public CServiceProvider {
 public:
  explicit ExportScriptEventServiceProvider(IRvUnknown* boss) : CServiceProvider(boss) {
    for (const SignalEvent& row : kSignalEvents) fServiceIDs.push_back(row.signal);
  }

  void GetName(RvString& name) override { name.SetKey("Export Script Event Responder Service"); }
  ServiceID GetServiceID() override { return kInvalidService; }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  bool16 HasMultipleIDs() const override { return kTrue; }
  void GetServiceIDs(Q7Vector<ServiceID>& ids) override { ids.insert(ids.end(), fServiceIDs.begin(), fServiceIDs.end()); }
  int32 GetProviderKind() override { return 2; }

 private:
  Q7Vector<ServiceID> fServiceIDs;
};
QUIRE_IMPLEMENTATION(ExportScriptEventServiceProvider, kExportScriptEventServiceProviderImpl);

// Before the handlers the event gets what the signal knows; after them the signal takes
// back only the interaction, the one thing a handler may change.
void CopyExportEventData(IRvUnknown* eventObject, int32 direction, void* clientData) {
  auto* signalData = static_cast<IExportProviderSignalData*>(clientData);
  if (!eventObject || !signalData) return;
  InterfacePtr<IExportProviderSignalData> eventData(eventObject, UseDefaultIID());
  if (!eventData) return;
  if (direction == kCopyToEvent) {
    eventData->SetTarget(signalData->GetTarget());
    eventData->SetFile(signalData->GetFile());
    eventData->SetFormatName(signalData->GetFormatName());
    eventData->SetUIFlags(signalData->GetUIFlags());
    return;
  }
  if (direction == kCopyFromEvent) signalData->SetUIFlags(eventData->GetUIFlags());
}

const SignalEvent* FindSignal(ServiceID signal) {
  for (const SignalEvent& row : kSignalEvents)
    if (row.signal == signal) return &row;
  return nullptr;
}

class ExportScriptEventResponder : public CResponder {
 public:
  explicit ExportScriptEventResponder(IRvUnknown* boss) : CResponder(boss) {}

  void Respond(ISignalMgr* signalMgr) override {
    if (!signalMgr) return;
    InterfacePtr<IExportProviderSignalData> data(signalMgr, UseDefaultIID());
    if (!data) return;
    const SignalEvent* row = FindSignal(signalMgr->GetSignalID());
    if (!row || !data->GetTarget()) return;
    InterfacePtr<IScriptEventTarget> target(data->GetTarget(), UseDefaultIID());
    if (!target) return;
    target->DispatchScriptEvent(row->event, &CopyExportEventData, data.get());
  }
  void SignalFailed(ISignalMgr*) override {}
};
QUIRE_IMPLEMENTATION(ExportScriptEventResponder, kExportScriptEventResponderImpl);

}  // namespace
