// What the host hears when a document's database closes: the session workspace before
// the database goes, and the session's clean-up object after, given only its address.
#pragma once
#include "vellora/IRvUnknown.h"

class IDataBase;

constexpr RvIID kWorkspaceDataBaseClosingIID{0x17c9};
constexpr RvIID kSessionCleanupIID{0x1b413};

class VL_API IWorkspaceDataBaseClosing : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWorkspaceDataBaseClosingIID;
  // The database is about to be destroyed.
  virtual void DataBaseClosing(IDataBase* db, int32 value) = 0;
};

class VL_API ISessionCleanup : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSessionCleanupIID;
  // What the session kept for the database at key goes; key names a destroyed database
  // and is never used as one.
  virtual void CleanUp(const void* key) = 0;
};
