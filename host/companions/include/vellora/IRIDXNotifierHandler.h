// A handler told of the objects that refer, through one of their implementations, to
// swatches or inks being deleted, replaced or examined. The usage utilities call the
// handlers of a referrer's class phase by phase.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDList.h"

class IDataBase;

constexpr RvIID kRIDXNotifierHandlerIID{0xfdb30};

// The usage utilities' handler providers: bosses answering kRIDXNotifierHandlerIID.
constexpr ServiceID kRIDXNotifierHandlerService{0xfc330};

// Phases, in the order the usage utilities call them. 0 repairs; 2 asks whether the
// referrer still needs the referred object (2 yes, 3 no); the others are told only.
constexpr int32 kRIDXRepairPhase = 0;
constexpr int32 kRIDXPreparePhase = 1;
constexpr int32 kRIDXKeepPhase = 2;
constexpr int32 kRIDXPhaseCount = 3;

// Answers of HandleNotification in the keep phase.
constexpr int32 kRIDXStillRefers = 2;
constexpr int32 kRIDXNoLongerRefers = 3;

struct RIDXReferrer {
  UID fUID;
  ImplementationID fImplementation;
};

class IRIDXNotifierHandler : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRIDXNotifierHandlerIID;
  virtual int32 HandleNotification(int32 phase, IDataBase* db, const UID& referenced, const RIDXReferrer& referrer,
                                   IRvUnknown* notification) = 0;
  virtual int32 HandleNotificationEx(int32 phase, IDataBase* db, const UIDList& referenced,
                                     const RIDXReferrer& referrer, IRvUnknown* notification) = 0;
  virtual bool16 WantsNotification(int32 phase, const ClassID& referrerClass) = 0;
  virtual bool16 QueryOption1() = 0;
  virtual bool16 QueryOption2() = 0;
  virtual ~IRIDXNotifierHandler() = default;
};
