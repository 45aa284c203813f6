// The swatch objects through `script` lines of a real `vellora` process: a document's and
// the application's swatches, their methods, undo, and the edition restriction.
#include <gtest/gtest.h>

#include <string>

#include "support/RunVellora.h"

namespace {

using quiretest::Outcome;

Outcome Session(const quiretest::ScratchFolder& folder, const std::string& input) {
  return quiretest::RunVelloraWithInput({"--plugin-dir", VELLORA_PLUGIN_DIR, "--profile",
                                         (folder.Path() / "profile").string(), "--answer", "2", "session"},
                                        input);
}

// The properties one set line gives a swatch, of one provider or of two, are one change of
// the facade each provider makes and one step of undo.
TEST(VelloraSwatchProviderLines, OneSetLineIsOneChangeOfEachProviderAndOneUndoStep) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "new\n"
                              "swatch 1 new Ocean rgb 0 80 160\n"
                              "swatch 1 new Sand rgb 200 180 120\n"
                              "record on\n"
                              "script 1 set swch[\"Ocean\"] pnam=\"Sea\" pvis=false\n"
                              "record show\n"
                              "record clear\n"
                              "script 1 set swch[\"Sand\"] clsp='CMYK' clvl=[10, 20, 30, 40]\n"
                              "record show\n"
                              "undo 1\n"
                              "undo 1\n"
                              "swatch 1 list\n");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("recording: on  events: 1\nevent: Change Color\n  method 0x00000000 properties 0x000077a1 "
                         "0x000163b9 0x000077ad pnam=\"Sea\" pvis=false"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("recording: on  events: 1\nevent: Change Color\n  method 0x00000000 properties 0x000163b0 "
                         "0x000163b1 0x000077ad clsp='CMYK' clvl=[10, 20, 30, 40]"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("undone: Change Color\nundone: Change Color\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("swatch 0x3f: Ocean  type: 0  model: process  value: rgb 0 80 160  tint: none  base: none  "
                         "flags: visible edit delete"),
            std::string::npos)
      << run.out;
}

TEST(VelloraSwatchProviderLines, MethodsChangeTheDocumentAndUndoPutsItBack) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "new\n"
                              "swatch 1 new Ocean rgb 0 80 160\n"
                              "script 1 do swch[\"Ocean\"] dupe\n"
                              "script 1 get swch[-1] pnam\n"
                              "script 1 set swch[\"Ocean copy\"] pnam=\"Sea\"\n"
                              "script 1 do swch[\"Sea\"] delo rplc=@1/swch[\"Ocean\"]\n"
                              "script 1 count swch\n"
                              "undo 1\n"
                              "script 1 count swch\n"
                              "script app count swch\n"
                              "script 1 do swch[\"Sea\"] delo rplc=@app/swch[\"Black\"]\n");
  EXPECT_NE(run.out.find("dupe = docu[id=1]/colr[id="), std::string::npos) << run.out << run.err;
  EXPECT_NE(run.out.find("pnam = \"Ocean copy\""), std::string::npos) << run.out;
  // Twelve swatches shown with the copy, eleven after the delete, twelve again after undo.
  const size_t deleted = run.out.find("docu[id=1] swch = 11");
  ASSERT_NE(deleted, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("docu[id=1] swch = 12", deleted), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("undone: Delete Swatch"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("app swch = 10"), std::string::npos) << run.out;
  // A replacement of another database is refused, never taken for a swatch of this one.
  EXPECT_NE(run.err.find("do delo: The value cannot be used for this parameter or property. (invalid rplc)"),
            std::string::npos)
      << run.err;
}

TEST(VelloraSwatchProviderLines, TheRestrictedEditionRefusesChangesButAnswersQuestions) {
  const quiretest::ScratchFolder folder;
  const Outcome run = Session(folder,
                              "new\n"
                              "swatch 1 new Ocean rgb 0 80 160\n"
                              "script context features=0x0200 restricted=yes\n"
                              "script 1 get swch[\"Ocean\"] pvis\n"
                              "script 1 set swch[\"Ocean\"] pvis=false\n"
                              "script 1 do swch[\"Ocean\"] dupe\n"
                              "script context restricted=no\n"
                              "script 1 do swch[\"Ocean\"] dupe\n");
  EXPECT_NE(run.out.find("script context: version=5.0 interactive=no restricted=yes features=0x0200"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("pvis = true"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("error 0xa40b: set pvis"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("error 0xa40b: do dupe"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("dupe = docu[id=1]/colr"), std::string::npos) << run.out;
}

}  // namespace
