// Utility (on the utilities boss): whether a document may be changed, as the host sees it.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kDocReadOnlyUtilsIID{0x17413};

class IDocReadOnlyUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocReadOnlyUtilsIID;
  // The document (its boss) is read-only for the host: its database is, or the host
  // was told so.
  virtual bool16 IsReadOnly(IRvUnknown* document) = 0;
};
