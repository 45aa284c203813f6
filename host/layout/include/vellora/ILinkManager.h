// On the document: its links to files placed in it.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

constexpr RvIID kLinkManagerIID{0x8c41};

// Which links a query asks for: 0 is every kind.
struct LinkQuery {
  int32 linkType = 0;
};

class VL_API ILinkManager : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLinkManagerIID;
  // Appends the links the query asks for to links and answers how many there were; the
  // value is the host's (0x101).
  virtual int32 QueryLinks(const LinkQuery& query, int32 value, UIDList& links) const = 0;
  virtual void AddLink(UID link) = 0;
};
