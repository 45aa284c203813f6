// Background tasks: work queued through the task utility runs at the host's next idle;
// each task has a script object that names it.
#include <deque>
#include <map>

#include "vellora/CRvUnknown.h"
#include "vellora/CScript.h"
#include "vellora/ISession.h"
#include "vellora/ITaskUtils.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/ScriptEvents.h"

namespace {

constexpr ImplementationID kTaskUtilsImpl{0xf1c03};
constexpr ImplementationID kBackgroundTaskImpl{0xf1c04};
constexpr ImplementationID kBackgroundTaskScriptImpl{0xf1c05};

struct TaskRecord {
  TaskInfo info;
  TaskState state = TaskState::kQueued;
  ErrorCode result = 0;
};

// The task utility keeps the queue: it lives on the utilities boss, as long as the host.
class TaskUtils : public CRvUnknown<ITaskUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  TaskInfo QueueTask(const RvString& name, TaskWork work) override {
    if (!work) return {};
    TaskInfo info(fNextID++, name);
    fTasks[info.GetTaskID()] = {info, TaskState::kQueued, 0};
    fQueue.push_back({info.GetTaskID(), std::move(work)});
    return info;
  }
  IScript* QueryTaskScript(IScriptRequestData*, const TaskInfo& task) override {
    if (!fTasks.contains(task.GetTaskID())) return nullptr;
    InterfacePtr<IBackgroundTask> holder(CreateObject<IBackgroundTask>(kBackgroundTaskBoss));
    if (!holder) return nullptr;
    holder->SetTask(fTasks[task.GetTaskID()].info);
    return static_cast<IScript*>(holder->QueryInterface(kScriptIID));
  }
  TaskState GetTaskState(const TaskInfo& task) const override {
    auto it = fTasks.find(task.GetTaskID());
    return it == fTasks.end() ? TaskState::kUnknown : it->second.state;
  }
  ErrorCode GetTaskResult(const TaskInfo& task) const override {
    auto it = fTasks.find(task.GetTaskID());
    return it == fTasks.end() ? 0 : it->second.result;
  }

  // Runs what was queued before the call; work queued meanwhile waits.
  int32 RunQueued() {
    std::deque<Pending> batch;
    batch.swap(fQueue);
    for (Pending& pending : batch) {
      TaskRecord& record = fTasks[pending.id];
      record.state = TaskState::kRunning;
      ErrorCode result = pending.work();
      // The work may have queued more; the record is still where it was (a map).
      TaskRecord& done = fTasks[pending.id];
      done.result = result;
      done.state = result == 0 ? TaskState::kCompleted : TaskState::kFailed;
    }
    return static_cast<int32>(batch.size());
  }
  int32 CountPending() const { return static_cast<int32>(fQueue.size()); }

 private:
  struct Pending {
    int32 id;
    TaskWork work;
  };
  std::map<int32, TaskRecord> fTasks;
  std::deque<Pending> fQueue;
  int32 fNextID = 1;
};
VL_HOST_IMPLEMENTATION(TaskUtils, kTaskUtilsImpl);

class BackgroundTask : public CRvUnknown<IBackgroundTask> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetTask(const TaskInfo& task) override { fTask = task; }
  TaskInfo GetTask() const override { return fTask; }

 private:
  TaskInfo fTask;
};
VL_HOST_IMPLEMENTATION(BackgroundTask, kBackgroundTaskImpl);

class BackgroundTaskScript : public CScript {
 public:
  explicit BackgroundTaskScript(IRvUnknown* boss) : CScript(boss) { fType = kBackgroundTaskObjectType; }
};
VL_HOST_IMPLEMENTATION(BackgroundTaskScript, kBackgroundTaskScriptImpl);

TaskUtils* CurrentTasks(InterfacePtr<ITaskUtils>& holder) {
  holder.reset(static_cast<ITaskUtils*>(UtilsBoss::QueryUtils(kTaskUtilsIID)));
  return dynamic_cast<TaskUtils*>(holder.get());
}

}  // namespace

namespace vlhost {

int32 RunIdleTasks() {
  InterfacePtr<ITaskUtils> holder;
  TaskUtils* tasks = CurrentTasks(holder);
  return tasks ? tasks->RunQueued() : 0;
}

int32 CountPendingTasks() {
  InterfacePtr<ITaskUtils> holder;
  TaskUtils* tasks = CurrentTasks(holder);
  return tasks ? tasks->CountPending() : 0;
}

}  // namespace vlhost
