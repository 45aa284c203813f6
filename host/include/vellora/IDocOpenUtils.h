// The host's document-opening utilities, on the utilities boss.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocOpenUtilsIID{0x16309};

// The host's command that recovers a document from its recovery data. Its boss also
// carries the recovery command data that the recovery list fills.
constexpr ClassID kRecoverDocumentCmdBoss{0xe0f};

class VL_API IDocOpenUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocOpenUtilsIID;

  // A new object whose class is the command that recovers a document by default, with
  // the caller's reference; nil when there is none. The value is reserved (0).
  virtual IRvUnknown* QueryDefaultRecoveryObject(int32 value) = 0;
};
