// "vellora session" lines that load and save swatches through the facade, as a real
// process: a swatch exchange file written and loaded, a document loaded from whether it
// is open or not (and left without a lock file), the refusals, and unnamed colors named.
#include <gtest/gtest.h>

#include <string>

#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"

namespace {

namespace fs = std::filesystem;
using velloratest::Lines;

std::vector<std::string> LockFiles(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".vllk") found.push_back(entry.path().filename().string());
  return found;
}

TEST(VelloraFacadeFileLines, SwatchesGoThroughAnExchangeFileIntoAnotherDocument) {
  quiretest::ScratchFolder folder;
  const std::string file = (folder.Path() / "set.vlsw").string();
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      "new\nnew\nswatch 1 new Gold cmyk 0 20 90 0 spot\nswatch 1 tint Gold 40\nswatch 1 new Sky rgb 0 128 255\n"
      "swatch 1 save " + file + " 0x41 Sky\nswatch 2 load from " + file + " silent\nswatch 2 list\n"
      "undo 2\nswatch 2 list\nswatch 1 save " + (folder.Path() / "set.txt").string() + " Sky\n",
      "2");
  EXPECT_EQ(Lines(run.out, "saved: "), (std::vector<std::string>{"saved: " + file})) << run.err;
  EXPECT_EQ(Lines(run.out, "loaded: "), (std::vector<std::string>{"loaded: 3"}));
  // Made in 1, listed in 2 after the load, gone with its undo.
  size_t tints = 0;
  for (const std::string& line : Lines(run.out, "swatch 0x")) tints += line.find("tint 40 of Gold") != std::string::npos;
  EXPECT_EQ(tints, 2u) << run.out;
  EXPECT_EQ(Lines(run.err, "error 0x1: " + (folder.Path() / "set.txt").string() +
                               " is no swatch exchange file: its name ends in .vlsw").size(),
            1u)
      << run.err;
  EXPECT_FALSE(fs::exists(folder.Path() / "set.txt"));
}

TEST(VelloraFacadeFileLines, ADocumentIsLoadedFromOpenOrClosedAndLeavesNoLock) {
  quiretest::ScratchFolder folder;
  const std::string doc = (folder.Path() / "source.vldoc").string();
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      "new\nnew\nswatch 1 new Gold cmyk 0 20 90 0 spot\nswatch 2 load from 1\nsaveas 1 " + doc +
          "\nswatch 1 load from 1\nswatch 2 load from 1 silent\nclose 1\nswatch 2 load from " + doc +
          "\nswatch 2 load from " + doc + "\nswatch 2 load from " + (folder.Path() / "none.vldoc").string() +
          " silent\n",
      "2");
  EXPECT_EQ(Lines(run.err, "error 0x1: document 1 has no file yet: save it first").size(), 1u) << run.err;
  EXPECT_EQ(Lines(run.err, "error 0x16332: a document's swatches are loaded from another document").size(), 1u);
  // From the open document, then from its file once closed: the second finds all there.
  EXPECT_EQ(Lines(run.out, "loaded: "), (std::vector<std::string>{"loaded: 1", "loaded: 0", "loaded: 0"})) << run.out;
  EXPECT_EQ(Lines(run.err, "error 0x16333: nothing was loaded: " + (folder.Path() / "none.vldoc").string() +
                               " could not be opened").size(),
            1u)
      << run.err;
  EXPECT_EQ(LockFiles(folder.Path()), std::vector<std::string>());
  // The document opened for a load is never numbered: doc 3 was never given.
  EXPECT_TRUE(Lines(run.out, "doc 3").empty()) << run.out;
}

TEST(VelloraFacadeFileLines, UnnamedColorsAreNamedInOneUndoStep) {
  quiretest::ScratchFolder folder;
  const quiretest::Outcome run = quiretest::RunVelloraSession(
      folder,
      "new\nswatch 1 new Sky rgb 0 128 255\nswatch 1 localcopy Sky 50\nswatch 1 addunnamed\nundo 1\n"
      "swatch 1 addunnamed\nswatch 1 addunnamed\n",
      "2");
  EXPECT_EQ(Lines(run.out, "named: "), (std::vector<std::string>{"named: R=128 G=192 B=255", "named: R=128 G=192 B=255"}))
      << run.out << run.err;
  EXPECT_EQ(Lines(run.out, "added: "), (std::vector<std::string>{"added: 1", "added: 1", "added: 0"}));
}

}  // namespace
