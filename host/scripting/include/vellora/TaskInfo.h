// A background task as its starter knows it: the host's number for it and a name.
#pragma once
#include "vellora/RvString.h"

class VL_API TaskInfo {
 public:
  TaskInfo() = default;
  TaskInfo(int32 taskID, const RvString& name) : fTaskID(taskID), fName(name) {}

  // 0 for no task.
  int32 GetTaskID() const { return fTaskID; }
  const RvString& GetName() const { return fName; }
  bool IsValid() const { return fTaskID != 0; }

 private:
  int32 fTaskID = 0;
  RvString fName;
};
