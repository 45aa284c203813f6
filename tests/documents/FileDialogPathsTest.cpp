// File dialog paths: two tables of folders per key, the last path used, when they mark
// themselves changed, and their stored form in a real database.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StoredFormSupport.h"
#include "documents/IFileDialogPaths.h"
#include "support/QuireTestHost.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/Preferences.h"
#include "vlhost/DataBaseHost.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;
using storedtest::Bytes;
using storedtest::StoredBytes;

// The same number stands as 0x16326 in the class text that StoredDialogPathsTest defines, and
// DirtyMarks and the stored-form helpers use this constant, so the two must change together.
constexpr ImplementationID kFileDialogPathsImpl{0x16326};
// A class that keeps dialog paths in a database (tests only).
constexpr ClassID kTestDialogPathsHolderBoss{0xf89f1};

// The damaged-data cases spell this key as a bare 0x101, so a new value here needs the same change
// there.
constexpr ClassID kOpenKey{0x101};
constexpr ClassID kPlaceKey{0x202};
constexpr ClassID kExportKey{0x303};

std::string Text(const RvString& s) { return s.GetUTF8String(); }
RvString Path(const char* text) { return RvString(text, RvString::kNoTranslate); }

class FileDialogPathsTest : public quiretest::QuireTest {
 protected:
  void TearDown() override { vlhost::RecordPreDirtyCalls(false); }

  // The session's paths, where the host's dialogs keep them.
  static InterfacePtr<IFileDialogPaths> SessionPaths() {
    return InterfacePtr<IFileDialogPaths>(QuerySessionPreferences<IFileDialogPaths>());
  }
  // The text "untouched" goes in first and the return value is ignored, so getting it back means
  // the key has no entry. An entry holding an empty path comes back as "" instead, and the two can
  // be told apart.
  static std::string First(IFileDialogPaths* paths, ClassID key) {
    RvString out = Path("untouched");
    paths->GetFirstPath(key, out);
    return Text(out);
  }
  static std::string Second(IFileDialogPaths* paths, ClassID key) {
    RvString out = Path("untouched");
    paths->GetSecondPath(key, out);
    return Text(out);
  }
  static std::string LastUsed(IFileDialogPaths* paths) {
    RvString out = Path("untouched");
    return paths->GetLastUsedPath(out) ? Text(out) : "<none>";
  }
  // PreDirty calls of the dialog paths since the last look.
  static int32 DirtyMarks() {
    int32 marks = 0;
    // Taking the calls empties the record, so a count covers just the time since the previous
    // take. Without that, a step expecting 0 would still see the mark of the step before it.
    for (const vlhost::PreDirtyCall& call : vlhost::TakePreDirtyCalls())
      if (call.impl == kFileDialogPathsImpl) ++marks;
    return marks;
  }
};

TEST_F(FileDialogPathsTest, TablesAreSeparateAndShareTheLastUsedPath) {
  InterfacePtr<IFileDialogPaths> paths = SessionPaths();
  ASSERT_TRUE(paths);
  EXPECT_EQ(LastUsed(paths.get()), "<none>");
  RvString out = Path("untouched");
  // The flag and the output are checked directly here because First throws the flag away.
  EXPECT_FALSE(paths->GetFirstPath(kOpenKey, out));
  EXPECT_EQ(Text(out), "untouched");

  paths->SetFirstPath(kOpenKey, Path("/docs"));
  EXPECT_EQ(First(paths.get(), kOpenKey), "/docs");
  EXPECT_EQ(Second(paths.get(), kOpenKey), "untouched");
  EXPECT_EQ(LastUsed(paths.get()), "/docs");

  paths->SetSecondPath(kOpenKey, Path("/images"));
  paths->SetFirstPath(kPlaceKey, Path("/place"));
  // The newest call decides the last used path, whichever table it goes to. Replacing "/docs" must
  // leave "/place" under the other key and "/images" in the other table alone.
  paths->SetFirstPath(kOpenKey, Path("/docs/new"));
  EXPECT_EQ(First(paths.get(), kOpenKey), "/docs/new");
  EXPECT_EQ(First(paths.get(), kPlaceKey), "/place");
  EXPECT_EQ(Second(paths.get(), kOpenKey), "/images");
  EXPECT_EQ(LastUsed(paths.get()), "/docs/new");

  // An empty path is remembered under its key but is no last used path.
  paths->SetSecondPath(kExportKey, Path(""));
  EXPECT_EQ(Second(paths.get(), kExportKey), "");
  EXPECT_EQ(LastUsed(paths.get()), "<none>");
}

TEST_F(FileDialogPathsTest, MarksItselfChangedOnceAndOnlyForAChange) {
  // The steps run in sequence on one object, so what counts as a change depends on the rows above;
  // rows can't be reordered or dropped without working out the marks again.
  struct Step {
    const char* what;
    bool second;  // which table
    ClassID key;
    const char* path;
    int32 marks;
  };
  // A mark is due when the table entry or the last used path changes, and one call gives one mark
  // even if both do. In the last row the second table already holds "/a" for kOpenKey, but the row
  // before made "/b" the last used path, so going back to "/a" still counts as a change.
  const std::vector<Step> steps = {
      {"a new key", false, kOpenKey, "/a", 1},
      {"the same again", false, kOpenKey, "/a", 0},
      {"another key, same last path", false, kPlaceKey, "/a", 1},
      {"the other table, same last path", true, kOpenKey, "/a", 1},
      {"a known entry again", false, kPlaceKey, "/a", 0},
      {"a new path for a known key", false, kOpenKey, "/b", 1},
      {"a known entry after another path", true, kOpenKey, "/a", 1},
  };
  InterfacePtr<IFileDialogPaths> paths = SessionPaths();
  // Recording starts after the paths are fetched, so marks made while fetching them can't count
  // toward the first step.
  vlhost::RecordPreDirtyCalls(true);
  for (const Step& s : steps) {
    if (s.second)
      paths->SetSecondPath(s.key, Path(s.path));
    else
      paths->SetFirstPath(s.key, Path(s.path));
    EXPECT_EQ(DirtyMarks(), s.marks) << s.what;
    EXPECT_EQ(LastUsed(paths.get()), s.path) << s.what;
  }
}

class StoredDialogPathsTest : public FileDialogPathsTest {
 protected:
  void SetUp() override {
    // The class has to be defined before NewUID can make an object of it. It gives the tests
    // dialog paths inside a database they create, save and reopen themselves, apart from the
    // session's.
    storedtest::DefineClasses(fHost.GetHost(), R"(
      boss 0xf89f1 kTestDialogPathsHolderBoss {
        0xfd800 -> 0x16326   # IFileDialogPaths
      })",
                              "dialogpaths-test.bosses");
  }
  using DBPtr = quiretest::DBPtr;
  // The cast holds as long as the ID asked for is the one belonging to IFileDialogPaths.
  static InterfacePtr<IFileDialogPaths> PathsIn(IDataBase* db, UID uid) {
    return InterfacePtr<IFileDialogPaths>(static_cast<IFileDialogPaths*>(db->Instantiate(uid, kFileDialogPathsIID)));
  }
};

TEST_F(StoredDialogPathsTest, SavedPathsComeBackInTheirOrder) {
  const fs::path saved = fHost.GetProfileFolder() / "paths.vldb";
  // Declared outside the block because it is the one thing carried over to the reopened database,
  // where it finds the same object again.
  UID uid;
  {
    // This database is gone when the block ends, so what the second one reads must have come from
    // the file.
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    uid = db->NewUID(kTestDialogPathsHolderBoss);
    InterfacePtr<IFileDialogPaths> paths = PathsIn(db.get(), uid);
    ASSERT_TRUE(paths);
    // The keys go in against their numeric order, 0x202 before 0x101, and likewise 0x303 before
    // 0x101 in the second table. A table that sorted its keys would then fail the byte comparison
    // at the end.
    paths->SetFirstPath(kPlaceKey, Path("/place"));
    paths->SetFirstPath(kOpenKey, Path("/open"));
    paths->SetSecondPath(kExportKey, Path("/export"));
    paths->SetSecondPath(kOpenKey, Path("/open-2"));
    paths->SetFirstPath(kPlaceKey, Path("/place-2"));  // replaced where it stands
    ASSERT_EQ(db->SaveAs(VlFile(saved), kFalse), kSuccess);
  }
  DBPtr db(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->Open(VlFile(saved), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  InterfacePtr<IFileDialogPaths> paths = PathsIn(db.get(), uid);
  ASSERT_TRUE(paths);
  EXPECT_EQ(First(paths.get(), kPlaceKey), "/place-2");
  EXPECT_EQ(First(paths.get(), kOpenKey), "/open");
  EXPECT_EQ(Second(paths.get(), kExportKey), "/export");
  EXPECT_EQ(Second(paths.get(), kOpenKey), "/open-2");
  EXPECT_EQ(First(paths.get(), kExportKey), "untouched");
  EXPECT_EQ(LastUsed(paths.get()), "/place-2");

  // The layout is a count and then key and path pairs for the first table, the same for the
  // second, and the last used path at the end. The first count is 2 after three calls, since
  // "/place-2" took over the place of "/place".
  const Bytes expected = StoredBytes()
                             .Int32(2)
                             .Class(kPlaceKey.Get()).String("/place-2")
                             .Class(kOpenKey.Get()).String("/open")
                             .Int32(2)
                             .Class(kExportKey.Get()).String("/export")
                             .Class(kOpenKey.Get()).String("/open-2")
                             .String("/place-2")
                             .Take();
  EXPECT_EQ(storedtest::WriteStored(paths.get(), kFileDialogPathsImpl), expected);
}

TEST_F(StoredDialogPathsTest, ReadingMergesIntoWhatIsThere) {
  InterfacePtr<IFileDialogPaths> paths = SessionPaths();
  // One key is missing from the bytes and the other is in them, so the read has one entry to keep
  // and one to replace.
  paths->SetFirstPath(kOpenKey, Path("/kept"));
  paths->SetFirstPath(kPlaceKey, Path("/old"));
  const Bytes bytes =
      StoredBytes().Int32(1).Class(kPlaceKey.Get()).String("/new").Int32(0).String("/new").Take();
  EXPECT_EQ(storedtest::ReadStored(paths.get(), kFileDialogPathsImpl, bytes), kStreamOK);
  EXPECT_EQ(First(paths.get(), kOpenKey), "/kept");
  EXPECT_EQ(First(paths.get(), kPlaceKey), "/new");
  EXPECT_EQ(LastUsed(paths.get()), "/new");
}

TEST_F(StoredDialogPathsTest, DamagedDataIsReportedAndLeavesUsablePaths) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::string open;      // the first table's entry for kOpenKey afterwards
    std::string lastUsed;
  };
  // The bytes are taken by value, so shortening them leaves the argument alone. The number cut
  // must not exceed the size, or the unsigned subtraction wraps around.
  const auto cut = [](Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  const std::vector<Case> cases = {
      {"count beyond the bytes", StoredBytes().Int32(100000).Class(0x101).String("/x").Take(), "untouched", "<none>"},
      {"negative count", StoredBytes().Int32(-5).Take(), "untouched", "<none>"},
      {"second count beyond the bytes",
       StoredBytes().Int32(1).Class(0x101).String("/x").Int32(INT32_MAX).Take(), "/x", "<none>"},
      {"path count beyond the bytes", StoredBytes().Int32(1).Class(0x101).Int32(1 << 28).Int32(0).Take(), "untouched",
       "<none>"},
      {"last used path cut short",
       cut(StoredBytes().Int32(1).Class(0x101).String("/x").Int32(0).String("/last").Take(), 2), "/x", "<none>"},
      {"nothing at all", {}, "untouched", "<none>"},
  };
  for (const Case& c : cases) {
    // A read merges into what is there, so each case needs an object of its own; otherwise "/x"
    // from one case would show up in the next.
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    InterfacePtr<IFileDialogPaths> paths = PathsIn(db.get(), db->NewUID(kTestDialogPathsHolderBoss));
    EXPECT_NE(storedtest::ReadStored(paths.get(), kFileDialogPathsImpl, c.bytes), kStreamOK) << c.name;
    EXPECT_EQ(First(paths.get(), kOpenKey), c.open) << c.name;
    EXPECT_EQ(LastUsed(paths.get()), c.lastUsed) << c.name;
    // This comes after the other checks because it sets a new last used path itself.
    paths->SetSecondPath(kOpenKey, Path("/after"));
    EXPECT_EQ(Second(paths.get(), kOpenKey), "/after") << c.name;
  }
}

}  // namespace
