// One stored UID: under kBaseUIDDataIID, a swatch's base (a tint's base color, a
// mixed-ink swatch's group), which the swatch names but does not own; on a paint
// attribute, the swatch it applies.
#pragma once
#include "vellora/InterfacePtr.h"

class IRvStream;

constexpr RvIID kBaseUIDDataIID{0x133};

class IPersistUIDData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBaseUIDDataIID;
  virtual void SetUID(const UID& uid) = 0;
  virtual UID GetUID() const = 0;
  virtual ~IPersistUIDData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
