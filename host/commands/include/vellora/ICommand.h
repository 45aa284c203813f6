// A command: one change to one or more databases, processed by the command manager,
// which keeps its changes for undo and redo and rolls them back when it fails.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

class RvString;
namespace vlhost {
struct CommandRunner;
}

constexpr RvIID kCommandIID{0x1001};

class VL_API ICommand : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kCommandIID;

  // The manager sets kDone after a Do that went through (it stays so through undo and
  // redo); a command may set kDoneWithoutChange itself.
  enum CommandState : int32 { kNotDone = 0, kDoneWithoutChange = 1, kDone = 2 };
  enum Undoability : int32 { kNoUndo = 0, kRegularUndo = 1 };
  // Scheduled commands run highest priority first, then in the order they were given.
  enum Priority : int32 {
    kLowestPriority = 0,
    kLowPriority = 1,
    kMediumPriority = 2,
    kHighPriority = 3,
    kHighestPriority = 4
  };
  // Targets that are no database of their own: their history is the session database's.
  enum PredefinedTarget : int32 { kSessionTarget = 0, kApplicationTarget = 1 };

  // The items the command works on, or has made.
  virtual const UIDList* GetItemList() const = 0;
  virtual const UIDList& GetItemListReference() const = 0;
  // Copies the list.
  virtual void SetItemList(const UIDList& list) = 0;

  // Where the command keeps its undo step.
  virtual void SetTarget(int32 predefined) = 0;
  virtual void SetTarget(IDataBase* db) = 0;
  virtual void SetTarget(const UIDRef& ref) = 0;
  // The target's database (a predefined target's is the session database); nil when
  // none is set.
  virtual IDataBase* GetTargetDataBase() const = 0;

  // kNoUndo: the change keeps no undo step.
  virtual void SetUndoability(int32 undoability) = 0;
  virtual int32 GetUndoability() const = 0;
  virtual void SetPriority(int32 priority) = 0;
  virtual int32 GetPriority() const = 0;

  // Replaces what CreateName would give.
  virtual void SetName(const RvString& name) = 0;
  // The undo name, translated: the name set, else CreateName's, else the class's name.
  virtual RvString GetName() = 0;

  virtual bool16 IsDone() const = 0;
  virtual CommandState GetCommandState() const = 0;
  virtual void SetCommandState(int32 state) = 0;

 protected:
  // What the command manager calls, in this order: SetUpTarget, PreVerify (non-zero
  // refuses the command before anything changes), Do, PostVerify (non-zero fails it),
  // DoNotify (again after each undo and redo).
  virtual void SetUpTarget() = 0;
  virtual ErrorCode PreVerify() = 0;
  // Reports failure by leaving the global error code non-zero.
  virtual void Do() = 0;
  virtual ErrorCode PostVerify() = 0;
  virtual void DoNotify() = 0;
  // For previews that change nothing lasting; the manager never calls it.
  virtual void DoDynamic() = 0;
  // A new string the caller owns; nil for none.
  virtual RvString* CreateName() = 0;

  friend struct vlhost::CommandRunner;
};
