// "vellora session" as real processes: locks between two of them, recovery after a
// session crashed, saving and closing, undo of the mini-save change, and failing lines.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VelloraDocuments.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;
using velloratest::Quoted;
using quiretest::Outcome;
using quiretest::VelloraProcess;

constexpr int kExitOK = 0;
constexpr int kExitError = 1;

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

class VelloraSessionTest : public velloratest::VelloraTest {
 protected:
  std::vector<std::string> ProfileArguments(const std::string& profile, const std::vector<std::string>& more = {}) {
    std::vector<std::string> all{"--profile", Profile(profile).string()};
    all.insert(all.end(), more.begin(), more.end());
    all.push_back("session");
    return all;
  }

  std::vector<fs::path> RecoveryFiles(const std::string& profile = "profile") const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Profile(profile) / "Recovery", ec))
      if (entry.path().extension() == ".vlrecovery") files.push_back(entry.path());
    return files;
  }
};

TEST_F(VelloraSessionTest, ADocumentThatAnotherSessionHoldsOpenIsRefused) {
  const fs::path path = MakeDocument("Held.vldb");
  VelloraProcess holder(ProfileArguments("holder"));
  ASSERT_TRUE(holder.Started());
  ASSERT_TRUE(holder.Send("open " + Quoted(path)));
  ASSERT_TRUE(holder.WaitForOutput("doc 1: ")) << holder.Errors();
  EXPECT_EQ(LockFiles().size(), 1u);

  const Outcome other = Session("open " + Quoted(path) + "\nopen " + Quoted(path) + " copy\nlist\n", {}, "other");
  EXPECT_EQ(other.exitCode, kExitError);
  EXPECT_EQ(Lines(other.err, "error 0x16301: "), std::vector<std::string>{"error 0x16301: " + InUseMessage(path)})
      << other.err;
  // A copy takes no lock, so it opens; it has no file of its own.
  const std::vector<std::string> listed = Lines(other.out, "doc 1: ");
  ASSERT_EQ(listed.size(), 2u) << other.out;
  EXPECT_NE(listed[1].find("file: (none)"), std::string::npos) << listed[1];
  EXPECT_EQ(LockFiles().size(), 1u);

  ASSERT_TRUE(holder.Send("close 1"));
  const Outcome held = holder.Finish();
  EXPECT_EQ(held.exitCode, kExitOK) << held.err;
  EXPECT_TRUE(LockFiles().empty());
}

TEST_F(VelloraSessionTest, OpenSaveAndCloseLeaveNoLockFileBehind) {
  const fs::path path = MakeDocument("First.vldb");
  const fs::path renamed = Documents() / "Second.vldb";
  const fs::path copy = Documents() / "Copy.vldb";
  VelloraProcess session(ProfileArguments("profile"));
  ASSERT_TRUE(session.Send("open " + Quoted(path)));
  ASSERT_TRUE(session.WaitForOutput("doc 1: First.vldb")) << session.Errors();
  EXPECT_EQ(LockFiles().size(), 1u);

  ASSERT_TRUE(session.Send("minisave 1 2000\nsave 1\nsaveas 1 " + Quoted(renamed) + "\nsavecopy 1 " + Quoted(copy) +
                           "\nlist"));
  ASSERT_TRUE(session.WaitForOutput("file: " + renamed.string() + "  modified: no")) << session.Output()
                                                                                      << session.Errors();
  // The lock went with the document to its new file; the copy has none.
  const std::vector<std::string> locks = LockFiles();
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_NE(locks[0].find("~second~"), std::string::npos) << locks[0];

  ASSERT_TRUE(session.Send("close 1\nopen " + Quoted(copy) + "\nopen " + Quoted(path) + " nolock\nlist"));
  ASSERT_TRUE(session.WaitForOutput("doc 3: ")) << session.Output() << session.Errors();
  EXPECT_EQ(LockFiles().size(), 1u);  // the copy's; the document opened without one takes none
  const Outcome ended = session.Finish();
  EXPECT_EQ(ended.exitCode, kExitOK) << ended.err;
  EXPECT_TRUE(LockFiles().empty());
  EXPECT_TRUE(fs::is_regular_file(renamed));
  EXPECT_TRUE(fs::is_regular_file(copy));
  EXPECT_TRUE(RecoveryFiles().empty());
}

// A document opened without a lock holds its own state whole, read when it opened: another
// process that then adds to the file and saves it changes nothing of what it reads or saves.
TEST_F(VelloraSessionTest, ADocumentOpenedWithoutALockKeepsItsStateWhenAnotherProcessSavesTheFile) {
  const fs::path path = Documents() / "Shared.vldb";
  std::string made = "new\n";
  for (int i = 0; i < 40; ++i) made += "item 1 new rect 1 " + std::to_string(10 + i) + " 10 50 50\n";
  const Outcome creating = Session(made + "saveas 1 " + Quoted(path) + "\n");
  ASSERT_EQ(creating.exitCode, kExitOK) << creating.err;
  const std::vector<std::string> items = Lines(creating.out, "item ");
  ASSERT_EQ(items.size(), 40u) << creating.out;
  auto objects = [&](const fs::path& file) {
    const Outcome info = Vellora({"check", file.string()});
    const std::vector<std::string> count = Lines(info.out, "objects: ");
    return count.empty() ? std::string("(none) ") + info.out + info.err : count[0];
  };
  const std::string before = objects(path);

  VelloraProcess reader(ProfileArguments("reader"));
  ASSERT_TRUE(reader.Send("open " + Quoted(path) + " nolock"));
  ASSERT_TRUE(reader.WaitForOutput("doc 1: Shared.vldb")) << reader.Errors();
  const Outcome writer = Session("open " + Quoted(path) + "\nitem 1 new rect 1 5 5 9 9\nitem 1 new rect 1 6 6 9 9\nsave 1\n");
  ASSERT_EQ(writer.exitCode, kExitOK) << writer.err;
  ASSERT_NE(objects(path), before);

  // A copy of what the reader holds has every object it opened with, and no other.
  const fs::path copy = Documents() / "ReadersCopy.vldb";
  ASSERT_TRUE(reader.Send("savecopy 1 " + Quoted(copy) + "\nlist"));
  ASSERT_TRUE(reader.WaitForOutput("doc 1: Shared.vldb  file:")) << reader.Output() << reader.Errors();
  const Outcome ended = reader.Finish();
  EXPECT_EQ(ended.exitCode, kExitOK) << ended.out << ended.err;
  EXPECT_EQ(ended.err.find("damage"), std::string::npos) << ended.err;
  EXPECT_EQ(objects(copy), before);
  const Outcome checked = Vellora({"check", copy.string()});
  EXPECT_EQ(Lines(checked.out, "sound").size(), 1u) << checked.out << checked.err;
}

// A document changed and its recovery data written, then the session crashed; the next
// session recovers it at start-up.
struct CrashCase {
  const char* name;
  bool saved;  // a document with a file, else one never saved
};

const CrashCase kCrashCases[] = {{"SavedDocument", true}, {"UntitledDocument", false}};

class VelloraCrashTest : public VelloraSessionTest, public testing::WithParamInterface<CrashCase> {};

TEST_P(VelloraCrashTest, TheNextSessionRecoversTheDocumentModified) {
  const fs::path path = MakeDocument("Crashed.vldb");
  const std::string first = GetParam().saved ? "open " + Quoted(path) : "new";
  const Outcome crashed = Session(first + "\nminisave 1 5000\nrecoverysave 1\nlist\ncrash\nlist\n");
  EXPECT_EQ(crashed.signal, SIGKILL) << crashed.err;
  EXPECT_EQ(Lines(crashed.out, "doc 1: ").size(), 2u) << crashed.out;  // nothing after the crash ran
  EXPECT_FALSE(RecoveryFiles().empty());

  const Outcome next = Session("list\n");
  EXPECT_EQ(next.exitCode, kExitOK) << next.err;
  const std::vector<std::string> recovered = Lines(next.out, "doc 1: ");
  ASSERT_EQ(recovered.size(), 2u) << next.out << next.err;
  EXPECT_NE(recovered[0].find("(recovered)"), std::string::npos) << recovered[0];
  EXPECT_NE(recovered[1].find("modified: yes"), std::string::npos) << recovered[1];
  if (GetParam().saved) {
    EXPECT_EQ(recovered[1].rfind("doc 1: Crashed.vldb  file: " + path.string(), 0), 0u) << recovered[1];
  } else {
    EXPECT_EQ(recovered[1].rfind("doc 1: Untitled-", 0), 0u) << recovered[1];
    EXPECT_NE(recovered[1].find("file: (none)"), std::string::npos) << recovered[1];
  }
  // Nobody could be asked about the recovered changes at the end: they are kept for the
  // next session, which recovers them again; no lock is left behind.
  EXPECT_EQ(Lines(next.err, "doc 1: kept for recovery"), std::vector<std::string>{"doc 1: kept for recovery"})
      << next.err;
  EXPECT_TRUE(LockFiles().empty());
  EXPECT_FALSE(RecoveryFiles().empty());
  const Outcome again = Session("list\n", {"--answer", "2"});
  EXPECT_EQ(again.exitCode, kExitOK) << again.err;
  const std::vector<std::string> twice = Lines(again.out, "doc 1: ");
  ASSERT_EQ(twice.size(), 2u) << again.out << again.err;
  EXPECT_NE(twice[1].find("modified: yes"), std::string::npos) << twice[1];
  // Don't Save discards them: nothing is left to recover or locked.
  const std::vector<std::string> asked = Lines(again.err, "alert: ");
  ASSERT_EQ(asked.size(), 1u) << again.err;
  EXPECT_TRUE(asked[0].ends_with("-> 2")) << asked[0];
  EXPECT_TRUE(LockFiles().empty());
  EXPECT_TRUE(RecoveryFiles().empty());
  const Outcome after = Session("list\n");
  EXPECT_EQ(after.exitCode, kExitOK) << after.err;
  EXPECT_TRUE(Lines(after.out, "doc ").empty()) << after.out;
}

INSTANTIATE_TEST_SUITE_P(Crashes, VelloraCrashTest, testing::ValuesIn(kCrashCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A session that crashed during its own start-up recovery's aftermath leaves the question
// whether to recover at all for the next one; the answer given decides.
struct PromptCase {
  const char* name;
  const char* answer;
  bool recovered;
};

const PromptCase kPromptCases[] = {{"Yes", "1", true}, {"No", "2", false}};

class VelloraRecoveryPromptTest : public VelloraSessionTest, public testing::WithParamInterface<PromptCase> {};

TEST_P(VelloraRecoveryPromptTest, TheAnswerGivenDecides) {
  const fs::path path = MakeDocument("Asked.vldb");
  EXPECT_EQ(Session("open " + Quoted(path) + "\nminisave 1 5000\nrecoverysave 1\ncrash\n").signal, SIGKILL);
  // Recovers it without asking, then crashes before anything else is recorded.
  const Outcome between = Session("crash\n");
  EXPECT_EQ(between.signal, SIGKILL);
  EXPECT_EQ(Lines(between.out, "doc 1: Asked.vldb (recovered)").size(), 1u) << between.out << between.err;

  // The second answer is for the recovered document's close: Don't Save.
  const Outcome asked = Session("list\n", {"--answer", std::string(GetParam().answer) + ",2"});
  EXPECT_EQ(asked.exitCode, kExitOK) << asked.err;
  const std::vector<std::string> alerts = Lines(asked.err, "alert: ");
  ASSERT_EQ(alerts.size(), GetParam().recovered ? 2u : 1u) << asked.err;
  EXPECT_TRUE(alerts[0].ends_with(std::string("-> ") + GetParam().answer)) << alerts[0];
  const std::vector<std::string> listed = Lines(asked.out, "doc 1: Asked.vldb  file: " + path.string());
  EXPECT_EQ(listed.size(), GetParam().recovered ? 1u : 0u) << asked.out;
  if (GetParam().recovered && !listed.empty()) {
    EXPECT_NE(listed[0].find("modified: yes"), std::string::npos) << listed[0];
  }
  // The lock file the crashed session left belongs to nobody: the next open takes it over,
  // and the close removes it.
  // The next open finds the file as it was saved: a declined recovery stays declined, and
  // an accepted one ended with the session that discarded the changes on closing.
  const Outcome reopened = Session("open " + Quoted(path) + "\nlist\nclose 1\n");
  EXPECT_EQ(reopened.exitCode, kExitOK) << reopened.err;
  const std::vector<std::string> state = Lines(reopened.out, "doc 1: Asked.vldb  file: ");
  ASSERT_EQ(state.size(), 1u) << reopened.out;
  EXPECT_NE(state[0].find("modified: no"), std::string::npos) << state[0];
  EXPECT_TRUE(LockFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, VelloraRecoveryPromptTest, testing::ValuesIn(kPromptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VelloraSessionTest, TheMiniSaveIntervalIsAChangeThatUndoes) {
  const fs::path path = MakeDocument("Interval.vldb");
  const Outcome run = Session("open " + Quoted(path) +
                              "\nlist\nminisave 1 2000\nlist\nundo 1\nredo 1\nundo 1\nundo 1\n"
                              "minisave 1 300001\nminisave 1 -1\nminisave 1 300000\n");
  EXPECT_EQ(run.exitCode, kExitError);
  const std::vector<std::string> listed = Lines(run.out, "doc 1: ");
  ASSERT_EQ(listed.size(), 3u) << run.out;
  EXPECT_NE(listed[1].find("modified: no"), std::string::npos) << listed[1];
  EXPECT_NE(listed[2].find("modified: yes"), std::string::npos) << listed[2];
  EXPECT_EQ(Lines(run.out, "undone: ").size(), 2u) << run.out;
  EXPECT_EQ(Lines(run.out, "redone: ").size(), 1u) << run.out;
  // The third undo finds nothing; the intervals outside 0 to 300000 are refused.
  EXPECT_EQ(Count(run.err, "error 0x"), 3) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: nothing to undo").size(), 1u) << run.err;
}

// A save makes no undo step: the log's save event joins the user's last change, so undo
// after a save undoes that change, and redo goes back to the state the file holds.
TEST_F(VelloraSessionTest, UndoAfterASaveUndoesTheLastChange) {
  struct Case {
    const char* save;  // the save line, PATH for a new file
    bool savedAfter, undone, redone;  // modified: after the save, the undo, the redo
  };
  const Case cases[] = {
      {"save 1", false, true, false},
      {"saveas 1 PATH", false, true, false},
      {"savecopy 1 PATH", true, false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    const fs::path path = MakeDocument("Undo" + std::to_string(n) + ".vldb");
    std::string save = c.save;
    if (const std::size_t at = save.find("PATH"); at != std::string::npos)
      save.replace(at, 4, Quoted(Documents() / ("Saved" + std::to_string(n) + ".vldb")));
    ++n;
    const Outcome run = Session("open " + Quoted(path) + "\nminisave 1 2000\n" + save +
                                    "\nlist\nundo 1\nlist\nredo 1\nlist\nundo 1\nundo 1\n",
                                {"--answer", "2"});
    EXPECT_EQ(Lines(run.out, "undone: "), (std::vector<std::string>{"undone: Set Mini Save Interval",
                                                                     "undone: Set Mini Save Interval"}))
        << run.out << run.err;
    EXPECT_EQ(Lines(run.out, "redone: "), std::vector<std::string>{"redone: Set Mini Save Interval"}) << run.out;
    EXPECT_EQ(Lines(run.err, "error 0x1: nothing to undo").size(), 1u) << run.err;
    const std::vector<std::string> listed = Lines(run.out, "doc 1: ");
    ASSERT_EQ(listed.size(), 4u) << run.out;
    const bool expected[] = {c.savedAfter, c.undone, c.redone};
    for (int i = 0; i < 3; ++i)
      EXPECT_NE(listed[i + 1].find(expected[i] ? "modified: yes" : "modified: no"), std::string::npos)
          << i << ": " << listed[i + 1];
  }
}

// Filling the application's swatch list, or finding it filled, files no step of its own:
// with a change before it, it is undone with that change.
TEST_F(VelloraSessionTest, SwatchAppInitLeavesNoStepOfItsOwn) {
  const Outcome fresh = Session("swatch app init\nundo app\n");
  EXPECT_TRUE(Lines(fresh.out, "undone: ").empty()) << fresh.out;
  EXPECT_EQ(Lines(fresh.err, "error 0x1: nothing to undo in the session").size(), 1u) << fresh.err;

  const Outcome filled = Session("units app set x inches\nswatch app init\nundo app\nundo app\nunits app get\n");
  EXPECT_EQ(Lines(filled.out, "undone: "), std::vector<std::string>{"undone: Set Measure Units"}) << filled.out;
  EXPECT_EQ(Lines(filled.err, "error 0x1: nothing to undo in the session").size(), 1u) << filled.err;
  EXPECT_EQ(Lines(filled.out, "units app: ").size(), 1u) << filled.out;
  EXPECT_EQ(filled.out.find("x Inches"), std::string::npos) << filled.out;
}

TEST_F(VelloraSessionTest, FailingLinesAreReportedAndTheSessionGoesOn) {
  const Outcome run = Session(
      "# a comment\n\nfrobnicate\nclose 3\nsave one\nopen\nopen \"unclosed\nopen " +
      Quoted(Documents() / "Nowhere.vldb") + "\nnew\nlist\n");
  EXPECT_EQ(run.exitCode, kExitError);
  EXPECT_EQ(Count(run.err, "error 0x"), 6) << run.err;
  EXPECT_EQ(Lines(run.out, "doc 1: Untitled-").size(), 2u) << run.out;

  const fs::path script = Documents() / "script.txt";
  std::ofstream(script) << "new\nsaveas 1 " << Quoted(Documents() / "Made.vldb") << "\nclose 1\nwait 0\nhelp\n";
  const Outcome good = Vellora({"session", script.string()});
  EXPECT_EQ(good.exitCode, kExitOK) << good.err;
  EXPECT_TRUE(good.err.empty()) << good.err;
  EXPECT_TRUE(fs::is_regular_file(Documents() / "Made.vldb"));
  EXPECT_NE(good.out.find("recoverysave"), std::string::npos) << good.out;  // the help
  EXPECT_NE(good.out.find("--answer 2 (Don't Save) discards"), std::string::npos) << good.out;

  EXPECT_EQ(Vellora({"session", (Documents() / "none.txt").string()}).exitCode, kExitError);
}

TEST_F(VelloraSessionTest, OneProfileServesOneSessionAtATime) {
  VelloraProcess holder(ProfileArguments("profile"));
  ASSERT_TRUE(holder.Send("new"));
  ASSERT_TRUE(holder.WaitForOutput("doc 1: ")) << holder.Errors();
  const Outcome second = Session("new\n");
  EXPECT_EQ(second.exitCode, kExitError);
  EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
  EXPECT_EQ(Vellora({"new", (Documents() / "Other.vldb").string()}).exitCode, kExitError);
  // Reading a file needs no profile of its own.
  const fs::path path = MakeDocument("Read.vldb");
  EXPECT_EQ(Vellora({"info", path.string()}).exitCode, kExitOK);
  EXPECT_EQ(holder.Finish().exitCode, kExitOK);
  EXPECT_EQ(Session("new\n").exitCode, kExitOK);
}

}  // namespace
