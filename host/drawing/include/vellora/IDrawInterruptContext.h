// Follows one drawing at a time and answers whether it may be interrupted now.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDrawInterruptContextIID{0xfd601};

class IDrawInterruptContext : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDrawInterruptContextIID;
  // The state between drawings.
  static constexpr int32 kIdleState = 2;

  virtual int32 GetState() = 0;
  virtual uint32 GetStartClock() = 0;
  virtual int32 GetCounter() = 0;
  virtual bool16 IsInterruptAllowed(int32 kind) = 0;
  // The object is held with a reference until End; it may be nil.
  virtual void Begin(int32 state, IRvUnknown* object) = 0;
  // The held object, without a reference added.
  virtual IRvUnknown* GetObject() = 0;
  virtual void IncrementCounter() = 0;
  virtual void ResetCounter() = 0;
  virtual void End(bool16 countUp) = 0;
};
