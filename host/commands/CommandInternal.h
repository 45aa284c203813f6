// What the command sources share inside the host: the manager's access to a command's
// hooks and the sequence bookkeeping of SequenceCmd.
#pragma once
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/RvString.h"

namespace vlhost {

constexpr RvIID kCommandManagerAnchorIID{0xfd400};
constexpr ImplementationID kCommandManagerAnchorImpl{0xf0605};

struct CommandRunner {
  static void SetUpTarget(ICommand* cmd) { cmd->SetUpTarget(); }
  static ErrorCode PreVerify(ICommand* cmd) { return cmd->PreVerify(); }
  static void Do(ICommand* cmd) { cmd->Do(); }
  static ErrorCode PostVerify(ICommand* cmd) { return cmd->PostVerify(); }
  static void DoNotify(ICommand* cmd) { cmd->DoNotify(); }
  static RvString* CreateName(ICommand* cmd) { return cmd->CreateName(); }
};

// A sequence begun for a SequenceCmd, with the serial that tells it apart from a later
// sequence at the same address.
ICommandSequence* BeginSerialSequence(uint64& serial);
bool IsSequenceOpen(const ICommandSequence* sequence, uint64 serial);

}  // namespace vlhost
