// The interface of a stream boss through which a byte store is attached to its stream and
// fetched again.
#pragma once
#include "vellora/IXferBytes.h"

constexpr RvIID kXferBytesAttachmentIID{0x157};

class VL_API IXferBytesAttachment : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kXferBytesAttachmentIID;

  // Attaches the store; with adopt non-zero the boss deletes it when it goes or when
  // another store is attached. Open the stream afterwards.
  virtual void AttachBuffer(IXferBytes* buffer, bool16 adopt) = 0;
  // The store attached, without passing ownership; nil when none is.
  virtual IXferBytes* GetBuffer() const = 0;
};
