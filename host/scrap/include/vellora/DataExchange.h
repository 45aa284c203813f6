// The data-exchange vocabulary: clipboard flavors, the clipboard's data object, the
// answer record of flavor helpers and the two list helpers that keep entries unique.
#pragma once
#include <vector>

#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"

// A flavor: a clipboard type held in 32 bits (four characters, the first highest).
using ExternalFlavor = uint32;

constexpr uint32 FlavorCode(const char (&c)[5]) {
  return (uint32(uchar(c[0])) << 24) | (uint32(uchar(c[1])) << 16) | (uint32(uchar(c[2])) << 8) | uint32(uchar(c[3]));
}

// Page items as the scrap holds them: the internal flavor of the page-item scrap.
constexpr uint32 kPageItemFlavor = FlavorCode("QPIT");
constexpr uint32 kPDFExternalFlavor = FlavorCode("PDF ");
constexpr uint32 kZEVHExternalFlavor = FlavorCode("ZEVH");
constexpr uint32 kPICTExternalFlavor = FlavorCode("PICT");
constexpr uint32 kTIFFExternalFlavor = FlavorCode("TIFF");
constexpr uint32 kRTFExternalFlavor = FlavorCode("RTF ");
constexpr uint32 kTEXTExternalFlavor = FlavorCode("TEXT");
constexpr uint32 kSTYLExternalFlavor = FlavorCode("styl");

// A helper's answer: whether it can, for which flavor, and two values of the host's.
struct DataExchangeResponse {
  bool16 fCanDo = kFalse;
  uint32 fFlavor = 0;
  int32 fValue = 0;
  bool16 fFlag = kFalse;

  friend bool operator==(const DataExchangeResponse&, const DataExchangeResponse&) = default;
  // The "no" answer.
  static const DataExchangeResponse kInvalidDataExchangeResponse;
};
inline const DataExchangeResponse DataExchangeResponse::kInvalidDataExchangeResponse{};

// The clipboard's data object: bytes per flavor (the outside clipboard is a store of these).
class VL_API IRvDataObject {
 public:
  virtual ~IRvDataObject() = default;
  virtual int32 CountFlavors() const = 0;
  virtual uint32 GetNthFlavor(int32 n) const = 0;
  virtual bool16 HasFlavor(uint32 flavor) const = 0;
  // False when the flavor is not there.
  virtual bool16 GetFlavorData(uint32 flavor, std::vector<uint8>& bytes) const = 0;
  virtual void SetFlavorData(uint32 flavor, const std::vector<uint8>& bytes) = 0;
  // A flavor offered before its data exists.
  virtual void AddPromise(uint32 flavor) = 0;
};

// Appends what the list does not hold yet.
inline void AppendFlavorIfUnique(Q7Vector<uint32>& flavors, uint32 flavor) {
  for (uint32 f : flavors)
    if (f == flavor) return;
  flavors.push_back(flavor);
}
inline void AppendPromiseIfUnique(Q7Vector<DataExchangeResponse>& promises, const DataExchangeResponse& promise) {
  for (const DataExchangeResponse& p : promises)
    if (p == promise) return;
  promises.push_back(promise);
}
