// The bytes of the rows a document's saves write, pinned: the stored format is the same
// whatever the writer does to be quick (its headers patched in place, values written into
// its room, unchanged implementations' items taken as they were stored).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DataBaseTestObjects.h"
#include "support/SaveInPlace.h"
#include "support/TestDataBase.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IContentTracker.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/Layers.h"

namespace {

using namespace dbtest;
namespace fs = std::filesystem;
using DBPtr = quiretest::DBPtr;

constexpr ClassID kDocumentBoss{0xe01};
constexpr ImplementationID kCountingTrackerImpl{0xf05fa};

// A content tracker on the database write streams, as the plug-in puts one there: it counts
// what it is told, and the items it is told of are balanced.
struct Told {
  int64 items = 0;
  int64 open = 0;
  int64 unbalanced = 0;
};
Told gTold;

class CountingTracker final : public CRvUnknown<IContentTracker> {
 public:
  explicit CountingTracker(IRvUnknown* boss) : CRvUnknown(boss) {}
  void TrackImplementation(const ImplementationID&) override {}
  void TrackClass(const ClassID&) override {}
  void BeginClass(const ClassID&) override { Begin(); }
  void BeginImplementation(const ImplementationID&) override { Begin(); }
  void EndItem() override {
    if (--gTold.open < 0) ++gTold.unbalanced;
  }
  void BeginTracking(IDataBase*, const UID&) override {}
  void EndTracking() override {}

 private:
  static void Begin() {
    ++gTold.items;
    ++gTold.open;
  }
};

void InstallCountingTracker(vlhost::Host& host) {
  std::vector<std::string> errors;
  ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(R"(
implementation 0xf05fa TestCountingTracker
extend 0xf8405 {
  0x163 -> 0xf05fa
}
)", kTestPlugin, "tracker.bosses", errors)) << (errors.empty() ? "" : errors.front());
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugin, kCountingTrackerImpl, &ImplementationCallbacks<CountingTracker>::Create,
                                  &ImplementationCallbacks<CountingTracker>::Destroy,
                                  &ImplementationCallbacks<CountingTracker>::SizeOf, nullptr, nullptr, nullptr);
  gTold = Told();
}

template <class T>
InterfacePtr<T> Obtain(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

// Every row of the file, one line each: UID, class and the data in hex.
std::string RowsOf(const fs::path& path) {
  sqlite3* db = nullptr;
  std::ostringstream out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT uid, class, data FROM objects ORDER BY uid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      out << sqlite3_column_int64(st, 0) << ' ' << std::hex << sqlite3_column_int64(st, 1) << ' ';
      const auto* bytes = static_cast<const uint8*>(sqlite3_column_blob(st, 2));
      for (int i = 0, n = sqlite3_column_bytes(st, 2); i < n; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out << two;
      }
      out << std::dec << '\n';
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out.str();
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class StoredRowBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallTestObjects(host);
    folder = host.GetProfileFolder() / "docs";
    fs::create_directories(folder);
    ErrorUtils::RvClearGlobalError();
  }

  // A page item made by the new-page-item command, as a user makes one.
  static UID NewPageItem(IDataBase* db, ClassID cls, RvReal at, UID parent) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(command, kNewPageItemCmdDataIID);
    data->Set(db, cls, {RvPoint(at, at / 2), RvPoint(at + 20.25, at + 10.5)}, parent);
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    return command->GetItemList()->First();
  }

  // A document with a spread, a layer, groups of paths with their attributes and labeled
  // objects: saved as a new file, then opened, changed in a few implementations (a path's
  // stroke, a group's children, an object's label) and saved into its file, then saved as
  // another file; every row as the files have it.
  std::string SavedRows();

  vlhost::Host host;
  fs::path folder;
};

std::string StoredRowBytesTest::SavedRows() {
  const fs::path made = folder / "made.vldoc";
  std::vector<UID> lines, groups, labeled;
  {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    EXPECT_EQ(db->CreateNew(0), kSuccess);
    EXPECT_NE(db->NewUID(kDocumentBoss), kInvalidUID);
    const UID spread = db->NewUID(kSpreadBoss);
    EXPECT_TRUE(Obtain<ISpreadUIDList>(db.get(), db->GetRootUID(), kSpreadUIDListIID)->Append(spread));
    EXPECT_NE(vlhost::AddDocumentLayer(db.get(), RvString("Base", RvString::kNoTranslate)), kInvalidUID);
    for (int32 g = 0; g < 3; ++g) {
      groups.push_back(NewPageItem(db.get(), kGroupItemBoss, 10.0 * g, spread));
      for (int32 i = 0; i < 4; ++i) {
        const UID line = NewPageItem(db.get(), kSplineItemBoss, 3.125 * (4 * g + i), groups.back());
        Obtain<IPathGeometry>(db.get(), line)
            ->AddPath({RvPathPoint(RvPoint(0.5 * i, 1)), RvPathPoint(RvPoint(1, 2), RvPoint(3, 4.75), RvPoint(5, 6))},
                      i % 2 ? kTrue : kFalse);
        Obtain<IItemGraphicAttributes>(db.get(), line)->SetStrokeWeight(0.25 + i);
        lines.push_back(line);
      }
    }
    for (int32 v = 0; v < 5; ++v) {
      const UID uid = db->NewUID(kLabeledItemBoss);
      Obtain<IValue>(db.get(), uid)->Set(v * 1000 + 7);
      Obtain<IList>(db.get(), uid)->Append(-v);
      Obtain<ILabel>(db.get(), uid)->Set("object " + std::to_string(v));
      labeled.push_back(uid);
    }
    EXPECT_EQ(db->SaveAs(VlFile(made), kFalse), kSuccess);
  }
  const fs::path changed = folder / "changed.vldoc";
  fs::copy_file(made, changed);
  const fs::path savedAs = folder / "saved-as.vldoc";
  {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    EXPECT_EQ(db->Open(VlFile(changed), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    Obtain<IItemGraphicAttributes>(db.get(), lines[5])->SetStrokeWeight(9.5);
    NewPageItem(db.get(), kSplineItemBoss, 77, groups[1]);
    Obtain<ILabel>(db.get(), labeled[2])->Set("renamed");
    Obtain<IValue>(db.get(), labeled[3]);  // read, not changed
    EXPECT_EQ(quiretest::SaveInPlace(db.get()), kSuccess);
    Obtain<IValue>(db.get(), labeled[4])->Set(-1);
    EXPECT_EQ(db->SaveAs(VlFile(savedAs), kFalse), kSuccess);
  }
  return "made\n" + RowsOf(made) + "changed\n" + RowsOf(changed) + "saved as\n" + RowsOf(savedAs);
}

// The rows pinned were written before the writer took these ways.
std::string PinnedRows() {
  const fs::path pinned = fs::path(VELLORA_SOURCE_DIR) / "tests" / "host" / "databases" / "StoredRowBytes.txt";
  const std::string expected = ReadText(pinned);
  EXPECT_FALSE(expected.empty()) << pinned;
  return expected;
}

TEST_F(StoredRowBytesTest, ADocumentsRowsAreTheBytesTheyWereBeforeAfterEveryKindOfSave) {
  EXPECT_EQ(SavedRows(), PinnedRows());
}

// The same with a tracker told of every item: its headers are patched in place as well.
TEST_F(StoredRowBytesTest, RowsWrittenWhileATrackerListensAreTheSameBytes) {
  InstallCountingTracker(host);
  EXPECT_EQ(SavedRows(), PinnedRows());
  EXPECT_GT(gTold.items, 100);
  EXPECT_EQ(gTold.open, 0);
  EXPECT_EQ(gTold.unbalanced, 0);
}

// The UIDs of the file's rows, in order.
std::vector<std::string> UIDsOf(const fs::path& path) {
  std::vector<std::string> uids;
  std::istringstream rows(RowsOf(path));
  for (std::string line; std::getline(rows, line);) uids.push_back(line.substr(0, line.find(' ')));
  return uids;
}

// The points of each line's last path, as the database holds them.
std::vector<std::vector<RvPathPoint>> PathsOf(IDataBase* db, const std::vector<UID>& lines) {
  std::vector<std::vector<RvPathPoint>> paths;
  for (UID line : lines) {
    InterfacePtr<IPathGeometry> geometry = Obtain<IPathGeometry>(db, line);
    paths.emplace_back();
    const int32 last = geometry ? geometry->GetNumPaths() - 1 : -1;
    for (int32 i = 0, n = last >= 0 ? geometry->GetNumPoints(last) : 0; i < n; ++i)
      paths.back().push_back(geometry->GetNthPoint(last, i));
  }
  return paths;
}

// Rows go one after another into blocks of room; a row longer than a block (a path of 30,000
// points) grows its block, the rows before it in the block staying as they were written.
TEST_F(StoredRowBytesTest, ARowLongerThanTheRoomRowsAreWrittenIntoReadsBackWholeAsDoTheRowsAroundIt) {
  const fs::path path = folder / "long-row.vldoc";
  std::vector<UID> lines;
  std::vector<std::vector<RvPathPoint>> made;
  {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    ASSERT_NE(db->NewUID(kDocumentBoss), kInvalidUID);
    const UID spread = db->NewUID(kSpreadBoss);
    ASSERT_TRUE(Obtain<ISpreadUIDList>(db.get(), db->GetRootUID(), kSpreadUIDListIID)->Append(spread));
    for (int32 i = 0; i < 9; ++i) {
      const UID line = NewPageItem(db.get(), kSplineItemBoss, 2.5 * i, spread);
      Q7Vector<RvPathPoint> points;
      for (int32 p = 0, n = i == 4 ? 30000 : 3 + i; p < n; ++p) points.push_back(RvPathPoint(RvPoint(p, i + p / 7.0)));
      Obtain<IPathGeometry>(db.get(), line)->AddPath(points, kFalse);
      lines.push_back(line);
    }
    made = PathsOf(db.get(), lines);
    ASSERT_EQ(made[4].size(), 30000u);
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  }
  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  EXPECT_EQ(PathsOf(db.get(), lines), made);
  // Every one written again into its own file, the long one moved along.
  for (UID line : lines) Obtain<IItemGraphicAttributes>(db.get(), line)->SetStrokeWeight(2);
  InterfacePtr<IPathGeometry> longest = Obtain<IPathGeometry>(db.get(), lines[4]);
  longest->RemovePath(longest->GetNumPaths() - 1);
  Q7Vector<RvPathPoint> longer(made[4].begin(), made[4].end());
  longer.insert(longer.end(), made[4].begin(), made[4].end());
  longest->AddPath(longer, kFalse);
  made[4].assign(longer.begin(), longer.end());
  ASSERT_EQ(quiretest::SaveInPlace(db.get()), kSuccess);
  db.reset();
  DBPtr again(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(again->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  EXPECT_EQ(PathsOf(again.get(), lines), made);
  EXPECT_EQ(vlhost::CheckDataBaseFile(path), std::vector<std::string>());
}

// A save of every changed object leaves none changed; a Save As of one change made after it
// still holds every object (the unchanged ones from the file).
TEST_F(StoredRowBytesTest, AfterASaveOfEveryObjectASaveAsOfOneChangeHoldsEveryObject) {
  SavedRows();
  const fs::path changed = folder / "changed.vldoc";
  const fs::path copy = folder / "after-saving-all.vldoc";
  {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->Open(VlFile(changed), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    std::vector<UID> every;
    for (UID uid = db->GetFirstUID(); uid.IsValid(); uid = db->GetNextUID(uid)) every.push_back(uid);
    for (UID uid : every) db->PreDirty(uid, kInvalidImpl);
    ASSERT_EQ(quiretest::SaveInPlace(db.get()), kSuccess);
    for (UID uid : every) EXPECT_FALSE(db->IsDirty(uid, kInvalidImpl)) << uid.Get();
    const UID line = every.back();
    db->PreDirty(line, kInvalidImpl);
    ASSERT_EQ(db->SaveAs(VlFile(copy), kFalse), kSuccess);
  }
  EXPECT_EQ(UIDsOf(copy), UIDsOf(changed));
  EXPECT_GT(UIDsOf(copy).size(), 20u);
}

}  // namespace
