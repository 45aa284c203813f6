// Observers of a database: told after it opened, around its saves, before a revert and
// before it closes, and of every object deleted; the base answers nothing to each.
//
// A database finds the observer on its root object by itself (the host may add more);
// it calls AttachedTo once, then only the notifications the observer's flags ask for.
#pragma once
#include "vellora/HostIDs.h"
#include "vellora/InterfacePtr.h"

class IDataBase;

constexpr RvIID kDatabaseObserverIID{0xfd020};

class VL_API IDatabaseObserver : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDatabaseObserverIID;

  // What GetNotificationFlags asks for.
  static constexpr int32 kFileNotifications = 0x1;    // after open, before close
  static constexpr int32 kSaveNotifications = 0x2;    // before and after save, before revert
  static constexpr int32 kObjectNotifications = 0x4;  // UID deleted
  static constexpr int32 kAllNotifications = 0x7;

  virtual void AfterOpenNotification() = 0;
  virtual void BeforeSaveNotification() = 0;
  virtual void AfterSaveNotification() = 0;
  virtual void BeforeRevertNotification() = 0;
  virtual void BeforeCloseNotification() = 0;
  virtual void DeleteUIDNotification(UID uid, ClassID cls) = 0;
  virtual void AttachedTo(IDataBase* db) = 0;
  virtual int32 GetNotificationFlags() const = 0;
};

class VL_API CDatabaseObserver : public IDatabaseObserver {
 public:
  explicit CDatabaseObserver(IRvUnknown* boss) : fBoss(boss) {}
  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss->QueryInterface(iid); }
  void AddRef() const override { fBoss->AddRef(); }
  void Release() const override { fBoss->Release(); }

  void AfterOpenNotification() override {}
  void BeforeSaveNotification() override {}
  void AfterSaveNotification() override {}
  void BeforeRevertNotification() override {}
  void BeforeCloseNotification() override {}
  void DeleteUIDNotification(UID, ClassID) override {}
  void AttachedTo(IDataBase* db) override { fDataBase = db; }
  int32 GetNotificationFlags() const override { return 0; }

 protected:
  IRvUnknown* fBoss;
  IDataBase* fDataBase = nullptr;
};
