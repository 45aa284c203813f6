// Host-side control of script events and background tasks: the handlers scripts would
// register (tests and the command line's `on EVENT`), the record of dispatches, and the
// idle step that runs queued tasks. Used by tests and the CLI.
#pragma once
#include <functional>
#include <vector>

#include "vellora/IScript.h"

namespace vlhost {

// A handler gets the event object and the object the event was dispatched on; a
// non-zero answer is the dispatch's error.
using ScriptEventHandler = std::function<ErrorCode(IScript* eventObject, IRvUnknown* target)>;

// Registers a handler of the event on one target (its boss), or on every target when
// target is nil; answers its number for removal. Handlers belong to the running host.
VL_API int32 AddScriptEventHandler(const ScriptID& eventID, ScriptEventHandler handler, IRvUnknown* target = nullptr);
VL_API void RemoveScriptEventHandler(int32 handlerID);

struct ScriptEventDispatch {
  ScriptID eventID;
  const void* target = nullptr;  // the boss, for comparison only
  int32 handlersRun = 0;
  ErrorCode result = 0;
};
// The dispatches since the host started, in order.
VL_API std::vector<ScriptEventDispatch> ScriptEventDispatches();

// Runs the tasks queued before this call, in order (tasks they queue wait for the next
// idle); answers how many ran.
VL_API int32 RunIdleTasks();
// Tasks queued and not run yet.
VL_API int32 CountPendingTasks();

}  // namespace vlhost
