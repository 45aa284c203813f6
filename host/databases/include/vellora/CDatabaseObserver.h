// Observers of a database's object changes, and the base that answers nothing to each.
#pragma once
#include "vellora/HostIDs.h"
#include "vellora/InterfacePtr.h"

class IDataBase;

constexpr RvIID kDatabaseObserverIID{0xfd020};

class VL_API IDatabaseObserver : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDatabaseObserverIID;
  virtual void NewUIDNotification(UID uid, ClassID cls) = 0;
  virtual void DeleteUIDNotification(UID uid, ClassID cls) = 0;
  virtual void BeforeDirtyNotification(UID uid, ImplementationID impl) = 0;
  virtual void AfterDirtyNotification(UID uid, ImplementationID impl) = 0;
  virtual void BeforeSaveNotification() = 0;
  virtual void AfterSaveNotification() = 0;
  virtual void AttachedTo(IDataBase* db) = 0;
  // Which of the notifications the observer wants, as flags the database reads.
  virtual int32 GetNotificationFlags() const = 0;
};

class VL_API CDatabaseObserver : public IDatabaseObserver {
 public:
  explicit CDatabaseObserver(IRvUnknown* boss) : fBoss(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss->QueryInterface(iid); }
  void AddRef() const override { fBoss->AddRef(); }
  void Release() const override { fBoss->Release(); }

  void NewUIDNotification(UID, ClassID) override {}
  void DeleteUIDNotification(UID, ClassID) override {}
  void BeforeDirtyNotification(UID, ImplementationID) override {}
  void AfterDirtyNotification(UID, ImplementationID) override {}
  void BeforeSaveNotification() override {}
  void AfterSaveNotification() override {}
  void AttachedTo(IDataBase* db) override { fDataBase = db; }
  int32 GetNotificationFlags() const override { return 0; }

 protected:
  IRvUnknown* fBoss;
  IDataBase* fDataBase = nullptr;
};
