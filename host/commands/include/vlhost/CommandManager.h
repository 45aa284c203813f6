// Host-side view of the command manager: the undo history per database, undo and redo,
// the schedule queue, the deferral scopes and injected failures for tests.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "vellora/RvString.h"

class ICommand;
class IDataBase;

namespace vlhost {

// One entry of a database's undo or redo history.
struct UndoStepInfo {
  RvString name;              // translated
  int32 commandCount = 0;     // commands processed in it, nested ones included
  int32 dataBaseCount = 0;    // databases it changed
  int32 partCount = 0;        // changes kept: one a database when its commands' are folded
};

// Where an injected failure strikes: it sets the code once a matching Do has returned
// (its changes are made, so they must be rolled back), or when a sequence ends.
enum class FailurePoint : int32 {
  kAnyDo = 0,
  kOutermostDo = 1,  // a command processed outside any command or sequence
  kNestedDo = 2,     // a command processed inside another command or a sequence
  kSequence = 3,     // a command sequence or auto-undo sequence, at its end
  // Inside a swatch command's Do, as the base's Do returns to the command's own code,
  // which then sees the code (kAnyDo does not strike here).
  kSwatchCommandDo = 4,
};

struct InjectedFailure {
  FailurePoint point = FailurePoint::kAnyDo;
  ErrorCode code = kFailure;
  ClassID commandClass = kInvalidClass;  // kInvalidClass: any command
  int32 skip = 0;                        // matching occurrences to let pass first
};

// What the manager is replaying while commands' DoNotify runs again.
enum class Replay : int32 { kNone = 0, kUndo = 1, kRedo = 2, kRollBack = 3 };

class VL_API CommandManager {
 public:
  static CommandManager& Get();

  // ---- running state ----
  // True while a command, a sequence or a deferral scope is open.
  bool IsBusy() const;
  // Open commands and sequences.
  int32 GetDepth() const;
  Replay GetReplay() const;

  // ---- undo and redo, per database ----
  int32 CountUndoSteps(IDataBase* db) const;
  int32 CountRedoSteps(IDataBase* db) const;
  // n = 0 is the step the next Undo (Redo) takes.
  UndoStepInfo GetUndoStep(IDataBase* db, int32 n = 0) const;
  UndoStepInfo GetRedoStep(IDataBase* db, int32 n = 0) const;
  // Puts the database back before its latest step (forward again); the commands of the
  // step run DoNotify afterwards. Refused (kFailure) while a command runs or when there
  // is no step.
  ErrorCode Undo(IDataBase* db);
  ErrorCode Redo(IDataBase* db);
  void ClearHistory(IDataBase* db);
  // The bytes the database's undo and redo history keeps, as its journal counts them.
  std::size_t UndoHistoryBytes(IDataBase* db) const;
  // The steps a history keeps before it drops its oldest (500); benchmarks raise it to see
  // what a long history holds.
  void SetUndoLimit(std::size_t steps);
  // The session's database, where predefined targets keep their history; nil when the
  // session has none.
  void SetSessionDataBase(IDataBase* db);
  IDataBase* GetSessionDataBase() const;

  // ---- the schedule queue ----
  int32 CountScheduled() const;
  // Without a reference.
  ICommand* GetNthScheduled(int32 n) const;
  int32 GetNthScheduledPriority(int32 n) const;
  // Runs what is queued, highest priority first, then in order (also what they schedule).
  void RunScheduled();

  // ---- deferral scopes: signals and requests; scheduled commands and lazy
  // notifications wait until the last scope closes ----
  void EnterScope();
  void LeaveScope();

  // ---- failures for tests ----
  void InjectFailure(const InjectedFailure& failure);
  void ClearInjectedFailures();
  // Strikes a failure injected for the point and class, once; the command sources call it.
  void StrikeInjectedFailure(FailurePoint point, ClassID commandClass);

  // Drops the history, the queue and open frames; the host calls it before it unloads.
  void Reset();

  // The manager's own state, for the host's command sources.
  struct State;
  State& Internal() { return *fState; }

 private:
  CommandManager();
  ~CommandManager();
  std::unique_ptr<State> fState;
};

// Holds a deferral scope open while alive.
class VL_API CommandDeferralScope {
 public:
  CommandDeferralScope() { CommandManager::Get().EnterScope(); }
  ~CommandDeferralScope() { CommandManager::Get().LeaveScope(); }
  CommandDeferralScope(const CommandDeferralScope&) = delete;
  CommandDeferralScope& operator=(const CommandDeferralScope&) = delete;
};

// Gives queued lazy notifications to their observers (the command manager does this when
// the outermost command, sequence or scope ends).
VL_API void DeliverLazyNotifications();

}  // namespace vlhost
