// While alive, nothing marks the database modified: changes made meanwhile are saved
// with it but are no unsaved change of the user's.
#pragma once
#include "vellora/IDataBase.h"

class DBChangesMonitorDisabler {
 public:
  explicit DBChangesMonitorDisabler(IDataBase* db) : fDataBase(db) {
    if (fDataBase) fDataBase->DisableChangesMonitor();
  }
  ~DBChangesMonitorDisabler() {
    if (fDataBase) fDataBase->EnableChangesMonitor();
  }
  DBChangesMonitorDisabler(const DBChangesMonitorDisabler&) = delete;
  DBChangesMonitorDisabler& operator=(const DBChangesMonitorDisabler&) = delete;

 private:
  IDataBase* fDataBase;
};
