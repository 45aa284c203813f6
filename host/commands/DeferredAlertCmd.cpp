// The deferred alert command: commands and responders schedule it to warn the user once
// what they are part of is over. Its string data holds the message key, its integer data
// the plug-in whose strings hold the text (translation looks in every table), its alert
// type data the kind of alert (a warning unless set).
#include "vellora/CAlert.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IAlertTypeData.h"
#include "vellora/IStringData.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kDeferredAlertCmdImpl{0xf1604};
constexpr ImplementationID kAlertTypeDataImpl{0xf160b};

class AlertTypeData : public CRvUnknown<IAlertTypeData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetAlertType(int32 type) override { fType = type; }
  int32 GetAlertType() const override { return fType; }

 private:
  int32 fType = kWarningAlert;
};
VL_HOST_IMPLEMENTATION(AlertTypeData, kAlertTypeDataImpl);

class DeferredAlertCmd : public Command {
 public:
  explicit DeferredAlertCmd(IRvUnknown* boss) : Command(boss) {
    SetTarget(kApplicationTarget);
    SetUndoability(kNoUndo);
  }

 protected:
  // Without a message there is nothing to say.
  void Do() override {
    InterfacePtr<IStringData> key(fBoss, kStringDataIID);
    if (!key || key->Get().IsEmpty()) return;
    RvString message = key->Get();
    message.Translate();
    InterfacePtr<IAlertTypeData> type(fBoss, kAlertTypeDataIID);
    switch (type ? type->GetAlertType() : IAlertTypeData::kWarningAlert) {
      case IAlertTypeData::kInformationAlert:
        return CAlert::InformationAlert(message);
      case IAlertTypeData::kErrorAlert:
        return CAlert::ErrorAlert(message);
      default:
        return CAlert::WarningAlert(message);
    }
  }
};
VL_HOST_IMPLEMENTATION(DeferredAlertCmd, kDeferredAlertCmdImpl);

}  // namespace
