// The target a color command names through its ITargetUIDData: the object whose list it
// changes, and the database it changes.
#pragma once
#include "vellora/Command.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/UIDRef.h"

// The command's target; UIDRef::gNull when it names none.
inline UIDRef TargetOf(const IRvUnknown* cmd) {
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  return target ? target->GetRef() : UIDRef::gNull;
}

// Makes the target's database the one the command changes (its SetUpTarget).
inline void TargetTheDataBase(Command& cmd) {
  InterfacePtr<ITargetUIDData> target(cmd.GetBoss(), kTargetUIDDataIID);
  if (target) cmd.SetTarget(target->GetDataBase());
}
