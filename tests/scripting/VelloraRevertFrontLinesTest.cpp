// `revert N` throws away the changes since the last save (the document keeps its number
// and comes back from its file) and `front N` brings a document's window forward: a real
// `vellora` process.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

Outcome RunSession(const quiretest::ScratchFolder& folder, const std::string& script) {
  return quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                         (folder.Path() / "profile").string(), "--answer", "2", "session"},
                                        script);
}

TEST(VelloraRevertFrontLines, RevertBringsBackTheSavedDocumentUnderItsNumber) {
  const quiretest::ScratchFolder folder;
  const std::string file = Quoted(folder.Path() / "Kept.vldoc");
  const Outcome run = RunSession(folder,
                          "new\n"
                          "swatch 1 new Gold cmyk 0 20 100 0\n"
                          "saveas 1 " + file + "\n"
                          "swatch 1 new Lost rgb 255 0 0\n"
                          "list\n"
                          "revert 1\n"
                          "list\n"
                          "swatch 1 show Gold\n"
                          "swatch 1 show Lost\n");
  EXPECT_EQ(run.exitCode, 1) << run.err;  // the last line names a swatch the revert removed
  ASSERT_EQ(Lines(run.out, "reverted: ").size(), 1u) << run.out << run.err;
  EXPECT_EQ(Lines(run.out, "reverted: ")[0], "reverted: doc 1: " + (folder.Path() / "Kept.vldoc").string());
  const std::vector<std::string> listed = Lines(run.out, "doc 1: Kept");
  ASSERT_EQ(listed.size(), 2u) << run.out;
  EXPECT_NE(listed[0].find("modified: yes"), std::string::npos);
  EXPECT_NE(listed[1].find("modified: no"), std::string::npos);
  EXPECT_NE(run.out.find("Gold"), std::string::npos);
  EXPECT_NE(run.err.find("Lost"), std::string::npos) << run.err;
}

TEST(VelloraRevertFrontLines, ANeverSavedDocumentIsNotRevertedAndSaysWhy) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder, "new\nrevert 1\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("document 1 has never been saved: there is no file to revert to"), std::string::npos)
      << run.err;
}

// The front document is where the unit lines measure: the one last made is in front
// until another is brought forward.
TEST(VelloraRevertFrontLines, FrontBringsADocumentForward) {
  const quiretest::ScratchFolder folder;
  const Outcome run = RunSession(folder, "new\nnew\nfront 1\nfront 2\nfront 3\n");
  EXPECT_EQ(Lines(run.out, "front: "), (std::vector<std::string>{"front: doc 1: Untitled-1", "front: doc 2: Untitled-2"}))
      << run.out << run.err;
  EXPECT_NE(run.err.find("3"), std::string::npos) << run.err;
}

}  // namespace
