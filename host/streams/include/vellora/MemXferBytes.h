// A growable byte store in memory, or a read-only view of bytes the caller keeps.
#pragma once
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "vellora/IXferBytes.h"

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
    Trim();
    return fData;
  }
  std::vector<uint8> TakeData();
  std::span<const uint8> GetBytes() const;
  // Room for at least count bytes in all (a growable store only).
  void Reserve(int64 count) {
    if (!fView && count > static_cast<int64>(fData.capacity())) fData.reserve(static_cast<std::size_t>(count));
  }
  // An empty growable store writing into the memory given (its bytes are overwritten).
  void UseRoom(std::vector<uint8>&& room) {
    fData = std::move(room);
    fView = nullptr;
    fSize = 0;
    fPosition = 0;
  }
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
    if (fView || !from || count < 0 || count > static_cast<int64>(fData.capacity()) - fPosition) return false;
    const int64 end = fPosition + count;
    // Values are copied into room made ahead of them, not appended one by one: the room
    // grows by doubling within the capacity, each byte of it filled once before use.
    if (end > static_cast<int64>(fData.size())) MakeRoom(end);
    std::memcpy(fData.data() + fPosition, from, static_cast<std::size_t>(count));
    fPosition = end;
    if (end > fSize) fSize = end;
    return true;
  }
  // count bytes into room already made, inline with no call for a count known where it is
  // used; false (nothing moved) when the room made is short, for WriteWhole to make more.
  [[gnu::always_inline]] bool WriteIntoRoom(const void* from, int64 count) {
    if (count > static_cast<int64>(fData.size()) - fPosition) return false;
    std::memcpy(fData.data() + fPosition, from, static_cast<std::size_t>(count));
    fPosition += count;
    if (fPosition > fSize) fSize = fPosition;
    return true;
  }
  // Overwrites bytes that lie within the data, leaving the position; false when they do not.
  bool Patch(int64 at, const void* from, int64 count) {
    if (fView || at < 0 || count < 0 || count > fSize - at) return false;
    std::memcpy(fData.data() + at, from, static_cast<std::size_t>(count));
    return true;
  }

 private:
  MemXferBytes(const void* view, int64 length);
  int64 Length() const { return fView ? fViewLength : fSize; }
  const uint8* Bytes() const { return fView ? fView : fData.data(); }
  void MakeRoom(int64 end) {
    const std::size_t wanted = std::max<std::size_t>({static_cast<std::size_t>(end), fData.size() * 2, 256});
    fData.resize(std::min(wanted, fData.capacity()));
  }
  void Trim() const {
    if (static_cast<int64>(fData.size()) != fSize) fData.resize(static_cast<std::size_t>(fSize));
  }
  // The data is its first fSize bytes; any after them are room already made for writing.
  mutable std::vector<uint8> fData;
  int64 fSize = 0;
  const uint8* fView = nullptr;
  int64 fViewLength = 0;
  int64 fPosition = 0;
};
