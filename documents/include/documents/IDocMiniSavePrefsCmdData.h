// The data of the set-mini-save command: the document to change (nil for the
// application defaults) and the new interval.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocMiniSavePrefsCmdDataIID{0xe0b};

class IDocMiniSavePrefsCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocMiniSavePrefsCmdDataIID;

  // Kept without a reference; the target must outlive the command.
  virtual void SetTarget(IRvUnknown* target) = 0;
  virtual IRvUnknown* GetTarget() const = 0;
  virtual void SetInterval(int32 interval) = 0;
  virtual int32 GetInterval() const = 0;
  virtual int32 GetMinInterval() const = 0;
  virtual int32 GetMaxInterval() const = 0;
  // The interval lies within the limits, compared unsigned: a negative one is invalid.
  virtual bool16 IsValid() const = 0;
};
