// The typed transfers of every host stream over its two byte primitives.
#include "vellora/CStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>
#include <typeinfo>

#include "StreamInternal.h"
#include "vellora/IContentTracker.h"
#include "vellora/IStreamBufferData.h"
#include "vellora/IStreamObjectData.h"
#include "vellora/IXferBytesAttachment.h"
#include "vellora/MemXferBytes.h"

namespace {

constexpr bool kPlatformIsLittleEndian = std::endian::native == std::endian::little;

void ReverseBytes(void* value, int32 size) {
  auto* bytes = static_cast<uchar*>(value);
  std::reverse(bytes, bytes + size);
}

// Whether a transfer of count elements has anything to move; a nil buffer with a count is
// bad data.
bool HasWork(CStream& stream, const void* buffer, int32 count) {
  if (count <= 0) return false;
  if (!buffer) {
    stream.SetError(kStreamBadData);
    return false;
  }
  return true;
}

}  // namespace

int32 GetPlatformSwap() { return kPlatformIsLittleEndian ? kByteOrderLittleEndian : kByteOrderBigEndian; }

CStream::CStream(IRvUnknown* boss) : CRvUnknown<IRvStream>(boss) {}

CStream::~CStream() = default;

bool16 CStream::IsReading() const { return fReading ? kTrue : kFalse; }
bool16 CStream::IsWriting() const { return fReading ? kFalse : kTrue; }

void CStream::SetError(int32 error) {
  if (error == kStreamOK) {
    fError = kStreamOK;
    return;
  }
  if (fError == kStreamOK) fError = error;
}

int32 CStream::GetStreamState() const {
  switch (fError) {
    case kStreamOK: break;
    case kStreamIOError: return kStreamStateIOError;
    default: return kStreamStateBad;
  }
  if (fReading && GetRemaining() == 0) return kStreamStateEnd;
  return kStreamStateGood;
}

// --- the byte store ---------------------------------------------------------------------

void CStream::SetXferBytes(IXferBytes* bytes, bool adopt) {
  if (bytes && bytes == fOwnedStore.get()) {
    if (!adopt) (void)fOwnedStore.release();
  } else {
    fOwnedStore.reset(adopt ? bytes : nullptr);
  }
  fStore = bytes;
  fStoreResolved = true;
  fExplicitStore = bytes != nullptr;
  NoteStore();
}

void CStream::AllowDirectStore() {
  fDirectAllowed = true;
  NoteStore();
}

void CStream::NoteStore() const {
  // Only the plain store: a derived one may do more in its Read and Write.
  fDirect = fDirectAllowed && fStore && typeid(*fStore) == typeid(MemXferBytes) ? static_cast<MemXferBytes*>(fStore)
                                                                                 : nullptr;
}

IXferBytes* CStream::GetXferBytes() const {
  if (!fStoreResolved) ResolveStore();
  return fStore;
}

void CStream::ResolveStore() const {
  fStoreResolved = true;
  fOwnedStore.reset();
  fStore = nullptr;
  fDirect = nullptr;
  if (!fBoss) return;
  InterfacePtr<IXferBytesAttachment> attachment(fBoss, kXferBytesAttachmentIID);
  if (attachment && attachment->GetBuffer()) {
    fStore = attachment->GetBuffer();
    NoteStore();
    return;
  }
  InterfacePtr<IStreamBufferData> buffer(fBoss, kStreamBufferDataIID);
  if (buffer && buffer->GetAddress()) {
    fOwnedStore.reset(MemXferBytes::NewView(buffer->GetAddress(), buffer->GetLength()));
    fStore = fOwnedStore.get();
    NoteStore();
  }
}

int64 CStream::ReadBytes(void* into, int64 count) {
  IXferBytes* store = GetXferBytes();
  return store ? store->Read(into, count) : 0;
}

int64 CStream::WriteBytes(const void* from, int64 count) {
  IXferBytes* store = GetXferBytes();
  // Without a store the stream only watches what passes through it.
  if (!store) return count;
  return store->Write(from, count);
}

// With a direct store the primitives are CStream's own, so a whole transfer into the store
// is what they would do; anything else (a short read, growing the store) goes through them.
inline int64 CStream::Get(void* into, int64 count) {
  if (fDirect && fDirect->ReadWhole(into, count)) return count;
  return ReadBytes(into, count);
}

inline int64 CStream::Put(const void* from, int64 count) {
  if (fDirect && fDirect->WriteWhole(from, count)) return count;
  return WriteBytes(from, count);
}

// --- typed transfers ----------------------------------------------------------------------

// Inlined into each typed transfer, so that its copies are of a known length. The usual
// transfer (a value in memory's order from the store, or into room it has made) needs no
// frame; the rest is a call of its own.
[[gnu::always_inline]] inline void CStream::XferScalarInline(void* value, int32 size) {
  if (fError == kStreamOK && fDirect && (size == 1 || !ReversesScalars())) [[likely]]
    if (fReading ? fDirect->ReadWhole(value, size) : fDirect->WriteIntoRoom(value, size)) return;
  XferScalarOther(value, size);
}

[[gnu::noinline]] void CStream::XferScalarOther(void* value, int32 size) {
  const bool reverse = size > 1 && (!kPlatformIsLittleEndian) != (fSwap != kFalse);
  if (fReading) {
    if (fError != kStreamOK || Get(value, size) != size) {
      SetError(kStreamTruncated);
      std::memset(value, 0, static_cast<std::size_t>(size));
      return;
    }
    if (reverse) ReverseBytes(value, size);
    return;
  }
  if (fError != kStreamOK) return;
  uchar bytes[8];
  std::memcpy(bytes, value, static_cast<std::size_t>(size));
  if (reverse) ReverseBytes(bytes, size);
  // A value of a known size into the room the store has made: no call per value.
  if (fDirect && fDirect->WriteIntoRoom(bytes, size)) return;
  if (Put(bytes, size) != size) SetError(kStreamIOError);
}

void CStream::XferScalar(void* value, int32 size) { XferScalarInline(value, size); }

uchar CStream::XferByte(uchar& value) {
  XferScalarInline(&value, 1);
  return value;
}

int32 CStream::XferByte(uchar* buffer, int32 count) {
  if (!HasWork(*this, buffer, count)) return 0;
  if (fReading) {
    // A transfer is whole or nothing: a short read yields zeros.
    if (fError != kStreamOK || Get(buffer, count) != count) {
      SetError(kStreamTruncated);
      std::memset(buffer, 0, static_cast<std::size_t>(count));
      return 0;
    }
    return count;
  }
  if (fError != kStreamOK) return 0;
  const int64 written = Put(buffer, count);
  if (written != count) SetError(kStreamIOError);
  return static_cast<int32>(std::max<int64>(written, 0));
}

bool16 CStream::XferBool(bool16& value) {
  uint16 bits = value ? 1 : 0;
  XferScalarInline(&bits, 2);
  value = bits ? kTrue : kFalse;
  return value;
}

bool CStream::XferBool(bool& value) {
  uint16 bits = value ? 1 : 0;
  XferScalarInline(&bits, 2);
  value = bits != 0;
  return value;
}

int16 CStream::XferInt16(int16& value) {
  XferScalarInline(&value, 2);
  return value;
}

uint16 CStream::XferInt16(uint16& value) {
  XferScalarInline(&value, 2);
  return value;
}

int32 CStream::XferInt16(uint16* buffer, int32 count) {
  if (!HasWork(*this, buffer, count)) return 0;
  const bool reverse = (!kPlatformIsLittleEndian) != (fSwap != kFalse);
  if (fReading) {
    const int64 bytes = static_cast<int64>(count) * 2;
    if (fError != kStreamOK || Get(buffer, bytes) != bytes) {
      SetError(kStreamTruncated);
      std::memset(buffer, 0, static_cast<std::size_t>(bytes));
      return 0;
    }
    if (reverse)
      for (int32 i = 0; i < count; ++i) ReverseBytes(buffer + i, 2);
    return count;
  }
  if (fError != kStreamOK) return 0;
  constexpr int32 kChunk = 512;
  uint16 chunk[kChunk];
  for (int32 done = 0; done < count;) {
    const int32 n = std::min(count - done, kChunk);
    std::memcpy(chunk, buffer + done, static_cast<std::size_t>(n) * 2);
    if (reverse)
      for (int32 i = 0; i < n; ++i) ReverseBytes(chunk + i, 2);
    if (Put(chunk, static_cast<int64>(n) * 2) != static_cast<int64>(n) * 2) {
      SetError(kStreamIOError);
      return 0;
    }
    done += n;
  }
  return count;
}

int32 CStream::XferInt32(int32& value) {
  XferScalarInline(&value, 4);
  return value;
}

uint32 CStream::XferInt32(uint32& value) {
  XferScalarInline(&value, 4);
  return value;
}

int64 CStream::XferInt64(int64& value) {
  XferScalarInline(&value, 8);
  return value;
}

uint64 CStream::XferInt64(uint64& value) {
  XferScalarInline(&value, 8);
  return value;
}

double CStream::XferReal(double& value) {
  static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);
  XferScalarInline(&value, 8);
  return value;
}

namespace {

template <class Tag>
IDType<Tag> XferTypedID(CStream& stream, IDType<Tag>& value) {
  uint32 raw = value.Get();
  stream.XferInt32(raw);
  value = IDType<Tag>(raw);
  return value;
}

}  // namespace

ClassID CStream::XferID(ClassID& value) {
  XferTypedID(*this, value);
  if (!fReading && value.IsValid())
    if (IContentTracker* tracker = GetContentTracker()) tracker->TrackClass(value);
  return value;
}

ImplementationID CStream::XferID(ImplementationID& value) {
  XferTypedID(*this, value);
  if (!fReading && value.IsValid())
    if (IContentTracker* tracker = GetContentTracker()) tracker->TrackImplementation(value);
  return value;
}

PluginID CStream::XferID(PluginID& value) { return XferTypedID(*this, value); }
RvIID CStream::XferID(RvIID& value) { return XferTypedID(*this, value); }
ServiceID CStream::XferID(ServiceID& value) { return XferTypedID(*this, value); }
FileTypeInfoID CStream::XferID(FileTypeInfoID& value) { return XferTypedID(*this, value); }
UserActionCategoryID CStream::XferID(UserActionCategoryID& value) { return XferTypedID(*this, value); }

void CStream::NoteUID(UID uid, bool owned) {
  if (fUIDObserver && uid.IsValid() && fError == kStreamOK) fUIDObserver(uid, owned);
}

// A direct stream's XferInt32 is this class's own, so its scalar transfer is taken inline;
// the observer, when there is one, hears of the UID as through NoteUID.
[[gnu::always_inline]] inline void CStream::XferUIDInline(UID& value, bool owned) {
  uint32 raw = value.Get();
  fDirect ? XferScalarInline(&raw, 4) : (void)XferInt32(raw);
  value = UID(raw);
  if (fUIDObserver) [[unlikely]]
    NoteUID(value, owned);
}

UID CStream::XferObject(UID& value) {
  XferUIDInline(value, true);
  return value;
}

UID CStream::XferReference(UID& value) {
  XferUIDInline(value, false);
  return value;
}

bool CStream::XferWordsDirect(void* buffer, int32 count, int32 size) {
  // Swapped words go one by one; a failed stream takes the single transfers' way too.
  if (!fDirect || fError != kStreamOK || (!kPlatformIsLittleEndian) != (fSwap != kFalse)) return false;
  const int64 bytes = static_cast<int64>(count) * size;
  if (fReading) {
    if (Get(buffer, bytes) != bytes) {
      SetError(kStreamTruncated);
      std::memset(buffer, 0, static_cast<std::size_t>(bytes));
    }
  } else if (!fDirect->WriteIntoRoom(buffer, bytes) && Put(buffer, bytes) != bytes) {
    SetError(kStreamIOError);
  }
  return true;
}

int32 CStream::XferInt32s(int32* buffer, int32 count) {
  if (!HasWork(*this, buffer, count)) return 0;
  if (!XferWordsDirect(buffer, count)) return IRvStream::XferInt32s(buffer, count);
  return fError == kStreamOK ? count : 0;
}

int32 CStream::XferObjects(UID* buffer, int32 count) {
  static_assert(sizeof(UID) == 4 && std::is_trivially_copyable_v<UID>);
  if (!HasWork(*this, buffer, count)) return 0;
  if (!XferWordsDirect(buffer, count)) return IRvStream::XferObjects(buffer, count);
  if (fUIDObserver)
    for (int32 i = 0; i < count; ++i) NoteUID(buffer[i], true);
  return fError == kStreamOK ? count : 0;
}

int32 CStream::XferReals(double* buffer, int32 count) {
  if (!HasWork(*this, buffer, count)) return 0;
  if (!XferWordsDirect(buffer, count, sizeof(double))) return IRvStream::XferReals(buffer, count);
  return fError == kStreamOK ? count : 0;
}

int32 CStream::XferCount(int32& count, int32 bytesPerElement) {
  // The usual write first: a count in the memory's order into room the store has made.
  if (!fReading && count >= 0 && fDirect && fError == kStreamOK && !ReversesScalars() &&
      fDirect->WriteIntoRoom(&count, sizeof count)) [[likely]]
    return count;
  return XferCountOther(count, bytesPerElement);
}

[[gnu::noinline]] int32 CStream::XferCountOther(int32& count, int32 bytesPerElement) {
  // A direct stream's XferInt32 is this class's own: its scalar transfer, taken inline in
  // each direction.
  if (!fReading) {
    if (count < 0) {
      SetError(kStreamBadData);
      count = 0;
    }
    fDirect ? XferScalarInline(&count, 4) : (void)XferInt32(count);
    return count;
  }
  fDirect ? XferScalarInline(&count, 4) : (void)XferInt32(count);
  const int64 needed = static_cast<int64>(count) * std::max(bytesPerElement, 1);
  if (count < 0 || needed > GetRemaining()) {
    SetError(kStreamBadData);
    count = 0;
  }
  return count;
}

// --- positioning --------------------------------------------------------------------------

int64 CStream::Seek(int64 offset, StreamSeek from) {
  if (fDirect && vlhost::IsStreamSeekOrigin(from)) {
    if (fDirect->MemXferBytes::Seek(offset, from) < 0) SetError(fReading ? kStreamTruncated : kStreamBadData);
    return fDirect->MemXferBytes::GetPosition();
  }
  IXferBytes* store = GetXferBytes();
  if (!store) return 0;
  if (!vlhost::IsStreamSeekOrigin(from)) {
    SetError(kStreamBadData);
    return store->GetPosition();
  }
  if (store->Seek(offset, from) < 0) SetError(fReading ? kStreamTruncated : kStreamBadData);
  return store->GetPosition();
}

int64 CStream::GetPosition() const {
  if (fDirect) return fDirect->MemXferBytes::GetPosition();
  IXferBytes* store = GetXferBytes();
  return store ? store->GetPosition() : 0;
}

int64 CStream::GetLength() const {
  if (fDirect) return fDirect->MemXferBytes::GetLength();
  IXferBytes* store = GetXferBytes();
  return store ? store->GetLength() : 0;
}

int64 CStream::GetRemaining() const {
  if (!fReading) return 0;
  if (fDirect) return std::max<int64>(fDirect->MemXferBytes::GetLength() - fDirect->MemXferBytes::GetPosition(), 0);
  IXferBytes* store = GetXferBytes();
  return store ? std::max<int64>(store->GetLength() - store->GetPosition(), 0) : 0;
}

void CStream::SetEndOfStream() {
  IXferBytes* store = GetXferBytes();
  if (!store || !store->IsWritable()) return;
  if (!store->SetEndOfStream()) SetError(kStreamIOError);
}

// --- life ---------------------------------------------------------------------------------

bool16 CStream::Open() {
  // A store handed in stays; an attached one is looked up again, it may be attached only now.
  if (!fExplicitStore) ResolveStore();
  return GetXferBytes() ? kTrue : kFalse;
}

void CStream::Flush() {
  IXferBytes* store = GetXferBytes();
  if (store && !store->Flush()) SetError(kStreamIOError);
}

void CStream::Close() {
  IXferBytes* store = GetXferBytes();
  if (store && !store->Close()) SetError(kStreamIOError);
}

void CStream::Comment(const char*) {}

IDataBase* CStream::GetDataBase() const {
  InterfacePtr<IStreamObjectData> data(fBoss, kStreamObjectDataIID);
  return data ? data->GetDataBase() : nullptr;
}

IContentTracker* CStream::GetContentTracker() const {
  if (fTrackerResolved) return fTracker;
  fTrackerResolved = true;
  // The tracker lives as long as the boss, so the stream keeps it without a reference.
  InterfacePtr<IContentTracker> tracker(fBoss, kContentTrackerIID);
  fTracker = tracker.get();
  return fTracker;
}
