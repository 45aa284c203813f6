// The conversion stream: tracking from open to close, and owned objects that write their
// whole data through it, nested objects included, as the content tracker is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IGatherIDStreamData.h"
#include "support/QuireTestHost.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/IContentTracker.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IStreamObjectData.h"
#include "vellora/IXferBytesAttachment.h"
#include "vellora/ISession.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/StoredItems.h"

namespace {

// Builds small ownership graphs in a scratch database, sends them through conversion streams into
// memory buffers, and checks both the written bytes and the calls made on the stream's tracker.
// The fixture loads the test bosses, installs the code behind them and creates the database; its
// helpers then make objects and wire streams to a buffer and a database. The recording tracker
// appends to one process-wide log, so tests read that log after a transfer and the fixture clears
// it around each test. The last test stands apart and checks a plain value holder.
constexpr PluginID kTestPlugin{0xfe260};
constexpr RvIID kOwnerIID{0xfde40};
constexpr ImplementationID kOwnerImpl{0xf1100};
constexpr ImplementationID kRecordingTrackerImpl{0xf1101};
constexpr ClassID kFolderBoss{0xf8e80};
constexpr ClassID kLeafBoss{0xf8e81};
constexpr ClassID kSheetBoss{0xf8e82};
constexpr ClassID kRecordingStreamBoss{0xf8e83};
constexpr ClassID kConvertStreamBoss{0x16305};
constexpr ClassID kDocBoss{0xe01};

// A persistent part that owns other objects: a number and the UIDs it owns.
class IOwner : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kOwnerIID;
  virtual void Set(int32 number, std::vector<UID> owned) = 0;
};

class Owner final : public CRvUnknown<IOwner> {
 public:
  explicit Owner(IRvUnknown* boss) : CRvUnknown(boss) {}
  // Replaces both the number and the whole list. PreDirty runs before either field changes; keep
  // that order when adding fields.
  void Set(int32 number, std::vector<UID> owned) override {
    PreDirty();
    fNumber = number;
    fOwned = std::move(owned);
  }
  // One routine serves both directions, so the order number, count, UIDs is the stored layout. A
  // folder numbered 1 that owns two objects transfers 1, then the count 2, then makes two
  // XferObject calls. On a conversion stream each of those calls writes the owned object in place,
  // which is how nesting arises.
  void ReadWrite(IRvStream* s, ImplementationID) {
    s->XferInt32(fNumber);
    int32 n = static_cast<int32>(fOwned.size());
    s->XferCount(n, 4);
    // When reading, n has just been replaced by the stored count, so the list needs that many
    // slots before the loop can fill them. When writing, the list is left as it is.
    if (s->IsReading()) fOwned.assign(static_cast<size_t>(n), kInvalidUID);
    for (UID& uid : fOwned) s->XferObject(uid);
  }

 private:
  int32 fNumber = 0;
  std::vector<UID> fOwned;
};

// The log is a function-local static, built on first use and shared by every tracker in the
// process. Entries therefore outlive the stream that caused them and must be cleared between
// tests.
std::vector<std::string>& TrackerLog() {
  static std::vector<std::string> log;
  return log;
}

// Lower-case hex without a prefix: 0xf8e80 gives "f8e80". Eight digits and the terminator fit
// easily in 16 characters. Expected log entries must be built with this function too, or the texts
// will not match.
std::string Hex(uint32 id) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", id);
  return text;
}

// Turns each tracker call into one line of text, in call order. The wording matters:
// TrackedClasses relies on "class " starting only the lines of TrackClass.
class RecordingTracker final : public CRvUnknown<IContentTracker> {
 public:
  explicit RecordingTracker(IRvUnknown* boss) : CRvUnknown(boss) {}
  void TrackImplementation(const ImplementationID& impl) override { Log("impl " + Hex(impl.Get())); }
  void TrackClass(const ClassID& cls) override { Log("class " + Hex(cls.Get())); }
  void BeginClass(const ClassID& cls) override { Log("begin class " + Hex(cls.Get())); }
  void BeginImplementation(const ImplementationID& impl) override { Log("begin impl " + Hex(impl.Get())); }
  void EndItem() override { Log("end"); }
  // The database is not logged, only the UID, which lets a test see that the object given to
  // NewStream reaches the tracker.
  void BeginTracking(IDataBase*, const UID& skip) override { Log("begin tracking " + Hex(skip.Get())); }
  void EndTracking() override { Log("end tracking"); }

 private:
  static void Log(std::string text) { TrackerLog().push_back(std::move(text)); }
};

// The IDs here repeat the constants above as literals and must change with them: 0xfde40 is
// kOwnerIID, 0xf1100 kOwnerImpl and 0xf1101 kRecordingTrackerImpl. The three owner bosses share
// one implementation and differ only in class, so the logs can tell them apart. The untracked
// stream boss has no 0x163 entry and thus no recording tracker.
const char* kDefinitions = R"(
implementation 0xf1100 TestOwner
implementation 0xf1101 TestRecordingTracker
boss 0xf8e80 kTestFolderBoss { 0xfde40 -> 0xf1100 }
boss 0xf8e81 kTestLeafBoss { 0xfde40 -> 0xf1100 }
boss 0xf8e82 kTestSheetBoss { 0xfde40 -> 0xf1100 }
boss 0xf8e83 kTestRecordingStreamBoss {
  0x141 -> 0x1c4
  0x157 -> 0xf0503
  0x13c -> 0xf0505
  0x163 -> 0xf1101
}
boss 0xf8e84 kTestUntrackedStreamBoss {
  0x141 -> 0x1c4
  0x13c -> 0xf0505
}
)";
constexpr ClassID kUntrackedStreamBoss{0xf8e84};

template <class T, bool kPersistent>
void Install(IImplementationRegistry* registry, ImplementationID id) {
  ImplReadWriteFn readWrite = nullptr;
  // ReadWrite is named only in the persistent case. A type without that method, such as
  // RecordingTracker, still compiles, because the discarded branch is not instantiated, and it
  // registers a null function.
  if constexpr (kPersistent) readWrite = &ImplementationCallbacks<T>::ReadWrite;
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, readWrite,
                                  nullptr, nullptr);
}

class ConvertStreamTest : public quiretest::QuireTest {
 protected:
  // The definitions name implementations by ID, and the code for those IDs is installed before the
  // first object is made. fRoot is created first in the new database and is the object most
  // streams are named after.
  void SetUp() override {
    TrackerLog().clear();
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(kDefinitions, kTestPlugin, "stream.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    Install<Owner, true>(registry.get(), kOwnerImpl);
    Install<RecordingTracker, false>(registry.get(), kRecordingTrackerImpl);
    fDB = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(fDB->CreateNew(0), kSuccess);
    fRoot = fDB->NewUID(kDocBoss);
  }
  void TearDown() override {
    DBUtils::DeleteDataBase(fDB);
    TrackerLog().clear();
  }

  // Owned UIDs must already exist, so graphs are built from the bottom up: sheet, then leaf, then
  // folder. A circle cannot be made this way and needs SetOwned afterwards.
  UID NewObject(ClassID cls, int32 number, std::vector<UID> owned = {}) {
    const UID uid = fDB->NewUID(cls);
    InterfacePtr<IOwner> owner(static_cast<IOwner*>(fDB->Instantiate(uid, kOwnerIID)));
    EXPECT_TRUE(owner);
    if (owner) owner->Set(number, std::move(owned));
    return uid;
  }
  // Replaces the owned list of an existing object and resets its number to 0, whatever NewObject
  // gave it.
  void SetOwned(UID uid, std::vector<UID> owned) {
    InterfacePtr<IOwner> owner(static_cast<IOwner*>(fDB->Instantiate(uid, kOwnerIID)));
    owner->Set(0, std::move(owned));
  }

  // A stream of the class writing into buffer, named after object of the database.
  InterfacePtr<IRvStream> NewStream(ClassID cls, MemXferBytes* buffer, IDataBase* db, UID object) {
    InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(cls, RvIID{0x141}));
    EXPECT_TRUE(stream);
    if (!stream) return stream;
    InterfacePtr<IXferBytesAttachment> attachment(stream, kXferBytesAttachmentIID);
    // With a null buffer nothing is attached; the untracked stream is opened and closed that way.
    if (attachment && buffer) attachment->AttachBuffer(buffer, kFalse);
    InterfacePtr<IStreamObjectData> data(stream, kStreamObjectDataIID);
    if (data) data->Set(db, object, kInvalidImpl);
    return stream;
  }

  // Searching backwards from position 0 matches only at the start of an entry: "class f8e80"
  // yields "f8e80", while "begin class f8e80" is passed over. Order and duplicates are kept, so a
  // class written twice shows up twice.
  std::vector<std::string> TrackedClasses() const {
    std::vector<std::string> classes;
    for (const std::string& entry : TrackerLog())
      if (entry.rfind("class ", 0) == 0) classes.push_back(entry.substr(6));
    return classes;
  }

  IDataBase* fDB = nullptr;
  UID fRoot;
};

TEST_F(ConvertStreamTest, TrackingRunsFromOpenToCloseAndEndsOnce) {
  MemXferBytes buffer;
  InterfacePtr<IRvStream> stream = NewStream(kRecordingStreamBoss, &buffer, fDB, fRoot);
  EXPECT_TRUE(stream->IsWriting());
  EXPECT_TRUE(stream->Open());
  stream->Close();
  stream->Close();
  // The whole log is compared, so a second "end tracking" from the repeated Close would fail here.
  EXPECT_EQ(TrackerLog(), (std::vector<std::string>{"begin tracking " + Hex(fRoot.Get()), "end tracking"}));

  // A boss without a tracker still opens, and closing it twice is harmless.
  InterfacePtr<IRvStream> untracked = NewStream(kUntrackedStreamBoss, nullptr, fDB, fRoot);
  EXPECT_TRUE(untracked->Open());
  untracked->Close();
  untracked->Close();
}

// The folder owns leaf and sheetB, and leaf owns sheetA. The walk is depth first, so sheetA is
// reached before sheetB although both are sheets.
TEST_F(ConvertStreamTest, AnOwnedObjectAndTheObjectsItOwnsAreTrackedInOrder) {
  const UID sheetA = NewObject(kSheetBoss, 3);
  const UID leaf = NewObject(kLeafBoss, 2, {sheetA});
  const UID sheetB = NewObject(kSheetBoss, 4);
  const UID folder = NewObject(kFolderBoss, 1, {leaf, sheetB});

  MemXferBytes buffer;
  InterfacePtr<IRvStream> stream = NewStream(kRecordingStreamBoss, &buffer, fDB, fRoot);
  ASSERT_TRUE(stream->Open());
  // XferObject takes its UID by reference, hence the local variables. An invalid UID comes back
  // unchanged and tracks no class.
  UID invalid = kInvalidUID;
  EXPECT_EQ(stream->XferObject(invalid), kInvalidUID);
  EXPECT_TRUE(TrackedClasses().empty());
  UID top = folder;
  EXPECT_EQ(stream->XferObject(top), folder);
  stream->Close();
  EXPECT_EQ(stream->GetError(), kStreamOK);

  // The object's class first, then each nested object's when its own data is reached.
  EXPECT_EQ(TrackedClasses(),
            (std::vector<std::string>{Hex(kFolderBoss.Get()), Hex(kLeafBoss.Get()), Hex(kSheetBoss.Get()),
                                      Hex(kSheetBoss.Get())}));
  // Every implementation passing through is told inside the class that holds it.
  const std::vector<std::string>& log = TrackerLog();
  // Gives the position of the first match, or the log's size when there is none, so a missing
  // "begin class" entry cannot pass as the earlier one.
  auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
  EXPECT_LT(at("begin class " + Hex(kFolderBoss.Get())), at("impl " + Hex(kOwnerImpl.Get())));

  // What was written reads back as one class item with the nested objects after the
  // folder's own implementation data; no UID is transferred, the top one or the owned.
  const std::vector<uint8>& bytes = buffer.GetData();
  std::vector<vlhost::StoredItem> items;
  std::string error;
  const std::vector<uint8> object(bytes.begin(), bytes.end());
  ASSERT_TRUE(vlhost::CheckStoredObject(object, kFalse, error)) << error;
  ASSERT_TRUE(vlhost::ParseStoredItems(object, kFalse, items, error)) << error;
  std::vector<std::pair<int32, uint32>> shape;
  for (const vlhost::StoredItem& item : items) shape.push_back({item.depth, item.id});
  // A class at depth d holds its implementation at d + 1, and the objects it owns follow at that
  // same depth. Leaf sits at 1, its data and sheetA at 2, sheetA's data at 3; then sheetB returns
  // to 1.
  const std::vector<std::pair<int32, uint32>> expected{
      {0, kFolderBoss.Get()}, {1, kOwnerImpl.Get()}, {1, kLeafBoss.Get()}, {2, kOwnerImpl.Get()},
      {2, kSheetBoss.Get()},  {3, kOwnerImpl.Get()}, {1, kSheetBoss.Get()}, {2, kOwnerImpl.Get()}};
  EXPECT_EQ(shape, expected);
}

TEST_F(ConvertStreamTest, DamagedOwnershipIsWrittenOnceAndNeverLoops) {
  // Owned twice and owned in a circle: neither may be written twice or forever.
  const UID a = NewObject(kFolderBoss, 1);
  const UID b = NewObject(kLeafBoss, 2, {a});
  const UID c = NewObject(kSheetBoss, 3);
  // Closes the circle, which is possible only now that b exists. From a the walk enters b, finds a
  // already written, returns to write c, and skips the second c: three classes in all.
  SetOwned(a, {b, c, c});

  MemXferBytes buffer;
  InterfacePtr<IRvStream> stream = NewStream(kRecordingStreamBoss, &buffer, fDB, fRoot);
  ASSERT_TRUE(stream->Open());
  UID top = a;
  stream->XferObject(top);
  stream->Close();
  EXPECT_EQ(TrackedClasses(),
            (std::vector<std::string>{Hex(kFolderBoss.Get()), Hex(kLeafBoss.Get()), Hex(kSheetBoss.Get())}));

  // A dead UID writes and tracks nothing.
  TrackerLog().clear();
  fDB->DeleteUID(c);
  ASSERT_TRUE(stream->Open());
  UID dead = c;
  EXPECT_EQ(stream->XferObject(dead), c);
  stream->Close();
  EXPECT_TRUE(TrackedClasses().empty());
}

TEST_F(ConvertStreamTest, WithoutADatabaseNothingIsWritten) {
  const UID leaf = NewObject(kLeafBoss, 2);
  MemXferBytes buffer;
  // The leaf exists in fDB, but this stream is given no database to find it in. Opening still
  // succeeds and the UID is returned unchanged, yet the buffer must stay entirely empty.
  InterfacePtr<IRvStream> stream = NewStream(kRecordingStreamBoss, &buffer, nullptr, kInvalidUID);
  ASSERT_TRUE(stream->Open());
  UID uid = leaf;
  EXPECT_EQ(stream->XferObject(uid), leaf);
  stream->Close();
  EXPECT_TRUE(TrackedClasses().empty());
  EXPECT_EQ(buffer.GetData().size(), 0u);
}

TEST_F(ConvertStreamTest, TheConversionStreamRecordsNestedContentInTheDatabase) {
  InterfacePtr<IContentMgrAccess> access(
      static_cast<IContentMgrAccess*>(fDB->Instantiate(fRoot, kContentMgrAccessIID)));
  ASSERT_TRUE(access && access->CreateContentMgr(fDB));
  InterfacePtr<IContentMgr> content(access->QueryContentMgr());
  ASSERT_TRUE(content);
  const UID sheet = NewObject(kSheetBoss, 3);
  const UID leaf = NewObject(kLeafBoss, 2, {sheet});

  PluginID plugin;
  // The class must be unknown beforehand; otherwise the successful lookups after the transfer
  // would not show that the stream recorded it.
  EXPECT_NE(content->GetClassPlugin(kSheetBoss, plugin), kSuccess);
  MemXferBytes buffer;
  InterfacePtr<IRvStream> stream = NewStream(kConvertStreamBoss, &buffer, fDB, fRoot);
  ASSERT_TRUE(stream->Open());
  UID top = leaf;
  stream->XferObject(top);
  stream->Close();
  EXPECT_EQ(content->GetClassPlugin(kLeafBoss, plugin), kSuccess);
  EXPECT_EQ(content->GetClassPlugin(kSheetBoss, plugin), kSuccess);
  // Holds the answer of the last lookup, the nested sheet's, which was reached only through the
  // leaf.
  EXPECT_EQ(plugin, kTestPlugin);
  EXPECT_EQ(content->GetImplementationPlugin(kOwnerImpl, plugin), kSuccess);
  EXPECT_GT(buffer.GetData().size(), 4u);
}

// The five values of the checking stream's boss: zero at first, each kept as set, the
// address-holding ones as wide as a pointer.
TEST_F(ConvertStreamTest, GatheredIDDataKeepsWhatIsSet) {
  InterfacePtr<IGatherIDStreamData> data(CreateObject<IGatherIDStreamData>(ClassID{0xf9700}));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetValue1(), 0);
  for (uintptr_t value : {data->GetValue2(), data->GetValue3(), data->GetValue4(), data->GetValue5()})
    EXPECT_EQ(value, 0u);
  GatheredIDList list;
  // A real address serves as a value that fills a pointer, so a narrower field could cut it short.
  // Adding 1 keeps the fifth value distinct from the second.
  const auto address = reinterpret_cast<uintptr_t>(&list);
  data->SetValue1(-7);
  data->SetValue2(address);
  data->SetValue5(address + 1);
  EXPECT_EQ(data->GetValue1(), -7);
  EXPECT_EQ(data->GetValue2(), address);
  EXPECT_EQ(data->GetValue3(), 0u);
  EXPECT_EQ(data->GetValue5(), address + 1);
}

}  // namespace
