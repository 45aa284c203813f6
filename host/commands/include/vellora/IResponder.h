// What a signal manager calls on a responder.
#pragma once
#include "vellora/InterfacePtr.h"

class ISignalMgr;

constexpr RvIID kResponderIID{0x169};

class VL_API IResponder : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kResponderIID;
  // The service the responder's boss announces; kInvalidService when it announces none.
  virtual ServiceID GetResponderService() = 0;
  virtual void Respond(ISignalMgr* signalMgr) = 0;
  // A later responder of the same signal failed.
  virtual void SignalFailed(ISignalMgr* signalMgr) = 0;
};
