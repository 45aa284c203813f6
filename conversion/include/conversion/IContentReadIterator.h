// An item-by-item view of stored object data for reading: each item a class or an
// implementation with its own data, walked from Start until IsDone.
#pragma once
#include "vellora/IDType.h"
#include "vellora/Types.h"

class IRvStream;

class IContentReadIterator {
 public:
  virtual ~IContentReadIterator() = default;

  // The current item is a class (else an implementation).
  virtual bool16 IsClassItem() const = 0;
  virtual ClassID GetClassID() const = 0;
  virtual ImplementationID GetImplementationID() const = 0;
  // The current item's data length in bytes.
  virtual int32 GetItemLength() const = 0;
  virtual bool16 Next() = 0;
  virtual bool16 IsDone() const = 0;
  virtual void Start() = 0;
  virtual int32 SharedHostOperation() = 0;
  // The current item's data alone, with a reference for the caller.
  virtual IRvStream* QueryItemStream() = 0;
  // The walk stopped at damaged data.
  virtual bool HasError() const = 0;
};
