// The host's stream: one symmetric set of typed transfers that read or write depending on
// the stream's direction. Byte layout: integers in the stream's byte order (swapped on
// read when the stream says so), bool16 as 16 bits, reals as IEEE doubles, IDs as 32 bits.
#pragma once
#include "vellora/HostIDs.h"
#include "vellora/InterfacePtr.h"

class IDataBase;

constexpr RvIID kRvStreamIID{0xfd010};

enum class StreamSeek : int32 { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// Stream error states; reads past the end set kStreamTruncated and yield zeros.
enum StreamError : int32 { kStreamOK = 0, kStreamTruncated = 1, kStreamIOError = 2, kStreamBadData = 3 };

class VL_API IRvStream : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kRvStreamIID;

  virtual bool16 IsReading() const = 0;
  virtual bool16 IsWriting() const = 0;

  virtual void XferByte(uchar& value) = 0;
  virtual void XferByte(uchar* buffer, int32 count) = 0;
  virtual void XferBool(bool16& value) = 0;
  virtual void XferBool(bool& value) = 0;
  virtual void XferInt16(int16& value) = 0;
  virtual void XferInt16(uint16& value) = 0;
  virtual void XferInt32(int32& value) = 0;
  virtual void XferInt32(uint32& value) = 0;
  virtual void XferInt64(int64& value) = 0;
  virtual void XferInt64(uint64& value) = 0;
  virtual void XferReal(double& value) = 0;
  virtual void XferID(ClassID& value) = 0;
  virtual void XferID(ImplementationID& value) = 0;
  virtual void XferID(PluginID& value) = 0;
  virtual void XferID(RvIID& value) = 0;
  virtual void XferID(ServiceID& value) = 0;
  // An owned persistent object: its UID, and for copying streams the object itself.
  virtual void XferObject(UID& value) = 0;
  // A reference to an object the writer does not own.
  virtual void XferReference(UID& value) = 0;

  // Positions are byte offsets from the start; seeking beyond the end of a read stream
  // clamps to the end and sets kStreamTruncated.
  virtual int64 Seek(int64 offset, StreamSeek from) = 0;
  virtual int64 GetPosition() const = 0;
  virtual int64 GetLength() const = 0;
  // Cuts a written stream at the current position.
  virtual void SetEndOfStream() = 0;
  // Bytes that remain to be read (0 for a write stream): the bound of every stored count.
  virtual int64 GetRemaining() const = 0;

  virtual bool16 GetSwapping() const = 0;
  virtual void SetSwapping(bool16 swap) = 0;

  virtual int32 GetError() const = 0;
  virtual void SetError(int32 error) = 0;

  virtual void Flush() = 0;
  virtual void Close() = 0;

  // The database a database stream reads from or writes to; nil for other streams.
  virtual IDataBase* GetDataBase() const = 0;
};
