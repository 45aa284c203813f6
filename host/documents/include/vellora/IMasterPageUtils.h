// The host's master-page utilities: which master pages of a document no page uses.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

constexpr RvIID kMasterPageUtilsIID{0x1413};
// Deletes the master pages of its item list.
constexpr ClassID kDeleteMasterPagesCmdBoss{0x1405};

class VL_API IMasterPageUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kMasterPageUtilsIID;
  // The document's master pages that no page uses, on the document's database.
  virtual UIDList GetUnusedMasterPages(IRvUnknown* document) = 0;
};
