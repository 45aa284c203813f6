// The program-wide swatch utilities on the utilities boss.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"

class IDataBase;
class ISwatchList;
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
  // A tint or a mixed-ink group member: its base chain ends at another swatch.
  virtual bool16 IsDerivedSwatch(const UIDRef& swatch) = 0;
  // kInvalidUID when the swatch has no base.
  virtual UID GetBaseSwatchUID(const UIDRef& swatch) = 0;
  // The swatch list serving the database (the active one for nil), with a reference.
  virtual ISwatchList* QuerySwatchList(IDataBase* db) = 0;
  // The null string for an unnamed color.
  virtual RvString GetSwatchName(IDataBase* db, const UID& swatch) = 0;
  virtual bool16 IsReservedSwatch(IDataBase* db, const UID& swatch) = 0;
  // The None swatch of the list serving the database.
  virtual UID GetNoneSwatchUID(IDataBase* db) = 0;
};
