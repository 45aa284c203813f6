// A document's list of spreads by UID: its spreads (0x501) and its master spreads
// (0x1401). The document owns what the lists name.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kSpreadUIDListIID{0x501};
constexpr RvIID kMasterSpreadUIDListIID{0x1401};

class VL_API ISpreadUIDList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSpreadUIDListIID;

  virtual int32 GetCount() const = 0;
  // kInvalidUID for an index outside the list.
  virtual UID GetNthUID(int32 n) const = 0;
  // Index of a UID, -1 when absent.
  virtual int32 GetIndex(UID uid) const = 0;
  // Appends a spread of the document's database; false for kInvalidUID or one listed.
  virtual bool16 Append(UID spread) = 0;
  virtual bool16 Remove(UID spread) = 0;
};
