// A stored element count as the scrap's records read it: below 1 means no elements, and a
// count the remaining bytes cannot hold is damage (the stream's error is set and nothing
// is read), found before anything is read or allocated for it.
#pragma once
#include "vellora/IRvStream.h"

inline int32 ReadStoredCount(IRvStream* stream, int32 bytesPerElement) {
  int32 count = 0;
  stream->XferInt32(count);
  if (stream->GetError() != kStreamOK || count < 1) return 0;
  if (static_cast<int64>(count) * bytesPerElement > stream->GetRemaining()) {
    stream->SetError(kStreamBadData);
    return 0;
  }
  return count;
}
