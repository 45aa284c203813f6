// The content iterator adapters that the conversion walks stored data with: items written
// through the write adapters read back through the read adapters, data blobs as one raw
// item, empty and damaged data.
#include <gtest/gtest.h>

#include <vector>

#include "conversion/ContentIterators.h"
#include "support/QuireTestHost.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"

namespace {

using Bytes = std::vector<uint8>;

constexpr ClassID kOwner{0xfbc92};
constexpr ImplementationID kFirst{0xf7c92};
constexpr ImplementationID kSecond{0xf7c93};

struct Item {
  bool isClass;
  uint32 id;
  Bytes data;
  bool operator==(const Item&) const = default;
};

// Reads each item completely before moving on and keeps a copy of its bytes, so a class item's
// data can be walked later by a second reader. Errors are not reported here; the caller asks
// HasError afterwards.
std::vector<Item> Walk(IContentReadIterator& reader) {
  std::vector<Item> items;
  for (reader.Start(); !reader.IsDone(); reader.Next()) {
    InterfacePtr<IRvStream> stream(reader.QueryItemStream());
    Bytes data(static_cast<size_t>(reader.GetItemLength()));
    // An item without data needs no transfer, and an empty vector may have no buffer to pass.
    if (!data.empty()) stream->XferByte(data.data(), static_cast<int32>(data.size()));
    const bool isClass = reader.IsClassItem() != kFalse;
    items.push_back({isClass, isClass ? reader.GetClassID().Get() : reader.GetImplementationID().Get(), data});
  }
  return items;
}

// Ending with the ID it began with keeps the item. The data is taken by value because XferByte,
// which serves reading and writing alike, wants a pointer it may write through.
void WriteImplementation(IContentWriteIterator& writer, ImplementationID impl, Bytes data) {
  writer.BeginImplementation(impl);
  InterfacePtr<IRvStream> stream(writer.QueryItemStream());
  stream->XferByte(data.data(), static_cast<int32>(data.size()));
  writer.EndImplementation(impl);
}

class ContentIteratorAdapters : public quiretest::QuireTest {};

TEST_F(ContentIteratorAdapters, WhatTheWriterBracketsTheReaderWalks) {
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    StandardBossWriteIterator writer(out.get());
    writer.BeginClass(kOwner);
    WriteImplementation(writer, kFirst, {1, 2, 3});
    writer.BeginImplementation(kSecond);
    writer.EndImplementation(kInvalidImpl);  // an item ended with 0 is dropped
    writer.EndClass(kOwner);
    EXPECT_FALSE(writer.HasError());
    writer.EndClass(kOwner);  // nothing is open any more
    EXPECT_TRUE(writer.HasError());
    out->Flush();
  }
  const Bytes written = buffer.GetData();
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(written.data(), static_cast<int64>(written.size())));
  StandardBossReadIterator reader(in.get());
  // The top level shows the class alone. The implementation written inside it is part of the class
  // item's data and appears when that data gets a reader of its own. kSecond appears nowhere, as
  // it was dropped.
  const std::vector<Item> top = Walk(reader);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_TRUE(top[0].isClass);
  EXPECT_EQ(top[0].id, kOwner.Get());
  InterfacePtr<IRvStream> body(StreamUtil::CreateMemoryStreamRead(top[0].data.data(), static_cast<int64>(top[0].data.size())));
  StandardBossReadIterator inner(body.get());
  EXPECT_EQ(Walk(inner), (std::vector<Item>{{false, kFirst.Get(), {1, 2, 3}}}));
  EXPECT_FALSE(inner.HasError());
}

TEST_F(ContentIteratorAdapters, EmptyDataIsDoneAtOnceAndDamagedDataIsAnError) {
  const Bytes empty;
  InterfacePtr<IRvStream> none(StreamUtil::CreateMemoryStreamRead(empty.data(), 0));
  StandardBossReadIterator reader(none.get());
  EXPECT_TRUE(reader.IsDone());
  reader.Start();
  EXPECT_TRUE(reader.IsDone());
  EXPECT_FALSE(reader.HasError());
  DataBlobReadIterator blob(none.get());
  blob.Start();
  EXPECT_TRUE(blob.IsDone());

  const Bytes cut{2, 0x92, 0x7c, 0x0f, 0x00, 0x10, 0, 0, 0, 1, 2};  // claims 16 bytes, holds 2
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(cut.data(), static_cast<int64>(cut.size())));
  StandardBossReadIterator damaged(in.get());
  // The incomplete item is never handed out: the walk is done at once, just as with empty data.
  // HasError is what tells the two apart, so a caller has to ask it after the loop.
  damaged.Start();
  EXPECT_TRUE(damaged.IsDone());
  EXPECT_TRUE(damaged.HasError());
}

TEST_F(ContentIteratorAdapters, ADataBlobIsOneRawItem) {
  const Bytes raw{2, 1, 0, 0, 0, 0xff};
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(raw.data(), static_cast<int64>(raw.size())));
  DataBlobReadIterator reader(in.get());
  // The bytes come back whole, as an implementation item with ID 0, without being searched for
  // item headers.
  EXPECT_EQ(Walk(reader), (std::vector<Item>{{false, 0, raw}}));

  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  DataBlobWriteIterator writer(out.get());
  // Ending with kInvalidImpl drops an item in the boss writer above, but here the data is kept.
  WriteImplementation(writer, kInvalidImpl, raw);
  EXPECT_FALSE(writer.HasError());
  writer.EndClass(kOwner);  // nothing open
  EXPECT_TRUE(writer.HasError());
  out->Flush();
  EXPECT_EQ(buffer.GetData(), raw) << "a blob's writer adds no headers";
}

}  // namespace
