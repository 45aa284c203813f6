// The host's content iterators over stored items and data blobs, both directions.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "vellora/DataBlobIterator.h"
#include "vellora/StandardBossIterator.h"
#include "vellora/StreamUtil.h"
#include "vlhost/StoredItems.h"

// Walks and writes stored items, each a header of kind, ID and length followed by its body, and
// treats a data blob as a single item without a header. A reader calls Start, then Next until
// done, and takes a body through QueryItemStream as a window onto the same parent stream. The walk
// and its windows share the parent's one position, so they seek before they read. A writer puts
// each body between a Begin and an End call, and End goes back to complete the header. Failures
// leave a message in the iterator and an error on the stream.
CContentIterator::~CContentIterator() = default;

namespace {

// Item lengths and XferByte counts are int32, so a longer body could not be reported or read in
// one transfer.
constexpr int64 kMaxItemLength = std::numeric_limits<int32>::max();

std::string Hex(uint32 id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

// A window onto part of another read stream, positioned from the window's start: an item's
// data can then be read, and walked as items, without reaching past the item.
class ItemWindow : public IXferBytes {
 public:
  // The reference keeps the parent alive for as long as a window stream is in use, even after the
  // iterator is gone.
  ItemWindow(IRvStream* parent, int64 start, int64 length) : fParent(parent), fStart(start), fLength(length) {
    fParent->AddRef();
  }
  ~ItemWindow() override { fParent->Release(); }

  int64 Read(void* into, int64 count) override {
    // With a length of 10 and a position of 8, a request for 5 bytes yields 2. The position never
    // passes the length, so the upper bound is never below 0.
    const int64 n = std::clamp<int64>(count, 0, std::min(fLength - fPosition, kMaxItemLength));
    if (n == 0) return 0;
    // Another window or the walk itself may have moved the parent since the last read.
    if (fParent->Seek(fStart + fPosition, StreamSeek::kFromStart) != fStart + fPosition) return 0;
    if (fParent->XferByte(static_cast<uchar*>(into), static_cast<int32>(n)) != n) return 0;
    fPosition += n;
    return n;
  }
  int64 Write(const void*, int64) override { return 0; }
  int64 Seek(int64 offset, StreamSeek from) override {
    int64 target = offset;
    if (from == StreamSeek::kFromCurrent) target += fPosition;
    if (from == StreamSeek::kFromEnd) target += fLength;
    fPosition = std::clamp<int64>(target, 0, fLength);
    // An offset outside the window leaves the position at the nearer edge and reports -1: in a
    // window of 10, seeking to 12 stops at 10.
    return fPosition == target ? fPosition : -1;
  }
  int64 GetPosition() const override { return fPosition; }
  int64 GetLength() const override { return fLength; }
  bool SetEndOfStream() override { return false; }
  bool IsWritable() const override { return false; }

 private:
  IRvStream* fParent;
  int64 fStart;
  int64 fLength;
  int64 fPosition = 0;
};

IRvStream* NewWindowStream(IRvStream* parent, int64 start, int64 length) {
  IRvStream* stream = StreamUtil::CreateMemoryStreamRead(new ItemWindow(parent, start, length), kTrue);
  // The window passes raw bytes on, so the new stream must swap numbers just as the parent does.
  if (stream) stream->SetSwapping(parent->GetSwapping());
  return stream;
}

// Adds a reference, so that the caller releases the result in the same way as a new window stream.
IRvStream* Take(IRvStream* stream) {
  if (stream) stream->AddRef();
  return stream;
}

}  // namespace

// --- StandardBossIterator -------------------------------------------------------------

StandardBossIterator::StandardBossIterator(IRvStream* stream, int32 length)
    : fStream(stream), fReading(stream && stream->IsReading()) {
  fBegin = stream ? stream->GetPosition() : 0;
  // -1 stands for no limit. A start at 20 with a length of 50 gives an end of 70.
  fEnd = length > 0 ? fBegin + length : -1;
  if (fStream) fStream->AddRef();
}

StandardBossIterator::~StandardBossIterator() {
  // Items left open have unpatched lengths: what was written is not usable.
  if (!fOpen.empty() && fStream) fStream->SetError(kStreamBadData);
  if (fStream) fStream->Release();
}

void StandardBossIterator::Fail(std::string message) {
  fDone = kTrue;
  // The first message is kept, since later failures often follow from it.
  if (fError.empty()) fError = std::move(message);
  if (fStream) fStream->SetError(kStreamBadData);
}

void StandardBossIterator::Start() {
  fDone = kTrue;
  if (!fReading || HasError()) return;
  // Goes back to the first item, so a walk without errors can be started again.
  fNext = fBegin;
  ReadCurrent();
}

bool16 StandardBossIterator::Next() {
  if (fDone) return kFalse;
  ReadCurrent();
  return fDone ? kFalse : kTrue;
}

// Leaves the walk done unless a whole header was read and accepted; running into the end is a
// normal stop, not an error.
void StandardBossIterator::ReadCurrent() {
  fDone = kTrue;
  // The limit never reaches past the stream: an end of 70 in a stream of 60 bytes becomes 60.
  const int64 end = fEnd < 0 ? fStream->GetLength() : std::min(fEnd, fStream->GetLength());
  if (fNext >= end) return;
  if (fStream->Seek(fNext, StreamSeek::kFromStart) != fNext) {
    Fail("stored items: cannot read at offset " + std::to_string(fNext));
    return;
  }
  vlhost::StoredItemReader reader(fStream, end);
  vlhost::StoredItem item;
  if (!reader.Next(item)) {
    Fail(reader.HasError() ? "stored items: " + reader.GetError()
                           : "stored items: nothing readable at offset " + std::to_string(fNext));
    return;
  }
  // This check keeps the int32 cast in GetItemLength from overflowing.
  if (item.length > kMaxItemLength) {
    Fail("stored items: item " + Hex(item.id) + " at offset " + std::to_string(item.offset) + " is too long");
    return;
  }
  fKind = static_cast<uint8>(item.kind);
  fID = item.id;
  fBodyOffset = item.bodyOffset;
  fLength = item.length;
  // The next step skips the whole body; items inside a class item are reached by walking its
  // window.
  fNext = item.End();
  fDone = kFalse;
}

bool16 StandardBossIterator::IsClassItem() const {
  return !fDone && fKind == static_cast<uint8>(vlhost::StoredItemKind::kClass) ? kTrue : kFalse;
}
ClassID StandardBossIterator::GetClassID() const { return IsClassItem() ? ClassID{fID} : kInvalidClass; }
ImplementationID StandardBossIterator::GetImplementationID() const {
  return fDone || IsClassItem() ? kInvalidImpl : ImplementationID{fID};
}
int32 StandardBossIterator::GetItemLength() const { return fDone ? 0 : static_cast<int32>(fLength); }

// When writing, the caller gets the stream itself, so that what it writes lands in the open item.
// The result carries a reference in both directions.
IRvStream* StandardBossIterator::QueryItemStream() {
  if (!fStream) return nullptr;
  if (!fReading) return Take(fStream);
  return fDone ? nullptr : NewWindowStream(fStream, fBodyOffset, fLength);
}

void StandardBossIterator::Begin(uint8 kind, uint32 id) {
  if (!fStream || fReading) return;
  // Items nest only in class items or stand at the top level.
  const bool inClass = fOpen.empty() || fOpen.back().kind == static_cast<uint8>(vlhost::StoredItemKind::kClass);
  if (!inClass) {
    Fail("stored items: an item cannot begin inside an implementation item");
    return;
  }
  // The offset must be noted before the header is written, as End finds the header by it.
  fOpen.push_back({kind, fStream->GetPosition()});
  uchar kindByte = kind;
  // A placeholder, as the length is known only at End.
  uint32 length = 0;
  fStream->XferByte(kindByte);
  fStream->XferInt32(id);
  fStream->XferInt32(length);
}

// Items close innermost first and by kind. The ID given here replaces the one from Begin, and 0
// drops the item.
void StandardBossIterator::End(uint8 kind, uint32 id) {
  if (!fStream || fReading) return;
  if (fOpen.empty() || fOpen.back().kind != kind) {
    Fail("stored items: an item ended that was not begun");
    return;
  }
  const OpenItem item = fOpen.back();
  fOpen.pop_back();
  if (id == 0) {
    // A dropped item is the last thing written: cut it off.
    fStream->Seek(item.headerOffset, StreamSeek::kFromStart);
    // The seek before this sets where the cut falls; items already finished inside the dropped one
    // go with it.
    fStream->SetEndOfStream();
    return;
  }
  const int64 end = fStream->GetPosition();
  // With a header at 100 and the end at 129, a nine-byte header leaves a body of 20.
  const int64 length = end - item.headerOffset - vlhost::kStoredItemHeaderSize;
  if (length < 0 || length > std::numeric_limits<uint32>::max()) {
    Fail("stored items: item " + Hex(id) + " has an impossible length");
    return;
  }
  uint32 patched = static_cast<uint32>(length);
  // Skips the kind byte, which stays as written; the ID and the length follow it.
  fStream->Seek(item.headerOffset + 1, StreamSeek::kFromStart);
  fStream->XferInt32(id);
  fStream->XferInt32(patched);
  // Without this, the next write would overwrite the body just finished.
  fStream->Seek(end, StreamSeek::kFromStart);
}

void StandardBossIterator::BeginClass(ClassID cls) { Begin(static_cast<uint8>(vlhost::StoredItemKind::kClass), cls.Get()); }
void StandardBossIterator::EndClass(ClassID cls) { End(static_cast<uint8>(vlhost::StoredItemKind::kClass), cls.Get()); }
void StandardBossIterator::BeginImplementation(ImplementationID impl) {
  Begin(static_cast<uint8>(vlhost::StoredItemKind::kImplementation), impl.Get());
}
void StandardBossIterator::EndImplementation(ImplementationID impl) {
  End(static_cast<uint8>(vlhost::StoredItemKind::kImplementation), impl.Get());
}

// --- DataBlobIterator -----------------------------------------------------------------

DataBlobIterator::DataBlobIterator(IRvUnknown*, IRvStream* stream)
    : fStream(stream), fReading(stream && stream->IsReading()) {
  fBegin = stream ? stream->GetPosition() : 0;
  if (fStream) fStream->AddRef();
}

DataBlobIterator::~DataBlobIterator() {
  if (fStream) fStream->Release();
}

void DataBlobIterator::Start() {
  fDone = kTrue;
  if (!fReading || HasError()) return;
  // The blob is all that follows the position at construction; a stream that ends before it counts
  // as empty.
  fLength = std::max<int64>(0, fStream->GetLength() - fBegin);
  if (fLength > kMaxItemLength) {
    fError = "data blob: " + std::to_string(fLength) + " bytes is too long";
    fStream->SetError(kStreamBadData);
    return;
  }
  // An empty blob yields no item at all.
  fDone = fLength == 0 ? kTrue : kFalse;
}

// There is only the one item from Start, so any step ends the walk.
bool16 DataBlobIterator::Next() {
  fDone = kTrue;
  return kFalse;
}

int32 DataBlobIterator::GetItemLength() const { return fDone ? 0 : static_cast<int32>(fLength); }

IRvStream* DataBlobIterator::QueryItemStream() {
  if (!fStream) return nullptr;
  if (!fReading) return Take(fStream);
  return fDone ? nullptr : NewWindowStream(fStream, fBegin, fLength);
}

// Writes no header: the count serves only to catch an End without its Begin.
void DataBlobIterator::Begin() {
  if (!fReading) ++fOpen;
}

void DataBlobIterator::End() {
  if (fReading) return;
  if (fOpen == 0) {
    fError = "data blob: an item ended that was not begun";
    if (fStream) fStream->SetError(kStreamBadData);
    return;
  }
  --fOpen;
}

void DataBlobIterator::BeginClass(ClassID) { Begin(); }
void DataBlobIterator::EndClass(ClassID) { End(); }
void DataBlobIterator::BeginImplementation(ImplementationID) { Begin(); }
void DataBlobIterator::EndImplementation(ImplementationID) { End(); }
