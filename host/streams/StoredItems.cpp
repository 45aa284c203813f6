// Writing and reading the stored-object item format.
#include "vlhost/StoredItems.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "vellora/CStream.h"
#include "vellora/IContentTracker.h"
#include "vellora/MemXferBytes.h"

namespace vlhost {
namespace {

// Writes and reads nested items, each a 9-byte header (kind byte, 32-bit ID, 32-bit body length)
// followed by its body. The writer puts down a zero length and patches it when the item ends, so
// items must be closed innermost first on a stream that can seek. A reader walks the siblings of
// one container; ParseStoredItems stacks such readers to get a flat list with parents ahead of
// their children. CheckStoredObject then applies the nesting rules to that list.
const char* KindName(StoredItemKind kind) { return kind == StoredItemKind::kClass ? "class" : "implementation"; }

std::string Hex(uint32 id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

std::string At(int64 offset) { return "item at offset " + std::to_string(offset) + ": "; }

}  // namespace

// --- writer -------------------------------------------------------------------------------

StoredItemWriter::StoredItemWriter(IRvStream* stream) : fStream(stream), fHost(dynamic_cast<CStream*>(stream)) {
  fOpen.reserve(4);
  // The tracker lives as long as the stream's boss; no reference is kept.
  InterfacePtr<IContentTracker> tracker(stream, kContentTrackerIID);
  fTracker = tracker.get();
}

StoredItemWriter::StoredItemWriter(IRvStream* stream, bool loneImplementations) : StoredItemWriter(stream) {
  fLone = loneImplementations;
}

StoredItemWriter::~StoredItemWriter() {
  // Items left open leave lengths unpatched: the data is not usable.
  if (!fOpen.empty() && fStream) fStream->SetError(kStreamBadData);
}

bool StoredItemWriter::IsGood() const { return fStream && !fMisnested && fStream->GetError() == kStreamOK; }

// Opens an item and writes its header. A class may stand at the top or in another class; an
// implementation belongs in a class, or at the top when fLone is set.
void StoredItemWriter::Begin(StoredItemKind kind, uint32 id) {
  if (!fStream) return;
  const bool inClass = !fOpen.empty() && fOpen.back().kind == StoredItemKind::kClass;
  const bool allowed = kind == StoredItemKind::kClass ? (fOpen.empty() || inClass) : (inClass || (fOpen.empty() && fLone));
  // Within a class, implementations come before nested classes; CheckStoredObject holds read data
  // to the same order.
  if (!allowed || (kind == StoredItemKind::kImplementation && inClass && fOpen.back().sawClass)) {
    // The item is still opened after this, so that its End finds a match and does not close an
    // enclosing item instead.
    fMisnested = true;
    fStream->SetError(kStreamBadData);
  }
  if (kind == StoredItemKind::kClass && inClass) fOpen.back().sawClass = true;
  // The position is taken before the header is written, because End computes the length and the
  // patch position from it.
  fOpen.push_back({kind, fStream->GetPosition(), false});
  uchar kindByte = static_cast<uchar>(kind);
  // Holds the place of the length until End knows it.
  uint32 length = 0;
  fStream->XferByte(kindByte);
  fStream->XferInt32(id);
  fStream->XferInt32(length);
  if (fTracker) Tell(kind, id);
}

void StoredItemWriter::Tell(StoredItemKind kind, uint32 id) {
  if (kind == StoredItemKind::kClass) {
    fTracker->BeginClass(ClassID{id});
    return;
  }
  fTracker->TrackImplementation(ImplementationID{id});
  fTracker->BeginImplementation(ImplementationID{id});
}


// Closes the innermost item, which must be of this kind, and fills in its length.
void StoredItemWriter::End(StoredItemKind kind) {
  if (!fStream) return;
  if (fOpen.empty() || fOpen.back().kind != kind) {
    fMisnested = true;
    fStream->SetError(kStreamBadData);
    return;
  }
  const OpenItem item = fOpen.back();
  fOpen.pop_back();
  if (fTracker) fTracker->EndItem();
  const int64 end = fStream->GetPosition();
  // The length leaves out the header: an item starting at 100 and ending at 129 has a body of 20
  // bytes.
  const int64 length = end - item.headerOffset - kStoredItemHeaderSize;
  if (length < 0 || length > std::numeric_limits<uint32>::max()) {
    fStream->SetError(kStreamBadData);
    return;
  }
  uint32 patched = static_cast<uint32>(length);
  // The length field lies behind the kind byte and the 4-byte ID.
  fStream->Seek(item.headerOffset + 5, StreamSeek::kFromStart);
  fStream->XferInt32(patched);
  // Without going back, the next item would overwrite the body just finished.
  fStream->Seek(end, StreamSeek::kFromStart);
}

void StoredItemWriter::WriteImplementation(ImplementationID impl, std::span<const uint8> body) {
  BeginImplementation(impl);
  // The transfer count is an int32, so a large body goes out in pieces of 2^30 bytes.
  constexpr std::size_t kChunk = 1 << 30;
  for (std::size_t done = 0; done < body.size() && fStream;) {
    const std::size_t n = std::min(kChunk, body.size() - done);
    fStream->XferByte(const_cast<uchar*>(body.data() + done), static_cast<int32>(n));
    done += n;
  }
  EndImplementation();
}

// --- reader -------------------------------------------------------------------------------

StoredItemReader::StoredItemReader(IRvStream* stream, int64 end) : fStream(stream) {
  fNext = stream ? stream->GetPosition() : 0;
  const int64 length = stream ? stream->GetLength() : 0;
  fEnd = end < 0 ? length : std::min(end, length);
}

// Reads the children of container, one level deeper, without looking past its body.
StoredItemReader::StoredItemReader(IRvStream* stream, const StoredItem& container)
    : fStream(stream), fNext(container.bodyOffset), fEnd(container.End()), fDepth(container.depth + 1) {
  if (stream) fEnd = std::min(fEnd, stream->GetLength());
}

void StoredItemReader::Fail(std::string message) {
  fError = std::move(message);
  if (fStream) fStream->SetError(kStreamBadData);
}

// Delivers the next sibling without entering its body. False means either the end of the container
// or damaged data; HasError tells which. After an error it keeps returning false.
bool StoredItemReader::Next(StoredItem& item) {
  if (HasError() || !fStream || fNext >= fEnd) return false;
  const int64 left = fEnd - fNext;
  if (left < kStoredItemHeaderSize) {
    Fail(At(fNext) + "header cut short (" + std::to_string(left) + " of 9 bytes)");
    return false;
  }
  // Seeking each time lets the caller read the body, or run another reader on the same stream,
  // between calls.
  if (fStream->Seek(fNext, StreamSeek::kFromStart) != fNext || fStream->GetError() != kStreamOK) {
    Fail(At(fNext) + "the stream cannot be read there");
    return false;
  }
  uchar kind = 0;
  uint32 id = 0;
  uint32 length = 0;
  fStream->XferByte(kind);
  fStream->XferInt32(id);
  fStream->XferInt32(length);
  if (fStream->GetError() != kStreamOK) {
    Fail(At(fNext) + "header cut short");
    return false;
  }
  if (kind != static_cast<uchar>(StoredItemKind::kClass) && kind != static_cast<uchar>(StoredItemKind::kImplementation)) {
    Fail(At(fNext) + "unknown item kind " + std::to_string(kind));
    return false;
  }
  const int64 room = left - kStoredItemHeaderSize;
  // The body must fit in what the container has left. With 30 bytes left, 9 go to the header and a
  // length of 22 is one too many.
  if (static_cast<int64>(length) > room) {
    Fail(At(fNext) + KindName(static_cast<StoredItemKind>(kind)) + " " + Hex(id) + " has length " + std::to_string(length) + " but its container leaves " + std::to_string(room) + " bytes");
    return false;
  }
  item.kind = static_cast<StoredItemKind>(kind);
  item.id = id;
  item.offset = fNext;
  item.bodyOffset = fNext + kStoredItemHeaderSize;
  item.length = length;
  item.depth = fDepth;
  // A reader does not know its container's place in a list; ParseStoredItems fills this in.
  item.parent = -1;
  fNext = item.End();
  return true;
}

void StoredItemReader::Skip(const StoredItem& item) {
  if (fStream) fStream->Seek(item.End(), StreamSeek::kFromStart);
}

// --- whole-data parsing -------------------------------------------------------------------

bool ParseStoredItems(IRvStream* stream, std::vector<StoredItem>& items, std::string& error, int64 end) {
  items.clear();
  error.clear();
  if (!stream) {
    error = "no stream";
    return false;
  }
  // An explicit stack: damaged data may nest as deep as its bytes allow.
  struct Level {
    StoredItemReader reader;
    int32 parent;
  };
  std::vector<Level> levels;
  levels.push_back({StoredItemReader(stream, end), -1});
  while (!levels.empty()) {
    // This reference ends with the push_back at the bottom of the loop, which may move the levels,
    // so level must not be used after it.
    Level& level = levels.back();
    StoredItem item;
    if (!level.reader.Next(item)) {
      if (level.reader.HasError()) {
        error = level.reader.GetError();
        return false;
      }
      levels.pop_back();
      continue;
    }
    item.parent = level.parent;
    items.push_back(item);
    // The body of a kDataBlobClass item is not parsed as items, and an empty class has no children
    // to visit.
    if (item.IsClass() && item.GetClassID() != kDataBlobClass && item.length > 0)
      levels.push_back({StoredItemReader(stream, item), static_cast<int32>(items.size() - 1)});
  }
  return true;
}

bool ParseStoredItems(std::span<const uint8> bytes, bool16 swap, std::vector<StoredItem>& items,
                      std::string& error) {
  CStream stream(nullptr);
  stream.SetReading(true);
  stream.SetXferBytes(MemXferBytes::NewView(bytes.data(), static_cast<int64>(bytes.size())), true);
  stream.SetSwapping(swap);
  return ParseStoredItems(&stream, items, error);
}

// Accepts exactly one top-level class item that spans all the bytes, with implementations ahead of
// nested classes in each class.
bool CheckStoredObject(std::span<const uint8> bytes, bool16 swap, std::string& error) {
  std::vector<StoredItem> items;
  if (!ParseStoredItems(bytes, swap, items, error)) return false;
  if (items.empty() || !items.front().IsClass()) {
    error = items.empty() ? "no class item" : "the data does not begin with a class item";
    return false;
  }
  if (items.front().End() != static_cast<int64>(bytes.size())) {
    error = At(items.front().End()) + "data follows the object's class item";
    return false;
  }
  // Indexed like items and set for a class once a nested class has been met in it. Since the list
  // is in stream order, a set flag means that class came earlier.
  std::vector<bool> sawClass(items.size(), false);
  for (std::size_t i = 1; i < items.size(); ++i) {
    const StoredItem& item = items[i];
    if (item.parent < 0) {
      error = At(item.offset) + "data follows the object's class item";
      return false;
    }
    if (item.IsClass()) {
      sawClass[static_cast<std::size_t>(item.parent)] = true;
      continue;
    }
    if (sawClass[static_cast<std::size_t>(item.parent)]) {
      error = At(item.offset) + "implementation item after a nested class item";
      return false;
    }
  }
  return true;
}

}  // namespace vlhost
