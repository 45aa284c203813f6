// The host's background tasks, on the utilities boss: work queued now runs at the next
// idle of the host; scripts see a task through its script object.
#pragma once
#include <functional>

#include "vellora/IRvUnknown.h"
#include "vellora/ScriptID.h"
#include "vellora/TaskInfo.h"

class IScript;
class IScriptRequestData;

constexpr RvIID kTaskUtilsIID{0x1614d};
// The class of a task's script object (it carries IBackgroundTask).
constexpr ClassID kBackgroundTaskBoss{0xfa701};
constexpr RvIID kBackgroundTaskIID{0xfdde2};
// The script object type of a task.
constexpr ScriptID kBackgroundTaskObjectType = MakeScriptID("bTsk");

enum class TaskState : int32 { kUnknown = 0, kQueued = 1, kRunning = 2, kCompleted = 3, kFailed = 4 };

// The work of a task: answers its error code, 0 for success.
using TaskWork = std::function<ErrorCode()>;

class VL_API ITaskUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kTaskUtilsIID;
  // Queues the work; the answer names the task (an invalid one for empty work).
  virtual TaskInfo QueueTask(const RvString& name, TaskWork work) = 0;
  // The script object of a task, with a reference added; nil for a task the host does
  // not know.
  virtual IScript* QueryTaskScript(IScriptRequestData* request, const TaskInfo& task) = 0;
  virtual TaskState GetTaskState(const TaskInfo& task) const = 0;
  // The work's answer once it ran, 0 before.
  virtual ErrorCode GetTaskResult(const TaskInfo& task) const = 0;
};

// What a task's script object knows of its task.
class VL_API IBackgroundTask : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBackgroundTaskIID;
  virtual void SetTask(const TaskInfo& task) = 0;
  virtual TaskInfo GetTask() const = 0;
};
