// The host's content iterator: an item-by-item view of stored object data that reads or
// writes depending on its stream. The conversion machinery wraps one in its adapters and
// deletes it through the virtual destructor.
#pragma once
#include <string>

#include "vellora/IRvStream.h"

class VL_API CContentIterator {
 public:
  CContentIterator() = default;
  virtual ~CContentIterator();
  CContentIterator(const CContentIterator&) = delete;
  CContentIterator& operator=(const CContentIterator&) = delete;

  // Reading: Start moves to the first item; the others describe the current one.
  virtual bool16 IsClassItem() const = 0;
  virtual ClassID GetClassID() const = 0;
  virtual ImplementationID GetImplementationID() const = 0;
  virtual int32 GetItemLength() const = 0;
  // Answers whether there is a current item afterwards.
  virtual bool16 Next() = 0;
  virtual void Start() = 0;
  // True before Start, after the last item and after damage (see GetError).
  bool16 IsDone() const { return fDone; }

  // Reading: the current item's data alone; writing: the stream the open item's data goes
  // into. With a reference for the caller; nil when there is nothing to read or write.
  virtual IRvStream* QueryItemStream() = 0;

  // Writing: the End calls take the item's ID after conversion (0 drops the item).
  virtual void BeginClass(ClassID cls) = 0;
  virtual void EndClass(ClassID cls) = 0;
  virtual void BeginImplementation(ImplementationID impl) = 0;
  virtual void EndImplementation(ImplementationID impl) = 0;

  // Operations the adapters forward that nothing here needs.
  virtual int32 ExtraWriteOperationA() { return 0; }
  virtual int32 ExtraWriteOperationB() { return 0; }
  virtual int32 ExtraWriteOperationC() { return 0; }
  virtual int32 ExtraWriteOperationD() { return 0; }
  virtual int32 SharedHostOperation() { return 0; }

  // Why the walk or the writing stopped; empty while all is well.
  bool HasError() const { return !fError.empty(); }
  const std::string& GetError() const { return fError; }

 protected:
  bool16 fDone = kTrue;
  std::string fError;
};
