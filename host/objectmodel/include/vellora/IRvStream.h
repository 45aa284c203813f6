// The host's stream: one symmetric set of typed transfers that read or write depending on
// the stream's direction. Byte layout: little-endian (swapped when the stream says so),
// bool16 as 16 bits, reals as IEEE doubles, IDs and UIDs as 32 bits.
#pragma once
#include "vellora/HostIDs.h"
#include "vellora/InterfacePtr.h"

class IDataBase;

// The stream interface of every stream boss, the host's and the plug-in's alike.
constexpr RvIID kRvStreamIID{0x141};

// Seek origins, numbered as callers pass them.
enum class StreamSeek : int32 { kFromStart = 1, kFromCurrent = 2, kFromEnd = 4 };

// Sticky error of a stream; once set, reads yield zeros and writes are dropped.
enum StreamError : int32 { kStreamOK = 0, kStreamTruncated = 1, kStreamIOError = 2, kStreamBadData = 3 };

// What GetStreamState answers: below kStreamStateBad the stream is usable.
enum StreamState : int32 {
  kStreamStateGood = 0,
  kStreamStateEnd = 1,  // a read stream with nothing left
  kStreamStateBad = 2,  // truncated or damaged data
  kStreamStateIOError = 3,
};

// Byte orders as databases and streams record them.
constexpr int32 kByteOrderLittleEndian = 0x4949;  // "II"
constexpr int32 kByteOrderBigEndian = 0x4d4d;     // "MM"
// The byte order this process writes: the order every host stream writes.
VL_API int32 GetPlatformSwap();

class VL_API IRvStream : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRvStreamIID;

  virtual bool16 IsReading() const = 0;
  virtual bool16 IsWriting() const = 0;

  // Each transfer answers the value as it stands after the transfer.
  virtual uchar XferByte(uchar& value) = 0;
  // Answers the number of bytes transferred: count, or 0 when a short read zeroed them all.
  virtual int32 XferByte(uchar* buffer, int32 count) = 0;
  virtual bool16 XferBool(bool16& value) = 0;
  virtual bool XferBool(bool& value) = 0;
  virtual int16 XferInt16(int16& value) = 0;
  virtual uint16 XferInt16(uint16& value) = 0;
  // count 16-bit units, each swapped like XferInt16 (UTF-16 text); answers as XferByte.
  virtual int32 XferInt16(uint16* buffer, int32 count) = 0;
  virtual int32 XferInt32(int32& value) = 0;
  virtual uint32 XferInt32(uint32& value) = 0;
  virtual int64 XferInt64(int64& value) = 0;
  virtual uint64 XferInt64(uint64& value) = 0;
  virtual double XferReal(double& value) = 0;
  double XferRealNumber(double& value) { return XferReal(value); }
  virtual ClassID XferID(ClassID& value) = 0;
  virtual ImplementationID XferID(ImplementationID& value) = 0;
  virtual PluginID XferID(PluginID& value) = 0;
  virtual RvIID XferID(RvIID& value) = 0;
  virtual ServiceID XferID(ServiceID& value) = 0;
  virtual FileTypeInfoID XferID(FileTypeInfoID& value) = 0;
  virtual UserActionCategoryID XferID(UserActionCategoryID& value) = 0;
  // An owned persistent object: its UID, and for copying streams the object itself.
  virtual UID XferObject(UID& value) = 0;
  // A reference to an object the writer does not own.
  virtual UID XferReference(UID& value) = 0;
  // A count of elements that follow, each at least bytesPerElement long. Reading, a count
  // that is negative or needs more bytes than remain sets kStreamBadData and yields 0, so
  // a caller never allocates for data that is not there.
  virtual int32 XferCount(int32& count, int32 bytesPerElement) = 0;
  // count values at once, each moved as its single transfer moves it; answers count, or 0
  // when the stream failed. A stream that does more per element than move its bytes keeps
  // these, which take the single transfers in turn.
  virtual int32 XferInt32s(int32* buffer, int32 count) {
    for (int32 i = 0; i < count; ++i) XferInt32(buffer[i]);
    return count > 0 && GetError() == kStreamOK ? count : 0;
  }
  virtual int32 XferObjects(UID* buffer, int32 count) {
    for (int32 i = 0; i < count; ++i) XferObject(buffer[i]);
    return count > 0 && GetError() == kStreamOK ? count : 0;
  }
  virtual int32 XferReals(double* buffer, int32 count) {
    for (int32 i = 0; i < count; ++i) XferReal(buffer[i]);
    return count > 0 && GetError() == kStreamOK ? count : 0;
  }

  // Positions are byte offsets from the start; a seek answers the new position. Seeking
  // outside the data clamps to it and sets kStreamTruncated on a read stream (kStreamBadData
  // on a write stream).
  virtual int64 Seek(int64 offset, StreamSeek from) = 0;
  // The numbered origins callers pass: 1 start, 2 current, 4 end.
  int64 Seek(int64 offset, int32 origin) { return Seek(offset, static_cast<StreamSeek>(origin)); }
  virtual int64 GetPosition() const = 0;
  virtual int64 GetLength() const = 0;
  // Cuts a written stream at the current position.
  virtual void SetEndOfStream() = 0;
  // Bytes that remain to be read (0 for a write stream): the bound of every stored count.
  virtual int64 GetRemaining() const = 0;

  // Swapping reverses the bytes of every multi-byte transfer, in both directions.
  virtual bool16 GetSwapping() const = 0;
  virtual void SetSwapping(bool16 swap) = 0;

  virtual int32 GetError() const = 0;
  virtual void SetError(int32 error) = 0;
  virtual int32 GetStreamState() const = 0;

  // Streams from StreamUtil come open; a stream made with CreateObject is opened here
  // after its buffer is attached. False when there is nothing to read from or write to.
  virtual bool16 Open() = 0;
  virtual void Flush() = 0;
  virtual void Close() = 0;
  // A note for recording streams; the others ignore it.
  virtual void Comment(const char* text) = 0;

  // The database a database stream reads from or writes to; nil for other streams.
  virtual IDataBase* GetDataBase() const = 0;
};
