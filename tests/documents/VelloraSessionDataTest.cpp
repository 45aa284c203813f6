// The session database through "vellora session" as real processes: what one session
// changes in the session is there for the next, undo and redo of session commands, its own
// recovery data after a crash, and a damaged or newer file moved aside for a fresh one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VelloraDocuments.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;
using quiretest::Outcome;

constexpr int kExitOK = 0;

class VelloraSessionDataTest : public velloratest::VelloraTest {
 protected:
  fs::path DataFile() const { return Profile() / "SessionData.vldb"; }
  // Gives back whole lines with the prefix still on them, in output order, so the expected values
  // spell out "watermark app: " and a test can compare every showwatermark of a run at once.
  std::vector<std::string> Shown(const Outcome& run) const { return Lines(run.out, "watermark app: "); }
};

TEST_F(VelloraSessionDataTest, WhatOneSessionChangesTheNextFindsAndSessionCommandsUndo) {
  // Draft, then Final, then undo gives Draft; redo brings Final back and the second undo returns
  // to Draft. The last two shown lines are therefore equal, and only the "redone: " count below
  // proves that the redo ran.
  const Outcome first = Session(
      "showwatermark app\nwatermark app Draft\nwatermark app Final\nundo app\nshowwatermark app\n"
      "redo app\nundo app\nshowwatermark app\n");
  EXPECT_EQ(first.exitCode, kExitOK) << first.err;
  EXPECT_EQ(Shown(first), (std::vector<std::string>{"watermark app: \"\" hidden", "watermark app: \"Draft\" shown",
                                                    "watermark app: \"Draft\" shown"}))
      << first.out;
  EXPECT_EQ(Lines(first.out, "undone: ").size(), 2u) << first.out;
  EXPECT_EQ(Lines(first.out, "redone: ").size(), 1u) << first.out;
  // No line of the script saves anything, so the file comes from the ordinary end of the session.
  EXPECT_TRUE(fs::is_regular_file(DataFile()));

  // A second session opens the database the first saved; its history starts empty.
  const Outcome second = Session("showwatermark app\nundo app\n");
  // Draft rather than Final: the state after the last undo is what was stored.
  EXPECT_EQ(Shown(second), std::vector<std::string>{"watermark app: \"Draft\" shown"}) << second.out << second.err;
  EXPECT_EQ(Lines(second.err, "error 0x1: nothing to undo in the session").size(), 1u) << second.err;
}

TEST_F(VelloraSessionDataTest, TheRecentFilesOfOneSessionAreTheNextOnes) {
  const fs::path first = MakeDocument("First.vldb");
  const fs::path second = MakeDocument("Second.vldb");
  const Outcome opened = Session("open \"" + first.string() + "\"\nopen \"" + second.string() + "\"\nrecent\n");
  EXPECT_EQ(opened.exitCode, kExitOK) << opened.err;
  // The newest comes first: Second.vldb was opened last, so it is recent 1.
  const std::vector<std::string> expected{"recent 1: " + second.string(), "recent 2: " + first.string()};
  EXPECT_EQ(Lines(opened.out, "recent "), expected) << opened.out;
  const Outcome next = Session("recent\n");
  EXPECT_EQ(Lines(next.out, "recent "), expected) << next.out << next.err;
}

TEST_F(VelloraSessionDataTest, ASessionThatCrashedLeavesItsChangesInItsOwnRecoveryData) {
  // This session ends normally and stores Kept in the database. When Unsaved turns up later, it
  // can only have come from the recovery data.
  ASSERT_EQ(Session("watermark app Kept\n").exitCode, kExitOK);
  // recoverysave has to come before crash: SIGKILL cannot be caught, so the process gets no chance
  // to write anything at its end.
  const Outcome crashed = Session("watermark app Unsaved\nrecoverysave app\ncrash\n");
  EXPECT_EQ(crashed.signal, SIGKILL) << crashed.err;
  EXPECT_TRUE(fs::is_regular_file(Profile() / "SessionData.vlrecovery"));
  // None of the recovery folder's: no document recovery takes it.
  EXPECT_FALSE(fs::exists(Profile() / "Recovery" / "SessionData.vlrecovery"));

  const Outcome next = Session("list\nshowwatermark app\n");
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  // The recovered session data must not show up as an open document.
  EXPECT_TRUE(Lines(next.out, "doc ").empty()) << next.out;
  EXPECT_EQ(Shown(next), std::vector<std::string>{"watermark app: \"Unsaved\" shown"}) << next.out << next.err;
  EXPECT_FALSE(fs::exists(Profile() / "SessionData.vlrecovery"));  // saved at the end
  // With the recovery file gone, this third run can read Unsaved only from the database itself.
  EXPECT_EQ(Shown(Session("showwatermark app\n")), std::vector<std::string>{"watermark app: \"Unsaved\" shown"});
}

struct DamageCase {
  const char* name;
  const char* aside;  // the suffix of the name it is kept under
  // Goes word for word between the file's path and "; it was kept as" in the expected message.
  const char* why;
  // A plain function pointer, which the lambdas in the table convert to because they capture
  // nothing.
  void (*damage)(const fs::path& file);
};

const DamageCase kDamageCases[] = {
    {"Garbage", ".damaged", "could not be read",
     [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "not a database"; }},
    {"Truncated", ".damaged", "could not be read", [](const fs::path& f) { fs::resize_file(f, 100); }},
    {"NewerFormat", ".newer", "was written by a newer version",
     [](const fs::path& f) {
       sqlite3* db = nullptr;
       // A failed ASSERT returns from this lambda only, which must return void for that; the test
       // calling it runs on.
       ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
       // The file stays a readable SQLite database and only its format number changes, so this
       // case expects ".newer" instead of ".damaged".
       EXPECT_EQ(sqlite3_exec(db, "UPDATE meta SET value = 99 WHERE key = 'format'", nullptr, nullptr, nullptr), SQLITE_OK);
       sqlite3_close(db);
     }},
};

// WithParamInterface adds GetParam() without a second testing::Test base, so the helpers of the
// plain fixture can be inherited as well.
class VelloraDamagedSessionDataTest : public VelloraSessionDataTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(VelloraDamagedSessionDataTest, IsMovedAsideAndTheSessionStartsFresh) {
  // Creates the database that is to be damaged; its Lost must not appear again afterwards.
  ASSERT_EQ(Session("watermark app Lost\n").exitCode, kExitOK);
  GetParam().damage(DataFile());
  // Read after the damage but before the next session, which moves the file away from this path.
  const std::string damaged = [&] {
    std::ifstream in(DataFile(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }();

  const Outcome next = Session("showwatermark app\nwatermark app Fresh\n");
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  // The suffix is appended to the full name and replaces no extension, as in
  // SessionData.vldb.damaged.
  const fs::path aside = DataFile().string() + GetParam().aside;
  EXPECT_NE(next.err.find("vellora: the session database " + DataFile().string() + " " + GetParam().why +
                          "; it was kept as " + aside.string() + ", and the session starts with a fresh one"),
            std::string::npos)
      << next.err;
  EXPECT_EQ(Shown(next), std::vector<std::string>{"watermark app: \"\" hidden"}) << next.out;
  std::ifstream in(aside, std::ios::binary);
  std::ostringstream kept;
  kept << in.rdbuf();
  // Equal bytes show that the old file was kept exactly as it was found.
  EXPECT_EQ(kept.str(), damaged);

  const Outcome after = Session("showwatermark app\n");
  // An empty error stream shows that the fresh database is accepted and the file set aside is not
  // reported again.
  EXPECT_TRUE(after.err.empty()) << after.err;
  EXPECT_EQ(Shown(after), std::vector<std::string>{"watermark app: \"Fresh\" shown"});
}

// The case name ends the test's name, as in the ending "/Garbage", so each must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Damage, VelloraDamagedSessionDataTest, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
