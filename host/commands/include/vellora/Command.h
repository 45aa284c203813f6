// Base of commands: made with the command's boss, it holds the item list, name, state,
// target, undoability and priority; derived commands override Do, DoNotify, CreateName
// and SetUpTarget.
#pragma once
#include "vellora/ICommand.h"
#include "vellora/RvString.h"

// Supplies a command whose hooks do nothing or report success, so a derived class overrides just
// the steps it needs. The inline setters store what the getters answer. A derived class sets
// itself up in its constructor, as DeferredAlertCmd does with target and undoability, or in
// SetUpTarget when the target depends on the command's data, as SequenceCmd does.
class VL_API Command : public ICommand {
 public:
  explicit Command(IRvUnknown* boss);
  virtual ~Command();

  IRvUnknown* QueryInterface(RvIID iid) const override;
  void AddRef() const override;
  void Release() const override;

  // Points at the command's own list, so it is valid only while the command lives, and a later
  // SetItemList changes what it shows.
  const UIDList* GetItemList() const override { return &fItemList; }
  const UIDList& GetItemListReference() const override { return fItemList; }
  void SetItemList(const UIDList& list) override { fItemList = list; }

  void SetTarget(int32 predefined) override;
  void SetTarget(IDataBase* db) override;
  void SetTarget(const UIDRef& ref) override;
  IDataBase* GetTargetDataBase() const override;

  void SetUndoability(int32 undoability) override { fUndoability = undoability; }
  int32 GetUndoability() const override { return fUndoability; }
  void SetPriority(int32 priority) override { fPriority = priority; }
  int32 GetPriority() const override { return fPriority; }

  void SetName(const RvString& name) override { fName = name; }
  RvString GetName() override;

  // Any state but kNotDone counts as done, so use GetCommandState to learn which one was reached.
  bool16 IsDone() const override { return fState != kNotDone ? kTrue : kFalse; }
  CommandState GetCommandState() const override { return fState; }
  void SetCommandState(int32 state) override;

  IRvUnknown* GetBoss() const { return fBoss; }

 protected:
  void SetUpTarget() override {}
  ErrorCode PreVerify() override { return kSuccess; }
  void Do() override {}
  ErrorCode PostVerify() override { return kSuccess; }
  void DoNotify() override {}
  void DoDynamic() override {}
  RvString* CreateName() override { return nullptr; }

  // Derived commands query this for their data interfaces, as DeferredAlertCmd does for its
  // message key.
  IRvUnknown* fBoss;

 private:
  enum class TargetKind : int32 { kNone, kPredefined, kDataBase };
  UIDList fItemList;
  RvString fName;
  CommandState fState = kNotDone;
  int32 fUndoability = kRegularUndo;
  int32 fPriority = kMediumPriority;
  TargetKind fTargetKind = TargetKind::kNone;
  int32 fPredefinedTarget = kSessionTarget;
  UIDRef fTargetRef;
};
