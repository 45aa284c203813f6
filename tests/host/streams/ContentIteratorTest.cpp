// Content iterators over stored object data: walking, rewriting, damaged data, and the
// session's iterator registry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vellora/CContentIteratorRegister.h"
#include "vellora/DataBlobIterator.h"
#include "vellora/IContentIteratorRegistry.h"
#include "vellora/ISession.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/SchemaBasedWriteIterator.h"
#include "vellora/StandardBossIterator.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Host.h"
#include "vlhost/StoredItems.h"

namespace {

using Bytes = std::vector<uint8>;
using vlhost::StoredItemWriter;

constexpr ClassID kOwner{0x1f00};
constexpr ClassID kOwned{0x1f01};
constexpr ImplementationID kModel{0x1f09};
constexpr ImplementationID kName{0x1f0d};
constexpr ImplementationID kInner{0x1f04};

Bytes Written(const std::function<void(IRvStream*, StoredItemWriter&)>& write, bool16 swap = kFalse) {
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  out->SetSwapping(swap);
  {
    StoredItemWriter writer(out.get());
    write(out.get(), writer);
  }
  return buffer.GetData();
}

// An object with two implementations, an owned object and a data blob whose raw bytes
// look like an item header.
Bytes WholeObject(bool16 swap = kFalse) {
  return Written(
      [](IRvStream* out, StoredItemWriter& writer) {
        writer.BeginClass(kOwner);
        writer.BeginImplementation(kModel);
        int32 model = 3;
        out->XferInt32(model);
        writer.EndImplementation();
        writer.WriteImplementation(kName, Bytes{9, 8, 7});
        writer.BeginClass(kOwned);
        writer.WriteImplementation(kInner, Bytes{1});
        writer.EndClass();
        writer.BeginClass(vlhost::kDataBlobClass);
        uchar raw[] = {2, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
        out->XferByte(raw, sizeof raw);
        writer.EndClass();
        writer.EndClass();
      },
      swap);
}

IRvStream* ReadStream(const Bytes& bytes, bool16 swap = kFalse) {
  IRvStream* in = StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size()));
  in->SetSwapping(swap);
  return in;
}

// Copies data item by item the way a conversion without steps does, entering class items
// (a blob's with the blob iterator) and copying implementation data as it stands.
void CopyWalk(CContentIterator& reader, CContentIterator& writer) {
  for (reader.Start(); !reader.IsDone(); reader.Next()) {
    InterfacePtr<IRvStream> in(reader.QueryItemStream());
    InterfacePtr<IRvStream> out(writer.QueryItemStream());
    ASSERT_TRUE(in && out);
    if (!reader.IsClassItem()) {
      const ImplementationID impl = reader.GetImplementationID();
      writer.BeginImplementation(impl);
      EXPECT_EQ(StreamUtil::CopyData(in.get(), out.get(), reader.GetItemLength()), reader.GetItemLength());
      writer.EndImplementation(impl);
      continue;
    }
    const ClassID cls = reader.GetClassID();
    writer.BeginClass(cls);
    if (cls == vlhost::kDataBlobClass) {
      DataBlobIterator nestedReader(nullptr, in.get());
      DataBlobIterator nestedWriter(nullptr, out.get());
      CopyWalk(nestedReader, nestedWriter);
    } else {
      StandardBossIterator nestedReader(in.get(), 0);
      StandardBossIterator nestedWriter(out.get(), 0);
      CopyWalk(nestedReader, nestedWriter);
    }
    writer.EndClass(cls);
  }
}

Bytes Rewritten(const Bytes& bytes, bool16 swap = kFalse) {
  InterfacePtr<IRvStream> in(ReadStream(bytes, swap));
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  out->SetSwapping(swap);
  {
    StandardBossIterator reader(in.get(), 0);
    StandardBossIterator writer(out.get(), 0);
    CopyWalk(reader, writer);
    EXPECT_FALSE(reader.HasError()) << reader.GetError();
    EXPECT_EQ(writer.GetOpenItemCount(), 0);
  }
  EXPECT_EQ(in->GetError(), kStreamOK);
  EXPECT_EQ(out->GetError(), kStreamOK);
  return buffer.GetData();
}

struct Seen {
  bool isClass;
  uint32 id;
  int32 length;
  bool operator==(const Seen&) const = default;
};

std::vector<Seen> Walk(CContentIterator& reader) {
  std::vector<Seen> seen;
  for (reader.Start(); !reader.IsDone(); reader.Next())
    seen.push_back({reader.IsClassItem() != kFalse,
                    reader.IsClassItem() ? reader.GetClassID().Get() : reader.GetImplementationID().Get(),
                    reader.GetItemLength()});
  return seen;
}

class ContentIteratorTest : public ::testing::Test {
 protected:
  vlhost::Host fHost;
};

TEST_F(ContentIteratorTest, WalkingAndRewritingGivesTheSameBytesInEitherByteOrder) {
  for (bool16 swap : {kFalse, kTrue}) {
    const Bytes original = WholeObject(swap);
    EXPECT_EQ(Rewritten(original, swap), original) << "swap " << swap;
  }
}

TEST_F(ContentIteratorTest, ReadsOneLevelAndItemStreamsHoldOnlyTheirItem) {
  const Bytes bytes = WholeObject();
  InterfacePtr<IRvStream> in(ReadStream(bytes));
  StandardBossIterator top(in.get(), 0);
  EXPECT_TRUE(top.IsDone());  // nothing before Start
  ASSERT_EQ(Walk(top), (std::vector<Seen>{{true, kOwner.Get(), static_cast<int32>(bytes.size() - 9)}}));

  top.Start();
  InterfacePtr<IRvStream> body(top.QueryItemStream());
  ASSERT_TRUE(body);
  EXPECT_EQ(body->GetLength(), top.GetItemLength());
  StandardBossIterator inner(body.get(), 0);
  EXPECT_EQ(Walk(inner), (std::vector<Seen>{{false, kModel.Get(), 4},
                                            {false, kName.Get(), 3},
                                            {true, kOwned.Get(), 10},
                                            {true, vlhost::kDataBlobClass.Get(), 9}}));

  // The name's data: three bytes, and a read beyond them is short.
  inner.Start();
  inner.Next();
  InterfacePtr<IRvStream> name(inner.QueryItemStream());
  uchar got[4] = {};
  EXPECT_EQ(name->XferByte(got, 3), 3);
  EXPECT_EQ(Bytes(got, got + 3), (Bytes{9, 8, 7}));
  uchar more = 0;
  name->XferByte(more);
  EXPECT_NE(name->GetError(), kStreamOK);
  EXPECT_EQ(in->GetError(), kStreamOK);  // the outer walk goes on
  EXPECT_TRUE(inner.Next());
  EXPECT_EQ(inner.GetClassID(), kOwned);

  // A length bounds the walk.
  InterfacePtr<IRvStream> again(ReadStream(bytes));
  again->Seek(9, StreamSeek::kFromStart);
  StandardBossIterator firstTwo(again.get(), 4 + 9 + 3 + 9);
  EXPECT_EQ(Walk(firstTwo).size(), 2u);
}

TEST_F(ContentIteratorTest, EmptyDataIsDoneRightAfterStart) {
  const Bytes none;
  InterfacePtr<IRvStream> in(ReadStream(none));
  StandardBossIterator items(in.get(), 0);
  items.Start();
  EXPECT_TRUE(items.IsDone());
  EXPECT_FALSE(items.HasError());
  EXPECT_EQ(items.QueryItemStream(), nullptr);
  DataBlobIterator blob(nullptr, in.get());
  blob.Start();
  EXPECT_TRUE(blob.IsDone());
}

TEST_F(ContentIteratorTest, BlobIsOneImplementationItemOfItsRawBytes) {
  const Bytes raw{2, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 5};
  InterfacePtr<IRvStream> in(ReadStream(raw));
  in->Seek(1, StreamSeek::kFromStart);
  DataBlobIterator blob(nullptr, in.get());
  EXPECT_EQ(Walk(blob), (std::vector<Seen>{{false, 0, 9}}));
  blob.Start();
  InterfacePtr<IRvStream> data(blob.QueryItemStream());
  uchar first = 0;
  data->XferByte(first);
  EXPECT_EQ(first, 1);

  // Writing, the bracket adds nothing: the bytes go in as they are.
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  DataBlobIterator writer(nullptr, out.get());
  writer.BeginImplementation(kInvalidImpl);
  InterfacePtr<IRvStream> into(writer.QueryItemStream());
  uchar byte = 42;
  into->XferByte(byte);
  writer.EndImplementation(kInvalidImpl);
  EXPECT_EQ(buffer.GetData(), Bytes{42});
  writer.EndClass(kInvalidClass);  // not begun
  EXPECT_TRUE(writer.HasError());
}

TEST_F(ContentIteratorTest, WriterRenumbersAndDropsItemsAtTheirEnd) {
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  {
    StandardBossIterator writer(out.get(), 0);
    writer.BeginClass(kOwner);
    uchar byte = 7;
    writer.BeginImplementation(kModel);
    out->XferByte(byte);
    writer.EndImplementation(ImplementationID{0x2222});
    writer.BeginImplementation(kName);
    out->XferByte(byte);
    out->XferByte(byte);
    writer.EndImplementation(kInvalidImpl);
    writer.BeginClass(kOwned);
    writer.EndClass(kInvalidClass);
    writer.EndClass(ClassID{0x3333});
    EXPECT_FALSE(writer.HasError());
  }
  std::string error;
  ASSERT_TRUE(vlhost::CheckStoredObject(buffer.GetData(), kFalse, error)) << error;
  std::vector<vlhost::StoredItem> items;
  ASSERT_TRUE(vlhost::ParseStoredItems(buffer.GetData(), kFalse, items, error)) << error;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].GetClassID(), ClassID{0x3333});
  EXPECT_EQ(items[0].length, 10);
  EXPECT_EQ(items[1].GetImplementationID(), ImplementationID{0x2222});
  EXPECT_EQ(items[1].length, 1);
}

TEST_F(ContentIteratorTest, MisnestedWritingIsAnError) {
  const std::vector<std::pair<const char*, std::function<void(StandardBossIterator&)>>> cases = {
      {"end without begin", [](StandardBossIterator& w) { w.EndClass(kOwner); }},
      {"wrong kind ended",
       [](StandardBossIterator& w) {
         w.BeginClass(kOwner);
         w.EndImplementation(kModel);
       }},
      {"item inside an implementation",
       [](StandardBossIterator& w) {
         w.BeginClass(kOwner);
         w.BeginImplementation(kModel);
         w.BeginClass(kOwned);
       }},
  };
  for (const auto& [name, misuse] : cases) {
    MemXferBytes buffer;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    StandardBossIterator writer(out.get(), 0);
    misuse(writer);
    EXPECT_TRUE(writer.HasError()) << name;
    EXPECT_EQ(out->GetError(), kStreamBadData) << name;
  }
}

TEST_F(ContentIteratorTest, DamagedDataStopsTheWalkWithAMessage) {
  const Bytes good = WholeObject();
  auto patched = [&](std::size_t at, std::initializer_list<uint8> with) {
    Bytes bytes = good;
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    int depth;  // the level at which the damage shows
  };
  const std::vector<Case> cases = {
      {"header cut short", Bytes(good.begin(), good.begin() + 5), 0},
      {"unknown kind", patched(0, {7}), 0},
      {"length past the data", patched(5, {0xff, 0xff, 0xff, 0x7f}), 0},
      {"nested length past its container", patched(9 + 5, {0xff, 0, 0, 0}), 1},
      {"body cut short", Bytes(good.begin(), good.end() - 1), 0},
  };
  for (const Case& c : cases) {
    InterfacePtr<IRvStream> in(ReadStream(c.bytes));
    StandardBossIterator top(in.get(), 0);
    top.Start();
    if (c.depth == 0) {
      EXPECT_TRUE(top.IsDone()) << c.name;
      EXPECT_TRUE(top.HasError()) << c.name;
      EXPECT_NE(top.GetError().find("item at offset"), std::string::npos) << c.name << ": " << top.GetError();
      EXPECT_EQ(in->GetError(), kStreamBadData) << c.name;
      continue;
    }
    ASSERT_FALSE(top.IsDone()) << c.name;
    InterfacePtr<IRvStream> body(top.QueryItemStream());
    StandardBossIterator inner(body.get(), 0);
    inner.Start();
    EXPECT_TRUE(inner.IsDone()) << c.name;
    EXPECT_TRUE(inner.HasError()) << c.name;
    EXPECT_EQ(body->GetError(), kStreamBadData) << c.name;
  }
}

// A register for one class and one implementation whose iterators are the standard ones,
// noting the version it was asked for.
class TestRegister : public CContentIteratorRegister {
 public:
  TestRegister(ClassID cls, ImplementationID impl) : CContentIteratorRegister(nullptr), fClass(cls), fImpl(impl) {}
  int32 GetClassIDCount() override { return 1; }
  void GetNthClassID(uint32, ClassID& out) override { out = fClass; }
  int32 GetImplementationIDCount() override { return 2; }
  void GetNthImplementationID(uint32 n, ImplementationID& out) override { out = n == 1 ? fImpl : kInvalidImpl; }
  CContentIterator* NewNthClassReadIterator(uint32, const VersionID& version, IRvStream* s) override {
    fAsked = version;
    return new StandardBossIterator(s, 0);
  }
  CContentIterator* NewNthImplementationReadIterator(uint32 n, const VersionID& version, IRvStream* s) override {
    fAsked = version;
    fNth = n;
    return new StandardBossIterator(s, 0);
  }
  VersionID fAsked;
  uint32 fNth = 99;

 private:
  ClassID fClass;
  ImplementationID fImpl;
};

TEST_F(ContentIteratorTest, SessionRegistryFindsTheLatestRegisterOfAnID) {
  InterfacePtr<IContentIteratorRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(registry);
  const Bytes bytes = WholeObject();
  InterfacePtr<IRvStream> in(ReadStream(bytes));
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  const VersionID version{5, 16, PluginID{0x16301}};

  // Without a register: no implementation reader; class items are walked as stored items,
  // a blob's as raw bytes.
  EXPECT_EQ(std::unique_ptr<CContentIterator>(registry->NewImplementationReadIterator(kModel, version, in.get())),
            nullptr);
  for (bool write : {false, true}) {
    IRvStream* stream = write ? out.get() : in.get();
    std::unique_ptr<CContentIterator> plain(write ? registry->NewClassWriteIterator(kOwner, version, stream)
                                                  : registry->NewClassReadIterator(kOwner, version, stream));
    EXPECT_NE(dynamic_cast<StandardBossIterator*>(plain.get()), nullptr);
    std::unique_ptr<CContentIterator> blob(
        write ? registry->NewClassWriteIterator(vlhost::kDataBlobClass, version, stream)
              : registry->NewClassReadIterator(vlhost::kDataBlobClass, version, stream));
    EXPECT_NE(dynamic_cast<DataBlobIterator*>(blob.get()), nullptr);
  }

  TestRegister first(kOwner, kModel);
  TestRegister second(kOwned, kModel);
  registry->AddRegister(&first);
  registry->AddRegister(&second);
  std::unique_ptr<CContentIterator> reader(registry->NewClassReadIterator(kOwner, version, in.get()));
  ASSERT_TRUE(reader);
  EXPECT_EQ(first.fAsked, version);
  EXPECT_EQ(Walk(*reader).size(), 1u);
  reader.reset(registry->NewImplementationReadIterator(kModel, version, in.get()));
  EXPECT_TRUE(reader);
  EXPECT_EQ(second.fNth, 1u);
  EXPECT_EQ(first.fNth, 99u);
  // The base's writers are schema-based.
  std::unique_ptr<CContentIterator> writer(registry->NewImplementationWriteIterator(kModel, version, out.get()));
  EXPECT_NE(dynamic_cast<SchemaBasedWriteIterator*>(writer.get()), nullptr);

  registry->RemoveRegister(&second);
  registry->EndConversion();
  reader.reset(registry->NewImplementationReadIterator(kModel, version, in.get()));
  EXPECT_EQ(first.fNth, 1u);
  registry->RemoveRegister(&first);
  reader.reset(registry->NewImplementationReadIterator(kModel, version, in.get()));
  EXPECT_EQ(reader, nullptr);
}

}  // namespace
