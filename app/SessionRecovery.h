// The recovery at start-up that a session runs, as the host does at launch.
#pragma once

namespace vlapp {

// Processes the start-recovery command, which asks the recovery list to recover the
// previous run's documents. Its alerts take the queued answers. Without the command's
// class the recovery list is asked directly.
void RunStartupRecovery();

}  // namespace vlapp
