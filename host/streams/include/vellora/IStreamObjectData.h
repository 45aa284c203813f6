// The interface of a stream boss that names the object whose stored data the stream
// carries: its database, its UID and, for one implementation's data, that implementation.
#pragma once
#include "vellora/IRvStream.h"

constexpr RvIID kStreamObjectDataIID{0x13c};

class VL_API IStreamObjectData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStreamObjectDataIID;

  virtual void Set(IDataBase* db, UID uid, ImplementationID impl) = 0;
  virtual IDataBase* GetDataBase() const = 0;
  virtual UID GetUID() const = 0;
  // kInvalidImpl when the stream carries the object's whole stored data.
  virtual ImplementationID GetImplementationID() const = 0;
};
