// The spreads of a document as references, in order: a view of its spread UIDs (0x501).
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

constexpr RvIID kSpreadListIID{0x238};

class VL_API ISpreadList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSpreadListIID;

  virtual int32 GetSpreadCount() const = 0;
  // The document's database with kInvalidUID for an index outside the list.
  virtual UIDRef GetNthSpreadUIDRef(int32 n) const = 0;
};
