// The content iterator over a data blob's body (class 0x129): raw bytes, seen as one
// implementation item with ID 0 so that a walk copies them unchanged.
#pragma once
#include "vellora/CContentIterator.h"

class VL_API DataBlobIterator : public CContentIterator {
 public:
  // The bytes from the stream's position to its end. owner is accepted as callers pass it
  // (nil) and not used. Reading or writing as the stream does; the stream is held.
  DataBlobIterator(IRvUnknown* owner, IRvStream* stream);
  ~DataBlobIterator() override;

  bool16 IsClassItem() const override { return kFalse; }
  ClassID GetClassID() const override { return kInvalidClass; }
  ImplementationID GetImplementationID() const override { return kInvalidImpl; }
  int32 GetItemLength() const override;
  bool16 Next() override;
  void Start() override;
  IRvStream* QueryItemStream() override;

  // Writing: a blob has no item headers, so these only keep the bracket balanced.
  void BeginClass(ClassID cls) override;
  void EndClass(ClassID cls) override;
  void BeginImplementation(ImplementationID impl) override;
  void EndImplementation(ImplementationID impl) override;

 private:
  void Begin();
  void End();
  IRvStream* fStream;
  bool fReading;
  int64 fBegin;
  int64 fLength = 0;
  int32 fOpen = 0;
};
