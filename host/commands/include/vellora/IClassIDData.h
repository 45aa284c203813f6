// Command data holding one class ID.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kClassIDDataIID{0x16c};
constexpr RvIID kDocFileHandlerDataIID{0x16c};
constexpr ImplementationID kClassIDDataImpl{0xf0615};

class VL_API IClassIDData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kClassIDDataIID;
  virtual void Set(const ClassID& cls) = 0;
  // kInvalidClass until set.
  virtual ClassID GetClassID() const = 0;

  ClassID Get() const { return GetClassID(); }
};
