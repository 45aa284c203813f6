// The mini-save timer stands above the databases: only the command manager knows whether
// a command is running.
#include "vlhost/MiniSaveTimer.h"

#include "vlhost/CommandManager.h"

namespace vlhost {

int32 RunMiniSaveTimer() {
  if (CommandManager::Get().IsBusy()) return 0;
  return RunDueMiniSaves();
}

}  // namespace vlhost
