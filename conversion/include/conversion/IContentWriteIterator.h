// An item-by-item writer of stored object data: each item bracketed by Begin and End, its
// data written into the item stream in between.
#pragma once
#include "vellora/IDType.h"
#include "vellora/Types.h"

class IRvStream;

class IContentWriteIterator {
 public:
  virtual ~IContentWriteIterator() = default;

  virtual int32 ExtraWriteOperationA() = 0;
  virtual int32 ExtraWriteOperationB() = 0;
  virtual void BeginClass(const ClassID& cls) = 0;
  // The item's ID after conversion; 0 drops the item.
  virtual void EndClass(const ClassID& cls) = 0;
  virtual void BeginImplementation(const ImplementationID& impl) = 0;
  virtual void EndImplementation(const ImplementationID& impl) = 0;
  virtual int32 ExtraWriteOperationC() = 0;
  virtual int32 ExtraWriteOperationD() = 0;
  virtual int32 SharedHostOperation() = 0;
  // The stream the open item's data goes into, with a reference for the caller.
  virtual IRvStream* QueryItemStream() = 0;
  // Writing stopped at an item that could not be written.
  virtual bool HasError() const = 0;
};
