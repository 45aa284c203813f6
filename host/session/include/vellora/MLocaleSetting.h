// The session's locale: which product's feature set runs and in which user-interface
// language.
#pragma once
#include "vellora/RvString.h"
#include "vellora/Types.h"

// The high byte names the product (0x01 Vellora, 0x02 Scribant, 0x04 the server
// edition, 0xff not determined), the low byte the script family.
enum FeatureSetCode : uint16 {
  kVelloraRomanFS = 0x0100,
  kVelloraJapaneseFS = 0x0101,
  kVelloraR2LFS = 0x0103,
  kScribantRomanFS = 0x0200,
  kScribantJapaneseFS = 0x0201,
  kScribantR2LFS = 0x0203,
  kServerRomanFS = 0x0400,
  kServerJapaneseFS = 0x0401,
  kServerR2LFS = 0x0403,
  kUndeterminedFS = 0xff00,
};

struct VlLocale {
  // First field: the feature-set code.
  uint16 fFeatureSet = kVelloraRomanFS;
  RvLocaleId fUserInterface;

  uint16 GetFeatureSet() const { return fFeatureSet; }
  // The product byte, 0x01, 0x02, 0x04 or 0xff.
  uint8 GetProductByte() const { return static_cast<uint8>(fFeatureSet >> 8); }
  friend bool operator==(const VlLocale&, const VlLocale&) = default;
};

class VL_API MLocaleSetting {
 public:
  static VlLocale GetLocale();
};
