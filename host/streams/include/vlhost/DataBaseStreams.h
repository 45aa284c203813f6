// The seam between the host's database streams and the database: a database registers a
// source that hands out the stored bytes of an object and takes back what a database
// write stream wrote. The streams themselves are memory streams over those bytes.
#pragma once
#include <functional>
#include <vector>

#include "vellora/IRvStream.h"

namespace vlhost {

class VL_API DataBaseStreamSource {
 public:
  // The stored bytes of uid: its class item for kInvalidImpl, else that implementation's
  // data. False when there are none (the read stream is then not made).
  virtual bool LoadStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>& bytes) = 0;
  // Whether a write stream may be made for uid (false for a dead UID, a read-only database).
  virtual bool CanStoreStreamBytes(UID uid, ImplementationID impl) = 0;
  // What a write stream wrote, when it is closed. The bytes are not parsed by the stream.
  virtual void StoreStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>&& bytes) = 0;
  // True when the database's recorded byte order differs from GetPlatformSwap().
  virtual bool NeedsSwapping() const = 0;

 protected:
  virtual ~DataBaseStreamSource() = default;
};

// A database registers itself when it opens and unregisters before it goes; streams made
// for a database without a source are nil.
VL_API void RegisterDataBaseStreamSource(IDataBase* db, DataBaseStreamSource* source);
VL_API void UnregisterDataBaseStreamSource(IDataBase* db);
VL_API DataBaseStreamSource* FindDataBaseStreamSource(IDataBase* db);

// Watches the owned (XferObject) and unowned (XferReference) UIDs passing through a host
// stream, in both directions. False when the stream is not one of the host's (a stream
// derived from CStream); an empty function stops watching.
VL_API bool ObserveUIDTransfers(IRvStream* stream, std::function<void(UID uid, bool owned)> observer);

}  // namespace vlhost
