// The host's swatch usage utilities: which objects use swatches and inks. Only the
// per-ink operation the color commands call is declared so far.
#pragma once
#include "vellora/IRvUnknown.h"

class IDataBase;

constexpr RvIID kSwatchUsageUtilsIID{0x1612a};

class ISwatchUsageUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSwatchUsageUtilsIID;
  // Told of an ink about to go with its spot swatches; what it does is its own.
  virtual void ReleaseInkUses(IDataBase* db, const UID& ink, IRvUnknown* context) = 0;
  virtual ~ISwatchUsageUtils() = default;
};

using IUsageUtils = ISwatchUsageUtils;
