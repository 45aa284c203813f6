// Stored forms for tests: bytes written with the host's own transfers, an
// implementation read from or written to bytes through its factory's read/write, and
// test classes that put implementations into a database.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/PlugInIDs.h"
#include "vellora/MemXferBytes.h"
#include "vellora/RvString.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace storedtest {

using Bytes = std::vector<uint8>;

// Builds stored bytes in the host's byte layout.
class StoredBytes {
 public:
  StoredBytes() : fStream(StreamUtil::CreateMemoryStreamWrite(&fBuffer)) {}

  StoredBytes& Int32(int32 value) {
    fStream->XferInt32(value);
    return *this;
  }
  StoredBytes& Class(uint32 value) {
    ClassID id(value);
    fStream->XferID(id);
    return *this;
  }
  StoredBytes& String(const std::string& text) {
    RvString s(text, RvString::kNoTranslate);
    s.ReadWrite(fStream.get());
    return *this;
  }
  StoredBytes& Raw(const Bytes& bytes) {
    Bytes copy = bytes;
    if (!copy.empty()) fStream->XferByte(copy.data(), static_cast<int32>(copy.size()));
    return *this;
  }
  Bytes Take() {
    fStream->Flush();
    return fBuffer.GetData();
  }

 private:
  MemXferBytes fBuffer;  // outlives the stream over it
  InterfacePtr<IRvStream> fStream;
};

inline const vlhost::ImplementationRecord& RecordOf(ImplementationID impl) {
  const vlhost::ImplementationRecord* record = vlhost::ObjectModel::Current()->FindImplementation(impl);
  EXPECT_TRUE(record && record->readWrite) << ToString(impl) << " is not a persistent implementation";
  return *record;
}

// Reads the bytes into the live implementation object (the interface it is reached by
// starts it); answers the stream's error afterwards.
inline int32 ReadStored(IRvUnknown* object, ImplementationID impl, const Bytes& bytes) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  RecordOf(impl).readWrite(object, in.get(), impl);
  return in->GetError();
}

inline Bytes WriteStored(IRvUnknown* object, ImplementationID impl) {
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    RecordOf(impl).readWrite(object, out.get(), impl);
    out->Flush();
  }
  return buffer.GetData();
}

// Boss definitions that only tests use, filed under the plug-in.
inline void DefineClasses(vlhost::Host& host, const std::string& text, const std::string& source) {
  std::vector<std::string> errors;
  ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(text, kQuirePluginID, source, errors))
      << (errors.empty() ? "" : errors.front());
}

}  // namespace storedtest
