// The pages of a document in order: a view of the pages of its spreads (0x501), spread
// by spread.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

constexpr RvIID kPageListIID{0x52c};

class VL_API IPageList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPageListIID;

  virtual int32 GetPageCount() const = 0;
  // kInvalidUID for an index outside the pages.
  virtual UID GetNthPageUID(int32 n) const = 0;
};
