// The swatch an attribute refers to. The paint color classes answer it under the base
// UID data ID (0x133) as well, where the plug-in reads a swatch's references: both IDs
// reach one implementation, so the operations stand in that interface's order.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kUIDAttrDataIID{0xb61c};
constexpr RvIID kAttrBaseUIDDataIID{0x133};

class IUIDAttrData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kUIDAttrDataIID;

  virtual void SetUID(const UID& uid) = 0;
  virtual UID GetUID() const = 0;
  virtual ~IUIDAttrData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
