// On a database's root: finds the database's content manager once and keeps it, and
// creates one in a new database.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"

class IContentMgr;
class IDataBase;

constexpr RvIID kContentMgrAccessIID{0x16e};

class IContentMgrAccess : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kContentMgrAccessIID;

  // With a reference for the caller; nil when the database has none.
  virtual IContentMgr* QueryContentMgr() = 0;
  // {database, kInvalidUID} when the database holds no content manager.
  virtual UIDRef GetContentMgrRef() = 0;
  virtual bool16 CreateContentMgr(IDataBase* db) = 0;
};
