// Base of the swatch commands: each names its change kind and its command class; Do
// records the change and DoNotify tells the target workspace's subject about it.
#pragma once
#include "vellora/Command.h"
#include "vellora/ListLazyNotificationData.h"

enum SwatchCommandKind : int32 {
  kSwatchCmdKindNew = 0,
  kSwatchCmdKindDeleteColor = 1,
  kSwatchCmdKindChange = 2,
  kSwatchCmdKindDuplicate = 3,
  kSwatchCmdKindMove = 4,
  kSwatchCmdKindAddToList = 5,
  kSwatchCmdKindRemoveFromList = 6,
  kSwatchCmdKindListChanged = 7,
};

// The protocol of swatch-list changes: the swatch list's interface ID.
constexpr RvIID kSwatchListChangeProtocolIID{0x1f02};

class VL_API SwatchCommand : public Command {
 public:
  explicit SwatchCommand(IRvUnknown* boss) : Command(boss) {}
  SwatchCommand(IRvUnknown* boss, int32 kind, const ClassID& commandClass)
      : Command(boss), fSwatchCmdKind(kind), fSwatchCmdClass(commandClass) {}

  int32 GetSwatchCommandKind() const { return fSwatchCmdKind; }
  const ClassID& GetSwatchCommandClass() const { return fSwatchCmdClass; }
  // Whether Do recorded the change since the command was made.
  bool16 HasRecordedChange() const { return fRecorded; }

  // A new list notification the caller owns: the item list's entries as added, changed
  // or deleted by the kind (the other way round while an undo replays), the whole list
  // for kSwatchCmdKindListChanged.
  virtual ListLazyNotificationData<UID>* ConstructListNotificationCookie();

 protected:
  // Called at the end of a derived Do that went through.
  void Do() override;
  // Broadcasts (the change class, kSwatchListChangeProtocolIID, the command, the cookie)
  // on the subject of the workspace that the boss's ITargetUIDData names; nothing when
  // there is none.
  void DoNotify() override;

  int32 fSwatchCmdKind = kSwatchCmdKindChange;
  ClassID fSwatchCmdClass = kInvalidClass;

 private:
  bool16 fRecorded = kFalse;
};
