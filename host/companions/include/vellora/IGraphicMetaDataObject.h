// A reference to another persistent object with a 16-bit flag, kept beside a graphic.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kGraphicMetaDataObjectIID{0x6e26};

class IGraphicMetaDataObject : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGraphicMetaDataObjectIID;

  virtual void SetReferencedUID(const UID& uid) = 0;
  virtual UID GetReferencedUID() const = 0;
  virtual void SetFlag(int16 flag) = 0;
  virtual int16 GetFlag() const = 0;
  virtual int32 GetAuxValue() const = 0;
  virtual ~IGraphicMetaDataObject() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
