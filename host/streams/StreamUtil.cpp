// Making the host's streams, and the registry of database stream sources.
#include "vellora/StreamUtil.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "StreamInternal.h"
#include "vellora/CStream.h"
#include "vellora/IStreamObjectData.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamIDs.h"
#include "vlhost/DataBaseStreams.h"

namespace vlhost {
namespace {

// Builds each kind of stream from a class ID and a byte store, and keeps the map from a database
// to the source that loads and stores its bytes. The Create functions choose the store and
// describe the stream in a StreamSetup; MakeStream then attaches the store, names the database
// object and opens the stream, in that order. The mutex guards the map, which holds plain pointers
// and owns neither databases nor sources.
std::mutex gSourcesMutex;
// Built on first call, so a registration made during static initialisation finds a ready map.
// Callers hold gSourcesMutex.
std::unordered_map<IDataBase*, DataBaseStreamSource*>& Sources() {
  static std::unordered_map<IDataBase*, DataBaseStreamSource*> sources;
  return sources;
}

struct StreamSetup {
  ClassID cls;
  IXferBytes* store = nullptr;
  bool adopt = false;
  bool16 swap = kFalse;
  IDataBase* db = nullptr;
  UID uid = kInvalidUID;
  ImplementationID impl = kInvalidImpl;
};

// A new stream boss of the class over the store, open; nil (and an adopted store deleted)
// when the class or its stream is not there.
IRvStream* MakeStream(const StreamSetup& setup) {
  // Takes charge of an adopted store before anything can fail, so the early returns below delete
  // it. Once SetXferBytes has it, the stream is the owner.
  std::unique_ptr<IXferBytes> adopted(setup.adopt ? setup.store : nullptr);
  if (!setup.store) return nullptr;
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(setup.cls));
  auto* host = dynamic_cast<CStream*>(stream.get());
  if (!host) return nullptr;
  host->SetXferBytes(adopted ? adopted.release() : setup.store, setup.adopt);
  host->SetSwapping(setup.swap);
  // Must come before Open, because DBWriteStream::Open copies the database, UID and implementation
  // from this data and fails without it.
  if (setup.db) {
    InterfacePtr<IStreamObjectData> data(stream, kStreamObjectDataIID);
    if (!data) return nullptr;
    data->Set(setup.db, setup.uid, setup.impl);
  }
  if (!stream->Open()) return nullptr;
  return stream.forget();
}

}  // namespace

void RegisterDataBaseStreamSource(IDataBase* db, DataBaseStreamSource* source) {
  if (!db) return;
  std::lock_guard lock(gSourcesMutex);
  // A nil source removes the entry, and a second source for the same database replaces the first.
  if (source)
    Sources()[db] = source;
  else
    Sources().erase(db);
}

void UnregisterDataBaseStreamSource(IDataBase* db) {
  std::lock_guard lock(gSourcesMutex);
  Sources().erase(db);
}

DataBaseStreamSource* FindDataBaseStreamSource(IDataBase* db) {
  if (!db) return nullptr;
  std::lock_guard lock(gSourcesMutex);
  auto it = Sources().find(db);
  return it == Sources().end() ? nullptr : it->second;
}

// Replaces any earlier observer. Answers false for nil and for a stream not built on CStream,
// which has no place to keep one.
bool ObserveUIDTransfers(IRvStream* stream, std::function<void(UID uid, bool owned)> observer) {
  auto* host = dynamic_cast<CStream*>(stream);
  if (!host) return false;
  host->SetUIDObserver(std::move(observer));
  return true;
}

}  // namespace vlhost

namespace StreamUtil {

using vlhost::StreamSetup;

IRvStream* CreateMemoryStreamRead(IXferBytes* buffer, bool16 adopt, int32) {
  return vlhost::MakeStream({.cls = kHostMemoryReadStreamBoss, .store = buffer, .adopt = adopt != kFalse});
}

IRvStream* CreateMemoryStreamWrite(IXferBytes* buffer, bool16 adopt, int32) {
  // The refusal happens before MakeStream sees the buffer, so an adopted one has to be deleted
  // here. A nil buffer goes on to MakeStream, which answers nil.
  if (buffer && !buffer->IsWritable()) {
    if (adopt) delete buffer;
    return nullptr;
  }
  return vlhost::MakeStream({.cls = kHostMemoryWriteStreamBoss, .store = buffer, .adopt = adopt != kFalse});
}

// Only the view object is adopted. The bytes themselves are not copied and must outlive the
// stream. Nil bytes or a negative length give an empty stream, not a nil one.
IRvStream* CreateMemoryStreamRead(const void* bytes, int64 length) {
  return vlhost::MakeStream(
      {.cls = kHostMemoryReadStreamBoss, .store = MemXferBytes::NewView(bytes, length), .adopt = true});
}

IRvStream* CreateFileStreamRead(const VlFile& file, int32, uint32, uint32) {
  // A file that cannot be opened leaves store nil, and MakeStream turns that into a nil stream.
  std::unique_ptr<IXferBytes> store = vlhost::OpenFileXferBytes(file.GetPath(), false);
  return vlhost::MakeStream({.cls = kFileReadStreamBoss, .store = store.release(), .adopt = true});
}

IRvStream* CreateFileStreamWrite(const VlFile& file, int32, uint32, uint32) {
  std::unique_ptr<IXferBytes> store = vlhost::OpenFileXferBytes(file.GetPath(), true);
  return vlhost::MakeStream({.cls = kFileWriteStreamBoss, .store = store.release(), .adopt = true});
}

IRvStream* CreateDBStreamRead(IDataBase* db, UID uid, ImplementationID impl) {
  vlhost::DataBaseStreamSource* source = vlhost::FindDataBaseStreamSource(db);
  if (!source) return nullptr;
  // The object is loaded whole before the stream exists, so reading works on its own copy and a
  // failed load yields no stream.
  std::vector<uint8> bytes;
  if (!source->LoadStreamBytes(uid, impl, bytes)) return nullptr;
  return vlhost::MakeStream({.cls = kDBReadStreamBoss,
                             .store = new MemXferBytes(std::move(bytes)),
                             .adopt = true,
                             .swap = source->NeedsSwapping() ? kTrue : kFalse,
                             .db = db,
                             .uid = uid,
                             .impl = impl});
}

IRvStream* CreateDBStreamWrite(IDataBase* db, UID uid, ImplementationID impl) {
  vlhost::DataBaseStreamSource* source = vlhost::FindDataBaseStreamSource(db);
  // Asked before any writing, so a caller learns of a refusal now and not at Close, when the
  // collected bytes reach the source.
  if (!source || !source->CanStoreStreamBytes(uid, impl)) return nullptr;
  return vlhost::MakeStream({.cls = kDBWriteStreamBoss,
                             .store = new MemXferBytes(),
                             .adopt = true,
                             .swap = source->NeedsSwapping() ? kTrue : kFalse,
                             .db = db,
                             .uid = uid,
                             .impl = impl});
}

// Answers the bytes moved in whole chunks. With count 150000 and 100000 remaining, it moves 65536
// and then 34464, sets kStreamTruncated on from and answers 100000.
int64 CopyData(IRvStream* from, IRvStream* to, int64 count) {
  if (!from || !to || count <= 0) return 0;
  // Bounded by what from holds, so no read comes up short halfway through a chunk.
  const int64 available = std::min(count, from->GetRemaining());
  constexpr int64 kChunk = 64 * 1024;
  // The lower bound of 1 keeps the size valid when nothing remains; the loop is then skipped.
  std::vector<uchar> buffer(static_cast<std::size_t>(std::clamp<int64>(available, 1, kChunk)));
  int64 copied = 0;
  while (copied < available) {
    const int32 want = static_cast<int32>(std::min(kChunk, available - copied));
    if (from->XferByte(buffer.data(), want) != want) return copied;
    // A chunk that was not written in full is left out of the answer, though from has already
    // moved past it.
    if (to->XferByte(buffer.data(), want) != want) return copied;
    copied += want;
  }
  if (copied < count) from->SetError(kStreamTruncated);
  return copied;
}

}  // namespace StreamUtil
