// The utility that makes lock file objects (on the utilities boss).
#pragma once
#include "documents/IRvLockFile.h"

constexpr RvIID kRvLockFileFactoryIID{0x16303};

class IRvLockFileFactory : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRvLockFileFactoryIID;

  // A new lock object (class kRvLockFileBoss) whose one reference is the caller's.
  virtual IRvLockFile* CreateLockFile() const = 0;
};
