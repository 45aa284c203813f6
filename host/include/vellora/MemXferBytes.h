// A growable byte store in memory, or a read-only view of bytes the caller keeps.
#pragma once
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
  int64 GetLength() const override;
  bool SetEndOfStream() override;
  bool IsWritable() const override { return fView == nullptr; }

  // The bytes written so far (empty for a view).
  const std::vector<uint8>& GetData() const { return fData; }
  std::vector<uint8> TakeData();
  std::span<const uint8> GetBytes() const;

 private:
  MemXferBytes(const void* view, int64 length);
  std::vector<uint8> fData;
  const uint8* fView = nullptr;
  int64 fViewLength = 0;
  int64 fPosition = 0;
};
