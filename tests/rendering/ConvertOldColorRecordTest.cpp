// Converting 4.1 color records to 4.2: which records gain the rendering flag and default.
#include <gtest/gtest.h>

#include <vector>

#include "rendering/ConvertOldColorRecord.h"
#include "support/QuireTestHost.h"
#include "vellora/MemXferBytes.h"
#include "vellora/RvString.h"
#include "vellora/StreamUtil.h"

namespace {

struct Record {
  const char* name;
  int32 flags, a, b, c;
  bool operator==(const Record& o) const = default;
};

std::vector<uint8> Write(const Record& r) {
  MemXferBytes bytes;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
    RvString name(r.name, RvString::kNoTranslate);
    int32 flags = r.flags, a = r.a, b = r.b, c = r.c;
    name.ReadWrite(out.get());
    out->XferInt32(flags);
    out->XferInt32(a);
    out->XferInt32(b);
    out->XferInt32(c);
    out->Close();
  }
  return bytes.GetData();
}

// Converts the record and reads the result back; the name comes back as UTF-8 in `name`.
Record Convert(const Record& r, std::string& name, int32& inError) {
  std::vector<uint8> old = Write(r);
  MemXferBytes converted;
  {
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(old.data(), static_cast<int64>(old.size())));
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&converted));
    ConvertOldColorRecord(in.get(), out.get());
    inError = in->GetError();
    out->Close();
  }
  const std::vector<uint8>& data = converted.GetData();
  InterfacePtr<IRvStream> back(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
  RvString readName;
  Record result{nullptr, 0, 0, 0, 0};
  readName.ReadWrite(back.get());
  back->XferInt32(result.flags);
  back->XferInt32(result.a);
  back->XferInt32(result.b);
  back->XferInt32(result.c);
  EXPECT_EQ(back->GetRemaining(), 0);
  name = readName.GetUTF8String();
  return result;
}

class ConvertOldColorRecordTest : public quiretest::QuireTest {};

TEST_F(ConvertOldColorRecordTest, OnlyUnmarkedCustomColorsChange) {
  struct Case {
    Record in;
    int32 flags, a;
  };
  const Case cases[] = {
      {{"Blue", 0, 0, 7, 8}, 4, 29},          // unmarked, no value: flag and default
      {{"Blue", 0, 12, 7, 8}, 4, 12},         // unmarked with a value: only the flag
      {{"Blue", 2, 0, 7, 8}, 6, 29},          // bit 1 is not one of the two that count
      {{"Blue", 1, 0, 7, 8}, 1, 0},           // bit 0 set: left alone
      {{"Blue", 4, 0, 7, 8}, 4, 0},           // bit 2 set: left alone
      {{"Black", 0, 0, 7, 8}, 0, 0},          // reserved names are left alone
      {{"Registration", 0, 0, 7, 8}, 0, 0},
      {{"Paper", 0, 0, 7, 8}, 0, 0},
      {{"black", 0, 0, 7, 8}, 4, 29},         // compared exactly
      {{"", 0, 0, 7, 8}, 4, 29},
  };
  for (const Case& c : cases) {
    std::string name;
    int32 error = 0;
    const Record out = Convert(c.in, name, error);
    EXPECT_EQ(error, kStreamOK);
    EXPECT_EQ(name, c.in.name);
    EXPECT_EQ(out.flags, c.flags) << c.in.name << " flags " << c.in.flags;
    EXPECT_EQ(out.a, c.a) << c.in.name;
    EXPECT_EQ(out.b, 7);
    EXPECT_EQ(out.c, 8);
  }
}

TEST_F(ConvertOldColorRecordTest, ATruncatedRecordLeavesTheErrorInTheInputStream) {
  std::vector<uint8> old = Write({"Blue", 0, 0, 7, 8});
  old.resize(old.size() - 3);
  MemXferBytes converted;
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(old.data(), static_cast<int64>(old.size())));
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&converted));
  ConvertOldColorRecord(in.get(), out.get());
  EXPECT_NE(in->GetError(), kStreamOK);
}

}  // namespace
