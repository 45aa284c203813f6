// The memory byte store behind memory and database streams.
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "StreamInternal.h"
#include "vellora/MemXferBytes.h"

namespace vlhost {

// Keeps a stream's bytes in memory in one of three forms: a read-only view of the caller's bytes
// (fView), a raw block (fRoom) or a vector (fData). Reads and writes share fPosition, and fSize
// marks the end of the content in the two owned forms, which may have spare memory behind it.
// Changes to the vector are followed by Sync, because other methods reach the bytes through fBase.
// The two helpers at the top work out and check seek targets.
int64 StreamSeekTarget(int64 offset, StreamSeek from, int64 position, int64 length) {
  int64 base = 0;
  switch (from) {
    case StreamSeek::kFromStart: base = 0; break;
    case StreamSeek::kFromCurrent: base = position; break;
    case StreamSeek::kFromEnd: base = length; break;
  }
  int64 target = 0;
  if (__builtin_add_overflow(base, offset, &target)) return offset < 0 ? -1 : INT64_MAX;
  return target;
}

// An enum variable can hold a value that has no name. StreamSeekTarget would count such an origin
// from the start, so Seek checks it first.
bool IsStreamSeekOrigin(StreamSeek from) {
  return from == StreamSeek::kFromStart || from == StreamSeek::kFromCurrent || from == StreamSeek::kFromEnd;
}

}  // namespace vlhost

using vlhost::StreamSeekTarget;

MemXferBytes::MemXferBytes(int64 initialSize) {
  // Reserves capacity only; the vector stays empty.
  if (initialSize > 0) fData.reserve(static_cast<std::size_t>(initialSize));
  Sync();
}

MemXferBytes::MemXferBytes(std::span<const uint8> bytes)
    : fData(bytes.begin(), bytes.end()), fSize(static_cast<int64>(fData.size())) {
  Sync();
}

// The size is read from fData because the move has emptied bytes. This relies on fData being
// declared before fSize.
MemXferBytes::MemXferBytes(std::vector<uint8>&& bytes)
    : fData(std::move(bytes)), fSize(static_cast<int64>(fData.size())) {
  Sync();
}

MemXferBytes::MemXferBytes(const void* view, int64 length)
    : fView(static_cast<const uint8*>(view)), fViewLength(view ? std::max<int64>(length, 0) : 0) {
  // A view never points at nothing: an empty view reads from an empty span.
  static const uint8 kNothing = 0;
  // A non-nil fView is what marks the store as a view. Left nil, the store would pass for an owned
  // one and accept writes.
  if (!fView) fView = &kNothing;
}

MemXferBytes* MemXferBytes::NewView(const void* bytes, int64 length) { return new MemXferBytes(bytes, length); }

std::span<const uint8> MemXferBytes::GetBytes() const {
  if (fView) return {fView, static_cast<std::size_t>(fViewLength)};
  return {fBase, static_cast<std::size_t>(fSize)};
}

std::vector<uint8> MemXferBytes::TakeData() {
  // A raw block cannot become a vector without a copy, so its content is moved into fData first.
  if (fRoom) LeaveRoom();
  Trim();
  std::vector<uint8> taken = std::move(fData);
  fData.clear();
  fSize = 0;
  fPosition = 0;
  Sync();
  return taken;
}

void MemXferBytes::LeaveRoom() const {
  std::vector<uint8> bytes(fBase, fBase + fSize);
  fRoom.reset();
  fData = std::move(bytes);
  Sync();
}

// Takes over a block as empty write space: its capacity counts, its old content does not. Without
// a block the store falls back to the vector.
void MemXferBytes::UseRoom(MemRoom&& room) {
  fView = nullptr;
  fViewLength = 0;
  fData = std::vector<uint8>();
  fRoom = std::move(room.bytes);
  fBase = fRoom.get();
  fMade = fRoom ? static_cast<int64>(room.capacity) : 0;
  if (!fRoom) Sync();
  fSize = 0;
  fPosition = 0;
}

// Hands out the block with its capacity, so it can go back in through UseRoom. Vector content is
// copied into a new block, and a view gives no bytes because it does not own them.
MemRoom MemXferBytes::TakeRoom() {
  MemRoom taken;
  if (fRoom) {
    taken.bytes = std::move(fRoom);
    taken.capacity = static_cast<std::size_t>(fMade);
  } else if (fSize > 0 && !fView) {
    taken = MemRoom(static_cast<std::size_t>(fSize));
    std::memcpy(taken.bytes.get(), fBase, static_cast<std::size_t>(fSize));
  }
  taken.size = fView ? 0 : static_cast<std::size_t>(fSize);
  fData = std::vector<uint8>();
  fSize = 0;
  fPosition = 0;
  Sync();
  return taken;
}

void MemXferBytes::ResetView(const void* bytes, int64 length) {
  static const uint8 kNothing = 0;
  fData = std::vector<uint8>();
  fRoom.reset();
  fSize = 0;
  Sync();
  fView = bytes ? static_cast<const uint8*>(bytes) : &kNothing;
  fViewLength = bytes ? std::max<int64>(length, 0) : 0;
  fPosition = 0;
}

int64 MemXferBytes::Read(void* into, int64 count) {
  if (count <= 0 || !into) return 0;
  const int64 available = std::max<int64>(Length() - fPosition, 0);
  // A read past the end is cut short: at position 7 of 10, asking for 5 gives 3.
  const int64 n = std::min(count, available);
  if (n > 0) std::memcpy(into, Bytes() + fPosition, static_cast<std::size_t>(n));
  fPosition += n;
  return n;
}

int64 MemXferBytes::Write(const void* from, int64 count) {
  if (fView || count <= 0 || !from) return 0;
  int64 end = 0;
  if (__builtin_add_overflow(fPosition, count, &end)) return 0;
  const auto* bytes = static_cast<const uint8*>(from);
  if (fRoom) {
    // A full room is followed by one twice as large, its bytes moved over.
    if (end > fMade) {
      // With 100 bytes of room, an end of 120 makes 200 and an end of 500 makes 500.
      const std::size_t room = std::max<std::size_t>(static_cast<std::size_t>(end), static_cast<std::size_t>(fMade) * 2);
      std::unique_ptr<uint8[]> larger(new (std::nothrow) uint8[room]);
      if (!larger) return 0;
      if (fSize > 0) std::memcpy(larger.get(), fBase, static_cast<std::size_t>(fSize));
      fRoom = std::move(larger);
      fBase = fRoom.get();
      fMade = static_cast<int64>(room);
    }
    std::memcpy(fBase + fPosition, bytes, static_cast<std::size_t>(count));
    fPosition = end;
    if (end > fSize) fSize = end;
    return count;
  }
  // What lies over the vector's bytes is copied; the rest is appended, not zero-filled first.
  const auto size = static_cast<int64>(fData.size());
  // With 10 bytes held and position 8, writing 5 gives end 13 and over 2: the last 3 bytes are
  // appended and the first 2 replace bytes 8 and 9.
  const int64 over = std::min(count, size - fPosition);
  try {
    if (end > size) {
      // Doubling keeps appending item by item linear.
      if (static_cast<std::size_t>(end) > fData.capacity())
        fData.reserve(std::max<std::size_t>(static_cast<std::size_t>(end), fData.capacity() * 2));
      fData.insert(fData.end(), bytes + over, bytes + count);
    }
  } catch (const std::bad_alloc&) {
    Sync();
    return 0;
  } catch (const std::length_error&) {
    Sync();
    return 0;
  }
  Sync();
  // Copied only after the vector has grown, so a failed allocation leaves the existing bytes, size
  // and position as they were.
  if (over > 0) std::memcpy(fData.data() + fPosition, bytes, static_cast<std::size_t>(over));
  fPosition = end;
  if (end > fSize) fSize = end;
  return count;
}

int64 MemXferBytes::Seek(int64 offset, StreamSeek from) {
  if (!vlhost::IsStreamSeekOrigin(from)) return -1;
  const int64 length = Length();
  const int64 target = StreamSeekTarget(offset, from, fPosition, length);
  if (target < 0 || target > length) {
    // A failed seek still moves, to the nearer end: offset 15 in 10 bytes leaves position 10 and
    // answers -1. The position thus stays within the content and Write leaves no gap.
    fPosition = target < 0 ? 0 : length;
    return -1;
  }
  fPosition = target;
  return fPosition;
}

bool MemXferBytes::SetEndOfStream() {
  if (fView) return false;
  // Only the size shrinks. Bytes behind it stay in memory, where later writes copy over them.
  fSize = fPosition;
  return true;
}
