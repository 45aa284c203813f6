// The recovery at start-up that a session runs, as the host does at launch.
#pragma once

namespace vlapp {

// Processes the start-recovery command, which asks the recovery list to recover the
// previous run's documents. Its alerts take the queued answers. Without the command's
// class the recovery list is asked directly.
void RunStartupRecovery();

// At a session's normal end the list is saved once more, which confirms the recovery at
// its start (run state 2 to 3): the next start recovers what it kept without asking, as
// only a crash leaves the run state at 2.
void SaveRecoveryListAtEnd();

}  // namespace vlapp
