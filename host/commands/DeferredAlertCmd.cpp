// The deferred alert command: commands and responders schedule it to warn the user once
// what they are part of is over. Its string data holds the message key, its integer data
// the plug-in whose strings hold the text (translation looks in every table).
#include "vellora/CAlert.h"
#include "vellora/Command.h"
#include "vellora/IStringData.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kDeferredAlertCmdImpl{0xf1604};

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
    CAlert::WarningAlert(message);
  }
};
VL_HOST_IMPLEMENTATION(DeferredAlertCmd, kDeferredAlertCmdImpl);

}  // namespace
