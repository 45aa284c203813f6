// Host-side control of script events and background tasks: the handlers scripts would
// register (tests and the command line's `on EVENT`), the record of dispatches, and the
// idle step that runs queued tasks. Used by tests and the CLI.
#pragma once
#include <functional>
#include <string>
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

// A message handed to the session's inter-application event service.
struct InterAppEvent {
  std::string eventName;
  int32 first = 0;
  std::string creatorCode;
  int32 second = 0;
  std::string body;
};
// The messages the running session's service was given, in order.
VL_API std::vector<InterAppEvent> InterAppEventsSent();
// Told of each message as it is sent (the command line prints them); one at a time.
using InterAppEventListener = std::function<void(const InterAppEvent&)>;
VL_API void SetInterAppEventListener(InterAppEventListener listener);
VL_API InterAppEventListener GetInterAppEventListener();

// Runs the tasks queued before this call, in order (tasks they queue wait for the next
// idle); answers how many ran.
VL_API int32 RunIdleTasks();
// Tasks queued and not run yet.
VL_API int32 CountPendingTasks();

}  // namespace vlhost
