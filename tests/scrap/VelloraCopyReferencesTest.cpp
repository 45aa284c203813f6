// Lines that name objects by UID through the built vellora command: copies of what is no
// page item, or no object, and overrides of objects that do not exist are refused with
// the reason, and the document saved afterwards holds nothing they left; the duplicate
// offsets follow the units of the document in front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunVellora.h"

namespace {

using quiretest::RunVellora;
using quiretest::RunVelloraWithInput;
using quiretest::ScratchFolder;

// A new document's objects are numbered alike: its first rectangle is 0x3f, its spread
// 0xf and that spread's item layer 0x11.
TEST(VelloraCopyReferences, WhatNamesNoPageItemOrNoObjectIsRefusedAndLeavesNothing) {
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  const std::string saved = (folder.Path() / "target.vldb").string();
  struct Case {
    const char* line;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"item 1 copy 0x1 to 2", "document 1 has no page item 0x1"},
      {"item 1 copy 0xf to 2", "document 1 has no page item 0xf"},
      {"item 1 copy 0x11", "document 1 has no page item 0x11"},
      {"item 1 copy 0x999 to 2", "document 1 has no page item 0x999"},
      {"item 1 copy 0x3f 0x999 to 2", "document 1 has no page item 0x999"},
      {"item 1 copy 0x40 to 2", "document 1 has no page item 0x40"},
      {"object 1 copy 0x999 to 2", "document 1 has no object 0x999"},
      {"object 1 copy 0x40 to scrap", "document 1 has no object 0x40"},
      {"override 1 set 0x999 4", "document 1 has no object 0x999"},
      {"override 1 set 0x40 4", "document 1 has no object 0x40"},
  };
  // 0x40, the second rectangle, is made and undone first: a UID that named an object once.
  std::string script =
      "new\nnew\nitem 1 new rect 1 10 20 100 50\nitem 1 new rect 1 30 40 10 10\nundo 1\n";
  for (const Case& c : cases) script += std::string(c.line) + "\n";
  script += "override 1 collect 4\nscrap show\nsaveas 2 " + saved + "\n";
  const auto run = RunVelloraWithInput({"--profile", profile, "session"}, script);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  std::size_t at = 0;
  for (const Case& c : cases) {
    const std::size_t found = run.err.find(std::string("error 0x1: ") + c.message, at);
    EXPECT_NE(found, std::string::npos) << c.line << ": " << run.err;
    if (found != std::string::npos) at = found;
  }
  // No copy was reported, no override kept, nothing placed on the scrap.
  EXPECT_EQ(run.out.find("copy:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("undone: New Page Item\nscrap "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("items: none"), std::string::npos) << run.out;
  const auto check = RunVellora({"--profile", profile, "check", saved});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out.find("unowned"), std::string::npos) << check.out;
}

TEST(VelloraCopyReferences, DuplicateOffsetsTakeTheUnitsOfTheDocumentInFront) {
  const ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  const std::string saved = (folder.Path() / "metric.vldb").string();
  const auto run = RunVelloraWithInput({"--profile", profile, "session"},
                                       "new\nunits 1 set x cm\nitem 1 dupoffset\n"
                                       "new\nitem 2 dupoffset\n"
                                       "saveas 1 " + saved + "\nclose 1\nopen " + saved + "\nitem 3 dupoffset\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "doc 1: Untitled-1\n"
            "dupoffset: 28.3464566929134 28.3464566929134\n"
            "doc 2: Untitled-2\n"
            "dupoffset: 12 12\n"
            "saved: " + saved + "\n"
            "doc 3: metric.vldb\n"
            "dupoffset: 28.3464566929134 28.3464566929134\n");
}

}  // namespace
