// The scrap's session lines through the built vellora command: a rectangle made, copied
// into another document and into the scrap, the scrap shown and cleared, duplicate offsets
// printed, set and undone; the document with the copies saved and checked.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/RunVellora.h"

namespace {

using quiretest::RunVellora;
using quiretest::RunVelloraWithInput;
using quiretest::ScratchFolder;

// The UID a new document's first rectangle gets: new documents are alike, so a session
// that makes one and discards it learns the UID the next will print.
std::string FirstRectangleUID(const std::string& profile) {
  const auto run = RunVelloraWithInput({"--profile", profile, "--answer", "2", "session"},
                                       "new\nitem 1 new rect 1 10 20 100 50\n");
  std::smatch found;
  return std::regex_search(run.out, found, std::regex("item (0x[0-9a-f]+): rect")) ? found[1].str() : "none";
}

TEST(ScrapCommandLine, ItemsAreMadeCopiedAndTheScrapShownAndCleared) {
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  const std::string rect = FirstRectangleUID(profile);
  const std::string saved = (folder.Path() / "copies.vldb").string();
  const std::string original = (folder.Path() / "original.vldb").string();
  const std::string script =
      "new\n"
      "new\n"
      "item 1 new rect 1 10 20 100 50\n"
      "item 1 copy " + rect + " to 2\n"
      "undo 2\n"
      "item 1 copy " + rect + " to 2\n"
      "item 1 copy " + rect + "\n"
      "scrap show\n"
      "scrap clear\n"
      "scrap show\n"
      "object 1 copy " + rect + " to scrap\n"
      "item 1 dupoffset\n"
      "item 1 dupoffset 5 7.5\n"
      "undo 1\n"
      "item 1 dupoffset\n"
      "saveas 2 " + saved + "\n"
      "saveas 1 " + original + "\n"
      "item 1 new rect 9 0 0 1 1\n";
  const auto run = RunVelloraWithInput({"--profile", profile, "session"}, script);
  // The last line fails: the document has one page.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("error 0x1: document 1 has no page 9"), std::string::npos) << run.err;
  const std::regex expected(
      "doc 1: Untitled-1\n"
      "doc 2: Untitled-2\n"
      "item " + rect + ": rect\n"
      "copy: " + rect + " -> (0x[0-9a-f]+)\n"
      "undone: Copy\n"
      "copy: " + rect + " -> 0x[0-9a-f]+\n"
      "copy: " + rect + " -> (0x[0-9a-f]+)\n"
      "scrap 0x[0-9a-f]+: page items  items: \\2  root: 0x[0-9a-f]+  empty: no  reposition: yes  offset: 0 0  "
      "layers: none  flag: no\n"
      "scrap 0x[0-9a-f]+: page items  items: none  root: 0x[0-9a-f]+  empty: yes  reposition: yes  offset: 0 0  "
      "layers: none  flag: no\n"
      "copy: " + rect + " -> 0x[0-9a-f]+\n"
      "dupoffset: 12 12\n"
      "dupoffset: 5 7.5\n"
      "undone: Duplicate Offsets\n"
      "dupoffset: 12 12\n"
      "saved: " + saved + "\n"
      "saved: " + original + "\n");
  EXPECT_TRUE(std::regex_match(run.out, expected)) << run.out;

  // The new item sits on the page's layer, and the document that took the copies owns
  // each of them once.
  for (const std::string& file : {original, saved}) {
    const auto check = RunVellora({"--profile", profile, "check", file});
    EXPECT_EQ(check.exitCode, 0) << file << ": " << check.out << check.err;
  }
}

TEST(ScrapCommandLine, BadLinesSayHowTheyAreWritten) {
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"item 1 new star 1 0 0 5 5", "item N new rect|oval|frame|group|multistate PAGE X Y W H [layer=NAME] [in=UID]"},
      {"item 1 new rect 1 0 0 0 5", "X Y W H are points, W and H above 0"},
      {"item 1 copy", "item N copy UID... [append] [to M]"},
      {"item 1 copy 0x8 to", "item N copy UID... [to M]"},
      {"item 1 dupoffset 5", "item N dupoffset [DX DY]"},
      {"object 1 copy 0x999 to 1", "document 1 has no object 0x999"},
      {"object 1 move 0x8 to 1", "object N copy UID to M|scrap"},
      {"scrap paste", "scrap show | clear"},
      {"item 7 dupoffset", "7"},
  };
  for (const Case& c : cases) {
    const auto run = RunVelloraWithInput({"--profile", profile, "session"}, std::string("new\n") + c.line + "\n");
    EXPECT_EQ(run.exitCode, 1) << c.line;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.line << ": " << run.err;
  }
}

}  // namespace
