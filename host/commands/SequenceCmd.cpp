// The sequence command: processes the commands of its list in order, as one step of the
// document the first of them works on, and stops at the first that fails.
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ISubCommandList.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kSequenceCmdImpl{0xf2a20};

class SequenceCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    InterfacePtr<ISubCommandList> list(fBoss, UseDefaultIID());
    InterfacePtr<ICommand> first(list && list->Length() > 0 ? list->GetNthCommand(0) : nullptr, UseDefaultIID());
    if (IDataBase* db = first ? first->GetItemListReference().GetDataBase() : nullptr) SetTarget(db);
  }
  void Do() override {
    InterfacePtr<ISubCommandList> list(fBoss, UseDefaultIID());
    for (int32 i = 0; list && i < list->Length(); ++i) {
      InterfacePtr<ICommand> command(list->GetNthCommand(i), UseDefaultIID());
      if (!command) continue;
      const ErrorCode result = CmdUtils::ProcessCommand(command.get());
      if (result != kSuccess) {
        if (ErrorUtils::RvGetGlobalErrorCode() == kSuccess) ErrorUtils::RvSetGlobalErrorCode(result);
        return;
      }
    }
  }
};
VL_HOST_IMPLEMENTATION(SequenceCmd, kSequenceCmdImpl);

}  // namespace
