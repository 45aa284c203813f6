// The data of the host's object-creating command (0x1019): the database and the class of
// the new object. After processing, the command's item list holds the new object's UID.
#pragma once
#include "vellora/InterfacePtr.h"

class IDataBase;

constexpr RvIID kCreateObjectCmdDataIID{0x165};
constexpr ClassID kCreateObjectCmdBoss{0x1019};

class VL_API ICreateObjectCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kCreateObjectCmdDataIID;
  virtual void Set(IDataBase* db, const ClassID& cls) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual ClassID GetClassID() const = 0;
};
