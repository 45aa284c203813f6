// The host's stream implementations and the small data implementations of stream bosses.
#include <memory>

#include "StreamInternal.h"
#include "vellora/CStream.h"
#include "vellora/IContentTracker.h"
#include "vellora/IStreamBufferData.h"
#include "vellora/IStreamObjectData.h"
#include "vellora/IXferBytesAttachment.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamIDs.h"
#include "vlhost/DataBaseStreams.h"
#include "vlhost/HostImplementation.h"

namespace vlhost {
namespace {

// Runs CStream's transfers over a byte store and supplies the small holders a boss carries to name
// the buffer or database object being served. The plain read and write streams only set up the
// base. DBWriteStream adds a life cycle: Open reads the IStreamObjectData on the same boss, so
// that must be filled in first, and Close or the destructor passes the collected bytes to the
// registered DataBaseStreamSource.
class ReadStream final : public CStream {
 public:
  explicit ReadStream(IRvUnknown* boss) : CStream(boss) {
    SetReading(true);
    AllowDirectStore();
  }
};
VL_HOST_IMPLEMENTATION(ReadStream, kReadStreamImpl);

class WriteStream final : public CStream {
 public:
  explicit WriteStream(IRvUnknown* boss) : CStream(boss) { AllowDirectStore(); }
};
VL_HOST_IMPLEMENTATION(WriteStream, kWriteStreamImpl);

// Writes into memory and hands the bytes to the database when closed, unless the stream
// failed: a half-written object must not replace the stored one. The database, UID and
// tracker are taken at Open because the boss may destroy its other implementations first.
class DBWriteStream final : public CStream {
 public:
  explicit DBWriteStream(IRvUnknown* boss) : CStream(boss) { AllowDirectStore(); }
  // A stream released without Close still stores its bytes here, while the base class and its
  // store are alive. After Close this does nothing, as fOpen is then false.
  ~DBWriteStream() override { HandBack(); }

  bool16 Open() override {
    if (!CStream::Open()) return kFalse;
    InterfacePtr<IStreamObjectData> data(fBoss, kStreamObjectDataIID);
    if (!data) return kFalse;
    fDataBase = data->GetDataBase();
    fUID = data->GetUID();
    fImpl = data->GetImplementationID();
    // Set only once the object data is found, so a stream whose Open failed has nothing to hand
    // back.
    fOpen = true;
    if (IContentTracker* tracker = GetContentTracker()) {
      tracker->BeginTracking(fDataBase, fUID);
      fTracking = true;
    }
    return kTrue;
  }

  void Close() override {
    if (!fOpen) return;
    if (fTracking) {
      if (IContentTracker* tracker = GetContentTracker()) tracker->EndTracking();
      fTracking = false;
    }
    // The base closes first, so an error set while closing is seen by HandBack and keeps the bytes
    // from being stored.
    CStream::Close();
    HandBack();
  }

  IDataBase* GetDataBase() const override { return fOpen ? fDataBase : CStream::GetDataBase(); }

 private:
  void HandBack() {
    if (!fOpen) return;
    // Cleared before the checks, so the bytes are offered once even when the destructor follows
    // Close.
    fOpen = false;
    auto* bytes = dynamic_cast<MemXferBytes*>(GetXferBytes());
    DataBaseStreamSource* source = FindDataBaseStreamSource(fDataBase);
    if (!bytes || !source || GetError() != kStreamOK) return;
    source->StoreStreamBytes(fUID, fImpl, bytes->TakeData());
  }

  IDataBase* fDataBase = nullptr;
  UID fUID = kInvalidUID;
  ImplementationID fImpl = kInvalidImpl;
  bool fOpen = false;
  bool fTracking = false;
};
VL_HOST_IMPLEMENTATION(DBWriteStream, kDBWriteStreamImpl);

class XferBytesAttachment final : public CRvUnknown<IXferBytesAttachment> {
 public:
  explicit XferBytesAttachment(IRvUnknown* boss) : CRvUnknown(boss) {}
  // Replacing the buffer deletes the old one if it was adopted. Attaching the same adopted buffer
  // again must not delete it: with adopt false, ownership goes back to the caller and the pointer
  // stays in use.
  void AttachBuffer(IXferBytes* buffer, bool16 adopt) override {
    if (buffer && buffer == fOwned.get()) {
      if (!adopt) (void)fOwned.release();
    } else {
      fOwned.reset(adopt ? buffer : nullptr);
    }
    fBuffer = buffer;
  }
  IXferBytes* GetBuffer() const override { return fBuffer; }

 private:
  IXferBytes* fBuffer = nullptr;
  std::unique_ptr<IXferBytes> fOwned;
};
VL_HOST_IMPLEMENTATION(XferBytesAttachment, kXferBytesAttachmentImpl);

class StreamBufferData final : public CRvUnknown<IStreamBufferData> {
 public:
  explicit StreamBufferData(IRvUnknown* boss) : CRvUnknown(boss) {}
  void SetBuffer(const void* address, int32 length) override {
    fAddress = address;
    // A nil address or a negative length counts as empty: nil with 100 gives 0. The bytes are not
    // copied, so they must outlive their use.
    fLength = address && length > 0 ? length : 0;
  }
  const void* GetAddress() const override { return fAddress; }
  int32 GetLength() const override { return fLength; }

 private:
  const void* fAddress = nullptr;
  int32 fLength = 0;
};
VL_HOST_IMPLEMENTATION(StreamBufferData, kStreamBufferDataImpl);

class StreamObjectData final : public CRvUnknown<IStreamObjectData> {
 public:
  explicit StreamObjectData(IRvUnknown* boss) : CRvUnknown(boss) {}
  void Set(IDataBase* db, UID uid, ImplementationID impl) override {
    fDataBase = db;
    fUID = uid;
    fImpl = impl;
  }
  IDataBase* GetDataBase() const override { return fDataBase; }
  UID GetUID() const override { return fUID; }
  ImplementationID GetImplementationID() const override { return fImpl; }

 private:
  IDataBase* fDataBase = nullptr;
  UID fUID = kInvalidUID;
  ImplementationID fImpl = kInvalidImpl;
};
VL_HOST_IMPLEMENTATION(StreamObjectData, kStreamObjectDataImpl);

}  // namespace
}  // namespace vlhost
