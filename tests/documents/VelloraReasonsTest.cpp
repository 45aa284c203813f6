// What a refused save, close, answer or line says, run as real vellora processes: the
// document, the file and the reason, never a bare "failed" or "no further information".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "VelloraDocuments.h"

namespace {

namespace fs = std::filesystem;
using quiretest::Outcome;
using quiretest::VelloraProcess;
using velloratest::Lines;
using velloratest::Quoted;

// Each use expects this text to be absent, so its wording and capital letter have to match what
// vellora prints for the checks to mean anything.
constexpr const char* kNoInformation = "No further information";
// A change that makes a document modified.
constexpr const char* kChange = "swatch 1 new Teal rgb 0 128 128";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The name "doc N: NAME" gave a document in the output.
std::string NameOfDoc(const std::string& out, int index) {
  // The first matching line is the one printed when the document appeared; a later "list" line
  // adds the file and modified state after the name. In "doc 2: NAME" the separator is at offset
  // 5, so the name starts at 7. With no such line the result is empty, which callers can assert
  // on.
  const std::vector<std::string> lines = Lines(out, "doc " + std::to_string(index) + ": ");
  return lines.empty() ? std::string() : lines.front().substr(lines.front().find(": ") + 2);
}

class VelloraReasonsTest : public velloratest::VelloraTest {};

TEST_F(VelloraReasonsTest, SavingOntoAnOpenFileNamesTheDocumentTheFileAndWhereItIsOpen) {
  const fs::path here = MakeDocument("Here.vldb");
  const std::string before = Bytes(here);
  // The file is document 1 and the new one document 2. Answer 1 would be Replace if the session
  // asked, so the refusal can't be put down to a declined question.
  const Outcome run = Session("open " + Quoted(here) + "\nnew\nsaveas 2 " + Quoted(here) + "\nsavecopy 2 " +
                                  Quoted(here) + "\n",
                              {"--answer", "1"});
  EXPECT_EQ(run.exitCode, 1);
  const std::string saved = NameOfDoc(run.out, 2);
  ASSERT_FALSE(saved.empty()) << run.out;
  // Both saveas and savecopy must give this same line, hence the count of 2. The escapes are the
  // UTF-8 bytes of curly quotes. A hex escape runs on while hex digits follow, so a name starting
  // with 0-9 or A-F directly after \x9C would need a split literal; the H of Here.vldb ends it.
  EXPECT_EQ(Lines(run.err, "error 0xe02: The document \xE2\x80\x9C" + saved + "\xE2\x80\x9D was not saved to " +
                               here.string() +
                               ": that file is open in this session as the document \xE2\x80\x9CHere.vldb\xE2\x80\x9D.")
                .size(),
            2u)
      << run.err;
  EXPECT_FALSE(Has(run.err, kNoInformation)) << run.err;
  EXPECT_EQ(Bytes(here), before);

  const fs::path there = MakeDocument("There.vldb");
  // The holder gets a profile of its own so that it runs beside the session under test.
  VelloraProcess holder({"--profile", Profile("holder").string(), "session"});
  ASSERT_TRUE(holder.Send("open " + Quoted(there)));
  // Without this wait the second session could reach its saveas before the holder has the file
  // open.
  ASSERT_TRUE(holder.WaitForOutput("doc 1: ")) << holder.Errors();
  const Outcome other = Session("new\nsaveas 1 " + Quoted(there) + "\n", {"--answer", "1"});
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_TRUE(Has(other.err, "error 0xe02: The document \xE2\x80\x9C" + NameOfDoc(other.out, 1) +
                                 "\xE2\x80\x9D was not saved to " + there.string() +
                                 ": another session has that file open.\n"))
      << other.err;
  EXPECT_FALSE(Has(other.err, kNoInformation)) << other.err;
  ASSERT_TRUE(holder.Send("close 1"));
  EXPECT_EQ(holder.Finish().exitCode, 0);
}

// A folder where the document's file was cannot be written, whoever runs the session.
TEST_F(VelloraReasonsTest, SavingOntoAFolderWhereTheFileWasSaysSo) {
  const fs::path path = MakeDocument("Moved.vldb");
  // The refused save leaves the document modified, so the end of the session asks about it; 2 lets
  // it close without saving.
  VelloraProcess session({"--profile", Profile().string(), "--answer", "2", "session"});
  ASSERT_TRUE(session.Send("open " + Quoted(path) + "\n" + kChange + "\nlist"));
  // The "list" output proves the document is open and changed before its file is moved away;
  // swapping the file earlier would make the open fail instead of the save.
  ASSERT_TRUE(session.WaitForOutput("modified: yes")) << session.Errors();
  fs::rename(path, Documents() / "Moved away.vldb");
  fs::create_directory(path);
  ASSERT_TRUE(session.Send("save 1"));
  const Outcome run = session.Finish();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(Has(run.err, "error 0xe06: The document \xE2\x80\x9CMoved.vldb\xE2\x80\x9D was not saved to " +
                               path.string() + ": that is a folder now, not the document's file.\n"))
      << run.err;
  EXPECT_FALSE(Has(run.err, kNoInformation)) << run.err;
}

TEST_F(VelloraReasonsTest, SavingToAFileOrFolderThatCannotBeWrittenSaysWhich) {
  // Permissions do not bind the superuser; the test above covers what does.
  if (::geteuid() == 0) GTEST_SKIP() << "run as root: read-only files and folders can be written";
  struct Case {
    const char* name;
    fs::perms file, folder;
    const char* reason;
  };
  // Each case takes away one permission and leaves the other: the read-only file sits in a
  // writable folder, and the writable file in a folder that can still be listed and entered, so
  // the open succeeds and just the save is refused.
  const Case cases[] = {
      {"read-only file", fs::perms::owner_read, fs::perms::owner_all, "the file is read-only."},
      {"read-only folder", fs::perms::owner_read | fs::perms::owner_write,
       fs::perms::owner_read | fs::perms::owner_exec, "its folder cannot be written to."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Documents() / c.name, path = folder / "Kept.vldb";
    fs::create_directories(folder);
    fs::copy_file(MakeDocument(std::string(c.name) + ".vldb"), path);
    fs::permissions(path, c.file);
    fs::permissions(folder, c.folder);
    const Outcome run = Session("open " + Quoted(path) + "\n" + kChange + "\nsave 1\n", {"--answer", "2"});
    // Removing a file needs write permission on its folder, so the folder gets it back before any
    // check. The file's own mode doesn't matter for that.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.err, "error 0xe06: The document \xE2\x80\x9CKept.vldb\xE2\x80\x9D was not saved to " +
                                 path.string() + ": " + c.reason + "\n"))
        << run.err;
    EXPECT_FALSE(Has(run.err, kNoInformation)) << run.err;
  }
}

TEST_F(VelloraReasonsTest, AFolderIsRefusedAsATargetWithoutAQuestion) {
  for (const char* line : {"saveas", "savecopy"}) {
    SCOPED_TRACE(line);
    const Outcome run = Session(std::string("new\n") + line + " 1 " + Quoted(Documents()) + "\n", {"--answer", "1"});
    EXPECT_EQ(run.exitCode, 1);
    // Comparing the whole error output, not a part of it, is what shows that no question was
    // asked: an alert would be printed there too.
    EXPECT_EQ(run.err, "error 0x1: doc 1 was not saved: " + Documents().string() + " is a folder, not a document file\n");
    EXPECT_TRUE(fs::is_directory(Documents()));
  }
}

// A command that left only the generic failure code does not hide the line's own text.
TEST_F(VelloraReasonsTest, ARefusedLineKeepsItsOwnReason) {
  // The tint of Blue works and the tint of None is refused, so the single error has to belong to
  // the third line. The list then shows that the session went on after it.
  const Outcome run = Session("new\nswatch 1 new Blue rgb 0 0 255 spot\nswatch 1 tint Blue 50\nswatch 1 tint None 50\n"
                              "swatch 1 list\n",
                              {"--answer", "2"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Lines(run.err, "error ").size(), 1u) << run.err;
  EXPECT_TRUE(Has(run.err, "error 0x1: no tint was made\n")) << run.err;
  EXPECT_FALSE(Has(run.err, "The operation failed")) << run.err;
  // Each printed when made, then both still listed.
  size_t blue = 0;
  for (const std::string& line : Lines(run.out, "swatch "))
    if (line.find(": Blue ") != std::string::npos) ++blue;
  EXPECT_EQ(blue, 4u) << run.out;
}

TEST_F(VelloraReasonsTest, ACloseAnsweredSaveTellsTheFileItWrote) {
  struct Case {
    const char* answer;
    bool saved;
  };
  // Answer 1 must give one "saved:" line and changed bytes, answer 2 no line and the same bytes.
  // Declining is no failure, so both exit with 0.
  for (const Case& c : {Case{"1", true}, Case{"2", false}}) {
    SCOPED_TRACE(c.answer);
    const fs::path path = Documents() / (std::string("Closed ") + c.answer + ".vldb");
    const Outcome made = Session("new\nsaveas 1 " + Quoted(path) + "\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string before = Bytes(path);
    const Outcome run = Session("open " + Quoted(path) + "\n" + kChange + "\nclose 1\n", {"--answer", c.answer});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out, "saved: " + path.string()).size(), c.saved ? 1u : 0u) << run.out;
    EXPECT_EQ(Bytes(path) != before, c.saved);
  }
}

TEST_F(VelloraReasonsTest, ACloseCancelledAtTheEndFailsTheSession) {
  // No line closes the document, so the session's end does, and 3 cancels that close.
  const Outcome run = Session(std::string("new\n") + kChange + "\n", {"--answer", "3"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_TRUE(Has(run.err, "error 0x2: doc 1 was not closed as asked: its close was cancelled\n"
                           "doc 1: kept for recovery\n"))
      << run.err;
  // What was kept comes back.
  const Outcome next = Session("", {"--answer", "2"});
  EXPECT_TRUE(Has(next.out, "(recovered)")) << next.out;
}

// An answer that names no button is not taken for the default, which may be the one
// that acts: the alert gets its way out, and the session fails.
TEST_F(VelloraReasonsTest, AnAnswerWithNoSuchButtonIsRefused) {
  const fs::path path = Documents() / "Asked.vldb";
  ASSERT_EQ(Session("new\nsaveas 1 " + Quoted(path) + "\n").exitCode, 0);
  const std::string before = Bytes(path);
  const fs::path notes = Documents() / "notes.txt";
  std::ofstream(notes) << "my notes\n";
  struct Case {
    const char* name;
    std::string lines;
    const char* answer;
    const char* told;
    const char* pressed;
  };
  // In the first case the starred default is Save, so ending on 3 proves that the way out was
  // taken and not the default. In the second, Cancel is both. The number after the arrow is the
  // button pressed.
  const Case cases[] = {
      {"close", "open " + Quoted(path) + "\n" + kChange + "\nclose 1\n", "5",
       "--answer 5 names no button of this alert (1 Save, 2 Don't Save, 3 Cancel): answered 3 Cancel instead",
       "[1 Save*, 2 Don't Save, 3 Cancel] -> 3"},
      {"replace", "new\nsaveas 1 " + Quoted(notes) + "\n", "3",
       "--answer 3 names no button of this alert (1 Replace, 2 Cancel): answered 2 Cancel instead",
       "[1 Replace, 2 Cancel*] -> 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name is the profile. The cancelled close keeps its document for recovery, and in a
    // shared profile the next session would bring it back as document 1, the number that "saveas
    // 1" means for the new one.
    const Outcome run = Session(c.lines, {"--answer", c.answer}, c.name);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.err, std::string("error 0x1: ") + c.told + "\n")) << run.err;
    EXPECT_TRUE(Has(run.err, c.pressed)) << run.err;
    EXPECT_TRUE(Lines(run.out, "saved: ").empty()) << run.out;
  }
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(Bytes(notes), "my notes\n");
}

TEST_F(VelloraReasonsTest, AUnitTheKindDoesNotTakeIsRefusedWithWhatItTakes) {
  // The undo is there as a probe: it finds nothing to take back only if the refused line made no
  // step.
  const Outcome run = Session("new\nunits 1 set text cm\nundo 1\nunits 1 get\n", {"--answer", "2"});
  EXPECT_EQ(run.exitCode, 1);
  const std::vector<std::string> refused = Lines(run.err, "error 0x1: the text unit cannot be Centimeters; it takes ");
  ASSERT_EQ(refused.size(), 1u) << run.err;
  EXPECT_TRUE(Has(refused[0], "Points")) << refused[0];
  // Picas is a valid unit for x and y, as the last check shows, so its absence proves the list is
  // the one for text.
  EXPECT_FALSE(Has(refused[0], "Picas")) << refused[0];
  // No step was made, and the unit is as it was.
  EXPECT_TRUE(Has(run.err, "nothing to undo in document 1")) << run.err;
  EXPECT_TRUE(Has(run.out, "units 1:  x Picas  y Picas  text Points  ")) << run.out;
}

}  // namespace
