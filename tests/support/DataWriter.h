// Typed values written into bytes as the host's streams lay them out, for tests that make
// stored data by hand (old forms, damaged forms).
#pragma once
#include <string>
#include <vector>

#include "vellora/GlobalTime.h"
#include "vellora/IRvStream.h"
#include "vellora/MemXferBytes.h"
#include "vellora/RvString.h"
#include "vellora/StreamUtil.h"

namespace quiretest {

// Self is the writer class, so that a derived writer's own values chain with these.
template <class Self>
class DataWriterBase {
 public:
  DataWriterBase() : fStream(StreamUtil::CreateMemoryStreamWrite(&fBuffer)) {}

  Self& I16(int16 value) {
    fStream->XferInt16(value);
    return static_cast<Self&>(*this);
  }
  Self& I32(int32 value) {
    fStream->XferInt32(value);
    return static_cast<Self&>(*this);
  }
  Self& Flag(bool value) {
    bool16 flag = value ? kTrue : kFalse;
    fStream->XferBool(flag);
    return static_cast<Self&>(*this);
  }
  Self& Flags(const std::vector<bool>& flags) {
    for (bool f : flags) Flag(f);
    return static_cast<Self&>(*this);
  }
  Self& Time(int64 microseconds) {
    GlobalTime time(microseconds);
    time.ReadWrite(fStream.get());
    return static_cast<Self&>(*this);
  }
  Self& Text(const std::string& text) {
    RvString s(text.c_str(), RvString::kNoTranslate);
    s.ReadWrite(fStream.get());
    return static_cast<Self&>(*this);
  }
  std::vector<uint8> Take() {
    fStream->Flush();
    return fBuffer.GetData();
  }
  IRvStream* Stream() { return fStream.get(); }

 private:
  MemXferBytes fBuffer;
  InterfacePtr<IRvStream> fStream;
};

class DataWriter : public DataWriterBase<DataWriter> {};

}  // namespace quiretest
