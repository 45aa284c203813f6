// A set of attributes an object holds for its owner, at most one per class.
#pragma once
#include "vellora/AttributeBossList.h"
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kAttributeHolderIID{0xb615};
// The object a workspace's IAttributeHolderRef names.
constexpr ClassID kAttributeHolderBoss{0xf8d8d};

class IAttributeHolder : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kAttributeHolderIID;

  virtual const AttributeBossList& GetAttributes() const = 0;
  // Each attribute of the list (copied) replaces the holder's own of its class.
  virtual void ApplyAttributes(const AttributeBossList& attributes) = 0;
  virtual ~IAttributeHolder() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
