// Recovery after a crash through "vellora session" as real processes, when what the crash
// left is not what recovery expects: damaged or unreadable recovery data, a damaged
// recovery list, entries that point outside the recovery folder, documents another
// process holds, and recovery data older than the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RecoveryTestSupport.h"
#include "VelloraDocuments.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;
using velloratest::Quoted;
using quiretest::Outcome;
using quiretest::VelloraProcess;

constexpr int kExitOK = 0;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool Sql(const fs::path& path, const char* statement) {
  sqlite3* db = nullptr;
  bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

class VelloraRecoveryTest : public velloratest::VelloraTest {
 protected:
  fs::path RecoveryDir(const std::string& profile = "profile") const { return Profile(profile) / "Recovery"; }
  fs::path ListFile(const std::string& profile = "profile") const { return RecoveryDir(profile) / "RecoveryData"; }

  std::vector<fs::path> FilesEnding(const std::string& suffix, const std::string& profile = "profile") const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(RecoveryDir(profile), ec))
      if (entry.path().filename().string().ends_with(suffix)) files.push_back(entry.path());
    return files;
  }
  std::vector<fs::path> RecoveryFiles(const std::string& profile = "profile") const {
    return FilesEnding(".vlrecovery", profile);
  }

  // A session that leaves recovery data of the lines' documents and crashes.
  void CrashAfter(const std::string& lines, const std::string& profile = "profile") {
    const Outcome crashed = Session(lines + "crash\n", {}, profile);
    ASSERT_EQ(crashed.signal, SIGKILL) << crashed.err;
  }

  static std::string Changed(const std::string& first) { return first + "\nminisave 1 5000\nrecoverysave 1\n"; }

  std::vector<RecoveryEntry> StoredEntries(const std::string& profile = "profile") const {
    RecoveryDataContent content;
    EXPECT_TRUE(recoverytest::ReadFile(ListFile(profile), content).ok());
    return std::vector<RecoveryEntry>(content.entries.begin(), content.entries.end());
  }
};

// Recovery data that cannot be read is kept aside and the document opens as its file has
// it: never called recovered or modified, and the user hears which document and why.
struct DamageCase {
  const char* name;
  bool saved;          // the document has a file; else it was never saved
  const char* reason;  // as the alert gives it
  void (*damage)(const fs::path& recovery);
};

const DamageCase kDamageCases[] = {
    {"Garbage", true, "it is damaged", [](const fs::path& r) { std::ofstream(r, std::ios::trunc) << "not a database"; }},
    {"Truncated", true, "it is damaged", [](const fs::path& r) { fs::resize_file(r, 1000); }},
    {"NewerFormat", true, "it was written by a newer version",
     [](const fs::path& r) { ASSERT_TRUE(Sql(r, "UPDATE meta SET value = 99 WHERE key = 'format'")); }},
    {"DamagedRows", true, "it is damaged",
     [](const fs::path& r) { ASSERT_TRUE(Sql(r, "INSERT INTO objects(uid, class, data) VALUES(999999, 0, x'01')")); }},
    {"UntitledGarbage", false, "it is damaged",
     [](const fs::path& r) { std::ofstream(r, std::ios::trunc) << "not a database"; }},
    {"UntitledNewerFormat", false, "it was written by a newer version",
     [](const fs::path& r) { ASSERT_TRUE(Sql(r, "UPDATE meta SET value = 99 WHERE key = 'format'")); }},
};

class VelloraDamagedRecoveryTest : public VelloraRecoveryTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(VelloraDamagedRecoveryTest, IsKeptAsideAndNothingIsCalledRecovered) {
  const DamageCase& c = GetParam();
  const fs::path path = MakeDocument("Crashed.vldb");
  CrashAfter(Changed(c.saved ? "open " + Quoted(path) : "new"));
  const std::vector<fs::path> left = RecoveryFiles();
  ASSERT_EQ(left.size(), 1u);
  const fs::path recovery = left.front();
  c.damage(recovery);

  const Outcome next = Session("list\n");
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  const std::string kept = recovery.string() + ".unreadable";
  const std::string who = c.saved ? "\"Crashed.vldb\"" : "a document never saved";
  EXPECT_TRUE(Contains(next.err, "alert: The recovery data of " + who + " could not be read (" + c.reason +
                                     "); it was kept as " + kept + "."))
      << next.err;
  EXPECT_FALSE(Contains(next.out, "(recovered)")) << next.out;
  EXPECT_TRUE(fs::is_regular_file(kept));
  EXPECT_TRUE(RecoveryFiles().empty());
  if (c.saved) {
    const std::vector<std::string> listed = Lines(next.out, "doc 1: Crashed.vldb  file: " + path.string());
    ASSERT_EQ(listed.size(), 1u) << next.out;
    EXPECT_TRUE(listed[0].ends_with("modified: no")) << listed[0];
  } else {
    EXPECT_TRUE(Lines(next.out, "doc ").empty()) << next.out;
  }
  EXPECT_TRUE(StoredEntries().empty());

  // Kept for good: a later session neither recovers nor removes it.
  const Outcome later = Session(c.saved ? "open " + Quoted(path) + "\nlist\n" : "list\n");
  EXPECT_EQ(later.exitCode, kExitOK) << later.err;
  EXPECT_FALSE(Contains(later.err, "alert: ")) << later.err;
  EXPECT_TRUE(fs::is_regular_file(kept));
}

INSTANTIATE_TEST_SUITE_P(Damage, VelloraDamagedRecoveryTest, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands where a document never saved keeps its recovery data, but is none, was not
// written by recovery: it is set aside and named as unreadable data is, never deleted.
struct NotRecoveryDataCase {
  const char* name;
  const char* reason;  // as the alert gives it
  void (*put)(const fs::path& at, const fs::path& document);
};

const NotRecoveryDataCase kNotRecoveryDataCases[] = {
    {"DocumentFile", "it is a document file, not recovery data",
     [](const fs::path& at, const fs::path& document) { fs::copy_file(document, at); }},
    {"Folder", "it is a folder",
     [](const fs::path& at, const fs::path&) {
       fs::create_directory(at);
       std::ofstream(at / "inside") << "not recovery data";
     }},
};

class VelloraNotRecoveryDataTest : public VelloraRecoveryTest, public testing::WithParamInterface<NotRecoveryDataCase> {};

TEST_P(VelloraNotRecoveryDataTest, IsSetAsideAndNamedNeverDeleted) {
  const NotRecoveryDataCase& c = GetParam();
  const fs::path document = MakeDocument("Other.vldb");
  CrashAfter(Changed("new"));
  const std::vector<fs::path> left = RecoveryFiles();
  ASSERT_EQ(left.size(), 1u);
  const fs::path data = left.front();
  fs::remove(data);
  c.put(data, document);

  const Outcome next = Session("list\n");
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  const fs::path kept = data.string() + ".unreadable";
  EXPECT_TRUE(Contains(next.err, std::string("alert: The recovery data of a document never saved could not be read (") +
                                     c.reason + "); it was kept as " + kept.string() + "."))
      << next.err;
  EXPECT_TRUE(Lines(next.out, "doc ").empty()) << next.out;
  EXPECT_FALSE(fs::exists(fs::symlink_status(data)));
  if (fs::is_directory(kept)) {
    EXPECT_EQ(Bytes(kept / "inside"), "not recovery data");
  } else {
    EXPECT_EQ(Bytes(kept), Bytes(document));
  }
  EXPECT_TRUE(StoredEntries().empty());

  const Outcome later = Session("list\n");
  EXPECT_EQ(later.exitCode, kExitOK) << later.err;
  EXPECT_FALSE(Contains(later.err, "alert: ")) << later.err;
  EXPECT_TRUE(fs::exists(kept));
}

INSTANTIATE_TEST_SUITE_P(Places, VelloraNotRecoveryDataTest, testing::ValuesIn(kNotRecoveryDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The superuser reads a file of mode 000; the unprivileged user does not.
TEST_F(VelloraRecoveryTest, RecoveryDataTheSessionMayNotReadIsKeptAside) {
  const fs::path path = MakeDocument("Private.vldb");
  CrashAfter(Changed("open " + Quoted(path)));
  const std::vector<fs::path> left = RecoveryFiles();
  ASSERT_EQ(left.size(), 1u);
  const fs::path root = Profile().parent_path();
  const quiretest::TestUser user = quiretest::UnprivilegedUser();
  fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  for (const auto& entry : fs::recursive_directory_iterator(root))
    ASSERT_EQ(::lchown(entry.path().c_str(), user.uid, user.gid), 0);
  fs::permissions(left.front(), fs::perms::none);

  const Outcome next =
      quiretest::RunVelloraUnprivileged({"--profile", Profile().string(), "session"}, "list\n", {Documents(), Profile()});
  if (!next.notRun.empty()) GTEST_SKIP() << next.notRun;
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  EXPECT_TRUE(Contains(next.err, "alert: The recovery data of \"Private.vldb\" could not be read (it cannot be read); "
                                 "it was kept as " + left.front().string() + ".unreadable."))
      << next.err;
  const std::vector<std::string> listed = Lines(next.out, "doc 1: Private.vldb  file: ");
  ASSERT_EQ(listed.size(), 1u) << next.out;
  EXPECT_TRUE(listed[0].ends_with("modified: no")) << listed[0];
  EXPECT_FALSE(Contains(next.out, "(recovered)")) << next.out;
  EXPECT_TRUE(fs::exists(left.front().string() + ".unreadable"));
}

// A kill between a save's commit and the recovery list's update: the recovery data is older
// than the file, is dropped, and the document opens as saved.
TEST_F(VelloraRecoveryTest, RecoveryDataOlderThanTheSavedFileOpensTheDocumentAsSaved) {
  const fs::path path = MakeDocument("Saved.vldb");
  const fs::path aside = Documents() / "aside";
  fs::create_directories(aside);
  {
    VelloraProcess session({"--profile", Profile().string(), "session"});
    ASSERT_TRUE(session.Send(Changed("open " + Quoted(path)) + "list"));
    ASSERT_TRUE(session.WaitForOutput("modified: yes")) << session.Errors();
    const std::vector<fs::path> left = RecoveryFiles();
    ASSERT_EQ(left.size(), 1u);
    fs::copy_file(left.front(), aside / left.front().filename());
    fs::copy_file(ListFile(), aside / "RecoveryData");
    ASSERT_TRUE(session.Send("save 1\nlist"));
    ASSERT_TRUE(session.WaitForOutput("modified: no")) << session.Errors();
    ASSERT_TRUE(session.Send("crash"));
    EXPECT_EQ(session.Finish().signal, SIGKILL);
  }
  // As the kill left them: the list and the recovery data as before the save.
  for (const auto& entry : fs::directory_iterator(aside))
    fs::copy_file(entry.path(), RecoveryDir() / entry.path().filename(), fs::copy_options::overwrite_existing);

  const Outcome next = Session("list\n");
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  EXPECT_EQ(Lines(next.out, "doc 1: "),
            (std::vector<std::string>{"doc 1: Saved.vldb", "doc 1: Saved.vldb  file: " + path.string() + "  modified: no"}))
      << next.out << next.err;
  EXPECT_FALSE(Contains(next.err, "alert: ")) << next.err;
  EXPECT_TRUE(RecoveryFiles().empty());
}

// A list emptied or overwritten: kept aside when there is something to keep, the user told,
// and the documents offered from their own recovery files.
struct ListDamageCase {
  const char* name;
  const char* content;
  bool keptAside;
};

const ListDamageCase kListDamageCases[] = {{"Overwritten", "overwritten by something else", true},
                                           {"Emptied", "", false}};

class VelloraDamagedListTest : public VelloraRecoveryTest, public testing::WithParamInterface<ListDamageCase> {};

TEST_P(VelloraDamagedListTest, TheRecoveryFilesAreStillOffered) {
  const fs::path path = MakeDocument("Listed.vldb");
  CrashAfter(Changed("open " + Quoted(path)) + "new\nminisave 2 4000\nrecoverysave 2\n");
  ASSERT_EQ(RecoveryFiles().size(), 2u);
  std::ofstream(ListFile(), std::ios::trunc) << GetParam().content;

  const Outcome next = Session("list\n");
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  const std::string kept = ListFile().string() + ".damaged";
  std::string notice = "alert: The list of documents to recover was damaged";
  notice += GetParam().keptAside ? "; it was kept as " + kept + "." : ".";
  EXPECT_TRUE(Contains(next.err, notice)) << next.err;
  EXPECT_EQ(fs::exists(kept), GetParam().keptAside);
  if (GetParam().keptAside) {
    EXPECT_EQ(Bytes(kept), GetParam().content);
  }
  EXPECT_EQ(Lines(next.out, "doc 1: Listed.vldb (recovered)").size() + Lines(next.out, "doc 2: Listed.vldb (recovered)").size(),
            1u)
      << next.out;
  EXPECT_EQ(Lines(next.out, "doc ").size(), 4u) << next.out;  // two recovered, two listed
  for (const std::string& line : Lines(next.out, "doc ")) {
    if (Contains(line, "file:")) {
      EXPECT_TRUE(line.ends_with("modified: yes")) << line;
    } else {
      EXPECT_TRUE(line.ends_with("(recovered)")) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, VelloraDamagedListTest, testing::ValuesIn(kListDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Entries whose second path names a file outside the recovery folder are dropped: the file
// is neither opened, locked, rewritten nor deleted.
TEST_F(VelloraRecoveryTest, AnEntryNamingAFileOutsideTheRecoveryFolderTouchesNothing) {
  const fs::path outside = MakeDocument("Outside.vldb");
  const std::string before = Bytes(outside);
  ASSERT_EQ(Session("list\n").exitCode, kExitOK);  // makes the recovery folder
  RecoveryDataContent list;
  list.runState = 3;
  list.entries.push_back(recoverytest::Entry("", outside.string(), 2));
  list.entries.push_back(recoverytest::Entry("", (RecoveryDir() / ".." / ".." / "docs" / "Outside.vldb").string(), 2));
  fs::create_symlink(outside, RecoveryDir() / "link.vlrecovery");
  list.entries.push_back(recoverytest::Entry("", (RecoveryDir() / "link.vlrecovery").string(), 2));
  ASSERT_TRUE(recoverytest::WriteFile(ListFile(), list));

  const Outcome next = Session("list\n");
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  EXPECT_TRUE(Lines(next.out, "doc ").empty()) << next.out;
  EXPECT_TRUE(LockFiles().empty());
  EXPECT_EQ(Bytes(outside), before);
  EXPECT_TRUE(fs::is_symlink(RecoveryDir() / "link.vlrecovery"));
  EXPECT_TRUE(StoredEntries().empty());
  const std::string log = Bytes(Profile() / "MessageLog.txt");
  EXPECT_TRUE(Contains(log, "naming " + outside.string() + ", which is no file of the recovery folder, was dropped"))
      << log;
}

// A document that another process holds is never recovered here: whether the entry names
// its file or only its recovery data, the entry stays for a later start and the user is told.
struct HeldCase {
  const char* name;
  bool throughSecondPath;  // the entry names only the recovery file, whose head names the document
};

const HeldCase kHeldCases[] = {{"ByItsFile", false}, {"ByItsRecoveryData", true}};

class VelloraHeldDocumentTest : public VelloraRecoveryTest, public testing::WithParamInterface<HeldCase> {};

TEST_P(VelloraHeldDocumentTest, IsRefusedAndRecoveredOnceItIsFree) {
  const fs::path path = MakeDocument("Held.vldb");
  CrashAfter(Changed("open " + Quoted(path)));
  const std::vector<fs::path> left = RecoveryFiles();
  ASSERT_EQ(left.size(), 1u);
  const fs::path recovery = left.front();
  if (GetParam().throughSecondPath) {
    RecoveryDataContent list;
    ASSERT_TRUE(recoverytest::ReadFile(ListFile(), list).ok());
    ASSERT_EQ(list.entries.size(), 1u);
    list.entries[0].docPath = RvString("", RvString::kNoTranslate);
    list.entries[0].secondPath = RvString(recovery.string().c_str(), RvString::kNoTranslate);
    list.entries[0].kind = 2;
    ASSERT_TRUE(recoverytest::WriteFile(ListFile(), list));
  }
  // Another session holds the document open (without seeing this profile's data).
  const fs::path aside = Documents() / "aside.vlrecovery";
  fs::rename(recovery, aside);
  VelloraProcess holder({"--profile", Profile("holder").string(), "session"});
  ASSERT_TRUE(holder.Send("open " + Quoted(path)));
  ASSERT_TRUE(holder.WaitForOutput("doc 1: Held.vldb")) << holder.Errors();
  fs::rename(aside, recovery);

  const Outcome refused = Session("list\n");
  EXPECT_EQ(refused.exitCode, kExitOK) << refused.err;
  EXPECT_TRUE(Lines(refused.out, "doc ").empty()) << refused.out;
  EXPECT_TRUE(Contains(refused.err, "alert: \"Held.vldb\" was not recovered: another process has it open.")) << refused.err;
  EXPECT_EQ(StoredEntries().size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(recovery));
  EXPECT_EQ(LockFiles().size(), 1u);  // the holder's

  ASSERT_TRUE(holder.Send("close 1"));
  EXPECT_EQ(holder.Finish().exitCode, kExitOK);
  const Outcome recovered = Session("list\n");
  EXPECT_EQ(recovered.exitCode, kExitOK) << recovered.err;
  EXPECT_EQ(Lines(recovered.out, "doc 1: Held.vldb (recovered)").size(), 1u) << recovered.out << recovered.err;
  const std::vector<std::string> listed = Lines(recovered.out, "doc 1: Held.vldb  file: " + path.string());
  ASSERT_EQ(listed.size(), 1u) << recovered.out;
  EXPECT_TRUE(listed[0].ends_with("modified: yes")) << listed[0];
  EXPECT_TRUE(LockFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Holders, VelloraHeldDocumentTest, testing::ValuesIn(kHeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The question whether to start recovery belongs after a crash only: a session that ends
// normally, keeping the data of a document another process held, is followed by a start
// that recovers it unasked; a session killed after its start-up recovery is followed by
// the question.
struct EndCase {
  const char* name;
  bool crashes;  // the session that cannot recover the document ends killed
};

const EndCase kEndCases[] = {{"EndsNormally", false}, {"Crashes", true}};

class VelloraSessionEndTest : public VelloraRecoveryTest, public testing::WithParamInterface<EndCase> {};

TEST_P(VelloraSessionEndTest, AsksWhetherToRecoverOnlyAfterACrash) {
  const fs::path path = MakeDocument("Held.vldb");
  CrashAfter(Changed("open " + Quoted(path)));
  const std::vector<fs::path> left = RecoveryFiles();
  ASSERT_EQ(left.size(), 1u);
  const fs::path aside = Documents() / "aside.vlrecovery";
  fs::rename(left.front(), aside);
  VelloraProcess holder({"--profile", Profile("holder").string(), "session"});
  ASSERT_TRUE(holder.Send("open " + Quoted(path)));
  ASSERT_TRUE(holder.WaitForOutput("doc 1: Held.vldb")) << holder.Errors();
  fs::rename(aside, left.front());

  const Outcome held = Session(GetParam().crashes ? "list\ncrash\n" : "list\n");
  EXPECT_TRUE(Contains(held.err, "alert: \"Held.vldb\" was not recovered: another process has it open.")) << held.err;
  EXPECT_EQ(held.signal, GetParam().crashes ? SIGKILL : 0) << held.err;
  ASSERT_TRUE(holder.Send("close 1"));
  EXPECT_EQ(holder.Finish().exitCode, kExitOK);

  // No, were it asked, would delete the data the last session kept.
  const Outcome next = Session("list\n", {"--answer", "2"});
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  const bool asked = Contains(next.err, "alert: Do you want to start automatic recovery?");
  EXPECT_EQ(asked, GetParam().crashes) << next.err;
  EXPECT_EQ(Lines(next.out, "doc 1: Held.vldb (recovered)").size(), GetParam().crashes ? 0u : 1u)
      << next.out << next.err;
  if (GetParam().crashes) {
    EXPECT_FALSE(fs::exists(left.front()));  // declined
  } else {
    const std::vector<std::string> listed = Lines(next.out, "doc 1: Held.vldb  file: " + path.string());
    ASSERT_EQ(listed.size(), 1u) << next.out;
    EXPECT_TRUE(listed[0].ends_with("modified: yes")) << listed[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, VelloraSessionEndTest, testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
