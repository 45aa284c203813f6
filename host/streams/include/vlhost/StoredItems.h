// The one format of stored object data: a sequence of items, each
//   uint8 kind (1 class, 2 implementation), uint32 ID, uint32 length, length bytes of body,
// in the stream's byte layout. A database row holds one class item whose body is one
// implementation item per persistent implementation with data (the body being that
// implementation's ReadWrite output). In whole-object streams (copies, conversion, scrap)
// each owned object follows as a nested class item inside its owner's, after the owner's
// implementation items. An implementation body is opaque to this format; a data blob
// (class 0x129) holds raw bytes.
#pragma once
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "vellora/CStream.h"
#include "vellora/IContentTracker.h"
#include "vellora/IRvStream.h"
#include "vellora/MemXferBytes.h"


namespace vlhost {

enum class StoredItemKind : uint8 { kClass = 1, kImplementation = 2 };

constexpr int64 kStoredItemHeaderSize = 9;
constexpr ClassID kDataBlobClass{0x129};

// One item as read: where its body lies in the stream and how long it is.
struct StoredItem {
  StoredItemKind kind = StoredItemKind::kClass;
  uint32 id = 0;
  int64 offset = 0;  // of the header
  int64 bodyOffset = 0;
  int64 length = 0;  // of the body
  int32 depth = 0;   // 0 for a top-level item
  int32 parent = -1; // index in a parsed list; -1 for a top-level item

  bool IsClass() const { return kind == StoredItemKind::kClass; }
  ClassID GetClassID() const { return IsClass() ? ClassID{id} : kInvalidClass; }
  ImplementationID GetImplementationID() const { return IsClass() ? kInvalidImpl : ImplementationID{id}; }
  int64 End() const { return bodyOffset + length; }
};

// Writes items at the stream's position. Begin… writes a header with a placeholder length
// that the matching End… patches: in place in a host stream's memory, else through a seek
// back (the stream must be able to seek). Implementation
// items go inside class items; class items at the top or inside class items. The stream
// boss's content tracker, when it has one, is told BeginClass, TrackImplementation with
// BeginImplementation, and EndItem for each item.
class VL_API StoredItemWriter {
 public:
  explicit StoredItemWriter(IRvStream* stream);
  // loneImplementations: implementation items may also stand outside any class item (one
  // implementation of an object written on its own, as copies do).
  StoredItemWriter(IRvStream* stream, bool loneImplementations);
  ~StoredItemWriter();
  StoredItemWriter(const StoredItemWriter&) = delete;
  StoredItemWriter& operator=(const StoredItemWriter&) = delete;

  void BeginClass(ClassID cls) {
    if (!BeginFast(StoredItemKind::kClass, cls.Get())) return Begin(StoredItemKind::kClass, cls.Get());
    if (fTracker) fTracker->BeginClass(cls);
  }
  void EndClass() {
    if (!EndFast(StoredItemKind::kClass)) End(StoredItemKind::kClass);
  }
  void BeginImplementation(ImplementationID impl) {
    if (!BeginFast(StoredItemKind::kImplementation, impl.Get()))
      return Begin(StoredItemKind::kImplementation, impl.Get());
    if (fTracker) {
      fTracker->TrackImplementation(impl);
      fTracker->BeginImplementation(impl);
    }
  }
  void EndImplementation() {
    if (!EndFast(StoredItemKind::kImplementation)) End(StoredItemKind::kImplementation);
  }
  // A whole implementation item whose body is already at hand.
  void WriteImplementation(ImplementationID impl, std::span<const uint8> body);
  // An implementation item whose body `body()` writes, as BeginImplementation, body() and
  // EndImplementation would. Inside a class item of a host stream over memory (a row) the
  // header goes into the store's room and its length is patched there, with nothing kept
  // open meanwhile: a save writes one of these for every implementation of every object.
  template <class F>
  [[gnu::always_inline]] void ImplementationItem(ImplementationID impl, F&& body) {
    MemXferBytes* store = fHost ? fHost->GetDirectStore() : nullptr;
    const int64 at = store ? store->MemXferBytes::GetPosition() : 0;
    if (!store || fOpen.empty() || fOpen.back().kind != StoredItemKind::kClass || fOpen.back().sawClass ||
        !PutHeader(*store, StoredItemKind::kImplementation, impl.Get())) {
      BeginImplementation(impl);
      body();
      EndImplementation();
      return;
    }
    if (fTracker) {
      fTracker->TrackImplementation(impl);
      fTracker->BeginImplementation(impl);
    }
    body();
    // The body may have failed the stream: the item is then ended as any other.
    if (fHost->GetDirectStore() == store && PatchLength(*store, at)) {
      if (fTracker) fTracker->EndItem();
      return;
    }
    fOpen.push_back({StoredItemKind::kImplementation, at, false});
    End(StoredItemKind::kImplementation);
  }

  int32 GetDepth() const { return static_cast<int32>(fOpen.size()); }
  // False once the stream failed or the items were misnested (the stream's error is set).
  bool IsGood() const;

 private:
  void Begin(StoredItemKind kind, uint32 id);
  void End(StoredItemKind kind);
  // The usual case whole, inline: a host stream over memory, items nested as they may be;
  // the header goes into the store's room and its length is patched there. False (nothing
  // done) for anything else, left to Begin and End. The tracker is told by the callers,
  // which leaves the header's writing a call of its own.
  bool BeginFast(StoredItemKind kind, uint32 id) {
    MemXferBytes* store = fHost ? fHost->GetDirectStore() : nullptr;
    if (!store) return false;
    const bool inClass = !fOpen.empty() && fOpen.back().kind == StoredItemKind::kClass;
    if (kind == StoredItemKind::kClass ? !(fOpen.empty() || inClass)
                                       : !((inClass && !fOpen.back().sawClass) || (fOpen.empty() && fLone)))
      return false;
    const int64 at = store->MemXferBytes::GetPosition();
    if (!PutHeader(*store, kind, id)) return false;
    if (inClass && kind == StoredItemKind::kClass) fOpen.back().sawClass = true;
    fOpen.push_back({kind, at, false});
    return true;
  }
  bool EndFast(StoredItemKind kind) {
    MemXferBytes* store = fHost ? fHost->GetDirectStore() : nullptr;
    if (!store || fOpen.empty() || fOpen.back().kind != kind) return false;
    if (!PatchLength(*store, fOpen.back().headerOffset)) return false;
    fOpen.pop_back();
    if (fTracker) fTracker->EndItem();
    return true;
  }
  // The length of the item whose header lies at headerOffset, up to the store's position,
  // patched into its header; false (nothing patched) when it does not fit one.
  [[gnu::always_inline]] bool PatchLength(MemXferBytes& store, int64 headerOffset) const {
    const int64 length = store.MemXferBytes::GetPosition() - headerOffset - kStoredItemHeaderSize;
    if (length < 0 || length > std::numeric_limits<uint32>::max()) return false;
    uint8 bytes[4];
    PutLength(bytes, static_cast<uint32>(length));
    return store.Patch(headerOffset + 5, bytes, sizeof bytes);
  }
  // An item's header with a length of 0 at the store's position; false (nothing written)
  // when the store cannot take it.
  [[gnu::always_inline]] bool PutHeader(MemXferBytes& store, StoredItemKind kind, uint32 id) const {
    uint8 header[kStoredItemHeaderSize] = {static_cast<uint8>(kind)};
    PutLength(header + 1, id);
    PutLength(header + 5, 0);
    return store.WriteIntoRoom(header, kStoredItemHeaderSize) || store.WriteWhole(header, kStoredItemHeaderSize);
  }
  // What the tracker hears of an item begun.
  void Tell(StoredItemKind kind, uint32 id);
  // A 32-bit value of a header in the stream's byte layout.
  void PutLength(uint8* at, uint32 value) const {
    if (fHost->ReversesScalars()) value = __builtin_bswap32(value);
    std::memcpy(at, &value, sizeof value);
  }
  IRvStream* fStream;
  CStream* fHost = nullptr;  // fStream, when it is a host stream
  IContentTracker* fTracker = nullptr;
  struct OpenItem {
    StoredItemKind kind;
    int64 headerOffset;
    bool sawClass;  // a nested class item was written: no implementation item may follow
  };
  std::vector<OpenItem> fOpen;
  bool fMisnested = false;
  bool fLone = false;
};

// Reads the items of one level between two positions of a stream, checking every length
// against what its container leaves. Damage (a cut header, an unknown kind, a length that
// runs past its container) stops the walk with a message and sets the stream's
// kStreamBadData.
class VL_API StoredItemReader {
 public:
  // The items from the stream's position to end; end -1 is the stream's length.
  explicit StoredItemReader(IRvStream* stream, int64 end = -1);
  // The items of a class item's body (or of an implementation body read as items).
  StoredItemReader(IRvStream* stream, const StoredItem& container);

  // Reads the next item's header and leaves the stream at its body; false at the end of
  // the level or on damage (see HasError).
  bool Next(StoredItem& item);
  // Leaves the stream at the end of the item: call before the next Next when the body was
  // read only in part.
  void Skip(const StoredItem& item);

  bool HasError() const { return !fError.empty(); }
  const std::string& GetError() const { return fError; }

 private:
  void Fail(std::string message);
  IRvStream* fStream;
  int64 fNext;
  int64 fEnd;
  int32 fDepth = 0;
  std::string fError;
};

// The header of the item at offset in bytes, checked as StoredItemReader::Next checks it
// against a container that ends at end; false when it is damaged. For bytes at hand, without
// a stream; item.depth is 0.
inline bool ReadStoredItemHeader(std::span<const uint8> bytes, bool16 swap, int64 offset, int64 end, StoredItem& item) {
  end = std::min(end, static_cast<int64>(bytes.size()));
  if (offset < 0 || end - offset < kStoredItemHeaderSize) return false;
  const uint8* at = bytes.data() + offset;
  const bool reverse = (std::endian::native != std::endian::little) != (swap != kFalse);
  auto scalar = [&](int index) {
    uint32 value = 0;
    std::memcpy(&value, at + index, sizeof value);
    return reverse ? __builtin_bswap32(value) : value;
  };
  const uint8 kind = at[0];
  if (kind != static_cast<uint8>(StoredItemKind::kClass) && kind != static_cast<uint8>(StoredItemKind::kImplementation))
    return false;
  const uint32 length = scalar(5);
  if (static_cast<int64>(length) > end - offset - kStoredItemHeaderSize) return false;
  item.kind = static_cast<StoredItemKind>(kind);
  item.id = scalar(1);
  item.offset = offset;
  item.bodyOffset = offset + kStoredItemHeaderSize;
  item.length = length;
  item.depth = 0;
  item.parent = -1;
  return true;
}

// Every item of the stream from its position to end (-1: its length), depth first in
// stream order, class bodies entered, implementation bodies not. False with a message in
// error for damaged data; items holds what was read before the damage.
VL_API bool ParseStoredItems(IRvStream* stream, std::vector<StoredItem>& items, std::string& error, int64 end = -1);
VL_API bool ParseStoredItems(std::span<const uint8> bytes, bool16 swap, std::vector<StoredItem>& items,
                             std::string& error);

// Checks the stored data of one object (a database row or a whole-object stream): one class
// item spanning all the bytes; in each class body (other than a data blob's), implementation
// items first, then nested class items.
VL_API bool CheckStoredObject(std::span<const uint8> bytes, bool16 swap, std::string& error);

}  // namespace vlhost
