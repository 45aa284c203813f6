// The `script` lines of a real `vellora session`: requests made by the parser run on the
// loaded plug-in's document provider and the landed watermark provider, against real
// documents saved to files and opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

namespace fs = std::filesystem;
using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

Outcome Session(const quiretest::ScratchFolder& folder, const std::string& lines) {
  return quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                         (folder.Path() / "profile").string(), "--answer", "2", "session"},
                                        lines);
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(VelloraScriptLines, MakesSavesAndReadsADocumentThroughTheDocumentProvider) {
  const quiretest::ScratchFolder folder;
  const fs::path file = folder.Path() / "Made.vldb";
  const fs::path copy = folder.Path() / "Copy.vldb";
  const Outcome run = Session(folder,
                              "script app make docu\n"
                              "script app count docu\n"
                              "script 1 get isvd imod\n"
                              "script 1 do save kfil=file:" + Quoted(file) + "\n"
                              "script 1 get fnam path isvd pnam\n"
                              "script 1 do savc kfil=file:" + Quoted(copy) + "\n"
                              "script 1 get fnam\n"
                              "script 1 do clos\n"
                              "script app count docu\n"
                              "open " + Quoted(copy) + "\n"
                              "script app get docu[1] pnam fnam\n");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(Has(run.out, "app crel = docu[id=1]\n")) << run.out;
  EXPECT_EQ(Lines(run.out, "app docu = "), (std::vector<std::string>{"app docu = 1", "app docu = 0"}));
  EXPECT_TRUE(Has(run.out, "docu[id=1] isvd = false\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "docu[id=1] save = docu[id=1]\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "docu[id=1] path = file:\"" + folder.Path().string() + "\"\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "docu[id=1] isvd = true\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "docu[id=1] pnam = \"Made.vldb\"\n")) << run.out;
  // The copy is written, and the document keeps its own file.
  EXPECT_EQ(Lines(run.out, "docu[id=1] fnam = "),
            (std::vector<std::string>{"docu[id=1] fnam = file:\"" + file.string() + "\"",
                                      "docu[id=1] fnam = file:\"" + file.string() + "\""}));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(fs::exists(copy));
  EXPECT_TRUE(Has(run.out, "pnam = \"Copy.vldb\"\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "fnam = file:\"" + copy.string() + "\"\n")) << run.out;
}

TEST(VelloraScriptLines, TheCollectionFindsDocumentsByIndexNameIDAndPath) {
  const quiretest::ScratchFolder folder;
  const fs::path file = folder.Path() / "Second.vldb";
  const Outcome run = Session(folder,
                              "new\nnew\nsaveas 2 " + Quoted(file) + "\nnew\n"
                              "script app list docu\n"
                              "script app get docu[1] pnam\n"
                              "script app get docu[-1] pnam\n"
                              "script app get docu[\"Untitled-1\"] pnam\n"
                              "script app get docu[" + Quoted(file) + "] pnam\n"
                              "script app get docu[id=2] pnam\n"
                              "script app get docu[all] isvd\n"
                              "script context version=3.0\n"
                              "script app list docu\n"
                              "script app get docu[" + Quoted(file) + "] pnam\n");
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;  // the last line: a path is no name for older scripts
  const std::vector<std::string> names = Lines(run.out, "docu[");
  EXPECT_TRUE(Has(run.out, "docu[id=1]\ndocu[id=2]\ndocu[id=3]\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "docu[id=1] pnam = \"Untitled-1\"\ndocu[id=3] pnam = \"Untitled-3\"\n"
                           "docu[id=1] pnam = \"Untitled-1\"\ndocu[id=2] pnam = \"Second.vldb\"\n"
                           "docu[id=2] pnam = \"Second.vldb\"\n"))
      << run.out;
  EXPECT_TRUE(Has(run.out, "docu[id=1] isvd = false\ndocu[id=2] isvd = true\ndocu[id=3] isvd = false\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "docu[\"Untitled-1\"]\ndocu[\"Second.vldb\"]\ndocu[\"Untitled-3\"]\n")) << run.out;
  EXPECT_TRUE(Has(run.err, "error 0x770b: docu[\"" + file.string() + "\"]: ")) << run.err;
}

TEST(VelloraScriptLines, OneSetLineIsOneUndoStepAndAFailedOneChangesNothing) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "new\n"
                              "script 1 set pPrf pTxt=\"Draft\" pVis=true\n"
                              "showwatermark 1\n"
                              "undo 1\n"
                              "showwatermark 1\n"
                              "redo 1\n"
                              "script app get docu[1]/pPrf pTxt pVis\n"
                              "script 1 set pPrf pTxt=\"Final\" pOpc=\"high\"\n"
                              "showwatermark 1\n");
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_EQ(Lines(run.out, "watermark 1: "),
            (std::vector<std::string>{"watermark 1: \"Draft\" shown", "watermark 1: \"\" hidden",
                                      "watermark 1: \"Draft\" shown"}));
  EXPECT_TRUE(Has(run.out, "WMpf[id=0] pTxt = \"Draft\"\nWMpf[id=0] pVis = true\n")) << run.out;
  EXPECT_TRUE(Has(run.err, "error 0x770d: set pOpc: ")) << run.err;
}

TEST(VelloraScriptLines, RefusalsSayWhy) {
  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"script 1 get docu[1 pnam", "error 0x1: a bracket is left open in docu[1 pnam"},
      {"script 1 get pnam toolong", "error 0x1: bad word toolong: expected a code of four characters"},
      {"script 1 get zzzz", "error 0x779c: get zzzz: "},
      {"script 9 get pnam", "error 0x1: no open document 9"},
      {"script app get docu[5] pnam", "error 0x7796: docu[5]: "},
      {"script app get docu[\"Nope\"] pnam", "error 0x770b: docu[\"Nope\"]: No object of that name was found."},
      {"script 1 do savc", "error 0x770e: do savc: "},
      {"script 1 do clos svop='mayb'", "error 0x770d: do clos: "},
      {"script 1 get fnam", "error 0x1633a: get fnam: The document has no file because it has not been saved."},
      {"script 1 get path", "error 0x16339: get path: The document has no folder because it has not been saved."},
      {"script context version=x", "error 0x1: version=M.N takes two numbers: version=x"},
      {"script 1 on toolong get pnam", "error 0x1: not an event code: toolong"},
      {"script 1 on 0x1630e list docu", "error 0x1: an event's request is get, set or do, not list"},
  };
  std::string lines = "new\n";
  for (const Case& c : cases) lines += std::string(c.line) + "\n";
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder, lines + "list\n");
  EXPECT_EQ(run.exitCode, 1);
  for (const Case& c : cases) EXPECT_TRUE(Has(run.err, c.expected)) << c.line << "\n" << run.err;
  EXPECT_TRUE(Has(run.out, "Untitled-1")) << "a refused close leaves the document open\n" << run.out;
}

// "pdoc" of a document and of a file prints through the recorded print command; the
// dialog needs an engine with a person to answer; a file's document is closed again only
// when the print opened it.
TEST(VelloraScriptLines, PrintsDocumentsAndFilesThroughTheDocumentScriptUtilities) {
  const quiretest::ScratchFolder folder;
  const std::string file = Quoted(folder.Path() / "Print.vldb");
  const Outcome run = Session(folder,
                              "new\nsaveas 1 " + file + "\n"
                              "script 1 do pdoc\n"
                              "script 1 do pdoc prno=true\n"
                              "script context interactive=yes\n"
                              "script 1 do pdoc\n"
                              "script 1 do pdoc prno='no  '\n"
                              "script app do pdoc kfil=file:" + file + "\n"
                              "script app count docu\n"
                              "close 1\n"
                              "script app do pdoc kfil=file:" + file + " prno=false\n"
                              "script app count docu\n"
                              "script 1 do pdoc usng='Dflt'\n"
                              "script app do open kfil=file:" + file + "\n"
                              "script 2 do pdoc usng=\"Proof\"\n"
                              "script 2 do pdoc prno=7\n");
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_EQ(Lines(run.err, "print: "),
            (std::vector<std::string>{"print: Print.vldb dialog=no preset=none", "print: Print.vldb dialog=no preset=none",
                                      "print: Print.vldb dialog=yes preset=none", "print: Print.vldb dialog=no preset=none",
                                      "print: Print.vldb dialog=yes preset=none",
                                      "print: Print.vldb dialog=no preset=none"}))
      << run.err;
  EXPECT_EQ(Lines(run.out, "app docu = "), (std::vector<std::string>{"app docu = 1", "app docu = 0"})) << run.out;
  EXPECT_TRUE(Has(run.err, "error 0x1: no open document 1")) << run.err;
  EXPECT_TRUE(Has(run.out, "app open = docu[id=")) << run.out;
  EXPECT_TRUE(Has(run.err, "error 0x1: do pdoc: ")) << "a preset the session does not hold\n" << run.err;
  EXPECT_TRUE(Has(run.err, "error 0x770d: do pdoc: The value cannot be used for this parameter or property. (invalid prno)"))
      << run.err;
}

// A close that is to save first but cannot keeps the document open, and says so.
TEST(VelloraScriptLines, ACloseThatCannotSaveKeepsTheDocument) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "new\n"
                              "script 1 do clos svop='yes '\n"
                              "script app count docu\n");
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_TRUE(Has(run.err, "do clos: ")) << run.err;
  EXPECT_TRUE(Has(run.out, "app docu = 1\n")) << run.out;
}

}  // namespace
