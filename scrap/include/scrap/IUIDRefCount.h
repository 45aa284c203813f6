// One stored count of references: under kSwatchLockCountIID, the references that keep a
// swatch locked.
#pragma once
#include "vellora/InterfacePtr.h"

class IRvStream;

constexpr RvIID kSwatchLockCountIID{0x1f20};
constexpr RvIID kUIDRefCountIID{0x12d};

class IUIDRefCount : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchLockCountIID;
  // No bound: a count of 0 decremented is -1.
  virtual void Increment() = 0;
  virtual void Decrement() = 0;
  virtual int32 GetCount() const = 0;
  virtual ~IUIDRefCount() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
