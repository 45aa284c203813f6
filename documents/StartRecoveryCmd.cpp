// The command the host processes at start-up to recover the documents of a run that
// ended abnormally.
#include "documents/IRecoverDocumentCmdData.h"
#include "documents/IRecoveryList.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/Command.h"
#include "vellora/ISession.h"
#include "vellora/ISubject.h"
#include "vellora/ObjectModel.h"

namespace {

// Hands recovery to the session's IRecoveryList, then tells the session's observers about the
// command. It carries no data of its own: both steps look up what they need on the session.
constexpr ImplementationID kStartRecoveryCmdImpl{0xe16};

class StartRecoveryCmd : public Command {
 public:
  explicit StartRecoveryCmd(IRvUnknown* boss) : Command(boss) {
    SetTarget(kApplicationTarget);
    SetUndoability(kNoUndo);
  }

 protected:
  void Do() override {
    InterfacePtr<IRecoveryList> recovery(GetExecutionContextSession(), UseDefaultIID());
    // A session without a recovery list turns this into a no-op that sets no error.
    if (recovery) recovery->DoRecovery();
  }

  void DoNotify() override {
    InterfacePtr<ISubject> subject(GetExecutionContextSession(), UseDefaultIID());
    // Nothing here depends on whether Do found a list.
    if (subject) subject->Change(kStartRecoveryCmdBoss, kRecoveryListIID, this);
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(StartRecoveryCmd, kStartRecoveryCmdImpl);
