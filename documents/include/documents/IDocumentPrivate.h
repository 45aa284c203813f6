// A document's per-process serial number and one flag for its users.
#pragma once
#include "vellora/IRvUnknown.h"

// An 8-bit boolean: 0 is false, any other value true.
using bool8 = uint8;

constexpr RvIID kDocumentPrivateIID{0xe17};

class IDocumentPrivate : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentPrivateIID;

  virtual int32 GetSerialNumber() const = 0;
  virtual bool8 GetFlag() const = 0;
  virtual void SetFlag(bool8 flag) = 0;
};
