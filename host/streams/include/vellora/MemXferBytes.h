// A growable byte store in memory, or a read-only view of bytes the caller keeps.
#pragma once
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "vellora/IXferBytes.h"

// Memory to write into whose bytes are not value-initialised, so that a store writing many
// rows into it does not zero-fill it first; what a store wrote is its first size bytes.
struct MemRoom {
  MemRoom() = default;
  explicit MemRoom(std::size_t room) : bytes(room ? new uint8[room] : nullptr), capacity(room) {}
  std::unique_ptr<uint8[]> bytes;
  std::size_t capacity = 0;
  std::size_t size = 0;
  std::span<const uint8> Written() const { return {bytes.get(), size}; }
};

class VL_API MemXferBytes : public IXferBytes {
 public:
  // A growable store; initialSize reserves room without making it part of the data.
  explicit MemXferBytes(int64 initialSize = 0);
  // A growable store that starts with a copy of the bytes.
  explicit MemXferBytes(std::span<const uint8> bytes);
  explicit MemXferBytes(std::vector<uint8>&& bytes);
  // A read-only view; the caller keeps the bytes alive and unchanged.
  static MemXferBytes* NewView(const void* bytes, int64 length);

  int64 Read(void* into, int64 count) override;
  int64 Write(const void* from, int64 count) override;
  int64 Seek(int64 offset, StreamSeek from) override;
  int64 GetPosition() const override { return fPosition; }
  int64 GetLength() const override { return Length(); }
  bool SetEndOfStream() override;
  bool IsWritable() const override { return fView == nullptr; }

  // The bytes written so far (empty for a view).
  const std::vector<uint8>& GetData() const {
    if (fRoom) LeaveRoom();
    Trim();
    return fData;
  }
  std::vector<uint8> TakeData();
  std::span<const uint8> GetBytes() const;
  // Room for at least count bytes in all (a growable store only).
  void Reserve(int64 count) {
    if (fView || fRoom || count <= static_cast<int64>(fData.capacity())) return;
    fData.reserve(static_cast<std::size_t>(count));
    Sync();
  }
  // An empty growable store writing into the room given (its bytes are overwritten); it
  // grows into a larger room of its own when that is full.
  void UseRoom(MemRoom&& room);
  // What was written, handed over as a room (copied only when the store was not writing
  // into one); the store is left empty, writing into no room.
  MemRoom TakeRoom();
  // Empties a growable store, keeping the memory it has.
  void Clear() {
    fSize = 0;
    fPosition = 0;
  }
  // Makes the store a view of other bytes, read from their start.
  void ResetView(const void* bytes, int64 length);

  // Whole transfers for the streams that reach the store directly: all count bytes, or
  // false with nothing moved where Read or Write would move fewer or need more memory.
  bool ReadWhole(void* into, int64 count) {
    if (!into || count < 0 || count > Length() - fPosition) return false;
    if (count > 0) std::memcpy(into, Bytes() + fPosition, static_cast<std::size_t>(count));
    fPosition += count;
    return true;
  }
  bool WriteWhole(const void* from, int64 count) {
    if (fView || !from || count < 0 || count > Capacity() - fPosition) return false;
    const int64 end = fPosition + count;
    // Values are copied into room made ahead of them, not appended one by one: the room
    // grows by doubling within the capacity, each byte of it filled once before use.
    if (end > fMade) MakeRoom(end);
    std::memcpy(fBase + fPosition, from, static_cast<std::size_t>(count));
    fPosition = end;
    if (end > fSize) fSize = end;
    return true;
  }
  // count bytes into room already made, inline with no call for a count known where it is
  // used; false (nothing moved) when the room made is short, for WriteWhole to make more.
  [[gnu::always_inline]] bool WriteIntoRoom(const void* from, int64 count) {
    if (count > fMade - fPosition) return false;
    std::memcpy(fBase + fPosition, from, static_cast<std::size_t>(count));
    fPosition += count;
    if (fPosition > fSize) fSize = fPosition;
    return true;
  }
  // Overwrites bytes that lie within the data, leaving the position; false when they do not.
  bool Patch(int64 at, const void* from, int64 count) {
    if (fView || at < 0 || count < 0 || count > fSize - at) return false;
    std::memcpy(fBase + at, from, static_cast<std::size_t>(count));
    return true;
  }

 private:
  MemXferBytes(const void* view, int64 length);
  int64 Length() const { return fView ? fViewLength : fSize; }
  const uint8* Bytes() const { return fView ? fView : fBase; }
  int64 Capacity() const { return fRoom ? fMade : static_cast<int64>(fData.capacity()); }
  void MakeRoom(int64 end) {
    // A room is made whole when it is given; a vector's room is value-initialised as it grows.
    const std::size_t wanted = std::max<std::size_t>({static_cast<std::size_t>(end), fData.size() * 2, 256});
    fData.resize(std::min(wanted, fData.capacity()));
    Sync();
  }
  void Trim() const {
    if (static_cast<int64>(fData.size()) != fSize) fData.resize(static_cast<std::size_t>(fSize));
    Sync();
  }
  // Where writes go, after the vector changed.
  void Sync() const {
    if (fRoom) return;
    fBase = fData.data();
    fMade = static_cast<int64>(fData.size());
  }
  // The room's bytes moved into the vector, which the store writes into from then on.
  void LeaveRoom() const;
  // The data is its first fSize bytes; any after them are room already made for writing:
  // in the room when there is one, else in the vector.
  mutable std::vector<uint8> fData;
  mutable std::unique_ptr<uint8[]> fRoom;
  mutable uint8* fBase = nullptr;  // the room's or the vector's bytes
  mutable int64 fMade = 0;         // bytes at fBase written into without growing
  int64 fSize = 0;
  const uint8* fView = nullptr;
  int64 fViewLength = 0;
  int64 fPosition = 0;
};
