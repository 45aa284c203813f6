// `script app make docu` and `script N do ePrB` in a real `vellora session`: a document made
// by a script comes in front in a window of its own, and a print with the document's
// stored settings says on stderr what it would have printed, after a save and an open.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

Outcome Session(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                         (folder.Path() / "profile").string(), "--answer", "2", "session"},
                                        lines);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The newest document's window is in front, so the collection starts with it; one made
// without a window leaves the front where it was.
TEST(VelloraCreatePrintLines, ADocumentMadeByAScriptComesInFront) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "script app make docu\n"
                              "script app make docu\n"
                              "script app make docu psiw=false\n"
                              "script app list docu\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(Lines(run.out, "docu["), (std::vector<std::string>{"docu[id=2]", "docu[id=1]", "docu[id=3]"})) << run.out;
}

TEST(VelloraCreatePrintLines, PrintsWithTheStoredSettingsOrRunsTheDialog) {
  const quiretest::ScratchFolder folder;
  const std::string file = Quoted(folder.Path() / "Stored.vldb");
  const Outcome run = Session(folder,
                              "new\nsaveas 1 " + file + "\nclose 1\nopen " + file + "\n"
                              "script 2 do ePrB\n"
                              "script context interactive=yes\n"
                              "script 2 do ePrB BPBD='no  '\n"
                              "script 2 do ePrB\n"
                              "script 2 do ePrB BPBD=3\n");
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_EQ(Lines(run.err, "print: "),
            (std::vector<std::string>{"print: Stored.vldb dialog=no preset=none copies=1 pages=all",
                                      "print: Stored.vldb dialog=no preset=none copies=1 pages=all",
                                      "print: the print dialog"}))
      << run.err;
  EXPECT_TRUE(Has(run.err, "error 0x770d: do ePrB: The value cannot be used for this parameter or property. (invalid BPBD)"))
      << run.err;
}

}  // namespace
