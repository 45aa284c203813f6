// The swatch list of a document workspace or of the application, and the command that
// deletes swatches from it.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kSwatchListIID{0x1f02};
// Its item list holds the swatches, its UID data (0x1004) the list they belong to, and
// its base-UID data the replacement swatch (kInvalidUID for none, as it starts).
constexpr ClassID kDeleteSwatchesCmdBoss{0x1f1e};
constexpr RvIID kBaseUIDDataIID{0x133};

class ISwatchList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchListIID;

  // Named and unnamed together.
  virtual int32 CountSwatches() const = 0;
  // 0 for a list that keeps no named part.
  virtual int32 CountNamedSwatches() const = 0;
};
