// A byte store with a position: what memory, file and database streams read and write.
#pragma once
#include "vellora/IRvStream.h"

class VL_API IXferBytes {
 public:
  virtual ~IXferBytes() = default;

  // Reads up to count bytes at the position and moves past them; answers how many.
  virtual int64 Read(void* into, int64 count) = 0;
  // Writes count bytes at the position, growing the store; answers how many were written
  // (fewer when the store cannot take them).
  virtual int64 Write(const void* from, int64 count) = 0;
  // Moves within [0, length]; answers the new position, or -1 when the target lies outside
  // (the position is then clamped to the nearer edge).
  virtual int64 Seek(int64 offset, StreamSeek from) = 0;
  virtual int64 GetPosition() const = 0;
  virtual int64 GetLength() const = 0;
  // Cuts the store at the position; false when it cannot.
  virtual bool SetEndOfStream() = 0;
  virtual bool Flush() { return true; }
  // Flushes and lets go of what the store holds open (a file); later transfers move nothing.
  virtual bool Close() { return Flush(); }
  virtual bool IsWritable() const = 0;
};
