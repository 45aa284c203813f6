// On the session workspace: what the host wants done when the document list is counted
// and which documents it keeps out of sight (a hidden document is no visible match for
// its file).
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocumentListHooksIID{0x6611};

class IDocumentListHooks : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentListHooksIID;
  // Finishes what the host holds back about documents before they are counted.
  virtual void Flush() = 0;
  virtual bool16 IsHidden(IRvUnknown* document) = 0;
};
