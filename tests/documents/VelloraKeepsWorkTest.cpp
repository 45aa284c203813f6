// "vellora session" as real processes, losing no work: the undo history a new or opened
// document starts with, undo back to the saved state, saving over files that exist, the
// close of modified documents, the mini-save timer and the signals that end a session.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VelloraDocuments.h"
#include "conversion/IContentMgr.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;
using velloratest::Quoted;
using quiretest::Outcome;
using quiretest::VelloraProcess;

constexpr int kExitOK = 0;
// A session ends with this once one of its lines has failed, even if the lines after it ran and
// succeeded.
constexpr int kExitError = 1;

// The search is for plain text, not a pattern. An empty "what" is found in any text.
bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The tests look at a session from outside: its output, its exit code, and the lock and recovery
// files it leaves. Session() runs lines to the end; tests that must act on a session while it runs
// start a VelloraProcess with SessionArguments(). What a session kept is proved by Listed(), a
// second session in the same profile.
class VelloraKeepsWorkTest : public velloratest::VelloraTest {
 protected:
  // The order of the files is whatever the file system gives, so callers rely on their number
  // only.
  std::vector<fs::path> RecoveryFiles() const {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a Recovery folder that does not exist yet gives an empty list instead
    // of an exception. The test that polls for the first recovery file needs that.
    for (const auto& entry : fs::directory_iterator(Profile() / "Recovery", ec))
      if (entry.path().extension() == ".vlrecovery") files.push_back(entry.path());
    return files;
  }
  // Options stand before the word "session": {"--answer", "2"} gives --profile DIR --answer 2
  // session.
  std::vector<std::string> SessionArguments(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> all{"--profile", Profile().string()};
    all.insert(all.end(), more.begin(), more.end());
    all.push_back("session");
    return all;
  }
  // The list lines of a session that only lists.
  std::vector<std::string> Listed(const std::vector<std::string>& options = {}) {
    // No line opens a file, so a document in the output was recovered at the start. It then has
    // two lines with this beginning: the one that announces it as "(recovered)" and the one that
    // "list" prints with its modified state.
    const Outcome run = Session("list\n", options);
    // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a function
    // that returns one.
    EXPECT_EQ(run.exitCode, kExitOK) << run.err;
    return Lines(run.out, "doc 1: ");
  }
};

// ---- the history a document starts with ----

TEST_F(VelloraKeepsWorkTest, ANewDocumentHasNoUndoStepsAndAlwaysOpensAgain) {
  const fs::path saved = Documents() / "New.vldb";
  // Both undos and the redo fail, and the session must carry on after them to save, close and open
  // again.
  const Outcome run = Session("new\nlist\nundo 1\nundo 1\nredo 1\nsaveas 1 " + Quoted(saved) +
                              "\nclose 1\nopen " + Quoted(saved) + "\nlist\n");
  EXPECT_EQ(run.exitCode, kExitError);
  // Asked twice, because a failed undo must leave the history as empty as it was.
  EXPECT_EQ(Lines(run.err, "error 0x1: nothing to undo in document 1").size(), 2u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x1: nothing to redo in document 1").size(), 1u) << run.err;
  EXPECT_TRUE(Lines(run.out, "undone: ").empty()) << run.out;
  // Only "list" prints "  file: " after the name, so this picks the list line and not the one
  // "new" prints. The second "list" comes after the close and shows document 2 alone.
  const std::vector<std::string> listed = Lines(run.out, "doc 1: Untitled-1  file: ");
  ASSERT_EQ(listed.size(), 1u) << run.out;
  EXPECT_TRUE(Has(listed[0], "modified: no")) << listed[0];
  // The file it saved opens again, as document 2.
  const std::vector<std::string> reopened = Lines(run.out, "doc 2: New.vldb  file: ");
  // Document 1 is closed by now, yet its number is not given out again.
  ASSERT_EQ(reopened.size(), 1u) << run.out << run.err;
  EXPECT_TRUE(Has(reopened[0], "modified: no")) << reopened[0];
}

// A document whose stored check flag asks for the damage check, with one object that
// nothing owns: the check deletes it at the open.
fs::path MakeUnownedObjectDocument(const fs::path& path) {
  velloratest::DocumentBuilder builder;
  IDataBase* db = builder.DataBase();
  // The new object's UID is checked and then dropped. No other object refers to it, and that makes
  // it unowned.
  EXPECT_NE(db->NewUID(kDocWorkspaceBoss), kInvalidUID);
  InterfacePtr<IContentMgrAccess> access(builder.Root<IContentMgrAccess>());
  InterfacePtr<IContentMgr> content(access ? access->QueryContentMgr() : nullptr);
  EXPECT_TRUE(content);
  // This is the stored flag that asks for the check. The test for null keeps a missing content
  // manager a reported failure instead of a crash.
  if (content) content->SetMissingPluginsFlag(kTrue);
  builder.SaveAs(path);
  return path;
}

// The repair at the open changes the second document, but that change must count neither as a step
// to undo nor as a modification.
TEST_F(VelloraKeepsWorkTest, AnOpenedDocumentStartsWithNoUndoStepsEvenAfterRepairs) {
  const fs::path plain = MakeDocument("Plain.vldb");
  const fs::path repaired = MakeUnownedObjectDocument(Documents() / "Repaired.vldb");
  const Outcome run = Session("open " + Quoted(plain) + "\nopen " + Quoted(repaired) + "\nundo 1\nundo 2\nlist\n");
  EXPECT_EQ(run.exitCode, kExitError);
  // The text stops before the document number, so it counts the failed undo of both documents.
  EXPECT_EQ(Lines(run.err, "error 0x1: nothing to undo").size(), 2u) << run.err;
  const std::vector<std::string> listed = Lines(run.out, "doc 2: Repaired.vldb  file: ");
  ASSERT_EQ(listed.size(), 1u) << run.out << run.err;
  EXPECT_TRUE(Has(listed[0], "modified: no")) << listed[0];
}

TEST_F(VelloraKeepsWorkTest, OpeningADocumentThatIsOpenKeepsItsChangesAndHistory) {
  const fs::path path = MakeDocument("Twice.vldb");
  // "minisave 1 2000" is a change that can be undone. If the second open read the file again, both
  // the modified state and the undo step would be lost.
  const Outcome run = Session("open " + Quoted(path) + "\nminisave 1 2000\nopen " + Quoted(path) + "\nlist\nundo 1\n",
                              {"--answer", "2"});
  EXPECT_EQ(run.exitCode, kExitOK) << run.err;
  // The three lines are those of the two opens and of "list". A second copy would have been
  // announced as "doc 2".
  EXPECT_EQ(Lines(run.out, "doc 1: Twice.vldb").size(), 3u) << run.out;  // the same document both times
  const std::vector<std::string> listed = Lines(run.out, "doc 1: Twice.vldb  file: ");
  ASSERT_EQ(listed.size(), 1u) << run.out;
  EXPECT_TRUE(Has(listed[0], "modified: yes")) << listed[0];
  EXPECT_EQ(Lines(run.out, "undone: ").size(), 1u) << run.out << run.err;
}

// The modified state is measured against the last save, not against the number of undos. The save
// makes the changed state the saved one, so the same undo that led to "no" before it leads to
// "yes" after it.
TEST_F(VelloraKeepsWorkTest, UndoingBackToTheSavedStateLeavesTheDocumentUnmodified) {
  const fs::path path = MakeDocument("Undone.vldb");
  const Outcome run = Session("open " + Quoted(path) +
                              "\nminisave 1 2000\nlist\nundo 1\nlist\nredo 1\nlist\nsave 1\nlist\nundo 1\nlist\n");
  EXPECT_EQ(run.exitCode, kExitOK) << run.err;
  std::vector<std::string> modified;
  // The state is the last word of a list line: from "... modified: yes" the text after the last
  // space is "yes".
  for (const std::string& line : Lines(run.out, "doc 1: Undone.vldb  file: "))
    modified.push_back(line.substr(line.rfind(' ') + 1));
  // Changed, undone, redone, saved, and undone past the save.
  EXPECT_EQ(modified, (std::vector<std::string>{"yes", "no", "yes", "no", "yes"})) << run.out;
  // The last undo left unsaved work and nobody could be asked: it is kept for recovery.
  EXPECT_EQ(Lines(run.err, "doc 1: kept for recovery").size(), 1u) << run.err;
}

// ---- saving over a file that exists ----

struct ReplaceCase {
  // It becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* line;     // "saveas" or "savecopy"
  const char* answers;  // "" for none
  // Whether the target's old content is gone at the end. It also decides the exit code: a
  // cancelled save is a failed line.
  bool replaced;
};

// Answer 1 is Replace and 2 is Cancel. With no answer the save must be cancelled, so that a script
// never overwrites a file unasked.
const ReplaceCase kReplaceCases[] = {
    {"SaveAsWithoutAnAnswerIsCancelled", "saveas", "", false},
    {"SaveAsAnsweredCancel", "saveas", "2", false},
    {"SaveAsAnsweredReplace", "saveas", "1", true},
    {"SaveACopyWithoutAnAnswerIsCancelled", "savecopy", "", false},
    {"SaveACopyAnsweredReplace", "savecopy", "1", true},
};

// TEST_P needs a fixture with a parameter. Deriving from the common fixture as well keeps its
// helpers.
class VelloraReplaceTest : public VelloraKeepsWorkTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(VelloraReplaceTest, SavingOverAFileAsksFirst) {
  const ReplaceCase& c = GetParam();
  const fs::path target = Documents() / "notes.txt";
  // The stream is a temporary, closed at the end of this statement, so the text is in the file
  // before the session starts.
  std::ofstream(target) << "my notes\n";
  std::vector<std::string> options;
  // An empty string means that --answer is left out altogether, not that an empty answer is given.
  if (*c.answers) options = {"--answer", c.answers};
  const Outcome run = Session(std::string("new\n") + c.line + " 1 " + Quoted(target) + "\nclose 1\n", options);
  const std::vector<std::string> alerts = Lines(run.err, "alert: ");
  // ASSERT, because alerts[0] is read next and must exist.
  ASSERT_GE(alerts.size(), 1u) << run.err;
  // The escapes are the UTF-8 bytes of the curly quotes. A hex escape runs on through every hex
  // digit after it; here the "n" and the space end it.
  EXPECT_TRUE(Has(alerts[0], "\xE2\x80\x9Cnotes.txt\xE2\x80\x9D already exists. Do you want to replace it?")) << alerts[0];
  EXPECT_TRUE(Has(alerts[0], "1 Replace")) << alerts[0];
  EXPECT_TRUE(Has(alerts[0], "2 Cancel*")) << alerts[0];
  // Both sides are true or false: the old text is still there exactly when nothing was to be
  // replaced.
  EXPECT_EQ(quiretest::ReadAll(target) == "my notes\n", !c.replaced);
  // Only a save that wrote the file says so.
  EXPECT_EQ(Has(run.out, "saved: " + target.string() + "\n"), c.replaced) << run.out;
  if (c.replaced) {
    EXPECT_EQ(run.exitCode, kExitOK) << run.err;
    // "info" must be able to read the target, so the new content is a document and not merely
    // something other than the notes.
    EXPECT_EQ(Vellora({"info", target.string()}).exitCode, kExitOK);
  } else {
    EXPECT_EQ(run.exitCode, kExitError);
    EXPECT_EQ(Lines(run.err, "error 0x2: ").size(), 1u) << run.err;
  }
}

// The generator puts the case's name in place of an index, as in
// Answers/VelloraReplaceTest.SavingOverAFileAsksFirst/SaveAsAnsweredCancel.
INSTANTIATE_TEST_SUITE_P(Answers, VelloraReplaceTest, testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VelloraKeepsWorkTest, AFileOpenInThisOrAnotherSessionIsRefusedWithoutAQuestion) {
  const fs::path here = MakeDocument("Here.vldb");
  // Answer 1 would mean Replace if the question came, so the refusal cannot be a cancel for want
  // of an answer.
  const Outcome run = Session("open " + Quoted(here) + "\nnew\nsaveas 2 " + Quoted(here) + "\n", {"--answer", "1"});
  EXPECT_EQ(run.exitCode, kExitError);
  EXPECT_FALSE(Has(run.err, "already exists")) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0xe02: ").size(), 1u) << run.err;

  const fs::path there = MakeDocument("There.vldb");
  // The holder has a profile of its own and stays alive with There.vldb open while the other
  // session tries to write it.
  VelloraProcess holder({"--profile", Profile("holder").string(), "session"});
  ASSERT_TRUE(holder.Send("open " + Quoted(there)));
  // Without this wait the other session could start before the holder has the file open, and the
  // result would depend on timing.
  ASSERT_TRUE(holder.WaitForOutput("doc 1: ")) << holder.Errors();
  // One answer for each of the two saves, should they ask.
  const Outcome other = Session("new\nsavecopy 1 " + Quoted(there) + "\nsaveas 1 " + Quoted(there) + "\n", {"--answer", "1,1"});
  EXPECT_EQ(other.exitCode, kExitError);
  EXPECT_FALSE(Has(other.err, "already exists")) << other.err;
  EXPECT_EQ(Lines(other.err, "error 0xe").size(), 2u) << other.err;
  // The refused saves must leave the holder undisturbed: it closes its document and ends without
  // an error.
  ASSERT_TRUE(holder.Send("close 1"));
  EXPECT_EQ(holder.Finish().exitCode, kExitOK);
}

// The README's tour, in a folder of the test's own instead of /tmp/vellora-tour: run
// there twice, with any profile or none, it prints the README's output every time.
TEST_F(VelloraKeepsWorkTest, TheToursOutputIsTheReadmesEveryTime) {
  const fs::path source(VELLORA_SOURCE_DIR);
  const std::string readme = quiretest::ReadAll(source / "README.md");
  // It must match the README to the byte. The newline belongs to it, so the expected output starts
  // on the line after the command and runs to the closing fence.
  const std::string command =
      "$ \"$OLDPWD\"/build/app/vellora --profile /tmp/vellora-tour/profile --answer 1 session \"$OLDPWD\"/app/tour.session\n";
  const std::size_t start = readme.find(command);
  ASSERT_NE(start, std::string::npos) << "the README shows the tour's command";
  const std::size_t from = start + command.size();
  std::string expected = readme.substr(from, readme.find("```", from) - from);
  const fs::path folder = Documents() / "tour";
  fs::create_directories(folder);
  const std::string old = "/tmp/vellora-tour", now = folder.string();
  // The search goes on behind the inserted folder. Were that folder's path to contain the old one,
  // starting again at the same place would never end.
  for (std::size_t at = expected.find(old); at != std::string::npos; at = expected.find(old, at + now.size()))
    expected.replace(at, old.size(), now);
  // The rounds share one tour folder, so from the second on the tour meets the files of the round
  // before. The second round puts the profile into that folder too.
  const std::vector<std::vector<std::string>> profiles = {
      {"--profile", Profile("elsewhere").string()}, {"--profile", folder.string()}, {"--profile", Profile().string()}};
  for (const std::vector<std::string>& profile : profiles) {
    SCOPED_TRACE(profile[1]);
    std::vector<std::string> arguments = profile;
    for (const char* word : {"--answer", "1", "session"}) arguments.push_back(word);
    arguments.push_back((source / "app" / "tour.session").string());
    const Outcome tour = quiretest::RunVellora(arguments, {}, "/dev/null", folder.string());
    EXPECT_EQ(tour.exitCode, kExitOK) << tour.err;
    EXPECT_EQ(tour.out, expected);
    EXPECT_TRUE(fs::is_regular_file(folder / "page.png"));
    EXPECT_TRUE(fs::is_regular_file(folder / "Brochure.vldb"));
  }
}

// ---- closing a modified document ----

struct CloseCase {
  const char* name;
  const char* lines;    // after "open FILE" and a change
  const char* answers;  // "" for none
  // True where unsaved work is left and no answer decided about it.
  bool keptForRecovery;
  bool saved;
  bool stillOpenAtLine;  // the close line failed and the document stayed open
};

// Answer 1 is Save, 2 is Don't Save and 3 is Cancel. In the last case the cancel makes the close
// line fail and "list" shows the document still open; the input then ends with no answer left, so
// the work is kept after all.
const CloseCase kCloseCases[] = {
    {"EndOfInputWithoutAnAnswer", "", "", true, false, false},
    {"CloseWithoutAnAnswer", "close 1\n", "", true, false, false},
    {"CloseAllWithoutAnAnswer", "closeall\n", "", true, false, false},
    {"CloseAnsweredSave", "close 1\n", "1", false, true, false},
    {"CloseAnsweredDontSave", "close 1\n", "2", false, false, false},
    {"CloseAllAnsweredDontSave", "closeall\n", "2", false, false, false},
    {"EndOfInputAnsweredDontSave", "", "2", false, false, false},
    {"CloseAnsweredCancel", "close 1\nlist\n", "3", true, false, true},
};

class VelloraCloseTest : public VelloraKeepsWorkTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(VelloraCloseTest, AModifiedDocumentIsAskedAboutOrKeptForRecovery) {
  const CloseCase& c = GetParam();
  const fs::path path = MakeDocument("Changed.vldb");
  std::vector<std::string> options;
  if (*c.answers) options = {"--answer", c.answers};
  // The change to the mini-save interval is what makes the document modified before the case's own
  // lines run.
  const Outcome run = Session("open " + Quoted(path) + "\nminisave 1 2000\n" + c.lines, options);
  // Keeping work for recovery is no error. Only the cancelled close counts as a failed line.
  EXPECT_EQ(run.exitCode, c.stillOpenAtLine ? kExitError : kExitOK) << run.err;
  if (c.stillOpenAtLine) {
    EXPECT_EQ(Lines(run.out, "doc 1: Changed.vldb  file: ").size(), 1u) << run.out;
  }
  EXPECT_EQ(Lines(run.err, "doc 1: kept for recovery").size(), c.keptForRecovery ? 1u : 0u) << run.err;
  if (*c.answers) {
    EXPECT_TRUE(Has(run.err, "before closing?")) << run.err;
  }
  // However the session ended, no lock may stay behind to block the next open.
  EXPECT_TRUE(LockFiles().empty());

  // The next session recovers what was kept, and only that.
  const std::vector<std::string> next = Listed({"--answer", "2"});
  if (c.keptForRecovery) {
    ASSERT_EQ(next.size(), 2u);
    EXPECT_TRUE(Has(next[0], "(recovered)")) << next[0];
    EXPECT_TRUE(Has(next[1], "modified: yes")) << next[1];
  } else {
    // The message after << is built only when the check fails, and then next[0] exists.
    EXPECT_TRUE(next.empty()) << next[0];
  }
  // Saved or not, the file opens; its interval tells whether the change reached it.
  const Outcome reopened = Session("open " + Quoted(path) + "\nlist\n");
  EXPECT_EQ(reopened.exitCode, kExitOK) << reopened.err;
  EXPECT_EQ(Lines(reopened.out, "doc 1: Changed.vldb  file: ").size(), 1u) << reopened.out;
  // The sessions in between answered Don't Save or changed nothing, so recovery data that was used
  // must be gone too.
  EXPECT_TRUE(RecoveryFiles().empty());
  (void)c.saved;
}

INSTANTIATE_TEST_SUITE_P(Closes, VelloraCloseTest, testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the mini-save timer ----

TEST_F(VelloraKeepsWorkTest, TheMiniSaveTimerWritesRecoveryDataWithoutAnotherChange) {
  const fs::path path = MakeDocument("Timed.vldb");
  // One change, a wait well past the interval, a crash.
  const Outcome crashed = Session("open " + Quoted(path) + "\nminisave 1 100\nwait 2\ncrash\n");
  // "crash" ends the process with SIGKILL, which leaves it no chance to write anything on the way
  // out. The recovery file can only come from the timer.
  EXPECT_EQ(crashed.signal, SIGKILL) << crashed.err;
  EXPECT_EQ(RecoveryFiles().size(), 1u);
  const std::vector<std::string> next = Listed({"--answer", "2"});
  ASSERT_EQ(next.size(), 2u);
  EXPECT_TRUE(Has(next[0], "(recovered)")) << next[0];
  EXPECT_TRUE(Has(next[1], "modified: yes")) << next[1];
}

TEST_F(VelloraKeepsWorkTest, TheTimerAlsoRunsWhileTheSessionWaitsForItsNextLine) {
  const fs::path path = MakeDocument("Idle.vldb");
  VelloraProcess session(SessionArguments());
  ASSERT_TRUE(session.Send("open " + Quoted(path) + "\nminisave 1 100\nlist"));
  // The change must have been made before the polling starts, and this line of "list" shows that
  // it was.
  ASSERT_TRUE(session.WaitForOutput("modified: yes")) << session.Errors();
  // No line comes; the timer writes the recovery data meanwhile.
  for (int i = 0; i < 3000 && RecoveryFiles().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The loop ends with the first file or after 3000 waits of 20 ms, about a minute. A timer that
  // never fires thus fails here instead of hanging the test.
  EXPECT_EQ(RecoveryFiles().size(), 1u);
  ASSERT_TRUE(session.Send("crash"));
  EXPECT_EQ(session.Finish().signal, SIGKILL);
  const std::vector<std::string> next = Listed({"--answer", "2"});
  ASSERT_EQ(next.size(), 2u);
  EXPECT_TRUE(Has(next[1], "modified: yes")) << next[1];
}

// ---- signals ----

struct SignalCase {
  const char* name;
  int number;
};

// These are the signals a session can act on before it ends, unlike the SIGKILL of the crash
// tests.
const SignalCase kSignalCases[] = {{"Interrupt", SIGINT}, {"Terminate", SIGTERM}, {"HangUp", SIGHUP}};

class VelloraSignalTest : public VelloraKeepsWorkTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(VelloraSignalTest, ASignalKeepsUnsavedWorkAndRemovesTheLocks) {
  const fs::path changed = MakeDocument("Changed.vldb");
  const fs::path plain = MakeDocument("Plain.vldb");
  VelloraProcess session(SessionArguments());
  // The change sets an interval of 50 seconds, so the timer is not due during the test and the
  // recovery data must come from the signal. Plain.vldb stays unchanged and must leave none.
  ASSERT_TRUE(session.Send("open " + Quoted(changed) + "\nopen " + Quoted(plain) + "\nminisave 1 50000\nlist"));
  // Document 2 is the last thing listed, so all four lines have run when it appears.
  ASSERT_TRUE(session.WaitForOutput("doc 2: Plain.vldb  file: ")) << session.Errors();
  EXPECT_EQ(LockFiles().size(), 2u);
  ASSERT_TRUE(session.Signal(GetParam().number));
  const Outcome ended = session.Finish();
  // The session catches the signal and exits by itself with the shell's number for it: 130 for
  // SIGINT, 143 for SIGTERM, 129 for SIGHUP.
  EXPECT_EQ(ended.exitCode, 128 + GetParam().number) << ended.err;
  EXPECT_TRUE(LockFiles().empty());
  EXPECT_EQ(RecoveryFiles().size(), 1u);

  const std::vector<std::string> next = Listed({"--answer", "2"});
  ASSERT_EQ(next.size(), 2u);
  EXPECT_TRUE(Has(next[0], "Changed.vldb (recovered)")) << next[0];
  EXPECT_TRUE(Has(next[1], "modified: yes")) << next[1];
}

TEST_P(VelloraSignalTest, ASignalCutsAWaitShort) {
  VelloraProcess session(SessionArguments());
  ASSERT_TRUE(session.Send("new\nlist\nwait 600\nlist"));
  // The signal goes out only after the first "list" has printed, so its line is there to be
  // counted below.
  ASSERT_TRUE(session.WaitForOutput("modified: no")) << session.Errors();
  ASSERT_TRUE(session.Signal(GetParam().number));
  const Outcome ended = session.Finish();
  EXPECT_EQ(ended.exitCode, 128 + GetParam().number) << ended.err;
  // The two lines are those of "new" and of the first "list". A third would come from the "list"
  // after the wait.
  EXPECT_EQ(Lines(ended.out, "doc 1: ").size(), 2u) << ended.out;  // the line after the wait never ran
}

INSTANTIATE_TEST_SUITE_P(Signals, VelloraSignalTest, testing::ValuesIn(kSignalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
