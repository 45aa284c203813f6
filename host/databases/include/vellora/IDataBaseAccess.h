// The access object of a database: how its file is held while it is open.
#pragma once
#include "vellora/Types.h"

class VL_API IDataBaseAccess {
 public:
  // Access modes of SwitchMode.
  static constexpr int32 kWriting = 0;
  static constexpr int32 kReading = 1;
  // SwitchMode's answer when the file cannot be written.
  static constexpr ErrorCode kCannotSwitchMode = 8;

  // True when the content came from recovery data rather than from the file alone.
  virtual bool16 GetFileAccessFlag() const = 0;
  // 0 makes the file ready to be written, 1 goes back to reading; 8 when the file (or its
  // folder) cannot be written.
  virtual ErrorCode SwitchMode(int32 mode) = 0;
  // Told after a successful save; 0 is the only value used.
  virtual void AfterSave(int32 value) = 0;

 protected:
  virtual ~IDataBaseAccess() = default;
};
