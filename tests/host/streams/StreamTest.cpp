// Host streams: the typed transfers and their byte layout, swapping, bounded reads,
// seeking, memory, file and database streams, and the hooks on stream bosses.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vellora/CStream.h"
#include "vellora/IContentTracker.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ISession.h"
#include "vellora/IStreamBufferData.h"
#include "vellora/IStreamObjectData.h"
#include "vellora/IXferBytesAttachment.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/PersistUIDList.h"
#include "vellora/StreamIDs.h"
#include "vellora/StreamUtil.h"
#include "vlhost/DataBaseStreams.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/StoredItems.h"

namespace {

using Bytes = std::vector<uint8>;

class StreamTest : public ::testing::Test {
 protected:
  vlhost::Host fHost;

  // Runs write on a new memory write stream and answers the bytes it wrote.
  static Bytes Written(const std::function<void(IRvStream*)>& write, bool16 swap = kFalse) {
    MemXferBytes buffer;
    InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamWrite(&buffer));
    EXPECT_TRUE(stream);
    stream->SetSwapping(swap);
    write(stream.get());
    EXPECT_EQ(stream->GetError(), kStreamOK);
    return buffer.GetData();
  }

  static InterfacePtr<IRvStream> Reader(const Bytes& bytes, bool16 swap = kFalse) {
    // The stream keeps its own copy: callers pass temporaries.
    InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamRead(new MemXferBytes(bytes), kTrue));
    EXPECT_TRUE(stream);
    stream->SetSwapping(swap);
    return stream;
  }
};

// One typed transfer of a known value: write puts it into a stream, read answers 1 when it
// read the value back, 0 when it read zeros (a truncated read), -1 for anything else.
struct TransferCase {
  const char* name;
  std::function<void(IRvStream*)> write;
  std::function<int(IRvStream*)> read;
  Bytes bytes;    // what the value looks like in a stream
  Bytes swapped;  // the same with swapping on
};

template <class T>
int Outcome(const T& value, const T& expected) {
  if (value == expected) return 1;
  return value == T{} ? 0 : -1;
}

template <class T, class Xfer>
TransferCase Scalar(const char* name, T value, Xfer xfer, Bytes bytes, Bytes swapped) {
  return {name,
          [=](IRvStream* s) {
            T v = value;
            xfer(s, v);
          },
          [=](IRvStream* s) {
            T v = value;  // reading must overwrite it
            xfer(s, v);
            return Outcome(v, value);
          },
          std::move(bytes), std::move(swapped)};
}

std::vector<TransferCase> TransferTable() {
  std::vector<TransferCase> cases;
  cases.push_back(Scalar<uchar>("byte", 0xab, [](IRvStream* s, uchar& v) { s->XferByte(v); }, {0xab}, {0xab}));
  cases.push_back(Scalar<bool16>("bool16", kTrue, [](IRvStream* s, bool16& v) { s->XferBool(v); }, {1, 0}, {0, 1}));
  cases.push_back(Scalar<bool>("bool", true, [](IRvStream* s, bool& v) { s->XferBool(v); }, {1, 0}, {0, 1}));
  cases.push_back(Scalar<int16>("int16", -2, [](IRvStream* s, int16& v) { s->XferInt16(v); }, {0xfe, 0xff}, {0xff, 0xfe}));
  cases.push_back(
      Scalar<uint16>("uint16", 0x1234, [](IRvStream* s, uint16& v) { s->XferInt16(v); }, {0x34, 0x12}, {0x12, 0x34}));
  cases.push_back(Scalar<int32>("int32", -0x12345678, [](IRvStream* s, int32& v) { s->XferInt32(v); },
                                {0x88, 0xa9, 0xcb, 0xed}, {0xed, 0xcb, 0xa9, 0x88}));
  cases.push_back(Scalar<uint32>("uint32", 0x89abcdefu, [](IRvStream* s, uint32& v) { s->XferInt32(v); },
                                 {0xef, 0xcd, 0xab, 0x89}, {0x89, 0xab, 0xcd, 0xef}));
  cases.push_back(Scalar<int64>("int64", -2, [](IRvStream* s, int64& v) { s->XferInt64(v); },
                                {0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
                                {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe}));
  cases.push_back(Scalar<uint64>("uint64", 0x0102030405060708ull, [](IRvStream* s, uint64& v) { s->XferInt64(v); },
                                 {8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8}));
  cases.push_back(Scalar<double>("real", 1.5, [](IRvStream* s, double& v) { s->XferReal(v); },
                                 {0, 0, 0, 0, 0, 0, 0xf8, 0x3f}, {0x3f, 0xf8, 0, 0, 0, 0, 0, 0}));
  cases.push_back(Scalar<double>("real number", -0.25, [](IRvStream* s, double& v) { s->XferRealNumber(v); },
                                 {0, 0, 0, 0, 0, 0, 0xd0, 0xbf}, {0xbf, 0xd0, 0, 0, 0, 0, 0, 0}));
  const Bytes id{0x01, 0x1f, 0, 0};
  const Bytes idSwapped{0, 0, 0x1f, 0x01};
  cases.push_back(Scalar<ClassID>("class ID", ClassID{0x1f01}, [](IRvStream* s, ClassID& v) { s->XferID(v); }, id, idSwapped));
  cases.push_back(Scalar<ImplementationID>("implementation ID", ImplementationID{0x1f01},
                                           [](IRvStream* s, ImplementationID& v) { s->XferID(v); }, id, idSwapped));
  cases.push_back(Scalar<PluginID>("plug-in ID", PluginID{0x1f01}, [](IRvStream* s, PluginID& v) { s->XferID(v); }, id, idSwapped));
  cases.push_back(Scalar<RvIID>("interface ID", RvIID{0x1f01}, [](IRvStream* s, RvIID& v) { s->XferID(v); }, id, idSwapped));
  cases.push_back(Scalar<ServiceID>("service ID", ServiceID{0x1f01}, [](IRvStream* s, ServiceID& v) { s->XferID(v); }, id, idSwapped));
  cases.push_back(Scalar<FileTypeInfoID>("file type ID", FileTypeInfoID{0x1f01},
                                         [](IRvStream* s, FileTypeInfoID& v) { s->XferID(v); }, id, idSwapped));
  cases.push_back(Scalar<UserActionCategoryID>("action category ID", UserActionCategoryID{0x1f01},
                                               [](IRvStream* s, UserActionCategoryID& v) { s->XferID(v); }, id, idSwapped));
  cases.push_back(Scalar<UID>("owned UID", UID{0x1f01}, [](IRvStream* s, UID& v) { s->XferObject(v); }, id, idSwapped));
  cases.push_back(Scalar<UID>("referenced UID", UID{0x1f01}, [](IRvStream* s, UID& v) { s->XferReference(v); }, id, idSwapped));
  cases.push_back(Scalar<std::array<uchar, 3>>(
      "byte buffer", {1, 2, 3}, [](IRvStream* s, std::array<uchar, 3>& v) { s->XferByte(v.data(), 3); }, {1, 2, 3},
      {1, 2, 3}));
  cases.push_back(Scalar<std::array<uint16, 2>>(
      "UTF-16 units", {0x0041, 0x2603}, [](IRvStream* s, std::array<uint16, 2>& v) { s->XferInt16(v.data(), 2); },
      {0x41, 0, 0x03, 0x26}, {0, 0x41, 0x26, 0x03}));
  cases.push_back(Scalar<std::array<int32, 2>>(
      "int32 words", {-2, 0x01020304}, [](IRvStream* s, std::array<int32, 2>& v) { s->XferInt32s(v.data(), 2); },
      {0xfe, 0xff, 0xff, 0xff, 4, 3, 2, 1}, {0xff, 0xff, 0xff, 0xfe, 1, 2, 3, 4}));
  cases.push_back(Scalar<std::array<UID, 2>>(
      "owned UIDs", {UID{0x1f01}, UID{7}}, [](IRvStream* s, std::array<UID, 2>& v) { s->XferObjects(v.data(), 2); },
      {0x01, 0x1f, 0, 0, 7, 0, 0, 0}, {0, 0, 0x1f, 0x01, 0, 0, 0, 7}));
  return cases;
}

TEST_F(StreamTest, EveryTransferHasOneLayoutAndRoundTripsWithAndWithoutSwapping) {
  for (const TransferCase& c : TransferTable()) {
    SCOPED_TRACE(c.name);
    for (bool16 swap : {kFalse, kTrue}) {
      const Bytes bytes = Written(c.write, swap);
      EXPECT_EQ(bytes, swap ? c.swapped : c.bytes);
      InterfacePtr<IRvStream> in = Reader(bytes, swap);
      EXPECT_EQ(c.read(in.get()), 1);
      EXPECT_EQ(in->GetError(), kStreamOK);
      EXPECT_EQ(in->GetRemaining(), 0);
      EXPECT_EQ(in->GetStreamState(), kStreamStateEnd);
    }
  }
}

// A store given room to write into (a database's rows) leaves those bytes as they were given
// and grows into larger room when they run out: what it holds is what a store of its own
// holds, one transfer after another, whatever the room.
TEST_F(StreamTest, AStoreWritingIntoRoomItWasGivenHoldsWhatAStoreOfItsOwnHolds) {
  const std::vector<TransferCase> cases = TransferTable();
  for (bool16 swap : {kFalse, kTrue}) {
    const Bytes expected = Written(
        [&](IRvStream* s) {
          for (const TransferCase& c : cases) c.write(s);
        },
        swap);
    for (std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{7}, expected.size() - 1, expected.size(),
                             expected.size() * 2}) {
      SCOPED_TRACE(testing::Message() << "room " << room << (swap ? " swapped" : ""));
      MemRoom given(room);
      if (room > 0) std::memset(given.bytes.get(), 0xcc, room);
      MemXferBytes buffer;
      buffer.UseRoom(std::move(given));
      {
        InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamWrite(&buffer));
        stream->SetSwapping(swap);
        for (const TransferCase& c : cases) c.write(stream.get());
        EXPECT_EQ(stream->GetError(), kStreamOK);
      }
      MemRoom taken = buffer.TakeRoom();
      EXPECT_EQ(Bytes(taken.Written().begin(), taken.Written().end()), expected);
      EXPECT_GE(taken.capacity, expected.size());
      // Asked for as a vector while it writes into room, a store moves its bytes over.
      buffer.UseRoom(std::move(taken));
      buffer.Write(expected.data(), static_cast<int64>(expected.size()));
      EXPECT_EQ(buffer.GetData(), expected);
    }
  }
}

TEST_F(StreamTest, BytesOfTheOtherOrderReadBackOnlyWithSwapping) {
  const Bytes bigEndian{0x12, 0x34, 0x56, 0x78};
  int32 value = 0;
  Reader(bigEndian, kTrue)->XferInt32(value);
  EXPECT_EQ(value, 0x12345678);
  Reader(bigEndian, kFalse)->XferInt32(value);
  EXPECT_EQ(value, 0x78563412);
  EXPECT_EQ(GetPlatformSwap(), kByteOrderLittleEndian);
}

TEST_F(StreamTest, AnyNonZeroBool16ReadsAsTrue) {
  bool16 flag = kFalse;
  bool plain = false;
  InterfacePtr<IRvStream> in = Reader({0x00, 0x02, 0x07, 0x00});
  in->XferBool(flag);
  in->XferBool(plain);
  EXPECT_EQ(flag, kTrue);
  EXPECT_TRUE(plain);
}

TEST_F(StreamTest, TruncationAtEveryByteYieldsZerosAndAnErrorFromThereOn) {
  const std::vector<TransferCase> cases = TransferTable();
  std::vector<int64> ends;
  const Bytes record = Written([&](IRvStream* s) {
    for (const TransferCase& c : cases) {
      c.write(s);
      ends.push_back(s->GetPosition());
    }
  });
  for (std::size_t cut = 0; cut < record.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // An exact-size copy: reading past it would be caught by the sanitizers.
    const Bytes prefix(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
    InterfacePtr<IRvStream> in = Reader(prefix);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].name);
      EXPECT_EQ(cases[i].read(in.get()), ends[i] <= static_cast<int64>(cut) ? 1 : 0);
    }
    EXPECT_EQ(in->GetError(), kStreamTruncated);
    EXPECT_EQ(in->GetStreamState(), kStreamStateBad);
    EXPECT_LE(in->GetPosition(), static_cast<int64>(cut));
  }
}

TEST_F(StreamTest, AStoredCountIsNeverTrustedBeyondTheBytesThatRemain) {
  struct Case {
    const char* name;
    int32 count;
    int32 bytesPerElement;
    int32 following;
    int32 expected;
  };
  const Case cases[] = {
      {"fits exactly", 3, 4, 12, 3},
      {"one element short", 4, 4, 12, 0},
      {"huge", 0x7fffffff, 4, 12, 0},
      {"negative", -1, 1, 12, 0},
      {"overflowing product", 0x40000001, 8, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Written([&](IRvStream* s) {
      int32 raw = c.count;
      s->XferInt32(raw);
      std::vector<uchar> rest(static_cast<std::size_t>(c.following), 0x55);
      s->XferByte(rest.data(), c.following);
    });
    InterfacePtr<IRvStream> in = Reader(bytes);
    int32 count = 0;
    EXPECT_EQ(in->XferCount(count, c.bytesPerElement), c.expected);
    EXPECT_EQ(count, c.expected);
    EXPECT_EQ(in->GetError(), c.expected ? kStreamOK : kStreamBadData);
  }
}

TEST_F(StreamTest, PersistUIDListStreamsOwnedAndReferencedUIDsAndRefusesAHugeCount) {
  PersistUIDList list(nullptr, {UID{5}, UID{9}, UID{2}});
  std::vector<std::pair<UID, bool>> seen;
  const Bytes owned = Written([&](IRvStream* s) {
    ASSERT_TRUE(vlhost::ObserveUIDTransfers(s, [&](UID uid, bool isOwned) { seen.emplace_back(uid, isOwned); }));
    list.ReadWrite(s);
    list.ReadWriteReference(s);
  });
  EXPECT_EQ(owned, (Bytes{3, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0}));
  const std::vector<std::pair<UID, bool>> expected{{UID{5}, true},  {UID{9}, true},  {UID{2}, true},
                                                   {UID{5}, false}, {UID{9}, false}, {UID{2}, false}};
  EXPECT_EQ(seen, expected);

  PersistUIDList back(nullptr, {UID{77}});
  back.ReadWrite(Reader(owned).get());
  EXPECT_EQ(back.GetUIDs(), list.GetUIDs());

  // A count of a billion over four bytes of data: nothing is allocated, nothing kept.
  PersistUIDList damaged(nullptr, {UID{77}});
  InterfacePtr<IRvStream> in = Reader({0x00, 0xca, 0x9a, 0x3b, 1, 0, 0, 0});
  damaged.ReadWrite(in.get());
  EXPECT_TRUE(damaged.IsEmpty());
  EXPECT_EQ(in->GetError(), kStreamBadData);
}

TEST_F(StreamTest, SeeksFromStartCurrentAndEndAndCutsAtSetEnd) {
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  uchar ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  out->XferByte(ten, 10);
  EXPECT_EQ(out->Seek(3, StreamSeek::kFromStart), 3);
  EXPECT_EQ(out->Seek(2, StreamSeek::kFromCurrent), 5);
  EXPECT_EQ(out->Seek(-4, StreamSeek::kFromEnd), 6);
  EXPECT_EQ(out->Seek(0, 4), 10);  // the numbered origins: 1 start, 2 current, 4 end
  EXPECT_EQ(out->Seek(2, 1), 2);
  uchar patch = 0xee;
  out->XferByte(patch);
  out->Seek(6, 1);
  out->SetEndOfStream();
  EXPECT_EQ(out->GetLength(), 6);
  EXPECT_EQ(out->GetError(), kStreamOK);
  EXPECT_EQ(buffer.GetData(), (Bytes{0, 1, 0xee, 3, 4, 5}));

  // A write stream refuses to seek outside its data.
  EXPECT_EQ(out->Seek(1, StreamSeek::kFromEnd), 6);
  EXPECT_EQ(out->GetError(), kStreamBadData);

  struct Case {
    const char* name;
    int64 offset;
    int32 origin;
    int64 position;
    int32 error;
  };
  const Case reads[] = {
      {"to the end", 0, 4, 6, kStreamOK},
      {"back from the end", -6, 4, 0, kStreamOK},
      {"past the end clamps", 100, 1, 6, kStreamTruncated},
      {"before the start clamps", -1, 1, 0, kStreamTruncated},
      {"an offset that overflows", INT64_MAX, 4, 6, kStreamTruncated},
      {"an unknown origin", 0, 3, 0, kStreamBadData},
  };
  for (const Case& c : reads) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IRvStream> in = Reader(buffer.GetData());
    EXPECT_EQ(in->Seek(c.offset, c.origin), c.position);
    EXPECT_EQ(in->GetError(), c.error);
  }
}

TEST_F(StreamTest, MemoryStreamsWorkAtTheBuffersOwnPosition) {
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer, kFalse, 1));
    int32 a = 41, b = 42;
    out->XferInt32(a);
    out->XferInt32(b);
  }
  buffer.Seek(4, StreamSeek::kFromStart);
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(&buffer, kFalse, 1));
  EXPECT_EQ(in->GetRemaining(), 4);
  int32 b = 0;
  EXPECT_EQ(in->XferInt32(b), 42);

  // A read-only view cannot be written through.
  EXPECT_FALSE(InterfacePtr<IRvStream>(StreamUtil::CreateMemoryStreamWrite(MemXferBytes::NewView("ab", 2), kTrue)));
  EXPECT_FALSE(InterfacePtr<IRvStream>(StreamUtil::CreateMemoryStreamRead(static_cast<IXferBytes*>(nullptr))));
}

TEST_F(StreamTest, CopyDataIsBoundedByTheSource) {
  Bytes source(70000);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8>(i * 7);
  MemXferBytes target;
  InterfacePtr<IRvStream> in = Reader(source);
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&target));
  in->Seek(5, 1);
  EXPECT_EQ(StreamUtil::CopyData(in.get(), out.get(), 100000), 69995);
  EXPECT_EQ(in->GetError(), kStreamTruncated);
  EXPECT_EQ(out->GetError(), kStreamOK);
  EXPECT_EQ(target.GetData(), Bytes(source.begin() + 5, source.end()));
}

class FileStreamTest : public StreamTest {
 protected:
  void SetUp() override {
    fFolder = std::filesystem::temp_directory_path() /
              ("vellora-streams-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(fFolder);
    std::filesystem::create_directories(fFolder);
  }
  void TearDown() override { std::filesystem::remove_all(fFolder); }
  static Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
  }
  std::filesystem::path fFolder;
};

TEST_F(FileStreamTest, WritesTheSameBytesAsMemoryAndReadsThemBack) {
  const std::vector<TransferCase> cases = TransferTable();
  auto writeAll = [&](IRvStream* s) {
    for (const TransferCase& c : cases) c.write(s);
  };
  const VlFile file(fFolder / "record.bin");
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateFileStreamWrite(file, StreamUtil::kOpenFileWrite, 0x3f3f3f3f, 0x3f3f3f3f));
    ASSERT_TRUE(out);
    writeAll(out.get());
    out->Close();
    EXPECT_EQ(out->GetError(), kStreamOK);
  }
  EXPECT_EQ(FileBytes(file.GetPath()), Written(writeAll));

  InterfacePtr<IRvStream> in(StreamUtil::CreateFileStreamRead(file));
  ASSERT_TRUE(in);
  EXPECT_TRUE(in->IsReading());
  for (const TransferCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read(in.get()), 1);
  }
  EXPECT_EQ(in->GetStreamState(), kStreamStateEnd);
  int32 beyond = 7;
  in->XferInt32(beyond);
  EXPECT_EQ(beyond, 0);
  EXPECT_EQ(in->GetStreamState(), kStreamStateBad);
}

TEST_F(FileStreamTest, SeeksAndCutsAFileAndRefusesWhatIsNotAFile) {
  const VlFile file(fFolder / "cut.bin");
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateFileStreamWrite(file));
    int64 a = 1, b = 2;
    out->XferInt64(a);
    out->XferInt64(b);
    EXPECT_EQ(out->Seek(-8, StreamSeek::kFromEnd), 8);
    int32 c = -1;
    out->XferInt32(c);
    out->SetEndOfStream();
    EXPECT_EQ(out->GetLength(), 12);
  }
  EXPECT_EQ(FileBytes(file.GetPath()), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));
  EXPECT_FALSE(InterfacePtr<IRvStream>(StreamUtil::CreateFileStreamRead(VlFile(fFolder / "missing"))));
  EXPECT_FALSE(InterfacePtr<IRvStream>(StreamUtil::CreateFileStreamRead(VlFile(fFolder))));
  EXPECT_FALSE(InterfacePtr<IRvStream>(StreamUtil::CreateFileStreamWrite(VlFile(fFolder / "no" / "such"))));
  EXPECT_FALSE(InterfacePtr<IRvStream>(StreamUtil::CreateFileStreamRead(VlFile())));
}

// --- hooks on stream bosses -------------------------------------------------------------

constexpr ImplementationID kTestTrackerImpl{0xf7501};
constexpr ImplementationID kWatchingStreamImpl{0xf7502};
constexpr ClassID kTestMemoryReadStreamBoss{0xfbf41};
constexpr ClassID kWatchingStreamBoss{0xfbf42};

std::vector<std::string>* gTrackerLog = nullptr;

class TestTracker : public CRvUnknown<IContentTracker> {
 public:
  explicit TestTracker(IRvUnknown* boss) : CRvUnknown(boss) {}
  void TrackImplementation(const ImplementationID& impl) override { Log("impl " + ToString(impl)); }
  void TrackClass(const ClassID& cls) override { Log("class " + ToString(cls)); }
  void BeginClass(const ClassID& cls) override { Log("begin " + ToString(cls)); }
  void BeginImplementation(const ImplementationID& impl) override { Log("begin " + ToString(impl)); }
  void EndItem() override { Log("end"); }
  void BeginTracking(IDataBase* db, const UID& skip) override {
    Log(std::string("start ") + (db ? "db " : "no db ") + ToString(skip));
  }
  void EndTracking() override { Log("stop"); }

 private:
  static void Log(const std::string& what) {
    if (gTrackerLog) gTrackerLog->push_back(what);
  }
};

// A stream of the kind a plug-in derives: it watches owned objects and writes through the
// buffer attached to its boss.
class WatchingStream : public CStream {
 public:
  explicit WatchingStream(IRvUnknown* boss) : CStream(boss) {}
  UID XferObject(UID& uid) override {
    ++fOwned;
    return CStream::XferObject(uid);
  }
  int fOwned = 0;
};

// A database that keeps its objects' stored bytes in a map.
class FakeDataBase : public vlhost::DataBaseStreamSource {
 public:
  explicit FakeDataBase(bool swapped = false) : fSwapped(swapped) { vlhost::RegisterDataBaseStreamSource(Self(), this); }
  ~FakeDataBase() override { vlhost::UnregisterDataBaseStreamSource(Self()); }
  IDataBase* Self() { return reinterpret_cast<IDataBase*>(this); }

  bool LoadStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>& bytes) override {
    auto it = fRows.find({uid, impl});
    if (it == fRows.end()) return false;
    bytes = it->second;
    return true;
  }
  bool CanStoreStreamBytes(UID uid, ImplementationID) override { return uid.IsValid(); }
  void StoreStreamBytes(UID uid, ImplementationID impl, std::vector<uint8>&& bytes) override {
    fRows[{uid, impl}] = std::move(bytes);
  }
  bool NeedsSwapping() const override { return fSwapped; }

  std::map<std::pair<UID, ImplementationID>, Bytes> fRows;
  bool fSwapped;
};

class StreamBossTest : public StreamTest {
 protected:
  void SetUp() override {
    gTrackerLog = &fLog;
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    registry->InstallImplementation(kTestPlugin, kTestTrackerImpl, &ImplementationCallbacks<TestTracker>::Create,
                                    &ImplementationCallbacks<TestTracker>::Destroy,
                                    &ImplementationCallbacks<TestTracker>::SizeOf, nullptr, nullptr, nullptr);
    registry->InstallImplementation(kTestPlugin, kWatchingStreamImpl, &ImplementationCallbacks<WatchingStream>::Create,
                                    &ImplementationCallbacks<WatchingStream>::Destroy,
                                    &ImplementationCallbacks<WatchingStream>::SizeOf, nullptr, nullptr, nullptr);
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost.GetObjectModel().LoadDefinitions(R"(
      implementation 0xf7501 TestTracker
      implementation 0xf7502 WatchingStream
      extend 0xf8405 { 0x163 -> 0xf7501 }   # the database write stream
      extend 0xf8401 { 0x163 -> 0xf7501 }   # the memory write stream
      extend 0xf8400 { 0x163 -> 0xf7501 }   # the memory read stream
      boss 0xfbf41 kTestMemoryReadStreamBoss {
        0x141 -> 0xf0500
        0x13e -> 0xf0504
      }
      boss 0xfbf42 kWatchingStreamBoss {
        0x141 -> 0xf7502
        0x157 -> 0xf0503
        0x13c -> 0xf0505
      }
    )",
                                                      kTestPlugin, "streams-test", errors))
        << (errors.empty() ? "" : errors.front());
  }
  void TearDown() override { gTrackerLog = nullptr; }

  static constexpr PluginID kTestPlugin{0xf7f05};
  std::vector<std::string> fLog;
};

TEST_F(StreamBossTest, StreamUtilStreamsAreBossesOfTheHostStreamClasses) {
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead("", 0));
  EXPECT_EQ(GetClass(out.get()), kHostMemoryWriteStreamBoss);
  EXPECT_EQ(GetClass(in.get()), kHostMemoryReadStreamBoss);
  EXPECT_EQ(GetImplementationID(out.get(), kRvStreamIID), kWriteStreamImpl);
  EXPECT_TRUE(out->IsWriting());
  EXPECT_FALSE(out->IsReading());
  EXPECT_TRUE(in->IsReading());
  EXPECT_EQ(in->GetDataBase(), nullptr);
}

TEST_F(StreamBossTest, ABufferStreamDefinedElsewhereReadsTheBufferItIsGiven) {
  const uchar data[] = {0x0a, 0, 0, 0};
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kTestMemoryReadStreamBoss));
  ASSERT_TRUE(stream);
  InterfacePtr<IStreamBufferData> buffer(stream, UseDefaultIID());
  ASSERT_TRUE(buffer);
  buffer->SetBuffer(data, 4);
  ASSERT_TRUE(stream->Open());
  stream->SetSwapping(kFalse);
  int32 value = 0;
  EXPECT_EQ(stream->XferInt32(value), 10);
  EXPECT_EQ(stream->GetStreamState(), kStreamStateEnd);
}

TEST_F(StreamBossTest, ADerivedStreamWritesThroughTheAttachedBuffer) {
  MemXferBytes buffer;
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kWatchingStreamBoss));
  ASSERT_TRUE(stream);
  InterfacePtr<IXferBytesAttachment> attachment(stream, UseDefaultIID());
  ASSERT_TRUE(attachment);
  attachment->AttachBuffer(&buffer, kFalse);
  ASSERT_TRUE(stream->Open());
  UID owned{0x30};
  stream->XferObject(owned);
  EXPECT_EQ(static_cast<WatchingStream*>(stream.get())->fOwned, 1);
  EXPECT_EQ(buffer.GetData(), (Bytes{0x30, 0, 0, 0}));
  // Owned UIDs in one call still pass its own transfer, one by one.
  std::array<UID, 2> more{UID{0x31}, UID{0x32}};
  EXPECT_EQ(stream->XferObjects(more.data(), 2), 2);
  EXPECT_EQ(static_cast<WatchingStream*>(stream.get())->fOwned, 3);
  EXPECT_EQ(buffer.GetData(), (Bytes{0x30, 0, 0, 0, 0x31, 0, 0, 0, 0x32, 0, 0, 0}));
  EXPECT_EQ(attachment->GetBuffer(), &buffer);
  // Its database is the one named on its boss.
  FakeDataBase db;
  InterfacePtr<IStreamObjectData> data(stream, UseDefaultIID());
  data->Set(db.Self(), UID{4}, kInvalidImpl);
  EXPECT_EQ(stream->GetDataBase(), db.Self());
}

TEST_F(StreamBossTest, ADatabaseWriteStreamTellsItsTrackerEveryItemAndHandsTheBytesBack) {
  FakeDataBase db;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(db.Self(), UID{12}));
    ASSERT_TRUE(out);
    EXPECT_EQ(GetClass(out.get()), kDBWriteStreamBoss);
    EXPECT_EQ(out->GetDataBase(), db.Self());
    vlhost::StoredItemWriter writer(out.get());
    writer.BeginClass(ClassID{0x1f00});
    writer.BeginImplementation(ImplementationID{0x1f09});
    ClassID referenced{0x2c19};
    out->XferID(referenced);
    writer.EndImplementation();
    writer.BeginClass(ClassID{0x1f01});
    writer.EndClass();
    writer.EndClass();
    EXPECT_TRUE(writer.IsGood());
    EXPECT_TRUE(db.fRows.empty());
    out->Close();
    out->Close();
  }
  const std::vector<std::string> expected{"start db uid 0xc",
                                          "begin class 0x1f00",
                                          "impl implementation 0x1f09",
                                          "begin implementation 0x1f09",
                                          "class class 0x2c19",
                                          "end",
                                          "begin class 0x1f01",
                                          "end",
                                          "end",
                                          "stop"};
  EXPECT_EQ(fLog, expected);
  ASSERT_EQ(db.fRows.count({UID{12}, kInvalidImpl}), 1u);
  std::string error;
  EXPECT_TRUE(vlhost::CheckStoredObject(db.fRows[{UID{12}, kInvalidImpl}], kFalse, error)) << error;

  // Read back through a database read stream.
  InterfacePtr<IRvStream> in(StreamUtil::CreateDBStreamRead(db.Self(), UID{12}));
  ASSERT_TRUE(in);
  EXPECT_EQ(GetClass(in.get()), kDBReadStreamBoss);
  EXPECT_EQ(in->GetDataBase(), db.Self());
  EXPECT_EQ(in->GetLength(), static_cast<int64>(db.fRows[{UID{12}, kInvalidImpl}].size()));
  EXPECT_FALSE(InterfacePtr<IRvStream>(StreamUtil::CreateDBStreamRead(db.Self(), UID{13})));
  EXPECT_FALSE(InterfacePtr<IRvStream>(StreamUtil::CreateDBStreamWrite(db.Self(), kInvalidUID)));
}

TEST_F(StreamBossTest, AFailedOrUnregisteredDatabaseWriteKeepsTheStoredBytes) {
  FakeDataBase db;
  db.fRows[{UID{3}, ImplementationID{0x1f09}}] = {1, 2, 3};
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(db.Self(), UID{3}, ImplementationID{0x1f09}));
    int32 value = 9;
    out->XferInt32(value);
    out->SetError(kStreamIOError);
  }
  EXPECT_EQ((db.fRows[{UID{3}, ImplementationID{0x1f09}}]), (Bytes{1, 2, 3}));
  {
    // Released without Close: what was written still reaches the database.
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(db.Self(), UID{3}, ImplementationID{0x1f09}));
    int16 value = 7;
    out->XferInt16(value);
  }
  EXPECT_EQ((db.fRows[{UID{3}, ImplementationID{0x1f09}}]), (Bytes{7, 0}));
  EXPECT_FALSE(InterfacePtr<IRvStream>(StreamUtil::CreateDBStreamWrite(reinterpret_cast<IDataBase*>(0x10), UID{3})));
}

TEST_F(StreamBossTest, DatabaseStreamsSwapWhenTheDatabasesOrderIsNotThePlatforms) {
  FakeDataBase db(true);
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(db.Self(), UID{1}));
    EXPECT_TRUE(out->GetSwapping());
    int32 value = 0x01020304;
    out->XferInt32(value);
  }
  EXPECT_EQ((db.fRows[{UID{1}, kInvalidImpl}]), (Bytes{1, 2, 3, 4}));
  InterfacePtr<IRvStream> in(StreamUtil::CreateDBStreamRead(db.Self(), UID{1}));
  int32 value = 0;
  EXPECT_EQ(in->XferInt32(value), 0x01020304);
}

TEST_F(StreamBossTest, WriteStreamsTellTheirTrackerOfIDsButReadStreamsDoNot) {
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    ClassID cls{0x1f01};
    ImplementationID impl{0x1f09};
    ClassID none = kInvalidClass;
    out->XferID(cls);
    out->XferID(impl);
    out->XferID(none);
  }
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(&buffer));
  ClassID cls;
  in->XferID(cls);
  EXPECT_EQ(fLog, (std::vector<std::string>{"class class 0x1f01", "impl implementation 0x1f09"}));
}

// --- UID lists --------------------------------------------------------------------------

TEST(UIDListTest, KeepsItsUIDsInOrderAndStaysWithItsDatabase) {
  auto* db = reinterpret_cast<IDataBase*>(0x1000);
  auto* other = reinterpret_cast<IDataBase*>(0x2000);
  UIDList list(db, {UID{1}, UID{2}, UID{3}});
  list.Insert(UID{9}, 0);
  list.Remove(2);
  list.Replace(2, UID{4});
  list.Insert(UID{8}, 99);  // outside: ignored
  EXPECT_EQ(list.GetUIDs(), (std::vector<UID>{UID{9}, UID{1}, UID{4}}));
  EXPECT_EQ(list.First(), UID{9});
  EXPECT_EQ(list.Location(UID{4}), 2);
  EXPECT_EQ(list.Location(UID{5}), -1);
  EXPECT_EQ(list.GetRef(1), UIDRef(db, UID{1}));
  EXPECT_EQ(list.At(3), kInvalidUID);
  EXPECT_FALSE(UIDListUtils::AppendUIDLists(list, UIDList(other, UID{6})));
  EXPECT_TRUE(UIDListUtils::AppendUIDLists(list, UIDList(db, UID{6})));
  EXPECT_TRUE(list.Append(list));
  EXPECT_EQ(list.Length(), 8);
  EXPECT_TRUE(list.RemoveUID(UID{1}));
  EXPECT_EQ(list.Length(), 7);
  EXPECT_FALSE(list.Preallocate(-1));
  EXPECT_TRUE(list.Preallocate(1000));
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.First(), kInvalidUID);
  EXPECT_EQ(list.GetDataBase(), db);
  EXPECT_EQ(UIDRef::gNull, UIDRef());
  EXPECT_FALSE(UIDRef::gNull.IsValid());
}

TEST(UIDListTest, FindsTheFirstOccurrenceAtEveryPlaceOfALongList) {
  UIDList list(nullptr);
  for (uint32 i = 0; i < 100; ++i) list.Append(UID{1000 + i});
  list.Append(UID{1040});  // a second occurrence
  for (int32 at : {0, 1, 31, 32, 33, 63, 64, 95, 96, 99})
    EXPECT_EQ(list.Location(UID{1000 + static_cast<uint32>(at)}), at) << at;
  EXPECT_EQ(list.Location(UID{1040}), 40);
  EXPECT_EQ(list.Location(UID{1100}), -1);
  EXPECT_EQ(UIDList(nullptr).Location(UID{1}), -1);
}

}  // namespace
