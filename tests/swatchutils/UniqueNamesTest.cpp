// Unique swatch names on real swatch lists (swatches made through the color commands),
// the single-number test, value names, and the promotion of local colors.
#include "swatchutils/SwatchNaming.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "color/IColorCmdDataFlags.h"
#include "vlhost/Strings.h"

namespace swatchtest {
namespace {

using UniqueNamesTest = SwatchUtilsFixture;

// Builds names that are not translatable, so the text stays as typed whatever the locale; under
// the German table below, Plain("Schwarz") is just seven letters.
RvString Plain(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

// The answer is inverted: kFalse means the text is one whole number, with an optional sign and
// spaces around it. Empty and blank text also give kFalse, while a decimal point, a letter, a
// second number or the eleven digits of 99999999999 give true.
TEST(IsNotSingleNumber, OneNumberOrNot) {
  struct Case {
    const char* text;
    bool notSingle;
  };
  const Case cases[] = {
      {"7", false},   {"007", false}, {"", false},    {"0", false},    {"-2", false},   {"+5", false},
      {"12  ", false}, {" 12", false},  {"3 4", true},  {"3a", true},    {"a", true},     {"Red 12", true},
      {"1.5", true},  {"   ", false}, {"99999999999", true},
      // Text that merely holds the digits of 0 is no number.
      {"ab0", true},  {"x 10", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(swatchutils::IsNotSingleNumber(Plain(c.text)) != kFalse, c.notSingle) << "'" << c.text << "'";
}

// One call of GetUniqueSwatchName and the state it runs in. The listed swatches differ in name
// alone, so the expected text follows from names and flags, not from color values.
struct UniqueCase {
  const char* what;
  std::vector<std::string> listed;  // named swatches made before the call
  const char* wanted;
  const char* suffix;
  // With force, a taken name goes on from its base plus the suffix: "Red" with " copy" gives "Red
  // copy", and "Red copy 2" if that is taken too. Without it the suffix is cut off a taken name
  // instead, so "Red copy" falls back to "Red" and then "Red 2".
  bool force;
  // Whether a trailing number set off by a space is dropped from a taken name before numbering: a
  // taken "Red 12" becomes "Red 2" with strip (when "Red" is taken) and "Red 12 2" without.
  bool strip;
  const char* expected;
};

// A wanted name that is not listed comes back unchanged. A taken one is cut to its base, which is
// handed out if free; otherwise the lowest free number from 2 up is added. With Red, Red 2 and Red
// 4 listed, the walk tries 2, finds it taken, and stops at "Red 3".
TEST_F(UniqueNamesTest, NamesOnRealLists) {
  const std::vector<UniqueCase> cases{
      {"free", {}, "Red", "", false, true, "Red"},
      {"taken", {"Red"}, "Red", "", false, true, "Red 2"},
      {"the walk stops at a gap", {"Red", "Red 2", "Red 4"}, "Red", "", false, true, "Red 3"},
      {"taken, base free", {"Red 3", "Red 5"}, "Red 3", "", false, true, "Red"},
      {"forced suffix", {"Red", "Red copy"}, "Red", " copy", true, true, "Red copy 2"},
      {"forced suffix with a number", {"Red copy 2", "Red copy"}, "Red copy 2", " copy", true, true, "Red copy 3"},
      {"trailing spaces, free", {"Red"}, "Blue  ", "", false, true, "Blue  "},
      {"free, base taken", {"Red"}, "Red 7", "", false, true, "Red 7"},
      {"letters after the base", {"Red", "Redwood", "Red x2"}, "Red", "", false, true, "Red 2"},
      {"a number twice", {"Red", "Red 2", "Red  2"}, "Red", "", false, true, "Red 3"},
      {"zero", {"Red", "Red 0"}, "Red", "", false, true, "Red 2"},
      {"not stripped without strip", {"Red 12"}, "Red 12", "", false, false, "Red 12 2"},
      {"stripped", {"Red 12", "Red"}, "Red 12", "", false, true, "Red 2"},
      {"digits without a space stay", {"Red12"}, "Red12", "", false, true, "Red12 2"},
      {"a number as a name", {"12"}, "12", "", false, true, "12 2"},
      {"a name starting with a number", {"2 Red 5", "2 Red"}, "2 Red 5", "", false, true, "2 Red 2"},
      {"suffix appended once more", {"Red copy x"}, "Red copy x", " copy", true, true, "Red copy x copy"},
      {"suffix at the end, not forced", {"Red", "Red copy"}, "Red copy", " copy", false, true, "Red 2"},
      {"suffix and number, not forced", {"Red copy 4", "Red copy"}, "Red copy 4", " copy", false, true,
       "Red copy 2"},
      {"suffix absent, not forced", {"Red"}, "Red", " copy", false, true, "Red 2"},
      {"suffix not followed by a number", {"Red copyist"}, "Red copyist", " copy", false, true, "Red copyist 2"},
      {"suffix forced, base free", {"Red"}, "Red", " copy", true, true, "Red copy"},
      // A negative number would drag the walk below 1 and hand out the taken base.
      {"a negative number is left out", {"Red", "Red -1"}, "Red", "", false, true, "Red 2"},
      {"only negatives", {"Red", "Red -3", "Red -2", "Red -1"}, "Red", "", false, true, "Red 2"},
  };
  for (const UniqueCase& c : cases) {
    // Each row gets its own document, because swatches left by an earlier row would count as taken
    // names. The fixture's db and swatches are pointed at the new document so that its helpers
    // work there.
    IDocument* doc = NewDocument();
    ASSERT_TRUE(doc) << c.what;
    db = GetDataBase(doc);
    swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(doc->GetDocWorkSpace().GetUID(), kSwatchListIID));
    // Stops if a swatch was not made: its name would then look free and the row would test
    // something else.
    for (const std::string& name : c.listed) ASSERT_NE(NewColor(name, kRGBColorSpace, {1, 0, 0}), kInvalidUID) << c.what;
    const RvString wanted = Plain(c.wanted);
    const RvString got =
        utils->GetUniqueSwatchName(swatches.get(), wanted, Plain(c.suffix), c.force, c.strip, nullptr);
    EXPECT_EQ(got.GetUTF8String(), c.expected) << c.what;
    EXPECT_FALSE(got.IsTranslatable()) << c.what;
    // A name clash is settled by numbering, so it must not leave an error behind.
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.what;
  }
}

TEST_F(UniqueNamesTest, TheTranslatedBlackAndTranslatableNames) {
  // This mode translates while the string is being built, which the next line confirms; the
  // special treatment of Black depends on it, as the German test below shows.
  const RvString black("Black", RvString::kTranslateDuringCall);
  ASSERT_TRUE(black.HasTranslated());
  // The reserved Black is taken; with the suffix forced, its base is looked up instead.
  EXPECT_EQ(utils->GetUniqueSwatchName(swatches.get(), black, RvString(" copy"), kTrue, kTrue, nullptr).GetUTF8String(),
            "Black copy");
  // Takes the name just handed out, so the same call has to move on to a number.
  NewColor("Black copy", kCMYKColorSpace, {0, 0, 0, 1});
  EXPECT_EQ(utils->GetUniqueSwatchName(swatches.get(), black, RvString(" copy"), kTrue, kTrue, nullptr).GetUTF8String(),
            "Black copy 2");
  // A translatable wanted name comes back plain.
  const RvString key("Blue");
  // Makes sure the input really is translatable; otherwise the check that the result is plain
  // would prove nothing.
  ASSERT_TRUE(key.IsTranslatable());
  const RvString free = utils->GetUniqueSwatchName(swatches.get(), key, RvString(), kFalse, kTrue, nullptr);
  EXPECT_EQ(free.GetUTF8String(), "Blue");
  EXPECT_FALSE(free.IsTranslatable());
}

TEST_F(UniqueNamesTest, TheBlackOfTheUsersLanguage) {
  const std::string before = vlhost::GetTranslationLocale();
  std::vector<std::string> errors;
  // The table translates both the name and the suffix. The quotes keep the leading space of "
  // copy", which "Schwarz Kopie" needs between its words.
  ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0xf7f30), "de", "Black = Schwarz\n\" copy\" = \" Kopie\"\n", "test",
                                      errors));
  vlhost::SetTranslationLocale("de");
  const RvString black("Black", RvString::kTranslateDuringCall);
  ASSERT_EQ(black.GetUTF8String(), "Schwarz");
  // The translated Black hands out its base, the suffix translated; the same text typed
  // in is a name like any other.
  EXPECT_EQ(utils->GetUniqueSwatchName(swatches.get(), black, RvString(" copy"), kTrue, kTrue, nullptr).GetUTF8String(),
            "Schwarz Kopie");
  // The suffix is forced here too, yet it is not added: the typed text matches no listed name, and
  // a free name comes back as it is.
  EXPECT_EQ(
      utils->GetUniqueSwatchName(swatches.get(), Plain("Schwarz"), RvString(" copy"), kTrue, kTrue, nullptr).GetUTF8String(),
      "Schwarz");
  // The locale is a global setting, so the earlier one is put back for the tests that follow.
  vlhost::SetTranslationLocale(before);
}

// A record remembers the names already handed out, so a caller can collect several names before
// making any swatch. For "Red", with Red and Red 3 listed, the calls give 2, then 4 because 3 is
// listed, then 5.
TEST_F(UniqueNamesTest, ARecordHandsOutARunOfNames) {
  NewColor("Red", kRGBColorSpace, {1, 0, 0});
  NewColor("Red 3", kRGBColorSpace, {1, 0, 0});
  NewColor("Blue 3", kRGBColorSpace, {0, 0, 1});
  NewColor("Blue 5", kRGBColorSpace, {0, 0, 1});
  struct Run {
    const char* what;
    const char* wanted;
    // In call order; its length also sets how many calls are made.
    std::vector<std::string> expected;
  };
  const std::vector<Run> runs{
      {"a taken name", "Red", {"Red 2", "Red 4", "Red 5"}},
      // The base is free: handing it out records it, so the next call numbers.
      {"a free name", "Green", {"Green", "Green 2", "Green 3"}},
      // A free numbered name is recorded as its number.
      {"a free numbered name", "Red 7", {"Red 7", "Red 2", "Red 4", "Red 5", "Red 6", "Red 8"}},
      // Taken, with the base free: the base handed out is recorded as 1.
      {"a taken name whose base is free", "Blue 3", {"Blue", "Blue 2", "Blue 4", "Blue 6"}},
  };
  for (const Run& run : runs) {
    // A fresh record per run keeps the runs apart. They can share one list because handing out a
    // name adds no swatch to it.
    UniqueNameCache record;
    std::vector<std::string> got;
    for (size_t i = 0; i < run.expected.size(); ++i)
      got.push_back(
          utils->GetUniqueSwatchName(swatches.get(), Plain(run.wanted), RvString(), kFalse, kTrue, &record).GetUTF8String());
    EXPECT_EQ(got, run.expected) << run.what;
    // The wanted name counts as taken after the run even if it was free at the start, as "Green"
    // was: the first call used it up.
    EXPECT_TRUE(record.scanned && record.nameTaken) << run.what;
  }
  // Swatches added after the scan are not seen by the record.
  UniqueNameCache record;
  EXPECT_EQ(utils->GetUniqueSwatchName(swatches.get(), Plain("Red"), RvString(), kFalse, kTrue, &record).GetUTF8String(),
            "Red 2");
  NewColor("Red 4", kRGBColorSpace, {1, 0, 0});
  // The record was filled when the list held Red and Red 3, and it has since given out 2. It
  // therefore offers 4, although a swatch of that name now exists: a record is good for as long as
  // the list stays unchanged.
  EXPECT_EQ(utils->GetUniqueSwatchName(swatches.get(), Plain("Red"), RvString(), kFalse, kTrue, &record).GetUTF8String(),
            "Red 4");
}

// RGB values are scaled by 255 and CMYK values by 100, then rounded: 0.5 gives B=128 in one and
// Y=50 in the other. LAB and mixed-ink values are rounded unscaled, and inks are labeled by
// position from 1. A fourth RGB value has no label and no scale, so 0.5 becomes "=1".
TEST_F(UniqueNamesTest, ValueNames) {
  NewColor("C=0 M=100 Y=50 K=0", kCMYKColorSpace, {0, 1, 0.5, 0});
  struct Case {
    int32 space;
    Q7Vector<RvReal> values;
    // False passes a null list; there is then nothing to compare with, and the name comes back
    // unnumbered even when unique is set.
    bool list;
    bool unique;
    const char* expected;
  };
  const std::vector<Case> cases{
      {kRGBColorSpace, {1, 0, 0.5}, true, true, "R=255 G=0 B=128"},
      {kCMYKColorSpace, {0, 1, 0.5, 0}, true, true, "C=0 M=100 Y=50 K=0 2"},
      {kCMYKColorSpace, {0, 1, 0.5, 0}, true, false, "C=0 M=100 Y=50 K=0"},
      {kCMYKColorSpace, {0, 1, 0.5, 0}, false, true, "C=0 M=100 Y=50 K=0"},
      {kLABColorSpace, {50, -20.4, 30}, true, true, "L=50 A=-20 B=30"},
      {kMixedInkColorSpace, {40, 60}, true, true, "1=40 2=60"},
      // Only the values a color holds are scaled, the rest only the first three or four.
      {kRGBColorSpace, {1}, true, true, "R=255"},
      {kCMYKColorSpace, {0.5, 0.25}, true, true, "C=50 M=25"},
      {kRGBColorSpace, {1, 1, 1, 0.5}, true, true, "R=255 G=255 B=255 =1"},
      {kRGBColorSpace, {}, true, true, ""},
  };
  for (const Case& c : cases) {
    const RvString name = utils->GetValueSwatchName(c.list ? swatches.get() : nullptr, c.space, c.values, c.unique);
    EXPECT_EQ(name.GetUTF8String(), c.expected);
    EXPECT_FALSE(name.IsTranslatable());
  }
}

TEST_F(UniqueNamesTest, PromotingLocalColors) {
  const UID local = NewColor("", kCMYKColorSpace, {0, 1, 0.5, 0}, kProcessColorModel, false);
  const UID localLab = NewColor("", kLABColorSpace, {50, -20, 30}, kProcessColorModel, false);
  // Holds the same values as the local color under another name. Promotion must not pick it, since
  // a match needs the value name as well as the values.
  const UID named = NewColor("Plum", kCMYKColorSpace, {0, 1, 0.5, 0});
  ASSERT_FALSE(utils->IsGlobalSwatch(db, local));

  struct Refusal {
    const char* what;
    UID color;
  };
  const Refusal refusals[] = {
      {"no color", kInvalidUID},
      {"not a color", utils->GetNoneSwatchUID(db)},
      {"a named swatch", named},
      {"not an object of the list's database", UID(0x7fff0)},
  };
  for (const Refusal& r : refusals) {
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    // Starts from a value that is not kInvalidUID, so the check below proves that a refusal resets
    // the output.
    UID out = UID(0x1234);
    EXPECT_FALSE(utils->PromoteLocalColor(swatches.get(), r.color, &out)) << r.what;
    EXPECT_EQ(out, kInvalidUID) << r.what;
    EXPECT_TRUE(colortest::TakeSnapshot(db) == before) << r.what;
  }

  // Named swatches of the value name that do not match: a spot color, other values, a
  // tint. The local color is then named by the change-color command.
  NewColor("C=0 M=100 Y=50 K=0", kCMYKColorSpace, {0, 1, 0.5, 0}, kSpotColorModel);
  // A black of 0.001 is 0.1 percent and rounds to K=0, so the name matches while the value does
  // not.
  NewColor("C=0 M=100 Y=50 K=0", kCMYKColorSpace, {0, 1, 0.5, 0.001});
  // Taken after the two near matches are added, so the undo below has to lead back to exactly this
  // state.
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  UID out = UID(0x1234);
  ErrorUtils::RvClearGlobalError();
  // The change command names it after its value, made unique in the list, and shows it;
  // undone, it is a local color again.
  EXPECT_TRUE(utils->PromoteLocalColor(swatches.get(), local, &out));
  // The color is promoted in place and keeps its UID, so references to it stay valid.
  EXPECT_EQ(out, local);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  {
    InterfacePtr<IRenderingObject> promoted(static_cast<IRenderingObject*>(db->Instantiate(local, kRenderingObjectIID)));
    EXPECT_EQ(RvString(promoted->GetSwatchName()).GetUTF8String(), "C=0 M=100 Y=50 K=0 2");
    EXPECT_TRUE(promoted->GetVisibility());
  }
  // A single undo must take back the name and the visibility together.
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);

  // Matching process swatches: the last in list order is given out, nothing changes.
  const UID first = NewColor("C=0 M=100 Y=50 K=0", kCMYKColorSpace, {0, 1, 0.5, 0.000000001});
  const UID second = NewColor("C=0 M=100 Y=50 K=0", kCMYKColorSpace, {0, 1, 0.5, 0});
  ASSERT_NE(first, kInvalidUID);
  ASSERT_NE(second, kInvalidUID);
  UID last = kInvalidUID;
  // Finds the expected swatch by walking the list, so the test does not assume that list order is
  // creation order.
  for (int32 i = 0; i < swatches->CountNamedSwatches(); ++i) {
    const UID uid = swatches->GetNthNamedSwatch(i).GetUID();
    if (uid == first || uid == second) last = uid;
  }
  const colortest::Snapshot matched = colortest::TakeSnapshot(db);
  EXPECT_TRUE(utils->PromoteLocalColor(swatches.get(), local, &out));
  EXPECT_EQ(out, last);
  // The existing swatch is given out and the local color is left as it was, so nothing in the
  // database may differ.
  EXPECT_TRUE(colortest::TakeSnapshot(db) == matched);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);

  // LAB values are named unscaled.
  NewColor("L=50 A=-20 B=30", kLABColorSpace, {50, -20, 30});
  const UID labMatch = swatches->FindSwatchByName(Plain("L=50 A=-20 B=30")).GetUID();
  EXPECT_TRUE(utils->PromoteLocalColor(swatches.get(), localLab, &out));
  EXPECT_EQ(out, labMatch);
}

TEST_F(UniqueNamesTest, TheNamingCommandCarriesNameVisibilityListAndColor) {
  const UID local = NewColor("", kRGBColorSpace, {1, 0, 0}, kProcessColorModel, false);
  // The command is built but not processed; the checks read the data it carries.
  InterfacePtr<ICommand> cmd(swatchutils::NewSwatchNamedCmd(swatches.get(), Plain("R=255 G=0 B=0"), local));
  ASSERT_TRUE(cmd);
  EXPECT_EQ(::GetClass(cmd.get()), kChangeColorCmdBoss);
  InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
  ASSERT_TRUE(target);
  // The target is the swatch list itself, while the color to be named travels in the item list.
  EXPECT_EQ(target->GetRef().GetUID(), ::GetUID(swatches.get()));
  InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
  EXPECT_EQ(render->GetSwatchName().GetUTF8String(), "R=255 G=0 B=0");
  EXPECT_TRUE(render->GetVisibility());
  InterfacePtr<IColorCmdDataFlags> flags(cmd, kColorCmdDataFlagsIID);
  ASSERT_TRUE(flags);
  EXPECT_EQ(flags->GetFlags(), 0x3);
  const UIDList items = cmd->GetItemListReference();
  EXPECT_EQ(items.Length(), 1);
  EXPECT_EQ(items.First(), local);
  // A UID means something only within its database, so the item list must carry the right one.
  EXPECT_EQ(items.GetDataBase(), db);
}

}  // namespace
}  // namespace swatchtest
