// Making the host's streams: memory, file and database streams, each a boss of a host
// stream class (so plug-ins can add their content tracker to it), answered as an
// IRvStream* with the one reference the caller owns, open, or nil when it cannot be made.
#pragma once
#include "vellora/IRvStream.h"
#include "vellora/IXferBytes.h"
#include "vellora/VlFile.h"

namespace StreamUtil {

// Open modes of file streams as callers pass them.
constexpr int32 kOpenFileRead = 1;
constexpr int32 kOpenFileWrite = 10;

// A stream over a byte store, at the store's own position (rewind the store to read what
// a write stream put there). adopt non-zero: the stream's boss deletes the store. The
// third argument is the open mode callers pass (1); any value opens the stream.
VL_API IRvStream* CreateMemoryStreamRead(IXferBytes* buffer, bool16 adopt = kFalse, int32 mode = 1);
VL_API IRvStream* CreateMemoryStreamWrite(IXferBytes* buffer, bool16 adopt = kFalse, int32 mode = 1);
// A read stream over bytes the caller keeps alive and unchanged while the stream lives.
VL_API IRvStream* CreateMemoryStreamRead(const void* bytes, int64 length);

// File streams: reading needs an existing file; writing creates or empties it. Type and
// creator are accepted for callers that pass them; files carry no such codes here.
VL_API IRvStream* CreateFileStreamRead(const VlFile& file, int32 mode = kOpenFileRead, uint32 type = 0,
                                       uint32 creator = 0);
VL_API IRvStream* CreateFileStreamWrite(const VlFile& file, int32 mode = kOpenFileWrite, uint32 type = 0,
                                        uint32 creator = 0);

// Database streams over the stored data of uid: its whole class item with kInvalidImpl,
// else the data of that one implementation. A read stream answers nil when the database
// has no such data; a write stream hands what was written to the database when it is
// closed (or released unclosed). Both are swapped when the database's byte order is not
// the platform's, and GetDataBase answers db.
VL_API IRvStream* CreateDBStreamRead(IDataBase* db, UID uid, ImplementationID impl = kInvalidImpl);
VL_API IRvStream* CreateDBStreamWrite(IDataBase* db, UID uid, ImplementationID impl = kInvalidImpl);

// Copies up to count bytes from one stream's position to the other's; answers the number
// copied (fewer when from runs out, which then sets its kStreamTruncated).
VL_API int64 CopyData(IRvStream* from, IRvStream* to, int64 count);

}  // namespace StreamUtil
