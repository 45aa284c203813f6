// The content iterator over the stored items of an ordinary object's data: its
// implementation items and the class items of the objects it owns, one level at a time.
#pragma once
#include <vector>

#include "vellora/CContentIterator.h"

class VL_API StandardBossIterator : public CContentIterator {
 public:
  // The items from the stream's position on: to its end when length is 0, else over
  // length bytes. Reading or writing as the stream does; the stream is held.
  StandardBossIterator(IRvStream* stream, int32 length);
  ~StandardBossIterator() override;

  bool16 IsClassItem() const override;
  ClassID GetClassID() const override;
  ImplementationID GetImplementationID() const override;
  int32 GetItemLength() const override;
  bool16 Next() override;
  void Start() override;
  IRvStream* QueryItemStream() override;

  void BeginClass(ClassID cls) override;
  void EndClass(ClassID cls) override;
  void BeginImplementation(ImplementationID impl) override;
  void EndImplementation(ImplementationID impl) override;

  // Writing: items begun and not yet ended.
  int32 GetOpenItemCount() const { return static_cast<int32>(fOpen.size()); }

 protected:
  IRvStream* GetStream() const { return fStream; }
  bool IsReading() const { return fReading; }
  // Stops the walk or the writing with a message; the stream is marked damaged.
  void Fail(std::string message);

 private:
  void ReadCurrent();
  void Begin(uint8 kind, uint32 id);
  void End(uint8 kind, uint32 id);

  IRvStream* fStream;
  bool fReading;
  int64 fBegin;
  int64 fEnd;  // -1: the stream's end
  // The current item when reading.
  int64 fNext = 0;
  uint8 fKind = 0;
  uint32 fID = 0;
  int64 fBodyOffset = 0;
  int64 fLength = 0;
  // Items being written: where their headers are and what they are.
  struct OpenItem {
    uint8 kind;
    int64 headerOffset;
  };
  std::vector<OpenItem> fOpen;
};
