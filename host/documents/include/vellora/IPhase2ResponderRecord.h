// The responder that runs before every other of a phase-2 conversion signal, and its
// record of the calls it had, with the error a test asks it to leave.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr ClassID kFirstPhase2ResponderBoss{0x1f28};
constexpr RvIID kPhase2ResponderRecordIID{0xfde00};

class ISignalMgr;

class VL_API IPhase2ResponderRecord : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPhase2ResponderRecordIID;

  // Shared by every responder object of the class, for the life of the process.
  virtual int32 CountResponds() const = 0;
  // The signal manager of the latest call (only an address: it is gone after the signal).
  virtual const ISignalMgr* GetLastSignalMgr() const = 0;
  // Set as the global error code by every later call; 0 leaves none.
  virtual void SetAnswer(ErrorCode code) = 0;
  virtual void Reset() = 0;
};
