// Base of every stream implementation: the typed transfers over two byte-level primitives,
// the sticky error, swapping and the hooks (content tracker, UID transfers).
//
// The primitives work on a byte store: one handed in with SetXferBytes, or else the one
// attached through the boss's IXferBytesAttachment (0x157) or IStreamBufferData (0x13e),
// looked up at Open. A stream with no store discards what it writes and reads nothing,
// which suits streams that only watch the transfers (a checking stream). Derived streams
// may override ReadBytes and WriteBytes instead.
#pragma once
#include <bit>
#include <functional>
#include <memory>

#include "vellora/CRvUnknown.h"
#include "vellora/IRvStream.h"
#include "vellora/IXferBytes.h"

class IContentTracker;
class MemXferBytes;

class VL_API CStream : public CRvUnknown<IRvStream> {
 public:
  // A write stream until SetReading says otherwise.
  explicit CStream(IRvUnknown* boss);
  virtual ~CStream();
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  bool16 IsReading() const override;
  bool16 IsWriting() const override;

  uchar XferByte(uchar& value) override;
  int32 XferByte(uchar* buffer, int32 count) override;
  bool16 XferBool(bool16& value) override;
  bool XferBool(bool& value) override;
  int16 XferInt16(int16& value) override;
  uint16 XferInt16(uint16& value) override;
  int32 XferInt16(uint16* buffer, int32 count) override;
  int32 XferInt32(int32& value) override;
  uint32 XferInt32(uint32& value) override;
  int64 XferInt64(int64& value) override;
  uint64 XferInt64(uint64& value) override;
  double XferReal(double& value) override;
  ClassID XferID(ClassID& value) override;
  ImplementationID XferID(ImplementationID& value) override;
  PluginID XferID(PluginID& value) override;
  RvIID XferID(RvIID& value) override;
  ServiceID XferID(ServiceID& value) override;
  FileTypeInfoID XferID(FileTypeInfoID& value) override;
  UserActionCategoryID XferID(UserActionCategoryID& value) override;
  UID XferObject(UID& value) override;
  UID XferReference(UID& value) override;
  int32 XferCount(int32& count, int32 bytesPerElement) override;
  int32 XferInt32s(int32* buffer, int32 count) override;
  int32 XferObjects(UID* buffer, int32 count) override;
  int32 XferReals(double* buffer, int32 count) override;

  using IRvStream::Seek;
  int64 Seek(int64 offset, StreamSeek from) override;
  int64 GetPosition() const override;
  int64 GetLength() const override;
  void SetEndOfStream() override;
  int64 GetRemaining() const override;

  bool16 GetSwapping() const override { return fSwap; }
  void SetSwapping(bool16 swap) override { fSwap = swap ? kTrue : kFalse; }

  int32 GetError() const override { return fError; }
  // The first error stays; kStreamOK clears it.
  void SetError(int32 error) override;
  int32 GetStreamState() const override;

  bool16 Open() override;
  void Flush() override;
  void Close() override;
  void Comment(const char* text) override;

  // The database named by the boss's IStreamObjectData (0x13c); nil without one.
  IDataBase* GetDataBase() const override;

  // Told of every owned (XferObject) and unowned (XferReference) UID, in both directions,
  // after the transfer; a database learns this way what an object owns and refers to.
  using UIDObserver = std::function<void(UID uid, bool owned)>;
  void SetUIDObserver(UIDObserver observer) { fUIDObserver = std::move(observer); }

  // The boss's content tracker, without a reference; nil when the boss carries none.
  IContentTracker* GetContentTracker() const;

  void SetReading(bool reading) { fReading = reading; }
  // A store for the primitives; adopt hands it to the stream.
  void SetXferBytes(IXferBytes* bytes, bool adopt);
  IXferBytes* GetXferBytes() const;

  // The memory store that the transfers reach without the primitives (see AllowDirectStore),
  // while the stream has no error; nil otherwise. Host code may work on it directly, with
  // the effect the typed transfers and positioning would have.
  MemXferBytes* GetDirectStore() const { return fError == kStreamOK ? fDirect : nullptr; }
  // Whether multi-byte values lie in the store in the reverse of memory's order.
  bool ReversesScalars() const { return (std::endian::native != std::endian::little) != (fSwap != kFalse); }

 protected:
  // For a stream whose typed transfers, positioning, error and primitives are all CStream's
  // own: a plain memory store is then reached directly, without the calls through the
  // primitives.
  void AllowDirectStore();

  // Read up to count bytes / write count bytes; answer how many were moved. A short
  // answer sets kStreamTruncated (reading) or kStreamIOError (writing).
  virtual int64 ReadBytes(void* into, int64 count);
  virtual int64 WriteBytes(const void* from, int64 count);

  // One multi-byte value through the primitives in the stream's byte layout.
  void XferScalar(void* value, int32 size);
  void NoteUID(UID uid, bool owned);

 private:
  void ResolveStore() const;
  void NoteStore() const;
  void XferScalarInline(void* value, int32 size);
  void XferScalarOther(void* value, int32 size);
  int32 XferCountOther(int32& count, int32 bytesPerElement);
  void XferUIDInline(UID& value, bool owned);
  // count words of size bytes in one move through a direct store; false when there is none.
  bool XferWordsDirect(void* buffer, int32 count, int32 size = 4);
  // The primitives, straight into a direct store when there is one.
  int64 Get(void* into, int64 count);
  int64 Put(const void* from, int64 count);

  bool fReading = false;
  bool16 fSwap = kFalse;
  int32 fError = kStreamOK;
  mutable bool fStoreResolved = false;
  bool fExplicitStore = false;
  mutable IXferBytes* fStore = nullptr;
  mutable std::unique_ptr<IXferBytes> fOwnedStore;
  bool fDirectAllowed = false;
  mutable MemXferBytes* fDirect = nullptr;
  mutable bool fTrackerResolved = false;
  mutable IContentTracker* fTracker = nullptr;
  UIDObserver fUIDObserver;
};
