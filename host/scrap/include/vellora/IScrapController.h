// The session's scrap: the in-memory scrap database with its scrap boss, the current
// scrap handler, and a value its owner may hold.
#pragma once
#include "vellora/IDataExchangeHandler.h"
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

class IDataBase;

constexpr RvIID kScrapControllerIID{0x7514};
// The scrap boss of the scrap database: the page-item scrap handler and its data.
constexpr ClassID kPageItemScrapBoss{0xfa900};
// Raised once a new scrap database has its document root, with the root's reference in
// the manager's ITargetUIDData and in the document signal data that plug-ins add to the
// manager's class (vlhost/ScrapSignal.h fills it).
constexpr ServiceID kScrapDocSignal{0xfc202};
constexpr ClassID kScrapDocSignalMgrBoss{0xf8501};
// The host's provider announcing kScrapDocSignal, for a plug-in's boss definitions.
constexpr ImplementationID kScrapDocSignalProviderImpl{0xf2015};

class VL_API IScrapController : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScrapControllerIID;

  // The scrap database, made with its document root and scrap boss on first use; nil
  // when it cannot be made.
  virtual IDataBase* GetScrapDataBase() = 0;
  // The scrap boss of the scrap database.
  virtual UIDRef GetScrapBoss() = 0;
  // The handler on the scrap boss, with a reference; nil when no plug-in supplies one.
  virtual IDataExchangeHandler* QueryCurrentScrapHandler() = 0;
  IDataExchangeHandler* QueryScrapHandler() { return QueryCurrentScrapHandler(); }

  // A value its owner keeps with the scrap (the scrap's owner value).
  virtual bool16 HoldsValue() const = 0;
  virtual int32 GetValue() const = 0;
  virtual void SetValue(int32 value) = 0;
  virtual void ClearValue() = 0;
};
