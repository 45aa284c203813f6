// A workspace's link to the object that holds its default attributes besides the paint
// defaults. The workspace owns that object; it has none until one is made.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kAttributeHolderRefIID{0xb668};

class IAttributeHolderRef : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kAttributeHolderRefIID;

  // kInvalidUID while there is none.
  virtual UID GetHolderUID() const = 0;
  // The holder, made (class kAttributeHolderBoss) when there is none yet.
  virtual UID MakeHolder() = 0;
  virtual ~IAttributeHolderRef() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
