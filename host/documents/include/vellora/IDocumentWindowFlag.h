// On the document boss: whether the document's window carries its flag.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocumentWindowFlagIID{0x16312};

class IDocumentWindowFlag : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentWindowFlagIID;
  virtual bool16 GetFlag() const = 0;
  virtual void SetFlag(bool16 flag) = 0;
};
