// What the vellora command says when something cannot be done, run as real processes:
// each message names the real cause, and what a person types is taken as meant.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "../conversion/ContentMgrTestSupport.h"
#include "VelloraDocuments.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "color/ColorIDs.h"
#include "documents/IDocument.h"
#include "documents/IWatermarkData.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/IUIColorUtils.h"
#include "units/IUnitOfMeasureSettings.h"
#include "vlhost/Render.h"

namespace {

namespace fs = std::filesystem;
using quiretest::Outcome;

// A plug-in no host installs.
constexpr PluginID kAbsentPlugin{0xf95e1};

// The match is by bytes: the curly quotes typed in the expected messages must be the same UTF-8
// bytes the command prints.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string, just
// as an empty file does.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// It adds nothing to its base and only gives these tests a suite name. Where a session would end
// with a modified document, "--answer 2" means Don't Save, so the question at the close does not
// add errors of its own.
class VelloraMessagesTest : public velloratest::VelloraTest {};

TEST_F(VelloraMessagesTest, RenderingADamagedPageBlamesThePageNotTheFile) {
  const fs::path path = Documents() / "huge.vldb";
  {
    // The block ends the builder before a session opens the file it wrote.
    velloratest::DocumentBuilder builder;
    // The document itself is in order and opens. Only the page's size, 1e30 points each way, makes
    // it impossible to draw.
    ASSERT_NE(vlhost::AddFirstSpread(builder.DataBase(), RvRect(0, 0, 1e30, 1e30)), kInvalidUID);
    builder.SaveAs(path);
  }
  const fs::path out = Documents() / "page.png";
  const Outcome run = Session("open " + path.string() + "\nrender 1 1 " + out.string() + "\n");
  EXPECT_EQ(run.exitCode, 1);
  // The text stops at the bracket, so the way the bounds are printed is left open.
  EXPECT_TRUE(Has(run.err, "page 1 of document 1 cannot be drawn: its bounds (")) << run.err;
  EXPECT_FALSE(Has(run.err, "could not be written")) << run.err;
  // A page that cannot be drawn must not leave an empty or partial picture behind.
  EXPECT_FALSE(fs::exists(out));

  // A sound page into a folder that does not exist: now the file is to blame.
  const Outcome missing = Session("new\nrender 1 1 " + (Documents() / "no" / "page.png").string() + "\n",
                                  {"--answer", "2"});
  EXPECT_EQ(missing.exitCode, 1);
  // The end of the message is the system's own text for the error, so the reason is the real one
  // and not a guess.
  EXPECT_TRUE(Has(missing.err, "the page could not be written to " + (Documents() / "no" / "page.png").string() +
                                   ": No such file or directory"))
      << missing.err;
}

TEST_F(VelloraMessagesTest, LinesThatCannotBeDoneSayWhy) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The second value is the first one above the upper limit, 300000. The first lies below zero and
  // must be shown with its sign.
  const Case cases[] = {
      {"minisave 1 -5", "the mini-save interval is 0 to 300000 milliseconds, not -5"},
      {"minisave 1 300001", "the mini-save interval is 0 to 300000 milliseconds, not 300001"},
  };
  for (const Case& c : cases) {
    const Outcome run = Session(std::string("new\n") + c.line + "\n", {"--answer", "2"});
    EXPECT_EQ(run.exitCode, 1) << c.line;
    EXPECT_TRUE(Has(run.err, c.message)) << c.line << ": " << run.err;
    // The general message must not stand beside the exact one.
    EXPECT_FALSE(Has(run.err, "The operation failed")) << c.line << ": " << run.err;
  }
}

// Neither path yields any lines, but for different reasons, and each reason has its own message.
TEST_F(VelloraMessagesTest, AFolderIsNoScript) {
  const Outcome run = Vellora({"session", Documents().string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Has(run.err, Documents().string() + " is a folder, not a script of session lines")) << run.err;
  const Outcome missing = Vellora({"session", (Documents() / "none.session").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(Has(missing.err, "cannot read " + (Documents() / "none.session").string() + ": No such file"))
      << missing.err;
}

TEST_F(VelloraMessagesTest, ADocumentIsNoScript) {
  const fs::path document = Documents() / "given.vldoc";
  // The file comes from the command itself, so it is a real document and not made-up bytes.
  ASSERT_EQ(Vellora({"new", document.string()}).exitCode, 0);
  // Read as lines, the document's bytes would each be an unknown line.
  const Outcome run = Vellora({"session", document.string()});
  EXPECT_EQ(run.exitCode, 1);
  // The whole error output is compared: one message for the file, and none for the lines its bytes
  // would make.
  EXPECT_EQ(run.err, "error 0x1: not a script of session lines: it holds binary data\n");
  // Lines before the binary bytes still run.
  const Outcome piped = Session(std::string("new\nlist\n") + std::string("\0x\n", 3) + "list\n");
  // The piped bytes are a NUL, an "x" and a newline. Their length, 3, is given because a C string
  // would end at the NUL.
  EXPECT_EQ(piped.exitCode, 1);
  EXPECT_TRUE(Has(piped.out, "doc 1: Untitled-1\n")) << piped.out;
  EXPECT_TRUE(Has(piped.err, "it holds binary data")) << piped.err;
}

TEST_F(VelloraMessagesTest, AByteOrderMarkStartsNoLine) {
  const fs::path script = Documents() / "marked.session";
  // The three bytes are the UTF-8 byte order mark some editors put at the start of a file. Taken
  // as part of the line, they would make "new" unknown.
  std::ofstream(script) << "\xef\xbb\xbfnew\nlist\n";
  const Outcome run = Vellora({"session", script.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "doc 1: Untitled-1\n")) << run.out;
  // Only at the start: later, the same bytes are part of the line.
  const Outcome inside = Session("new\n\xef\xbb\xbflist\n");
  EXPECT_EQ(inside.exitCode, 1);
  EXPECT_TRUE(Has(inside.err, "unknown line")) << inside.err;
}

TEST_F(VelloraMessagesTest, UndoAndRedoNameTheChangeInEnglish) {
  struct Case {
    const char* line;
    // One name serves both ways: the same words must follow "undone: " and "redone: ".
    const char* name;
  };
  const Case cases[] = {
      {"item 1 new rect 1 10 20 100 50", "New Page Item"},
      {"watermark 1 DRAFT", "Set Watermark"},
      {"blackbox 1 set 0x51 x", "Add Black-Box Data"},
      {"minisave 1 5000", "Set Mini Save Interval"},
  };
  for (const Case& c : cases) {
    // The redo leaves the document modified, so the close asks and needs the answer.
    const Outcome run = Session(std::string("new\n") + c.line + "\nundo 1\nredo 1\n", {"--answer", "2"});
    EXPECT_EQ(run.exitCode, 0) << c.line << ": " << run.err;
    EXPECT_TRUE(Has(run.out, std::string("undone: ") + c.name + "\nredone: " + c.name + "\n"))
        << c.line << ": " << run.out;
  }
  // Of the two steps the undo takes back the last, so the name must be that of the removal and not
  // that of the setting before it.
  const Outcome removed =
      Session("new\nblackbox 1 set 0x51 x\nblackbox 1 remove 0x51\nundo 1\n", {"--answer", "2"});
  EXPECT_TRUE(Has(removed.out, "undone: Remove Black-Box Data\n")) << removed.out;
}

TEST_F(VelloraMessagesTest, AWatermarkTurnedAtAnEdgeStaysOnThePage) {
  const fs::path plain = Documents() / "plain.png";
  // The unmarked page is the picture to compare with. It is rendered with the same last argument
  // as the others, so that only the watermark can make a difference.
  std::string lines = "new\nrender 1 1 " + plain.string() + " 0.25\n";
  // The part after the "=" names the picture: substr(2) makes left.png from "h=left".
  const char* placements[] = {"h=left", "v=top", "h=right", "v=bottom"};
  for (const char* placement : placements)
    lines += std::string("watermark 1 EDGE size=60 rotation=90 front ") + placement + " \n" + "render 1 1 " +
             (Documents() / (std::string(placement).substr(2) + ".png")).string() + " 0.25\n";
  const Outcome run = Session(lines, {"--answer", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* placement : placements) {
    const fs::path png = Documents() / (std::string(placement).substr(2) + ".png");
    // A mark turned right off the page would leave the picture equal to the plain one, byte for
    // byte.
    EXPECT_NE(FileBytes(png), FileBytes(plain)) << placement;
  }
}

// A new document's watermark draws in black, its ninth UI color, which is an object of
// the document's own: the saved file checks sound.
TEST_F(VelloraMessagesTest, ANewDocumentsWatermarkIsBlackAndItsColorIsItsOwn) {
  const fs::path path = Documents() / "Marked.vldb";
  const Outcome run = Session("new\nwatermark 1 MARK\nsaveas 1 " + path.string() + "\n", {"--answer", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The check runs on the saved file in a process of its own, so it sees what was written and not
  // what the session had in memory.
  const Outcome check = Vellora({"check", path.string()});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_TRUE(Has(check.out, "sound")) << check.out;

  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
  ASSERT_EQ(db->BeginTransaction(), kSuccess);
  {
    // The interface pointers live in this block so that they are gone before the transaction ends
    // and the data base is deleted.
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), IDocument::kDefaultIID)));
    ASSERT_TRUE(document);
    // The watermark's data is kept on the document's workspace, not on its root object.
    const UIDRef workspace = document->GetDocWorkSpace();
    InterfacePtr<IWatermarkData> watermark(static_cast<IWatermarkData*>(db->Instantiate(workspace.GetUID(), kWatermarkDataIID)));
    ASSERT_TRUE(watermark);
    const UID color = watermark->GetData()->color;
    Utils<IUIColorUtils> colors;
    ASSERT_TRUE(colors);
    // The index alone would not show what is drawn, so the color's components and the class of its
    // object are checked as well.
    EXPECT_EQ(colors->GetUIColorIndex(color, document.get()), kDefaultWatermarkColorIndex);
    const UIColorRGB rgb = colors->GetUIColorRGB(db, color);
    EXPECT_EQ(rgb.red, 0.0);
    EXPECT_EQ(rgb.green, 0.0);
    EXPECT_EQ(rgb.blue, 0.0);
    EXPECT_EQ(db->GetClass(color), kUIColorBoss);
  }
  db->EndTransaction();
  // The data base was made through DBUtils and goes the same way, once nothing refers to its
  // objects.
  DBUtils::DeleteDataBase(db);
}

// Every open failure names the document and the reason, and the path that was opened.
TEST_F(VelloraMessagesTest, OpenFailuresSayWhy) {
  const fs::path junk = Documents() / "junk.vldb", folder = Documents() / "folder.vldb";
  std::ofstream(junk) << "not a document at all";
  // The folder has a document's extension, so its name gives nothing away and only its being a
  // folder can be the reason.
  fs::create_directories(folder);
  const fs::path cut = MakeDocument("cut.vldb");
  // The first third stays, so the file still starts like a document and must be called damaged.
  // The junk file never was one and gets the other message.
  fs::resize_file(cut, fs::file_size(cut) / 3);
  struct Case {
    fs::path path;
    // The start of the message is enough. The first case spells it out to the end, with the path
    // in brackets.
    std::string message;
  };
  const Case cases[] = {
      {Documents() / "missing.vldb",
       "The document “missing.vldb” could not be opened. There is no file “missing.vldb” (error 2). (" +
           (Documents() / "missing.vldb").string() + ")"},
      {junk, "The document “junk.vldb” could not be opened. The file “junk.vldb” is not a document of this "
             "application."},
      {folder, "The document “folder.vldb” could not be opened. “folder.vldb” is a folder, not a document file"},
      {cut, "The document “cut.vldb” could not be opened. The file “cut.vldb” is damaged"},
      {Documents() / "none" / "x.vldb", "The document “x.vldb” could not be opened. The folder for the file “x.vldb” does not exist"},
  };
  for (const Case& c : cases) {
    const Outcome run = Session("open " + c.path.string() + "\n");
    EXPECT_EQ(run.exitCode, 1) << c.path;
    // All these failures share one code, so it is the text that must tell them apart.
    EXPECT_TRUE(Has(run.err, "error 0xe04: " + c.message)) << c.path << ": " << run.err;
    // The real reason must not be followed or replaced by the vague one.
    EXPECT_FALSE(Has(run.err, "unknown document")) << run.err;
  }
}

// Declining the question about a plug-in the document needs ends the open as cancelled,
// not as an unexplained error.
TEST_F(VelloraMessagesTest, ADeclinedOpenSaysItWasCancelled) {
  const fs::path path = Documents() / "Foreign.vldb";
  {
    velloratest::DocumentBuilder builder;
    InterfacePtr<IContentMgrAccess> access(builder.Root<IContentMgrAccess>());
    InterfacePtr<IContentMgr> content(access->QueryContentMgr());
    contenttest::OldContent old = contenttest::Version(6, 3);
    // The document is given a record of a plug-in that is not installed, with three strings for
    // the question to use. It must be filled in before MakeOldContent() turns it into a stream for
    // Read().
    old.records = {{kAbsentPlugin.Get(), "Absent", 1, 0, kTrue, kPluginLevelNormal, {"a", "b", "c"}}};
    ASSERT_EQ(contenttest::Read(content.get(), contenttest::MakeOldContent(old)), kStreamOK);
    content->Dirty();
    builder.SaveAs(path);
  }
  // Answer 2 declines to go on. "list" follows to show that the cancelled open left no document
  // behind.
  const Outcome run = Session("open " + path.string() + "\nlist\n", {"--answer", "2"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Has(run.err, "alert: ")) << run.err;
  EXPECT_TRUE(Has(run.err, "error 0x2: the opening of " + path.string() + " was cancelled")) << run.err;
  EXPECT_FALSE(Has(run.err, "0x111")) << run.err;
  EXPECT_FALSE(Has(run.out, "doc 1")) << run.out;
}

TEST_F(VelloraMessagesTest, SavesThatCannotBeDoneSayWhy) {
  // A new document has no file, so "save" has nowhere to write. The message gives the line to use
  // instead, with the document's number in it.
  const Outcome untitled = Session("new\nsave 1\n", {"--answer", "2"});
  EXPECT_EQ(untitled.exitCode, 1);
  EXPECT_TRUE(Has(untitled.err, "document 1 has never been saved: use saveas 1 PATH")) << untitled.err;

  const fs::path nowhere = Documents() / "none" / "x.vldb";
  const Outcome into = Session("new\nsaveas 1 " + nowhere.string() + "\n", {"--answer", "2"});
  EXPECT_EQ(into.exitCode, 1);
  EXPECT_TRUE(Has(into.err, "The folder for the file “x.vldb” does not exist")) << into.err;

  // The same missing folder, reached through the command "new" instead of a session line.
  const Outcome made = Vellora({"new", nowhere.string()});
  EXPECT_EQ(made.exitCode, 1);
  EXPECT_TRUE(Has(made.err, nowhere.string() + ": the folder " + nowhere.parent_path().string() + " does not exist"))
      << made.err;
  // The person typed a path, so the message must speak of that path and not of the name the
  // document has before it is saved.
  EXPECT_FALSE(Has(made.err, "Untitled")) << made.err;
}

// The superuser reads a file of mode 0200; the unprivileged user does not.
TEST_F(VelloraMessagesTest, AFileThatMayNotBeReadIsNotCalledNoDocument) {
  const fs::path path = MakeDocument("private.vldb");
  const fs::path profile = Profile("unprivileged"), script = Documents() / "open.session";
  std::ofstream(script) << "open " << path.string() << "\n";
  fs::create_directories(profile);
  // The other user must be able to reach the file through every folder and write to the profile.
  // Then only the file's own mode can stop the open.
  for (const fs::path& p : {Documents().parent_path(), Documents(), profile}) ASSERT_EQ(::chmod(p.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(script.c_str(), 0644), 0);
  // Mode 0200 lets the owner write and nobody read.
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  const Outcome run = quiretest::RunVelloraUnprivileged({"--profile", profile.string(), "session", script.string()},
                                                        "", {script, profile});
  // Where the command cannot be run as another user, the test is skipped with the reason and does
  // not fail.
  if (!run.notRun.empty()) GTEST_SKIP() << run.notRun;
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // Error 13 is EACCES, the system's "permission denied".
  EXPECT_TRUE(Has(run.err, "The document “private.vldb” could not be opened. You have no permission to use the file "
                           "“private.vldb” or its folder (error 13)."))
      << run.err;
  EXPECT_FALSE(Has(run.err, "not a document")) << run.err;
}

// A script on standard input, a person at the terminal: the close of a modified document
// is asked there, not decided for them.
TEST_F(VelloraMessagesTest, AlertsAreAskedAtTheTerminal) {
  const fs::path lines = Documents() / "lines", err = Documents() / "err", out = Documents() / "out";
  std::ofstream(lines) << "new\nblackbox 1 set 0x51 x\nclose 1\nlist\n";
  // O_NOCTTY keeps the new terminal from becoming the test program's own controlling terminal.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // ptsname() returns a buffer that a later call may overwrite, so the name is copied.
  const std::string slave = ptsname(master);
  // The strings are made before the fork, so the child only has to read them and allocates
  // nothing.
  const std::string profile = Profile().string(), command = quiretest::kVelloraCommand.string();
  // Output still in the buffers would be copied into the child by the fork.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(master);
    // It puts the child in a session without a controlling terminal. Only then can the terminal
    // opened next become one, so this must come first.
    setsid();
    const int tty = ::open(slave.c_str(), O_RDWR);  // the first terminal opened becomes the controlling one
    const int in = ::open(lines.c_str(), O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Status 98 means that the files could not be set up, 97 below that the command did not start.
    // _exit() leaves out the test program's own clean-up, which belongs to the parent.
    if (tty < 0 || in < 0 || o < 0 || e < 0) _exit(98);
    // Input comes from the script, and both outputs go to files. The question can therefore reach
    // the person only through the controlling terminal.
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    // The cast matters: the list of arguments has no types, and its end must be a pointer.
    execl(command.c_str(), command.c_str(), "--profile", profile.c_str(), "session", static_cast<char*>(nullptr));
    _exit(97);
  }
  // Waits for the question on the terminal and answers 2 (Don't Save). The limit only
  // keeps a broken build from hanging the tests.
  std::string shown;
  // With up to 100 ms a round, 600 rounds are at most about a minute.
  for (int rounds = 0; rounds < 600 && shown.find("answer [") == std::string::npos; ++rounds) {
    pollfd fd{master, POLLIN, 0};
    // Nothing to read yet, or the wait was interrupted: the next round tries again.
    if (::poll(&fd, 1, 100) <= 0) continue;
    char chunk[512];
    const ssize_t got = ::read(master, chunk, sizeof chunk);
    // On Linux the read fails once the child has closed its end, so a child that died early ends
    // the loop.
    if (got <= 0) break;
    // The question may arrive in pieces, so the search runs over everything read so far.
    shown.append(chunk, static_cast<size_t>(got));
  }
  EXPECT_NE(shown.find("1 Save*, 2 Don't Save, 3 Cancel"), std::string::npos) << shown;
  ASSERT_EQ(::write(master, "2\n", 2), 2);
  int status = 0;
  // The terminal stays open until the child has ended, as closing it would hang up on the session.
  // The files are read only afterwards, when they are complete.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ::close(master);
  const std::string errors = quiretest::ReadAll(err);
  // The exit status means something only if the child exited by itself, so this is checked first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
  // The question and the answer chosen are also recorded in the error output.
  EXPECT_TRUE(Has(errors, "[1 Save*, 2 Don't Save, 3 Cancel] -> 2")) << errors;
  EXPECT_FALSE(Has(errors, "kept for recovery")) << errors;
  EXPECT_FALSE(Has(quiretest::ReadAll(out), "doc 1: Untitled-1  file:")) << "closed, not listed";
}

// The undo takes back the line unit alone and leaves x in centimeters. The application's settings
// are separate: there x is still in picas after the document's was changed.
TEST_F(VelloraMessagesTest, UnitSettingsAreSetWithUndoAndShown) {
  const Outcome run = Session(
      "new\nunits 1 set x cm\nunits 1 set line Millimeters\nunits 1 get\nundo 1\nunits 1 get\nredo 1\n"
      "units app set print zcms\nunits app get\nunits 1 set z cm\nunits 1 set x ft\nunits 9 get\n",
      {"--answer", "2"});
  EXPECT_EQ(run.exitCode, 1);
  // A unit may be given short, as "cm", or by its name, as "Millimeters"; "zcms" sets centimeters.
  EXPECT_TRUE(Has(run.out,
                  "units 1:  x Centimeters  y Picas  text Points  textsize Points  print Millimeters  line Millimeters\n"
                  "undone: Set Measure Units\n"
                  "units 1:  x Centimeters  y Picas  text Points  textsize Points  print Millimeters  line Points\n"
                  "redone: Set Measure Units\n"
                  "units app:  x Picas  y Picas  text Points  textsize Points  print Centimeters  line Points\n"))
      << run.out;
  // The last three lines of the session fail, each with its own message: an unknown kind, an
  // unknown unit and a document that is not open.
  EXPECT_TRUE(Has(run.err, "KIND is x, y, text, textsize, print or line, not 'z'")) << run.err;
  EXPECT_TRUE(Has(run.err, "no unit named 'ft'")) << run.err;
  EXPECT_TRUE(Has(run.err, "no open document 9")) << run.err;
}

// The application's unit settings live in the session database: undone with "undo app",
// and what stays is the next session's.
TEST_F(VelloraMessagesTest, TheApplicationsUnitSettingsAreUndoneAndKeptBetweenSessions) {
  // Of the two settings the undo takes back only the later one: y is in picas again and x stays in
  // centimeters.
  const Outcome first = Session("units app set x cm\nunits app set y mm\nundo app\nunits app get\n");
  EXPECT_EQ(first.exitCode, 0) << first.err;
  const std::string kept = "units app:  x Centimeters  y Picas  text Points  textsize Points  print Millimeters  line Points\n";
  EXPECT_TRUE(Has(first.out, "undone: Set Measure Units\n" + kept)) << first.out;
  const Outcome second = Session("units app get\n");
  // This is the whole output. The next session shows x in centimeters without having set it.
  EXPECT_EQ(second.out, kept) << second.err;
}

// Opening through the host raises the document signals: the points-per-inch check
// speaks, and the document is still unchanged, with nothing to undo.
TEST_F(VelloraMessagesTest, OpenRunsTheAfterOpenResponders) {
  const fs::path path = Documents() / "ppi.vldb";
  {
    velloratest::DocumentBuilder builder;
    IDataBase* db = builder.DataBase();
    InterfacePtr<IUnitOfMeasureSettings> settings(
        static_cast<IUnitOfMeasureSettings*>(db->Instantiate(builder.Workspace(), kUnitOfMeasureSettingsIID)));
    ASSERT_TRUE(settings);
    // The value is put straight into the file's workspace, so it is already there when the session
    // opens the document.
    settings->SetPointsPerInch(72.27);
    builder.SaveAs(path);
  }
  // The undo comes first: if the alert or the check behind it had changed the document, it would
  // succeed and hide the change from "list".
  const Outcome run = Session("open " + path.string() + "\nundo 1\nlist\n");
  EXPECT_TRUE(Has(run.err, "alert: This document uses a different number of points per inch")) << run.err;
  EXPECT_TRUE(Has(run.err, "error 0x1: nothing to undo in document 1")) << run.err;
  EXPECT_TRUE(Has(run.out, "doc 1: ppi.vldb  file: " + path.string() + "  modified: no\n")) << run.out;
  EXPECT_FALSE(Has(run.err, "kept for recovery")) << run.err;

  const fs::path plain = MakeDocument("plain.vldb");
  // The counterpart: a document with the usual value opens without the alert, so the alert above
  // is due to the value and not to opening as such.
  const Outcome quiet = Session("open " + plain.string() + "\n");
  EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_FALSE(Has(quiet.err, "points per inch")) << quiet.err;
}

// Picas follow the points per inch of the document in front: a new document takes the
// application's, and its own setting changes what a pica is while it is in front.
TEST_F(VelloraMessagesTest, PicasFollowTheFrontDocumentsPointsPerInch) {
  const fs::path path = Documents() / "ppi.vldb";
  {
    velloratest::DocumentBuilder builder;
    InterfacePtr<IUnitOfMeasureSettings> settings(static_cast<IUnitOfMeasureSettings*>(
        builder.DataBase()->Instantiate(builder.Workspace(), kUnitOfMeasureSettingsIID)));
    ASSERT_TRUE(settings);
    // The value differs from the application's, so the length of a pica shows which document's
    // setting is used.
    settings->SetPointsPerInch(144.0);
    builder.SaveAs(path);
  }
  // A pica is 6 points at 144 points per inch; ciceros keep their length.
  const Outcome run = Session("new\nunits parse p 1p0\nopen " + path.string() +
                                  "\nunits parse p 1p0\nunits format p 6\nunits parse c 1c0\nclose 2\n"
                                  "units parse p 2p0\nunits parse p 3p6xyz\n",
                              {"--answer", "2,2"});
  // In order: 1p0 is 12 points in the new document and 6 with the other in front, where 6 points
  // are written as 1p0 again. After "close 2" the first document is in front once more and 2p0 is
  // 24.
  EXPECT_EQ(run.out, "doc 1: Untitled-1\npoints: 12\ndoc 2: ppi.vldb\npoints: 6\n1p0\npoints: 12.787875\n"
                     "points: 24\n")
      << run.err;
  // The measure is not cut off after its readable start: "3p6xyz" is refused as a whole and not
  // taken as 3p6.
  EXPECT_TRUE(Has(run.err, "cannot read '3p6xyz'")) << run.err;
}

}  // namespace
