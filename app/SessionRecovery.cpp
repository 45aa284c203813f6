// The recovery at start-up that a session runs.
#include "SessionRecovery.h"

#include "documents/IRecoverDocumentCmdData.h"
#include "documents/IRecoveryList.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"

namespace vlapp {

void RunStartupRecovery() {
  ErrorUtils::RvClearGlobalError();
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kStartRecoveryCmdBoss));
  if (command) {
    CmdUtils::ProcessCommand(command.get());
    return;
  }
  InterfacePtr<IRecoveryList> recovery(GetExecutionContextSession(), UseDefaultIID());
  if (recovery) recovery->DoRecovery();
}

void SaveRecoveryListAtEnd() {
  InterfacePtr<IRecoveryList> recovery(GetExecutionContextSession(), UseDefaultIID());
  if (!recovery) return;
  // Every change saves the list; this one keeps the flag as it is.
  if (recovery->GetFlag())
    recovery->SetFlag();
  else
    recovery->ClearFlag();
}

}  // namespace vlapp
