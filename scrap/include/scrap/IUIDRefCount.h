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
  // No floor: a count of 0 decremented is -1. A count at the end of int32's range stays
  // there rather than wrapping.
  virtual void Increment() = 0;
  virtual void Decrement() = 0;
  virtual int32 GetCount() const = 0;
  virtual ~IUIDRefCount() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
  // Marks dirty and stores the count, only when it changes.
  virtual void SetCount(int32 count) = 0;
};
