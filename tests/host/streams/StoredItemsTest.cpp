// The stored-object item format: writing, nesting, reading, and damaged data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Host.h"
#include "vlhost/StoredItems.h"

namespace {

using Bytes = std::vector<uint8>;
using vlhost::StoredItem;
using vlhost::StoredItemKind;
using vlhost::StoredItemWriter;

// Writes stored objects through memory streams, reads them back, and feeds the parser data that is
// cut, patched or built by hand. An item is a nine-byte header, made of a kind byte, a four-byte
// ID and a four-byte length, followed by its body, and a class item's body holds further items
// unless it is a data blob. Most reading tests share the 79-byte object from WholeObject and rely
// on its exact offsets. Damage is expected to show as an error text from the parsing functions and
// as kStreamBadData on the stream from the reader and writer.
class StoredItemsTest : public ::testing::Test {
 protected:
  vlhost::Host fHost;

  // An object 0x1f00 with two implementations and two owned objects, the first of which
  // owns one more and the second of which is a data blob.
  static Bytes WholeObject(bool16 swap = kFalse) {
    // The headers fall at offsets 0, 9, 22, 34, 43, 52 and 61, and the whole takes 79 bytes. Other
    // tests patch and compare by these numbers, so a change to an item here has to be carried over
    // to them.
    MemXferBytes buffer;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    // Set before the first item, so that each header and value in the object has the same byte
    // order.
    out->SetSwapping(swap);
    StoredItemWriter writer(out.get());
    writer.BeginClass(ClassID{0x1f00});
    writer.BeginImplementation(ImplementationID{0x1f09});
    int32 model = 3;
    out->XferInt32(model);
    writer.EndImplementation();
    writer.WriteImplementation(ImplementationID{0x1f0d}, Bytes{9, 8, 7});
    writer.BeginClass(ClassID{0x1f01});
    writer.BeginImplementation(ImplementationID{0x1f04});
    // Ended at once, which makes an item of length zero: a header with no body.
    writer.EndImplementation();
    writer.BeginClass(ClassID{0x1f02});
    writer.EndClass();
    writer.EndClass();
    writer.BeginClass(vlhost::kDataBlobClass);
    // A blob's body is raw bytes, even when they look like an item.
    uchar raw[] = {2, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
    // Read as a header, these bytes would be an implementation with a length of 0x7fffffff, far
    // beyond the data, so a parser that looked inside the blob would fail.
    out->XferByte(raw, sizeof raw);
    writer.EndClass();
    writer.EndClass();
    EXPECT_TRUE(writer.IsGood());
    // Depth zero means that each Begin has met its End.
    EXPECT_EQ(writer.GetDepth(), 0);
    return buffer.GetData();
  }

  // One row for each item in stream order. The parent is the index of the owning item in the same
  // list, or -1 for the top object.
  struct Expected {
    StoredItemKind kind;
    uint32 id;
    int32 depth;
    int32 parent;
    int64 length;
  };

  static void ExpectItems(const std::vector<StoredItem>& items, const std::vector<Expected>& expected) {
    // Stops here on a different size, so the loop cannot index past the shorter list.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE("item " + std::to_string(i));
      EXPECT_EQ(items[i].kind, expected[i].kind);
      EXPECT_EQ(items[i].id, expected[i].id);
      EXPECT_EQ(items[i].depth, expected[i].depth);
      EXPECT_EQ(items[i].parent, expected[i].parent);
      EXPECT_EQ(items[i].length, expected[i].length);
    }
  }
};

constexpr StoredItemKind kClass = StoredItemKind::kClass;
constexpr StoredItemKind kImpl = StoredItemKind::kImplementation;

TEST_F(StoredItemsTest, WritesTheItemLayoutWithPatchedLengths) {
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  {
    // The length of a class is unknown when its header is written and is filled in at its end: 9 +
    // 2 = 11 here.
    StoredItemWriter writer(out.get());
    writer.BeginClass(ClassID{0x1f00});
    writer.WriteImplementation(ImplementationID{0x1f09}, Bytes{0xaa, 0xbb});
    writer.EndClass();
  }
  const Bytes expected{1, 0x00, 0x1f, 0, 0, 11, 0, 0, 0,  // class 0x1f00, 11 bytes
                       2, 0x09, 0x1f, 0, 0, 2,  0, 0, 0,  // implementation 0x1f09, 2 bytes
                       0xaa, 0xbb};
  EXPECT_EQ(buffer.GetData(), expected);
  // After going back to patch lengths, the stream must stand at the end again, at 20, or a
  // following write would overwrite the object.
  EXPECT_EQ(out->GetPosition(), static_cast<int64>(expected.size()));
}

TEST_F(StoredItemsTest, NestedObjectsRoundTripInStreamOrderWithAndWithoutSwapping) {
  const std::vector<Expected> expected{
      {kClass, 0x1f00, 0, -1, 70}, {kImpl, 0x1f09, 1, 0, 4},  {kImpl, 0x1f0d, 1, 0, 3}, {kClass, 0x1f01, 1, 0, 18},
      {kImpl, 0x1f04, 2, 3, 0},    {kClass, 0x1f02, 2, 3, 0}, {kClass, 0x129, 1, 0, 9},
  };
  // Read in the wrong order, the outer length 70, 0x46, becomes 0x46000000, far more than the data
  // holds, so the check refuses it.
  for (bool16 swap : {kFalse, kTrue}) {
    SCOPED_TRACE(swap ? "swapped" : "platform order");
    const Bytes bytes = WholeObject(swap);
    std::vector<StoredItem> items;
    std::string error;
    ASSERT_TRUE(vlhost::ParseStoredItems(bytes, swap, items, error)) << error;
    ExpectItems(items, expected);
    EXPECT_TRUE(vlhost::CheckStoredObject(bytes, swap, error)) << error;
    // The other order does not parse as the same data.
    EXPECT_FALSE(vlhost::CheckStoredObject(bytes, swap ? kFalse : kTrue, error));
  }
}

TEST_F(StoredItemsTest, AReaderWalksOneLevelAndLeavesTheStreamAtTheBody) {
  const Bytes bytes = WholeObject();
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  vlhost::StoredItemReader top(in.get());
  StoredItem object;
  ASSERT_TRUE(top.Next(object));
  EXPECT_EQ(object.GetClassID(), ClassID{0x1f00});
  // Bounded by the object's item, so this reader ends with the object's body and not with the
  // stream.
  vlhost::StoredItemReader body(in.get(), object);
  StoredItem item;
  ASSERT_TRUE(body.Next(item));
  EXPECT_EQ(item.GetImplementationID(), ImplementationID{0x1f09});
  EXPECT_EQ(in->GetPosition(), item.bodyOffset);
  int32 model = 0;
  EXPECT_EQ(in->XferInt32(model), 3);
  std::vector<uint32> ids;
  while (body.Next(item)) ids.push_back(item.id);
  // The bodies of these items are not read, yet each Next reaches the following item, so the
  // reader skips them by length. The items inside 0x1f01 are absent because they lie one level
  // deeper.
  EXPECT_EQ(ids, (std::vector<uint32>{0x1f0d, 0x1f01, 0x129}));
  EXPECT_FALSE(body.HasError());
  // Running out of items returns false without an error, which HasError tells apart from damage.
  EXPECT_FALSE(top.Next(object));
  EXPECT_FALSE(top.HasError());
}

TEST_F(StoredItemsTest, DataCutAtAnyByteIsRefusedWithAClearError) {
  const Bytes bytes = WholeObject();
  // Below nine bytes the first header is incomplete; from nine on, its length of 70 exceeds what
  // is left, such as 69 bytes for a cut at 78. Either way the fault is found at offset 0. A cut at
  // 0 differs: empty data parses as no items, but it is not a whole object.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    std::vector<StoredItem> items;
    std::string error;
    EXPECT_EQ(vlhost::ParseStoredItems(prefix, kFalse, items, error), cut == 0);
    EXPECT_EQ(error.empty(), cut == 0);
    EXPECT_FALSE(vlhost::CheckStoredObject(prefix, kFalse, error));
    EXPECT_NE(error.find(cut == 0 ? "no class item" : "item at offset 0:"), std::string::npos) << error;
  }
}

TEST_F(StoredItemsTest, DamagedDataNamesWhatIsWrong) {
  // Overwrites bytes in a fresh copy of the object, so the cases do not affect each other. Offset
  // 0 or 9 hits a kind byte, and 5, 14 or 39 the length field five bytes into a header.
  auto patched = [](std::size_t at, std::vector<uint8> with) {
    Bytes bytes = WholeObject();
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  Bytes trailing = WholeObject();
  trailing.push_back(0);
  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;
  };
  // What a container leaves is counted from the end of the item's header: 79 - 18 = 61 for the
  // item at 9, and 79 - 43 = 36 for the one at 34, which a length of 37 exceeds by one. A length
  // with its top bit set is reported as a large positive number.
  const std::vector<Case> cases{
      {"an implementation longer than its object", patched(14, {0xff, 0, 0, 0}),
       "item at offset 9: implementation 0x1f09 has length 255 but its container leaves 61 bytes"},
      {"a length of four gigabytes", patched(5, {0xff, 0xff, 0xff, 0xff}),
       "item at offset 0: class 0x1f00 has length 4294967295 but its container leaves 70 bytes"},
      {"a nested object longer than its owner", patched(39, {37, 0, 0, 0}),
       "item at offset 34: class 0x1f01 has length 37 but its container leaves 36 bytes"},
      {"an unknown kind", patched(9, {7}), "item at offset 9: unknown item kind 7"},
      {"a top-level implementation", patched(0, {2}), "the data does not begin with a class item"},
      {"bytes after the object", trailing, "item at offset 79: header cut short (1 of 9 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(vlhost::CheckStoredObject(c.bytes, kFalse, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(StoredItemsTest, AReaderSetsTheStreamErrorOnDamage) {
  // A lone header that promises 50 bytes where none follow.
  const Bytes bytes{1, 0, 0x1f, 0, 0, 50, 0, 0, 0};
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  vlhost::StoredItemReader reader(in.get());
  StoredItem item;
  EXPECT_FALSE(reader.Next(item));
  EXPECT_TRUE(reader.HasError());
  EXPECT_EQ(in->GetError(), kStreamBadData);
  // A second call must fail too: the reader does not go on past damage.
  EXPECT_FALSE(reader.Next(item));
}

TEST_F(StoredItemsTest, ObjectsMustListTheirImplementationsBeforeTheirOwnedObjects) {
  // Written by hand, since the writer refuses this order.
  const Bytes bytes{1, 0, 0x1f, 0, 0, 18, 0, 0, 0,  // class 0x1f00
                    1, 1, 0x1f, 0, 0, 0,  0, 0, 0,  //   class 0x1f01, empty
                    2, 9, 0x1f, 0, 0, 0,  0, 0, 0}; //   implementation 0x1f09
  std::string error;
  EXPECT_FALSE(vlhost::CheckStoredObject(bytes, kFalse, error));
  // The outer length of 18 covers both inner headers, so the lengths are in order and only the
  // sequence is at fault. The second inner header starts at 9 + 9 = 18.
  EXPECT_EQ(error, "item at offset 18: implementation item after a nested class item");

  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  StoredItemWriter writer(out.get());
  writer.BeginClass(ClassID{0x1f00});
  writer.BeginClass(ClassID{0x1f01});
  writer.EndClass();
  writer.BeginImplementation(ImplementationID{0x1f09});
  // The refusal comes at the Begin call itself, before the outer class is ended.
  EXPECT_FALSE(writer.IsGood());
  EXPECT_EQ(out->GetError(), kStreamBadData);
}

TEST_F(StoredItemsTest, TheWriterRefusesMisnestedItems) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*misuse)(StoredItemWriter&);
  };
  const Case cases[] = {
      {"a top-level implementation", [](StoredItemWriter& w) { w.BeginImplementation(ImplementationID{1}); }},
      {"a class inside an implementation",
       [](StoredItemWriter& w) {
         w.BeginClass(ClassID{1});
         w.BeginImplementation(ImplementationID{2});
         w.BeginClass(ClassID{3});
       }},
      {"ending what is not open", [](StoredItemWriter& w) { w.EndClass(); }},
      {"ending the wrong kind",
       [](StoredItemWriter& w) {
         w.BeginClass(ClassID{1});
         w.EndImplementation();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own buffer, stream and writer, so an error left by one cannot make the
    // next one pass.
    MemXferBytes buffer;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    StoredItemWriter writer(out.get());
    c.misuse(writer);
    EXPECT_FALSE(writer.IsGood());
    EXPECT_EQ(out->GetError(), kStreamBadData);
  }
  // Items left open spoil the data too.
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  { StoredItemWriter(out.get()).BeginClass(ClassID{1}); }
  // The writer above is a temporary, destroyed at the end of its statement with its class still
  // open, and that is what puts the error on the stream.
  EXPECT_EQ(out->GetError(), kStreamBadData);
}

TEST_F(StoredItemsTest, DeepNestingParsesWithoutRecursion) {
  constexpr int32 kDepth = 200000;
  // Filled with zeros at the start, which leaves the upper ID bytes of each header right without
  // writing them.
  Bytes bytes(static_cast<std::size_t>(kDepth) * 9);
  for (int32 level = 0; level < kDepth; ++level) {
    // Each class holds all the headers below it. With three levels the lengths would be 18, 9 and
    // 0; here the outermost is 1,799,991.
    const uint32 length = static_cast<uint32>(kDepth - level - 1) * 9;
    uint8* header = bytes.data() + static_cast<std::size_t>(level) * 9;
    header[0] = 1;
    header[1] = 0x01;
    header[2] = 0x1f;
    // Stores the length lowest byte first: 1,799,991 is 0x1b7737 and goes in as 37 77 1b 00.
    for (int b = 0; b < 4; ++b) header[5 + b] = static_cast<uint8>(length >> (8 * b));
  }
  std::string error;
  std::vector<StoredItem> items;
  // One call for each level would take 200,000 stack frames, so the parser has to keep track of
  // the open items in some other way.
  ASSERT_TRUE(vlhost::ParseStoredItems(bytes, kFalse, items, error)) << error;
  EXPECT_EQ(items.size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(items.back().depth, kDepth - 1);
  EXPECT_TRUE(vlhost::CheckStoredObject(bytes, kFalse, error)) << error;
}

}  // namespace
