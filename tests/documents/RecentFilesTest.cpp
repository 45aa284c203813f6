// Recent files: the application's list with its limits and notifications, its stored
// form in a real database, and the media browser's records in the user's preferences.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "documents/IFileList.h"
#include "StoredFormSupport.h"
#include "support/QuireTestHost.h"
#include "vellora/AliasUtils.h"
#include "vellora/CObserver.h"
#include "vellora/DBUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/GlobalTime.h"
#include "vellora/IDataBase.h"
#include "vellora/IRecentFilePrefs.h"
#include "vellora/ISubject.h"
#include "vellora/ObjectModel.h"
#include "vellora/Preferences.h"
#include "vellora/UserPreferences.h"
#include "vlhost/Services.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;
using storedtest::Bytes;
using storedtest::StoredBytes;

// Drives the recent-files list of an application boss and checks what it holds, what it broadcasts
// and what it stores. NewApplication sets the session preference before it creates the boss,
// because the list takes its maximum from there; Attach then connects an observer to the boss's
// subject under kFileListIID. A recording observer keeps the broadcasts for comparison, while the
// boss's own observer turns them into records under the MRU preference. Stored lists are read from
// a database or from hand-built bytes. The tests share one preference store, so the fixture clears
// it before and after each of them.
constexpr ImplementationID kFileListImpl{0xe20};
constexpr std::string_view kMediaBrowserDomain = "com.vellora.mediabrowser";
// A class that keeps a file list in a database (tests only).
constexpr ClassID kTestFileListHolderBoss{0xf89f0};

// What the list broadcast: the change and the path of the file it named.
struct Change {
  // 0xe21 tells that a lower maximum dropped entries, 0xe22 that a file was added, 0xe23 that a
  // removal was asked for.
  uint32 change;
  std::string path;  // "<none>" without a file
  friend bool operator==(const Change&, const Change&) = default;
};

// Copies the path out of each change while the call lasts, so a test can still compare it once the
// VlFile behind it is gone.
class ChangeRecorder : public CObserver {
 public:
  ChangeRecorder() : CObserver(nullptr) {}
  // The last argument arrives untyped. The cast holds only for changes that carry a VlFile or
  // null, which is what the list sends under kFileListIID.
  void Update(const ClassID& change, ISubject*, const RvIID&, void* changedBy) override {
    const auto* file = static_cast<const VlFile*>(changedBy);
    fChanges.push_back({change.Get(), file ? file->GetPathString() : "<none>"});
  }
  // The exchange leaves the recorder empty, so each call returns just the changes since the
  // previous one and a test can check step by step.
  std::vector<Change> Take() { return std::exchange(fChanges, {}); }

 private:
  std::vector<Change> fChanges;
};

class RecentFilesTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    ClearStore();
    fFolder = fHost.GetProfileFolder() / "files";
    fs::create_directories(fFolder);
  }
  // Observers are detached first, while fRecorder and the bosses still exist: fAttached holds
  // references to the subjects but only raw pointers to the observers. The product reset undoes
  // the feature sets that one of the tests selects.
  void TearDown() override {
    for (auto& [subject, observer] : fAttached)
      subject->DetachObserver(observer, kFileListIID, kObserverIID);
    fAttached.clear();
    vlhost::ResetProductAndLocale();
    ClearStore();
  }

  // Reset drops the values held in memory and the removal takes the file they would be read from
  // again; doing only one would let old records back in. A missing file is no error, and with the
  // error_code form a failed removal does not throw.
  static void ClearStore() {
    UserPreferences::Reset();
    std::error_code ec;
    fs::remove(UserPreferences::GetStoreFile(), ec);
  }

  // A new application boss: its list reads the session preference now.
  InterfacePtr<IRvUnknown> NewApplication(int32 recentFileCount) {
    InterfacePtr<IRecentFilePrefs> prefs(QuerySessionPreferences<IRecentFilePrefs>());
    EXPECT_TRUE(prefs);
    prefs->SetRecentFileCount(recentFileCount);
    return InterfacePtr<IRvUnknown>(CreateObject(kApplicationBoss, kRvUnknownIID));
  }
  // The application may be a temporary, as in ListOf(NewApplication(5)): the returned pointer
  // holds its own reference and keeps the list usable after the argument is released.
  InterfacePtr<IFileList> ListOf(const InterfacePtr<IRvUnknown>& app) { return {app, UseDefaultIID()}; }

  // Hears the list's changes as the media-browser observer does.
  void Attach(const InterfacePtr<IRvUnknown>& app, IObserver* observer) {
    // The subject comes from the same boss as the list, since that is where the list broadcasts. A
    // failed ASSERT leaves only this helper, not the calling test.
    InterfacePtr<ISubject> subject(app, UseDefaultIID());
    ASSERT_TRUE(subject);
    subject->AttachObserver(observer, kFileListIID, kObserverIID);
    fAttached.emplace_back(subject, observer);
  }
  // The application's own observer, attached the way the host attaches it.
  void AttachMediaBrowserObserver(const InterfacePtr<IRvUnknown>& app) {
    InterfacePtr<IObserver> observer(app, kObserverIID);
    ASSERT_TRUE(observer);
    // The local pointer is released on return. The observer lives on as part of the boss, which
    // the subject reference kept in fAttached holds.
    Attach(app, observer.get());
  }

  // Aliases need a real file, so one is written with its own name as content. The temporary stream
  // closes at the end of its statement, before the VlFile is made. Using a name again simply
  // rewrites the file.
  VlFile MakeFile(const std::string& name) {
    const fs::path path = fFolder / name;
    std::ofstream(path) << name;
    return VlFile(path);
  }
  // Reads the stored names, newest first. They do not go through the alias, so a file renamed on
  // disk still appears here under its old name.
  static std::vector<std::string> Names(IFileList* list) {
    std::vector<std::string> names;
    for (int32 i = 0; i < list->CountFiles(); ++i) names.push_back(VlFile(*list->GetNthName(i)).GetFileName());
    return names;
  }

  fs::path fFolder;
  ChangeRecorder fRecorder;
  // The observers are not owned. One that dies before TearDown must be detached and taken out of
  // here by the test itself.
  std::vector<std::pair<InterfacePtr<ISubject>, IObserver*>> fAttached;
};

// --- the list -------------------------------------------------------------------------

TEST_F(RecentFilesTest, MaximumComesFromTheSessionPreferenceAndIsNeverNegative) {
  struct Case {
    int32 preference;
    int32 maximum;
  };
  // The application the host made, with the host's default.
  InterfacePtr<IFileList> appList(fHost->GetApplicationBoss(), UseDefaultIID());
  ASSERT_TRUE(appList);
  EXPECT_EQ(appList->GetMaxFiles(), 10);
  for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{-4, 0}}) {
    InterfacePtr<IFileList> list = ListOf(NewApplication(c.preference));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetMaxFiles(), c.maximum) << c.preference;
  }
}

TEST_F(RecentFilesTest, AddingPutsFirstMovesKnownFilesAndDropsTheOldest) {
  InterfacePtr<IRvUnknown> app = NewApplication(3);
  InterfacePtr<IFileList> list = ListOf(app);
  Attach(app, &fRecorder);
  const VlFile a = MakeFile("a"), b = MakeFile("b"), c = MakeFile("c"), d = MakeFile("d");

  for (const VlFile* f : {&a, &b, &c}) list->AddFile(f);
  EXPECT_EQ(Names(list.get()), (std::vector<std::string>{"c", "b", "a"}));
  // One change per addition in the order of the calls, which is the reverse of the order in the
  // list.
  EXPECT_EQ(fRecorder.Take(), (std::vector<Change>{{0xe22, a.GetPathString()},
                                                   {0xe22, b.GetPathString()},
                                                   {0xe22, c.GetPathString()}}));

  // A file already listed moves to the front, silently; the same file by another path
  // counts as the same file.
  const VlFile aAgain(fFolder / "." / "a");
  list->AddFile(&aAgain);
  // From c, b, a the last entry is taken out and put in front, which gives a, c, b; the count
  // stays at 3, so nothing is dropped.
  EXPECT_EQ(Names(list.get()), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_TRUE(fRecorder.Take().empty());

  // The list is full, so d pushes out the last entry. That is b and not a, because the second
  // addition of a had moved it to the front. The dropped file gets no change of its own: only d is
  // announced.
  list->AddFile(&d);
  EXPECT_EQ(Names(list.get()), (std::vector<std::string>{"d", "a", "c"}));
  EXPECT_EQ(fRecorder.Take(), (std::vector<Change>{{0xe22, d.GetPathString()}}));
  EXPECT_EQ(list->GetNthFile(0)->GetPath(), d.GetPath());
  EXPECT_EQ(*list->GetNthName(0), FileUtils::SysFileToRvString(d));

  // A null file is ignored: it makes no entry and sends no change, unlike a null passed to
  // RemoveFile.
  list->AddFile(nullptr);
  EXPECT_EQ(list->CountFiles(), 3);
  EXPECT_TRUE(fRecorder.Take().empty());
}

TEST_F(RecentFilesTest, IndexesOutsideTheListAnswerNothing) {
  InterfacePtr<IFileList> list = ListOf(NewApplication(5));
  const VlFile a = MakeFile("a");
  list->AddFile(&a);
  // 1 equals the count and is the first index past the end; the two extremes would expose a check
  // that overflows or tests only one side.
  for (int32 index : {-1, 1, 2, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(list->GetNthFile(index), nullptr) << index;
    EXPECT_EQ(list->GetNthName(index), nullptr) << index;
  }
  EXPECT_NE(list->GetNthFile(0), nullptr);
  EXPECT_FALSE(list->IsSuspended());
}

TEST_F(RecentFilesTest, SetMaxFilesDropsTheOldestAndSaysSoOnlyWhenItDrops) {
  struct Case {
    const char* name;
    int32 maximum;
    int32 maximumAfter;
    std::vector<std::string> left;
    bool announced;
  };
  // Each case starts from d, c, b, a. Lowering the maximum to 2 cuts from the old end and leaves
  // d, c. A single change is expected however many entries go: two in "smaller", four in "zero".
  const std::vector<Case> cases = {
      {"larger", 8, 8, {"d", "c", "b", "a"}, false},
      {"equal", 4, 4, {"d", "c", "b", "a"}, false},
      {"smaller", 2, 2, {"d", "c"}, true},
      {"zero", 0, 0, {}, true},
      {"negative", -3, 0, {}, true},
  };
  for (const Case& c : cases) {
    InterfacePtr<IRvUnknown> app = NewApplication(4);
    InterfacePtr<IFileList> list = ListOf(app);
    for (const char* n : {"a", "b", "c", "d"}) {
      const VlFile f = MakeFile(n);
      list->AddFile(&f);
    }
    ChangeRecorder recorder;
    // Attached after the four additions, so that the recorder hears SetMaxFiles alone.
    Attach(app, &recorder);
    list->SetMaxFiles(c.maximum);
    EXPECT_EQ(list->GetMaxFiles(), c.maximumAfter) << c.name;
    EXPECT_EQ(Names(list.get()), c.left) << c.name;
    const std::vector<Change> announced = {{0xe21, "<none>"}};
    EXPECT_EQ(recorder.Take(), c.announced ? announced : std::vector<Change>{}) << c.name;

    // A maximum of 0 takes nothing more; any other keeps filling up to it.
    const VlFile e = MakeFile("e");
    list->AddFile(&e);
    // With 8 allowed, four entries become five; with 4 or 2 the new file replaces the oldest and
    // the count stays; with 0 it is refused.
    EXPECT_EQ(list->CountFiles(), std::min<int32>(c.maximumAfter, static_cast<int32>(c.left.size()) + 1)) << c.name;
    // The recorder ends with this pass of the loop, so it cannot wait for TearDown, which would
    // find a dangling pointer.
    for (auto& [subject, observer] : fAttached) subject->DetachObserver(observer, kFileListIID, kObserverIID);
    fAttached.clear();
  }
}

TEST_F(RecentFilesTest, RemovingAlwaysAnnouncesTheFileAskedFor) {
  InterfacePtr<IRvUnknown> app = NewApplication(5);
  InterfacePtr<IFileList> list = ListOf(app);
  const VlFile a = MakeFile("a"), b = MakeFile("b"), stranger = MakeFile("stranger");
  list->AddFile(&a);
  list->AddFile(&b);
  Attach(app, &fRecorder);

  list->RemoveFile(&a);
  // Not in the list, yet announced all the same. The media browser's observer depends on this,
  // since its records can hold files that the list has already dropped.
  list->RemoveFile(&stranger);
  list->RemoveFile(nullptr);
  EXPECT_EQ(Names(list.get()), (std::vector<std::string>{"b"}));
  EXPECT_EQ(fRecorder.Take(), (std::vector<Change>{{0xe23, a.GetPathString()},
                                                   {0xe23, stranger.GetPathString()},
                                                   {0xe23, "<none>"}}));
}

TEST_F(RecentFilesTest, AMovedFileIsFoundAgainThroughItsAlias) {
  InterfacePtr<IFileList> list = ListOf(NewApplication(5));
  const VlFile moved = MakeFile("before.vldoc"), gone = MakeFile("gone.vldoc");
  // Added first, so it ends at index 1 behind the moved file. Both additions come before the
  // rename and the removal because an alias can only be made while the file exists.
  list->AddFile(&gone);
  list->AddFile(&moved);
  fs::rename(moved.GetPath(), fFolder / "after.vldoc");
  fs::remove(gone.GetPath());

  EXPECT_EQ(list->GetNthFile(0)->GetFileName(), "after.vldoc");
  EXPECT_EQ(VlFile(*list->GetNthName(0)).GetFileName(), "before.vldoc");  // the name as it was
  // When the alias leads nowhere the stored path is the answer, not null, so a caller gets a
  // VlFile whose file may be absent.
  EXPECT_EQ(list->GetNthFile(1)->GetPath(), gone.GetPath());              // nothing to find
}

// --- the stored form --------------------------------------------------------------------

class StoredFileListTest : public RecentFilesTest {
 protected:
  void SetUp() override {
    RecentFilesTest::SetUp();
    // A boss with little more than the list, so that a database can hold one. The ids in the text
    // must agree with kTestFileListHolderBoss and kFileListImpl, or NewUID and the hand-written
    // stream would refer to something else.
    storedtest::DefineClasses(fHost.GetHost(), R"(
      boss 0xf89f0 kTestFileListHolderBoss {
        0xe11 -> 0xe20     # IFileList
        0x119 -> 0xf0601   # ISubject
      })",
                              "recentfiles-test.bosses");
  }
  using DBPtr = quiretest::DBPtr;

  static DBPtr NewDataBase() {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(db->CreateNew(0), kSuccess);
    return db;
  }
  static DBPtr OpenDataBase(const fs::path& path) {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    EXPECT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    return db;
  }
  // The cast is right only because Instantiate is asked for kFileListIID; the two must change
  // together.
  static InterfacePtr<IFileList> ListIn(IDataBase* db, UID uid) {
    return InterfacePtr<IFileList>(static_cast<IFileList*>(db->Instantiate(uid, kFileListIID)));
  }
};

TEST_F(StoredFileListTest, SavedListComesBackWithPathsAndAliases) {
  const VlFile a = MakeFile("a.vldoc"), b = MakeFile("b.vldoc");
  // No such file is ever created, so no alias can find it and its entry must survive on the path
  // alone.
  const VlFile never(fFolder / "never-made.vldoc");
  const fs::path saved = fFolder / "holder.vldb";
  // Declared outside the block because the uid is what finds the same object again in the reopened
  // database.
  UID uid;
  {
    DBPtr db = NewDataBase();
    uid = db->NewUID(kTestFileListHolderBoss);
    InterfacePtr<IFileList> list = ListIn(db.get(), uid);
    ASSERT_TRUE(list);
    for (const VlFile* f : {&never, &a, &b}) list->AddFile(f);
    ASSERT_EQ(db->SaveAs(VlFile(saved), kFalse), kSuccess);
  }
  // Renamed between saving and opening: the stored path is now stale, and only an alias that was
  // written to the file can lead to the new name.
  fs::rename(a.GetPath(), fFolder / "a-renamed.vldoc");

  DBPtr db = OpenDataBase(saved);
  InterfacePtr<IFileList> list = ListIn(db.get(), uid);
  ASSERT_TRUE(list);
  EXPECT_EQ(Names(list.get()), (std::vector<std::string>{"b.vldoc", "a.vldoc", "never-made.vldoc"}));
  EXPECT_EQ(list->GetNthFile(0)->GetPath(), b.GetPath());
  EXPECT_EQ(list->GetNthFile(1)->GetFileName(), "a-renamed.vldoc");  // the stored alias found it
  EXPECT_EQ(list->GetNthFile(2)->GetPath(), never.GetPath());
  EXPECT_EQ(list->GetMaxFiles(), 10);  // not stored: the preference's
}

TEST_F(StoredFileListTest, EntriesStoredWithoutAliasGetFreshOnesFromTheirPaths) {
  const VlFile a = MakeFile("a.vldoc");
  DBPtr db = NewDataBase();
  const UID uid = db->NewUID(kTestFileListHolderBoss);
  {
    // The stream is written before anything instantiates this uid, so the list made below reads
    // these bytes as its stored form.
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(db.get(), uid, kFileListImpl));
    ASSERT_TRUE(out);
    // One entry: the count 1, the path, then an alias size of 0 with no alias bytes after it.
    const Bytes bytes = StoredBytes().Int32(1).String(a.GetPathString()).Int32(0).Take();
    Bytes copy = bytes;
    out->XferByte(copy.data(), static_cast<int32>(copy.size()));
    out->Close();
  }
  InterfacePtr<IFileList> list = ListIn(db.get(), uid);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->CountFiles(), 1);
  // The rename must come after the list was read. The fresh alias is made from the path at that
  // moment, and earlier the path would have named no file.
  fs::rename(a.GetPath(), fFolder / "a-moved.vldoc");
  EXPECT_EQ(list->GetNthFile(0)->GetFileName(), "a-moved.vldoc");

  // Written again, the entry carries the alias made on reading.
  storedtest::ReadStored(list.get(), kFileListImpl, storedtest::WriteStored(list.get(), kFileListImpl));
  ASSERT_EQ(list->CountFiles(), 1);
  EXPECT_EQ(list->GetNthFile(0)->GetFileName(), "a-moved.vldoc");
}

TEST_F(StoredFileListTest, DamagedDataKeepsOnlyWholeEntriesAndReportsTheDamage) {
  const AliasRecord alias = [] {
    AliasRecord r;
    AliasUtils::Make(VlFile(fs::path("/tmp/x.vldoc")), r);
    return r;
  }();
  // Lays down one entry as the list stores it: the path, the alias size, the alias bytes. It
  // returns the builder so that Take can follow directly.
  const auto entry = [&](StoredBytes& s, const std::string& path) -> StoredBytes& {
    return s.String(path).Int32(static_cast<int32>(alias.size())).Raw(alias);
  };
  struct Case {
    const char* name;
    Bytes bytes;
    int32 kept;
  };
  std::vector<Case> cases;
  {
    StoredBytes s;
    // One whole entry follows, yet none is kept: a count that the bytes cannot hold refuses the
    // data as a whole. In "second entry cut short" the count 2 is plausible, so reading starts and
    // the first entry stays.
    cases.push_back({"count beyond the bytes", entry(s.Int32(1000), "/tmp/a").Take(), 0});
  }
  cases.push_back({"negative count", StoredBytes().Int32(-1).Take(), 0});
  cases.push_back({"count of every int", StoredBytes().Int32(INT32_MAX).Take(), 0});
  cases.push_back({"alias size beyond the bytes", StoredBytes().Int32(1).String("/tmp/a").Int32(1 << 30).Take(), 0});
  cases.push_back({"negative alias size", StoredBytes().Int32(1).String("/tmp/a").Int32(-8).Int32(0).Take(), 0});
  cases.push_back({"path count beyond the bytes", StoredBytes().Int32(1).Int32(50000).Int32(0).Take(), 0});
  {
    StoredBytes s;
    entry(s.Int32(2), "/tmp/first");
    Bytes bytes = entry(s, "/tmp/second").Take();
    // Both counts and sizes remain as written; only the last bytes are missing, so the damage
    // shows up after the first entry is complete.
    bytes.resize(bytes.size() - 3);  // cut inside the second alias
    cases.push_back({"second entry cut short", bytes, 1});
  }
  // Without even a count the data is an error, not an empty list.
  cases.push_back({"empty", {}, 0});

  for (const Case& c : cases) {
    InterfacePtr<IFileList> list = ListOf(NewApplication(5));
    const VlFile before = MakeFile("before");
    list->AddFile(&before);  // reading replaces every entry
    EXPECT_NE(storedtest::ReadStored(list.get(), kFileListImpl, c.bytes), kStreamOK) << c.name;
    EXPECT_EQ(list->CountFiles(), c.kept) << c.name;
    if (c.kept) {
      EXPECT_EQ(list->GetNthName(0)->GetUTF8String(), "/tmp/first") << c.name;
    }
    // Still a working list.
    const VlFile after = MakeFile("after");
    list->AddFile(&after);
    EXPECT_EQ(list->GetNthFile(0)->GetFileName(), "after") << c.name;
  }
}

// --- the media browser's records ----------------------------------------------------------

class MediaBrowserRecordsTest : public RecentFilesTest {
 protected:
  static UserPrefValue Stored() { return UserPreferences::GetValue("MRU", kMediaBrowserDomain); }
  // The result points into the value passed in, so that value must outlive it. Callers keep
  // Stored() in a variable or use the pointer within the same expression. Null means that the
  // product or its files are missing.
  static const UserPrefValue* FilesOf(const UserPrefValue& mru, std::string_view product = "vellora") {
    const UserPrefValue* entry = mru.Find(product);
    return entry ? entry->Find("files") : nullptr;
  }
  static std::vector<std::string> RecordedNames(const UserPrefValue* files) {
    std::vector<std::string> names;
    if (!files) return names;
    for (int32 i = 0; i < files->CountElements(); ++i) {
      // An element that is no dictionary has no path either and gets a placeholder, so the names
      // keep the same indexes as the elements.
      const UserPrefValue* path = files->GetElement(i)->Find("file-path");
      names.push_back(path ? VlFile(fs::path(path->GetString())).GetFileName() : "<no path>");
    }
    return names;
  }
  // Holds just the path, without alias or time: enough for the observer to keep such a record or
  // to match it on removal.
  static UserPrefValue RecordFor(const std::string& path) {
    UserPrefValue record = UserPrefValue::MakeDictionary();
    record.Set("file-path", UserPrefValue::MakeString(path));
    return record;
  }
  // The list of a new application whose media-browser observer hears it.
  InterfacePtr<IFileList> ObservedList(int32 maximum = 5) {
    // The maximum given here limits the list, not the records, which have their own limit. In a
    // loop the earlier applications stay attached until TearDown, but nothing changes their lists,
    // so they write nothing.
    fApp = NewApplication(maximum);
    AttachMediaBrowserObserver(fApp);
    return ListOf(fApp);
  }
  // Records hold normalised paths, so a plain GetPathString could differ from the recorded text
  // for the same file.
  std::string Path(const VlFile& f) const { return f.GetNormalized().GetPathString(); }

  InterfacePtr<IRvUnknown> fApp;
};

TEST_F(MediaBrowserRecordsTest, AdditionsAreRecordedNewestFirstAndReachTheStore) {
  InterfacePtr<IFileList> list = ObservedList();
  const VlFile a = MakeFile("a.vldoc"), b = MakeFile("b.vldoc");
  const double before = CFAbsoluteTimeGetCurrent();
  list->AddFile(&a);
  list->AddFile(&b);
  list->AddFile(&a);  // moves in the list without a notification: the records keep their order

  UserPreferences::Reset();  // what the store file holds
  const UserPrefValue mru = Stored();
  const UserPrefValue* files = FilesOf(mru);
  ASSERT_TRUE(files);
  EXPECT_EQ(RecordedNames(files), (std::vector<std::string>{"b.vldoc", "a.vldoc"}));

  // Index 1 is a: b was added later and stands in front.
  const UserPrefValue* record = files->GetElement(1);
  EXPECT_EQ(record->Find("file-path")->GetString(), Path(a));
  VlFile resolved;
  ASSERT_TRUE(record->Find("file-alias") && record->Find("file-alias")->IsData());
  EXPECT_TRUE(AliasUtils::Resolve(record->Find("file-alias")->GetData(), resolved));
  EXPECT_EQ(resolved.GetNormalized().GetPath(), a.GetNormalized().GetPath());
  const UserPrefValue::Data& time = record->Find("file-time")->GetData();
  // The time is stored as the raw bytes of a double. The size is checked before the copy, and
  // memcpy avoids reading a double from an address that may not be aligned for it.
  ASSERT_EQ(time.size(), sizeof(double));
  double stamp = 0;
  std::memcpy(&stamp, time.data(), sizeof stamp);
  // A second of slack on either side keeps small clock differences from failing the test.
  EXPECT_GE(stamp, before - 1);
  EXPECT_LE(stamp, CFAbsoluteTimeGetCurrent() + 1);
}

TEST_F(MediaBrowserRecordsTest, ProductKeyFollowsTheFeatureSet) {
  struct Case {
    uint16 featureSet;
    const char* key;
  };
  // Two keys serve all six sets. The last two cases are not evident: the server set is recorded
  // under vellora and the undetermined one under scribant.
  for (const Case& c : {Case{kVelloraRomanFS, "vellora"}, Case{kVelloraJapaneseFS, "vellora"},
                        Case{kScribantRomanFS, "scribant"}, Case{kScribantR2LFS, "scribant"},
                        Case{kServerRomanFS, "vellora"}, Case{kUndeterminedFS, "scribant"}}) {
    // Otherwise the key of the previous product would remain beside the new one, and CountKeys
    // would give 2.
    ClearStore();
    vlhost::SetFeatureSet(c.featureSet);
    InterfacePtr<IFileList> list = ObservedList();  // the key is taken when the observer is made
    const VlFile f = MakeFile("f.vldoc");
    list->AddFile(&f);
    const UserPrefValue mru = Stored();
    EXPECT_EQ(mru.CountKeys(), 1) << c.featureSet;
    EXPECT_EQ(RecordedNames(FilesOf(mru, c.key)), (std::vector<std::string>{"f.vldoc"})) << c.featureSet;
  }
}

TEST_F(MediaBrowserRecordsTest, AtMostTheLimitIsKeptAndOthersDataStaysUntouched) {
  UserPrefValue files = UserPrefValue::MakeArray();
  for (int32 i = 0; i < 100; ++i) files.Append(RecordFor("/old/" + std::to_string(i)));
  // Makes 101 elements: /old/0 to /old/49, the string at index 50, then /old/50 to /old/99.
  files.Insert(50, UserPrefValue::MakeString("not a record"));
  UserPrefValue product = UserPrefValue::MakeDictionary();
  product.Set("files", files);
  product.Set("other", UserPrefValue::MakeInteger(7));
  UserPrefValue mru = UserPrefValue::MakeDictionary();
  mru.Set("vellora", product);
  mru.Set("elsewhere", UserPrefValue::MakeString("kept"));
  UserPreferences::SetValue("MRU", mru, kMediaBrowserDomain);

  InterfacePtr<IFileList> list = ObservedList();
  const VlFile first = MakeFile("first.vldoc"), second = MakeFile("second.vldoc");
  list->AddFile(&first);
  const UserPrefValue afterOne = Stored();
  ASSERT_TRUE(FilesOf(afterOne));
  // One more than the limit of 100 is kept after an addition.
  EXPECT_EQ(FilesOf(afterOne)->CountElements(), 101);
  EXPECT_EQ(RecordedNames(FilesOf(afterOne)).front(), "first.vldoc");
  // The element that is no record counts too: the oldest record made room.
  EXPECT_EQ(FilesOf(afterOne)->GetElement(100)->Find("file-path")->GetString(), "/old/98");

  list->AddFile(&second);
  const UserPrefValue afterTwo = Stored();
  const UserPrefValue* kept = FilesOf(afterTwo);
  EXPECT_EQ(kept->CountElements(), 101);
  EXPECT_EQ(kept->GetElement(100)->Find("file-path")->GetString(), "/old/97");
  EXPECT_EQ(RecordedNames(kept)[0], "second.vldoc");
  EXPECT_EQ(RecordedNames(kept)[1], "first.vldoc");
  // Two additions have moved the string from index 50 to 52, and it is kept although it is no
  // record.
  EXPECT_EQ(*kept->GetElement(52), UserPrefValue::MakeString("not a record"));
  EXPECT_EQ(afterTwo.Find("vellora")->Find("other")->GetInteger(), 7);
  EXPECT_EQ(afterTwo.Find("elsewhere")->GetString(), "kept");
}

TEST_F(MediaBrowserRecordsTest, RemovalDropsEveryRecordOfThePathAndAlwaysWritesBack) {
  InterfacePtr<IFileList> list = ObservedList();
  const VlFile a = MakeFile("a.vldoc"), b = MakeFile("b.vldoc"), stranger = MakeFile("stranger.vldoc");
  list->AddFile(&a);
  list->AddFile(&b);
  // Another writer left a second record of a.
  UserPrefValue mru = Stored();
  // Changes the local copy only, so it has to be set again below. The records are then b, a, a,
  // and the removal must work from the stored value rather than from one remembered earlier.
  mru.Find("vellora")->Find("files")->Append(RecordFor(Path(a)));
  UserPreferences::SetValue("MRU", mru, kMediaBrowserDomain);

  list->RemoveFile(&a);
  EXPECT_EQ(RecordedNames(FilesOf(Stored())), (std::vector<std::string>{"b.vldoc"}));

  // Nothing to remove, and the records written back as they are.
  const UserPrefValue unchanged = Stored();
  list->RemoveFile(&stranger);
  EXPECT_EQ(Stored(), unchanged);
  UserPreferences::Reset();
  EXPECT_EQ(Stored(), unchanged);  // and synchronised to the store
}

TEST_F(MediaBrowserRecordsTest, ValuesOfTheWrongKindAreReplaced) {
  struct Case {
    const char* name;
    UserPrefValue mru;
  };
  // The three cases put a wrong kind at each level in turn: the whole value, the product's entry,
  // and the files within it.
  UserPrefValue productNotDictionary = UserPrefValue::MakeDictionary();
  productNotDictionary.Set("vellora", UserPrefValue::MakeArray());
  UserPrefValue filesNotArray = UserPrefValue::MakeDictionary();
  UserPrefValue product = UserPrefValue::MakeDictionary();
  product.Set("files", UserPrefValue::MakeString("x"));
  filesNotArray.Set("vellora", product);
  const std::vector<Case> cases = {
      {"MRU a string", UserPrefValue::MakeString("junk")},
      {"product entry an array", productNotDictionary},
      {"files a string", filesNotArray},
  };
  for (const Case& c : cases) {
    ClearStore();
    UserPreferences::SetValue("MRU", c.mru, kMediaBrowserDomain);
    InterfacePtr<IFileList> list = ObservedList();
    const VlFile f = MakeFile("f.vldoc");
    // The list does not hold f, but RemoveFile announces it anyway, and that is what makes the
    // observer write.
    list->RemoveFile(&f);  // nothing to remove: the records are written in the right shape
    ASSERT_TRUE(Stored().IsDictionary()) << c.name;
    ASSERT_TRUE(FilesOf(Stored()) && FilesOf(Stored())->IsArray()) << c.name;
    list->AddFile(&f);
    EXPECT_EQ(RecordedNames(FilesOf(Stored())), (std::vector<std::string>{"f.vldoc"})) << c.name;
  }
}

TEST_F(MediaBrowserRecordsTest, OnlyTheListsOwnChangesAreMirrored) {
  InterfacePtr<IFileList> list = ObservedList();
  InterfacePtr<ISubject> subject(fApp, UseDefaultIID());
  const VlFile f = MakeFile("f.vldoc");
  // Sent straight through the subject, since the list itself never sends these. The const_cast is
  // needed because Change takes a plain void pointer.
  subject->Change(ClassID(0xe22), RvIID(0x1234), const_cast<VlFile*>(&f));  // another protocol
  subject->Change(ClassID(0xe24), kFileListIID, const_cast<VlFile*>(&f));   // another change
  subject->Change(kFileListAddedMsg, kFileListIID, nullptr);                // no file
  // No value at all, not even an empty dictionary, which shows that the observer did not write. A
  // removal would have left one.
  EXPECT_TRUE(Stored().IsNone());

  list->SetMaxFiles(0);  // nothing dropped, nothing written
  EXPECT_TRUE(Stored().IsNone());
}

}  // namespace
