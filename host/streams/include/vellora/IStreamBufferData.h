// The interface of a memory stream boss that takes the address and length of a byte
// buffer for its stream to read; the buffer stays the caller's.
#pragma once
#include "vellora/IRvStream.h"

constexpr RvIID kStreamBufferDataIID{0x13e};

class VL_API IStreamBufferData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStreamBufferDataIID;

  // Open the stream afterwards.
  virtual void SetBuffer(const void* address, int32 length) = 0;
  virtual const void* GetAddress() const = 0;
  virtual int32 GetLength() const = 0;
};
