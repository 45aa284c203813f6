// The file layer: comparing and naming files, the host's folders, swapping, opening,
// the file library's objects, file types, aliases and file URIs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vellora/AliasUtils.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/FileUtils.h"
#include "vellora/IFileUriUtils.h"
#include "vellora/ISession.h"
#include "vellora/MFileUtility.h"
#include "vellora/MacFileUtils.h"
#include "vellora/OFile.h"
#include "vlhost/Files.h"
#include "vltest/TestHost.h"

namespace fs = std::filesystem;
using orvane::kfx::OFile;
using orvane::kfx::OString;

namespace {

// Makes untranslated strings for tests that work on real files in a temporary folder, which the
// fixture creates before each test and removes afterwards. The tests write files, links and
// folders there, call the file layer, and then check both the answer and what is left on disk.
// Most failing calls are followed by a check that nothing was created, changed or deleted. Tests
// that need the host's folders or utilities build a test host of their own.
RvString Text(const char* utf8) { return RvString(utf8, RvString::kNoTranslate); }

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // picked.
    char pattern[] = "/tmp/vellora-file-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    fDir = pattern;
  }
  void TearDown() override {
    // With an error code the removal reports a failure here instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }
  fs::path Write(const std::string& name, const std::string& text) const {
    const fs::path path = fDir / name;
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path fDir;
};

TEST_F(FileTest, IsEqualComparesIdentityThenNormalPaths) {
  const fs::path a = Write("a.txt", "a");
  // Same size as a.txt but another file, so only identity or the path can tell them apart.
  Write("b.txt", "b");
  fs::create_hard_link(a, fDir / "hard.txt");
  // The link counts as equal to its target, so the comparison follows links.
  fs::create_symlink(a, fDir / "soft.txt");
  fs::create_directory(fDir / "sub");
  struct Case {
    fs::path x, y;
    // Two empty files are equal, but an empty one never equals a real one. A path that does not
    // exist is compared after normalizing, which is how "./gone.txt" matches "gone.txt".
    bool equal;
  } cases[] = {
      {a, a, true},
      {a, fDir / "sub" / ".." / "a.txt", true},
      {a, fDir / "hard.txt", true},
      {a, fDir / "soft.txt", true},
      {a, fDir / "b.txt", false},
      {fDir / "gone.txt", fDir / "." / "gone.txt", true},  // neither exists: by path
      {fDir / "gone.txt", fDir / "other.txt", false},
      {fDir / "sub", fDir / "sub/", true},
      {fs::path(), fs::path(), true},
      {a, fs::path(), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bool(FileUtils::IsEqual(VlFile(c.x), VlFile(c.y))), c.equal) << c.x << " vs " << c.y;
}

TEST_F(FileTest, FilesAndStringsConvertBothWays) {
  // The accent and the space check that UTF-8 names survive the way to a string and back.
  const VlFile file(fDir / "Brochure été.vldoc");
  RvString text;
  FileUtils::VlFileToRvString(file, text);
  EXPECT_EQ(text.GetUTF8String(), (fDir / "Brochure été.vldoc").string());
  // A path must not be looked up as a translatable key, or the text could change.
  EXPECT_FALSE(text.IsTranslatable());
  VlFile back;
  FileUtils::RvStringToVlFile(text, back);
  EXPECT_EQ(back, file);
  EXPECT_EQ(FileUtils::GetFileName(file).GetUTF8String(), "Brochure été.vldoc");
  EXPECT_TRUE(FileUtils::SysFileToRvString(VlFile()).IsEmpty());
  EXPECT_TRUE(VlFile(RvString()).IsEmpty());
}

TEST_F(FileTest, AppendPathTakesOneSafeComponentOnly) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"RecoveryData", true}, {"a b.txt", true}, {"..x", true}, {"", false}, {".", false},
               {"..", false},          {"a/b", false},    {"/etc", false}, {"../up", false}};
  for (const Case& c : cases) {
    VlFile file(fDir);
    EXPECT_EQ(bool(FileUtils::AppendPath(&file, Text(c.name))), c.ok) << c.name;
    // A refused name leaves the file at the folder it had. "..x" passes because only the exact
    // names "." and ".." are special.
    EXPECT_EQ(file.GetPath(), c.ok ? fDir / c.name : fDir) << c.name;
  }
  // A NUL inside the text is refused too.
  RvString withNul(std::u16string_view(u"a\0b", 3));
  VlFile file(fDir);
  EXPECT_FALSE(FileUtils::AppendPath(&file, withNul));
  VlFile empty;
  EXPECT_FALSE(FileUtils::AppendPath(&empty, Text("x")));
  EXPECT_FALSE(FileUtils::AppendPath(nullptr, Text("x")));
}

TEST_F(FileTest, HostFoldersLieInTheProfileAndDataFolders) {
  vltest::TestHost host;
  const fs::path profile = host.GetProfileFolder();
  EXPECT_EQ(FileUtils::GetProfileFolder().GetPath(), profile);
  EXPECT_EQ(FileUtils::GetRecoveryFolder(Text("Vellora Recovery")).GetPath(), profile / "Recovery");
  // The name passed in does not matter: any text leads to the Recovery folder in the profile.
  EXPECT_EQ(FileUtils::GetRecoveryFolder(Text("anything")).GetPath(), profile / "Recovery");

  vlhost::SetDataFolder(fDir);
  VlFile presets;
  EXPECT_TRUE(FileUtils::GetPresetsFolder(&presets, Text("Swatch Libraries"), RvLocaleId{}));
  EXPECT_EQ(presets.GetPath(), fDir / "Presets" / "Swatch Libraries");
  EXPECT_FALSE(FileUtils::GetPresetsFolder(&presets, Text("../../etc"), RvLocaleId{}));
  // A refused name also empties the output, which still held the good folder from the call before.
  EXPECT_TRUE(presets.IsEmpty());
  // The temporary folder is about to be deleted, so the data folder must not keep pointing to it.
  vlhost::SetDataFolder({});

  VlFile bundle;
  ASSERT_TRUE(FileUtils::GetMainBundleFolder(bundle));
  EXPECT_TRUE(fs::is_directory(bundle.GetPath()));
}

TEST_F(FileTest, SwapFilesExchangesContents) {
  const fs::path swap = Write("RecoveryData.SwapFile", "new list");
  const fs::path data = Write("RecoveryData", "old list");
  // Each name keeps existing and only the contents change places, so the new list ends up under
  // the data name while the old one stays available under the swap name.
  ASSERT_EQ(FileUtils::SwapFiles(VlFile(swap), VlFile(data)), 0);
  EXPECT_EQ(Read(data), "new list");
  EXPECT_EQ(Read(swap), "old list");
  // A missing partner swaps nothing.
  EXPECT_NE(FileUtils::SwapFiles(VlFile(swap), VlFile(fDir / "missing")), 0);
  EXPECT_EQ(Read(swap), "old list");
  EXPECT_FALSE(fs::exists(fDir / "missing"));
  EXPECT_NE(FileUtils::SwapFiles(VlFile(), VlFile(data)), 0);
}

TEST_F(FileTest, CanOpenAsksWithoutBlockingOrCreating) {
  const fs::path file = Write("a.txt", "a");
  // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a blocking
  // check would hang the test.
  ASSERT_EQ(::mkfifo((fDir / "fifo").c_str(), 0600), 0);
  fs::create_directory(fDir / "dir");
  EXPECT_TRUE(FileUtils::CanOpen(VlFile(file), kFileAccessRead));
  EXPECT_TRUE(FileUtils::CanOpen(VlFile(file), kFileAccessWrite));
  EXPECT_EQ(Read(file), "a");  // not truncated
  // Asking for write access must not create the file, which the next line checks.
  EXPECT_FALSE(FileUtils::CanOpen(VlFile(fDir / "missing"), kFileAccessWrite));
  EXPECT_FALSE(fs::exists(fDir / "missing"));
  EXPECT_FALSE(FileUtils::CanOpen(VlFile(fDir / "fifo"), kFileAccessRead));  // returns at once
  EXPECT_FALSE(FileUtils::CanOpen(VlFile(fDir / "dir"), kFileAccessRead));
  EXPECT_TRUE(MFileUtility(VlFile(file)).CanOpen(kFileAccessRead));
}

TEST_F(FileTest, FileUtilityAnswersForOneFile) {
  const fs::path file = Write("Report.txt", "x");
  // The extra parentheses matter: without them this line would declare a function and not an
  // object.
  MFileUtility utility((VlFile(file)));
  RvString name("unknown file", RvString::kNoTranslate);
  EXPECT_TRUE(utility.GetFileName(name));
  EXPECT_EQ(name.GetUTF8String(), "Report.txt");
  EXPECT_EQ(utility.GetDirectory().GetPath(), fDir);
  // A bare file name has no folder part, and the answer is "." and not an empty path.
  EXPECT_EQ(MFileUtility(VlFile(fs::path("a.txt"))).GetDirectory().GetPath(), fs::path("."));
  // A trailing slash does not count as a level: the parent of "sub/" is the folder that holds sub.
  EXPECT_EQ(MFileUtility(VlFile(fDir / "sub/")).GetDirectory().GetPath(), fDir);
  EXPECT_TRUE(MFileUtility().GetDirectory().IsEmpty());
  EXPECT_EQ(utility.GetPathName().GetUTF8String(), file.string());
  EXPECT_TRUE(utility.FileExists());

  // On failure the caller's text is kept, so it can be preset with a name to show.
  RvString fallback("unknown file", RvString::kNoTranslate);
  EXPECT_FALSE(MFileUtility().GetFileName(fallback));
  EXPECT_EQ(fallback.GetUTF8String(), "unknown file");

  EXPECT_FALSE(MFileUtility(VlFile(fDir)).DirIsReadOnly());
  // A folder that is missing counts as read-only, since nothing can be written there.
  EXPECT_TRUE(MFileUtility(VlFile(fDir / "no such folder")).DirIsReadOnly());

  const MFileUtility folder(VlFile(fDir / "a" / "b"));
  // Creates the missing parent a as well as b.
  EXPECT_TRUE(folder.CreateDirectory());
  EXPECT_TRUE(fs::is_directory(fDir / "a" / "b"));
  // Works on an empty folder too, and removes only the last level b.
  EXPECT_TRUE(folder.DeleteFile());
  EXPECT_FALSE(fs::exists(fDir / "a" / "b"));

  // Deleting a link removes the link, not its target.
  fs::create_symlink(file, fDir / "link");
  EXPECT_TRUE(MFileUtility(VlFile(fDir / "link")).DeleteFile());
  EXPECT_TRUE(fs::exists(file));
  // Asks for the status of the link itself; a plain exists would follow it and answer for the
  // target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(fDir / "link")));
  EXPECT_TRUE(utility.DeleteFile());
  EXPECT_FALSE(utility.FileExists());
}

TEST_F(FileTest, OFileMakesFilesWithoutFollowingLinks) {
  OFile file(VlFile(fDir / "new.vllk"));
  EXPECT_EQ(file.MakeFile(false), 0);
  EXPECT_TRUE(file.Exists());
  // With false an existing file is an error, reported as the system's error number.
  EXPECT_EQ(file.MakeFile(false), EEXIST);
  Write("target", "keep");
  fs::create_symlink(fDir / "target", fDir / "link");
  // Even with true a link is refused, so the file it points to keeps its content.
  EXPECT_NE(OFile(VlFile(fDir / "link")).MakeFile(true), 0);
  EXPECT_EQ(Read(fDir / "target"), "keep");
  EXPECT_NE(OFile(VlFile(fDir / "no" / "x")).MakeFile(false), 0);
}

TEST_F(FileTest, OFileNamesAndRefusesUnsafeNames) {
  struct Case {
    const char* name;
    const char* base;
    // The name splits at its last dot: "a.b.c" gives "a.b" and "c". A dot at the very start or end
    // does not split, so ".profile" and "x." have no extension.
    const char* extension;
  } cases[] = {{"Brochure.txt", "Brochure", "txt"}, {"README", "README", ""}, {".profile", ".profile", ""},
               {"x.", "x.", ""},                    {"a.b.c", "a.b", "c"}};
  for (const Case& c : cases) {
    OFile file(VlFile(fDir / c.name));
    OString base, extension;
    file.GetName(&base, &extension);
    EXPECT_EQ(base.GetUTF8(), c.base) << c.name;
    EXPECT_EQ(extension.GetUTF8(), c.extension) << c.name;
    EXPECT_EQ(file.GetName().GetUTF8(), c.name);
  }
  OFile file(VlFile(fDir / "Brochure.txt"));
  // Replaces the last component only; the folder stays the same.
  EXPECT_TRUE(file.SetName("Brochure copy.txt"));
  EXPECT_EQ(file.GetPath(false).GetUTF8(), (fDir / "Brochure copy.txt").string());
  for (const char* bad : {"", ".", "..", "a/b", "../x"}) {
    EXPECT_FALSE(file.SetName(bad)) << bad;
    EXPECT_FALSE(file.AppendName(bad)) << bad;
    OString out("unchanged");
    EXPECT_FALSE(orvane::kfx::ConvertHFSNameToFileName(Text(bad), out)) << bad;
    // A refused conversion leaves the output as it was.
    EXPECT_EQ(out.GetUTF8(), "unchanged");
  }
  // After five bad names and ten refused calls the path is still the one set before the loop.
  EXPECT_EQ(file.GetPath().GetUTF8(), (fDir / "Brochure copy.txt").string());
  OString converted;
  EXPECT_TRUE(orvane::kfx::ConvertHFSNameToFileName(Text("~brochure~r$wz3-.vllk"), converted));
  EXPECT_EQ(converted.GetUTF8(), "~brochure~r$wz3-.vllk");
  // Braces are needed here, because with parentheses the line would declare a function with a
  // parameter named fDir.
  OFile folder{VlFile(fDir)};
  EXPECT_TRUE(folder.AppendName(converted));
  EXPECT_EQ(folder.GetFSPath(), fDir / "~brochure~r$wz3-.vllk");
}

TEST_F(FileTest, FileTypesComeFromTheTableAndTheFile) {
  FileTypeInfo info;
  ASSERT_TRUE(FileTypeRegistry::GetCurrentFileTypeInfo(kLockFileTypeInfoID, info));
  EXPECT_EQ(info.GetFileCreator(), kHostFileCreator);
  EXPECT_EQ(info.GetFileType(), FileTypeRegistry::GetCurrentFileType(kLockFileTypeInfoID));
  EXPECT_EQ(FileTypeRegistry::GetCurrentFileExtension(kLockFileTypeInfoID).GetUTF8String(), "vllk");
  EXPECT_FALSE(FileTypeRegistry::GetCurrentFileTypeInfo(FileTypeInfoID(0x999), info));
  // An unknown ID gives 0 for type and creator, so 0 cannot serve as a real entry's value.
  EXPECT_EQ(FileTypeRegistry::GetCurrentFileType(FileTypeInfoID(0x999)), 0u);
  EXPECT_EQ(FileTypeRegistry::GetCurrentFileCreator(FileTypeInfoID(0x999)), 0u);

  // Every entry is found again by its extension and its type.
  for (int32 i = 0; i < FileTypeRegistry::CountFileTypes(); ++i) {
    const FileTypeInfoID id = FileTypeRegistry::GetNthFileTypeInfoID(i);
    const std::string ext = FileTypeRegistry::GetCurrentFileExtension(id).GetUTF8String();
    // This only holds while no two entries share an extension or a type. A new entry that repeats
    // one would be found as the other and fail here.
    EXPECT_EQ(FileTypeRegistry::GetFileTypeInfoIDForFile(VlFile(fDir / ("f." + ext))), id) << ext;
    EXPECT_EQ(FileTypeRegistry::GetFileTypeInfoIDForType(FileTypeRegistry::GetCurrentFileType(id)), id);
  }
  // The extension is matched without regard to case.
  EXPECT_EQ(FileTypeRegistry::GetFileTypeInfoIDForFile(VlFile(fDir / "DOC.VLDOC")), kDocumentFileTypeInfoID);
  EXPECT_EQ(FileTypeRegistry::GetFileTypeInfoIDForFile(VlFile(fDir / "photo.jpeg")), kInvalidFileTypeInfoID);
  EXPECT_EQ(FileTypeRegistry::GetFileTypeInfoIDForFile(VlFile(fDir / "noext")), kInvalidFileTypeInfoID);

  // A recorded type wins over the extension.
  const OFile marked(VlFile(Write("lock.txt", "")));
  if (!orvane::kfx::MacFileUtils::SetCreatorAndType(marked, kHostFileCreator,
                                                    FileTypeRegistry::GetCurrentFileType(kLockFileTypeInfoID)))
    GTEST_SKIP() << "no extended attributes here";
  uint32 creator = 0, type = 0;
  EXPECT_TRUE(orvane::kfx::MacFileUtils::GetCreatorAndType(marked, creator, type));
  EXPECT_EQ(creator, kHostFileCreator);
  EXPECT_EQ(FileTypeRegistry::GetFileTypeInfoIDForFile(marked.GetVlFile()), kLockFileTypeInfoID);
}

TEST_F(FileTest, AliasesFindRenamedFilesAgain) {
  const fs::path original = Write("Brochure.vldoc", "doc");
  AliasRecord full, minimal;
  ASSERT_TRUE(AliasUtils::Make(VlFile(original), full));
  // Both kinds of record must survive a rename within the folder.
  ASSERT_TRUE(AliasUtils::MakeMinimal(VlFile(original), minimal));
  VlFile found;
  ASSERT_TRUE(AliasUtils::Resolve(full, found));
  EXPECT_EQ(found.GetPath(), original);

  // Renamed in its folder: found under the new name, by either record.
  fs::rename(original, fDir / "Brochure final.vldoc");
  for (const AliasRecord* record : {&full, &minimal}) {
    ASSERT_TRUE(AliasUtils::Resolve(*record, found));
    EXPECT_EQ(found.GetPath(), fDir / "Brochure final.vldoc");
  }
  // Moved away and another file put under the old name: the name is what is left.
  fs::create_directory(fDir / "elsewhere");
  fs::rename(fDir / "Brochure final.vldoc", fDir / "elsewhere" / "b.vldoc");
  // The moved file still exists at this point, so the new one cannot be mistaken for it by
  // identity; Resolve must fall back to the name.
  Write("Brochure.vldoc", "another");
  ASSERT_TRUE(AliasUtils::Resolve(full, found));
  EXPECT_EQ(found.GetPath(), original);
  fs::remove(original);
  // The moved file is still there in the subfolder, but Resolve does not search for it beyond the
  // recorded folder.
  EXPECT_FALSE(AliasUtils::Resolve(full, found));

  // A file that did not exist yet is found by its name once it does.
  AliasRecord early;
  // Making a record for a missing file succeeds, though it then has only the path to go by.
  ASSERT_TRUE(AliasUtils::Make(VlFile(fDir / "later.vldoc"), early));
  EXPECT_FALSE(AliasUtils::Resolve(early, found));
  Write("later.vldoc", "");
  EXPECT_TRUE(AliasUtils::Resolve(early, found));
  EXPECT_FALSE(AliasUtils::Make(VlFile(), early));
}

TEST_F(FileTest, DamagedAliasRecordsFail) {
  const fs::path file = Write("a.vldoc", "a");
  AliasRecord record;
  ASSERT_TRUE(AliasUtils::Make(VlFile(file), record));
  VlFile out;
  // Every truncation, and one byte too many.
  for (std::size_t n = 0; n < record.size(); ++n)
    EXPECT_FALSE(AliasUtils::Resolve(record.data(), n, out)) << n;
  AliasRecord longer = record;
  longer.push_back(0);
  EXPECT_FALSE(AliasUtils::Resolve(longer, out));
  // Each damaged field: magic, version, kind, path length, the path's first byte, a NUL.
  for (std::size_t at : {std::size_t(0), std::size_t(5), std::size_t(7), std::size_t(11), std::size_t(12),
                         std::size_t(13)}) {
    AliasRecord damaged = record;
    // Flipping bits always changes the byte: a leading slash, 0x2f, becomes 0x75, the letter u,
    // and the path is no longer absolute. Offset 13 is set to 0 instead, which puts a NUL inside
    // the path.
    damaged[at] = at == 13 ? 0 : static_cast<uint8>(damaged[at] ^ 0x5a);
    EXPECT_FALSE(AliasUtils::Resolve(damaged, out)) << at;
  }
  // The length claims 40 bytes, so the null pointer has to be checked before anything is read.
  EXPECT_FALSE(AliasUtils::Resolve(nullptr, 40, out));
  EXPECT_TRUE(AliasUtils::GetRecordedPath(record.data(), record.size(), out));
  EXPECT_EQ(out.GetPath(), file);
}

TEST_F(FileTest, FileUrisThroughTheUtilitiesBoss) {
  vltest::TestHost host;
  // The same interface is reached under two IDs, and both must behave alike.
  for (RvIID iid : {kFileUriUtilsIID, kURIUtilsIID}) {
    Utils<IFileUriUtils> utils(iid);
    ASSERT_TRUE(utils) << iid;
    URI uri;
    // The name holds a percent sign, which has to be escaped itself, or reading the URI back would
    // take it for the start of an escape.
    const VlFile file(fDir / "Brochure été 100%.vldoc");
    ASSERT_TRUE(utils->FileToURI(file, uri));
    EXPECT_TRUE(uri.VerifyURI(0));
    EXPECT_EQ(uri.GetScheme(), "file");
    EXPECT_EQ(uri.GetURI().find(' '), std::string::npos);
    EXPECT_NE(uri.GetURI().find("%20"), std::string::npos);
    VlFile back;
    ASSERT_TRUE(utils->URIToFile(uri, back));
    EXPECT_EQ(back, file);
    EXPECT_FALSE(utils->FileToURI(VlFile(), uri));
    // A failed conversion empties the URI, so the one from the earlier success does not linger.
    EXPECT_TRUE(uri.IsEmpty());
  }
  Utils<IFileUriUtils> utils;
  struct Case {
    const char* uri;
    // Only an empty host or localhost is taken, and query and fragment are cut off. Incomplete
    // escapes, an escaped NUL, a raw space and a relative path are refused, as is a scheme that
    // starts with a digit.
    const char* path;  // nullptr: refused
  } cases[] = {
      {"file:///tmp/a%20b", "/tmp/a b"},   {"file://localhost/tmp/a", "/tmp/a"}, {"file:/tmp/a", "/tmp/a"},
      {"file:///tmp/a?x#y", "/tmp/a"},     {"file://server/tmp/a", nullptr},     {"http://host/a", nullptr},
      {"file:///tmp/a%2", nullptr},        {"file:///tmp/a%zz", nullptr},        {"file:///tmp/%00x", nullptr},
      {"file:///tmp/a b", nullptr},        {"file:relative", nullptr},           {"", nullptr},
      {"1file:///x", nullptr},
  };
  for (const Case& c : cases) {
    VlFile out;
    EXPECT_EQ(bool(utils->URIToFile(URI(c.uri), out)), c.path != nullptr) << c.uri;
    // A refused row has no path, and building one from a null pointer is not allowed.
    if (c.path) {
      EXPECT_EQ(out.GetPath(), fs::path(c.path)) << c.uri;
    }
  }
  EXPECT_TRUE(URI("http://a").VerifyURI(URI::kScheme));
  EXPECT_FALSE(URI("no scheme").VerifyURI(URI::kScheme));
  // An escape needs two hex digits, and "%4" has only one.
  EXPECT_FALSE(URI("x:%4").VerifyURI(URI::kPath));
}

}  // namespace
