// A save over a database's own file, which only a file switched to writing takes.
#pragma once
#include "vellora/IDataBase.h"
#include "vellora/IDataBaseAccess.h"

namespace quiretest {

inline ErrorCode SaveInPlace(IDataBase* db) {
  IDataBaseAccess* access = db->GetAccess();
  if (access->SwitchMode(IDataBaseAccess::kWriting) != kSuccess) return IDataBaseAccess::kCannotSwitchMode;
  const ErrorCode saved = db->Save();
  access->SwitchMode(IDataBaseAccess::kReading);
  return saved;
}

}  // namespace quiretest
