// A mixed ink copied into a document that lacks one of its process inks, as a real
// process: the copy names the target's inks, made there when missing, with undo, and
// check calls the saved file sound. A color whose inks are no inks of its document's
// list is what check names as damage.
#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "swatchutils/SwatchUtilsFixture.h"

namespace swatchtest {
namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;
using Names = std::vector<std::string>;

std::string Hex(UID uid) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", uid.Get());
  return text;
}

class VelloraMixedInkCopy : public SwatchUtilsFixture {
 protected:
  quiretest::ScratchFolder scratch;
};

TEST_F(VelloraMixedInkCopy, TheCopyNamesTheTargetsInksAndMakesTheProcessInkItLacks) {
  const std::filesystem::path there = scratch.Path() / "there.vldb";
  const Outcome run = quiretest::RunVelloraSession(scratch,
                          "new\n"
                          "new\n"
                          "ink 2 delete \"Process Cyan\"\n"
                          "swatch 2 new Teal rgb 0 128 128\n"
                          "swatch 1 new Gold cmyk 0 20 100 0 spot\n"
                          "swatch 1 new Mix mix \"Process Cyan\" 40 Gold 50\n"
                          "swatch 1 copy Mix to 2\n"
                          "swatch 2 show Mix\n"
                          "ink 2 list\n"
                          "undo 2\n"
                          "ink 2 list\n"
                          "redo 2\n"
                          "saveas 2 " + Quoted(there) + "\n",
                                                        "2,2");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out, "copy: "), (Names{"copy: Mix -> Mix"})) << run.out;
  // The source's UIDs would name the target's deleted Process Cyan.
  EXPECT_EQ(Lines(run.out, "tip: "), (Names{"tip: C=40, Gold=50"})) << run.out;
  EXPECT_EQ(Lines(run.out, "paint: "), (Names{"paint: n-channel  colorants: Cyan, Gold"})) << run.out;
  Names inkLines;
  for (const std::string& line : Lines(run.out, "ink 0x")) inkLines.push_back(line.substr(line.find(": ") + 2));
  // Made, then undone with the copy: nothing of it stays.
  EXPECT_EQ(inkLines, (Names{"Process Cyan  order: 0  refs: 1  process: yes  alias: none",
                             "Process Magenta  order: 1  refs: 1  process: yes  alias: none",
                             "Process Yellow  order: 2  refs: 1  process: yes  alias: none",
                             "Process Black  order: 3  refs: 1  process: yes  alias: none",
                             "Gold  order: 4  refs: 2  process: no  alias: none",
                             "Process Magenta  order: 0  refs: 1  process: yes  alias: none",
                             "Process Yellow  order: 1  refs: 1  process: yes  alias: none",
                             "Process Black  order: 2  refs: 1  process: yes  alias: none"}))
      << run.out;

  const Outcome check = quiretest::RunCheck(scratch, there.string());
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(Lines(check.out, "sound").size(), 1u) << check.out;

  // Read back here: the copy's inks are the list's own.
  IDocument* reopened = OpenDocument(there);
  ASSERT_TRUE(reopened);
  Bind(reopened);
  const UID mix = swatches->FindSwatchByName(RvString("Mix", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(mix, kInvalidUID);
  EXPECT_EQ(InkNames(InksOf(mix)), (Names{"Process Cyan", "Gold"}));
  for (UID ink : InksOf(mix)) EXPECT_GE(inks->IndexOf(ink), 0) << Hex(ink);
}

TEST_F(VelloraMixedInkCopy, CheckNamesAColorWhoseInksAreNoInksOfItsList) {
  UseFullDocument();
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID cyan = AddInk("Process Cyan", -1, true);
  const UID mix = NewMix("Mix", UIDList(db, {cyan, InkOf(gold)}), {0.4, 0.5});
  ASSERT_NE(mix, kInvalidUID);
  const std::filesystem::path sound = folder / "sound.vldb", damaged = folder / "damaged.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(sound), kFalse), kSuccess);
  // As a copy from another document left it: its first ink names an object of this
  // database that is no ink of the list, here the Gold swatch itself.
  Get<IInkData>(mix)->SetInkUIDs(UIDList(db, {gold, InkOf(gold)}));
  ASSERT_EQ(db->SaveAs(VlFile(damaged), kFalse), kSuccess);
  List()->CloseAllDocs();

  const Outcome good = quiretest::RunCheck(scratch, sound.string());
  EXPECT_EQ(good.exitCode, 0) << good.out << good.err;
  const Outcome bad = quiretest::RunCheck(scratch, damaged.string());
  EXPECT_NE(bad.exitCode, 0) << bad.out << bad.err;
  EXPECT_EQ(Lines(bad.out, "ink not listed: "),
            (Names{"ink not listed: " + Hex(mix) + " (class 0x1f05) names " + Hex(gold) +
                   ", no ink of the document's ink list"}))
      << bad.out;
  EXPECT_EQ(Lines(bad.out, "damaged").size(), 1u) << bad.out;
}

}  // namespace
}  // namespace swatchtest
