// Command data holding a UID list that it owns.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

constexpr RvIID kListCmdDataIID{0x1006};
constexpr ImplementationID kListCmdDataImpl{0xf0614};

class VL_API IListCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kListCmdDataIID;
  // Takes over a list made with new; the one held before is deleted. Nil clears.
  virtual void SetList(UIDList* list) = 0;
  // Nil until set.
  virtual UIDList* GetList() const = 0;
};
