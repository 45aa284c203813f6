// A document's holder of its lock file object.
#pragma once
#include "documents/IRvLockFile.h"

constexpr RvIID kRvLockFileDataIID{0x16304};

class IRvLockFileData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRvLockFileDataIID;

  // Stores the lock without touching its references: the caller adds the data's
  // reference right after, and releases the reference to a lock it replaces before.
  // The data releases the reference it holds when the document goes.
  virtual void SetLockFile(IRvLockFile* lockFile) = 0;
  // The stored lock, nil when none; no reference added.
  virtual IRvLockFile* GetLockFile() const = 0;
};
