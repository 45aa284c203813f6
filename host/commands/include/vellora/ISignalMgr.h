// A signal: the responders of one service ID, gathered from the service registry in its
// order and called one after the other with the manager, whose boss carries the data.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"

constexpr RvIID kSignalMgrIID{0x16a};
// The host's implementation and the classes that carry it; plug-ins add their signal
// data to the classes.
constexpr ImplementationID kSignalMgrImpl{0xf0603};
constexpr ClassID kDocumentSignalMgrBoss{0xe1d};
constexpr ClassID kPhase2SignalMgrBoss{0x19e};
constexpr ClassID kSignalMgrBoss{0xf8500};

class VL_API ISignalMgr : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSignalMgrIID;
  // Modes of Signal.
  static constexpr int32 kCallAll = 0;      // every responder, whatever each answers
  static constexpr int32 kStopOnError = 1;  // up to the first that leaves an error

  virtual void SetSignalID(const ServiceID& id) = 0;
  virtual ServiceID GetSignalID() const = 0;
  // The responders announcing the signal ID, in registry order; answers their count.
  virtual int32 GatherResponders() = 0;
  // Gathered responders not called yet.
  virtual int32 GetRemainingCount() const = 0;
  // Calls the next responder; answers the global error code it leaves (0 when none is
  // left).
  virtual ErrorCode CallNextResponder() = 0;
  // Forgets the responders; commands they scheduled may run from here on.
  virtual void EndSignal() = 0;
  // A sub-signal a responder announces inside the signal; recorded, answers 0.
  virtual ErrorCode RecordSubSignal(const ServiceID& id) = 0;
  // Sets the signal ID, gathers and calls the responders and ends the signal. With
  // kStopOnError, the responders that answered before the failing one are told
  // SignalFailed, the latest first. Answers the first error.
  virtual ErrorCode Signal(const ServiceID& id, int32 mode) = 0;

  virtual const Q7Vector<ServiceID>& GetSubSignals() const = 0;
  ServiceID GetServiceID() const { return GetSignalID(); }
};
