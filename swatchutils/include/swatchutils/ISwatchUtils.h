// The program-wide swatch utilities on the utilities boss.
#pragma once
#include "vellora/IRvUnknown.h"

class IDataBase;
class UIDList;

constexpr RvIID kSwatchUtilsIID{0x16108};
// DeleteSwatches with nothing to delete.
constexpr ErrorCode kNoDeletableSwatchesError = 0x16312;

class ISwatchUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchUtilsIID;

  // Fills used and unused (both made empty on db by the caller) with the database's
  // swatches that objects use and those nothing uses.
  virtual void GetUsedAndUnusedSwatches(IDataBase* db, UIDList* used, UIDList* unused, intptr_t context,
                                        bool16 flag, int32 scope) = 0;
  // Deletes the swatches without a replacement as one command sequence.
  virtual ErrorCode DeleteSwatches(UIDList* swatches) = 0;
};
