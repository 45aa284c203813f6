// `swatch N show` names the script class of the kinds of swatch the lines make, also in
// the document opened again from its file: a real `vellora` process.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(VelloraSwatchScriptLines, ShowNamesTheScriptTypeOfEveryKindAgainWhenOpenedAgain) {
  const quiretest::ScratchFolder folder;
  const std::string file = Quoted(folder.Path() / "Kinds.vldb");
  const std::string shows =
      "swatch 1 show Gold\nswatch 1 show Red\nswatch 1 show Mix\nswatch 1 show None\n";
  const Outcome run = quiretest::RunVelloraWithInput(
      {"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile", (folder.Path() / "profile").string(), "--answer", "2",
       "session"},
      "new\n"
      "swatch 1 none\n"
      "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
      "swatch 1 new Red rgb 255 0 0\n"
      "swatch 1 new Mix mix Gold 50\n" +
          shows + "saveas 1 " + file + "\nclose 1\nopen " + file + "\n" + Replace(shows, "swatch 1 ", "swatch 2 "));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> types = Lines(run.out, "script type: ");
  const std::vector<std::string> expected = {"script type: colr", "script type: colr", "script type: MxSw",
                                             "script type: swch"};
  ASSERT_EQ(types.size(), 2 * expected.size()) << run.out << run.err;
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(types[i], expected[i % expected.size()]) << i;
}

}  // namespace
