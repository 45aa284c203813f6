// The facade on the utilities boss: its identity, what it answers about swatches of every
// family, the filters before deleting, merging and duplicating, and the limit on a
// mixed-ink group's members.
#include "facade/FacadeFixture.h"
#include "facade/FacadeLimits.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/Services.h"

namespace facadetest {
namespace {

using FacadeIdentityTest = FacadeFixture;

// The three pointers pin down the object rule: asking the facade and the utilities for IRvUnknown
// must give the same address, since that address is what identifies a boss. An implementation that
// answered with itself would break identity comparisons between the two.
TEST_F(FacadeIdentityTest, TheBossAnswersForTheFacade) {
  InterfacePtr<IRvUnknown> boss(facade->QueryInterface(kRvUnknownIID));
  InterfacePtr<IRvUnknown> utilsBoss(utils, kRvUnknownIID);
  ASSERT_TRUE(boss);
  EXPECT_EQ(boss.get(), utilsBoss.get()) << "0x132 is the utilities boss, not the facade";
  // Both sides are cast to const void* because the interfaces have different types and only their
  // addresses matter here.
  EXPECT_NE(static_cast<const void*>(boss.get()), static_cast<const void*>(facade.get()));
  // Every other interface, the facade's own included, is the boss's.
  InterfacePtr<ISwatchFacade> again(facade, kSwatchFacadeIID);
  // Asking the facade for its own interface must lead back to the same pointer, not to a second
  // facade.
  EXPECT_EQ(again.get(), facade.get());
  InterfacePtr<ISwatchUtils> swatchUtils(facade, kSwatchUtilsIID);
  EXPECT_EQ(swatchUtils.get(), utils.get());
  EXPECT_EQ(facade->Reserved18(), 0);
}

using FacadeQueriesTest = FacadeFixture;

// One table drives all the getters. Each row gives the answers for one kind of swatch, neutral
// ones included, so a getter that leaks a value from another family fails in the rows where it
// should have stayed neutral.
TEST_F(FacadeQueriesTest, EachFamilyAnswersItsOwnValuesAndNeutralOnesElsewhere) {
  const UID cyan = NewColor("Cyan", kCMYKColorSpace, {1, 0, 0, 0});
  // Cyan gets an alternate so that the tint row means something: the tint of a color that has an
  // alternate must still answer kNoColorSpace and no values.
  Get<IColorData>(cyan, kAltColorDataIID)->SetColorData(kRGBColorSpace, {0, 1, 1});
  const UID tint = NewTint(cyan, 40);
  const UID cyanInk = AddInk("Process Cyan", 0, true);
  const UID gold = AddInk("Gold");
  const UID mix = NewMix("Mix", UIDList(db, {cyanInk, gold}), {0.5, 0.25});
  const UID group = NewMix("Group", UIDList(db, {cyanInk, gold}), {0, 0}, true);
  const UID member = NewMember("Member", group, {0.3, 0.6});
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID ramp = NewGradient("Ramp", {red, cyan});
  // The type is moved off 0 because 0 is also the answer for swatches that are not gradients; with
  // 0 here the gradient row could not tell the two apart.
  Get<IGradientData>(ramp)->SetType(2);

  // A marker below any percentage used in the table. A row holding it skips the tint check, as the
  // gradient row does.
  constexpr RvReal kUnchecked = -2;
  struct Case {
    const char* what;
    UID swatch;
    // A space of kNoColorSpace turns off the checks of both space and values, so the empty values
    // in the gradient row are not an expectation. The alternate space below has no such exception
    // and is compared in each row.
    int32 model, space;
    Q7Vector<RvReal> values;
    RvReal tint;
    int32 altSpace;
    Q7Vector<RvReal> altValues;
    // For a group member both fields hold the group: it serves as the tint base and as the
    // mixed-ink group. A plain tint has a base but no group.
    UID base, group;
    std::vector<UID> inks;
    int32 gradientType, stops;
  };
  const std::vector<Case> cases{
      {"plain color", cyan, kProcessColorModel, kCMYKColorSpace, {1, 0, 0, 0}, 100, kRGBColorSpace, {0, 1, 1},
       kInvalidUID, kInvalidUID, {}, 0, 0},
      // A tint answers its base's values and its own percentage, and no alternate.
      {"tint", tint, kProcessColorModel, kCMYKColorSpace, {1, 0, 0, 0}, 40, kNoColorSpace, {}, cyan, kInvalidUID,
       {}, 0, 0},
      {"mixed ink", mix, kMixedInkColorModel, kMixedInkColorSpace, {0.5, 0.25}, 100, kNoColorSpace, {},
       kInvalidUID, kInvalidUID, {cyanInk, gold}, 0, 0},
      {"group member", member, kMixedInkColorModel, kMixedInkColorSpace, {0.3, 0.6}, 100, kNoColorSpace, {}, group,
       group, {cyanInk, gold}, 0, 0},
      // What the color utilities answer for a gradient's tint is theirs to say.
      {"gradient", ramp, -1, kNoColorSpace, {}, kUnchecked, kNoColorSpace, {}, kInvalidUID, kInvalidUID, {}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InterfacePtr<IRvUnknown> swatch(Boss(c.swatch));
    // The expected name is read from the swatch itself, so the table does not have to repeat it.
    EXPECT_EQ(facade->GetSwatchName(swatch.get()).GetUTF8String(), Name(c.swatch));
    EXPECT_EQ(facade->GetColorModel(swatch.get()), c.model);
    if (c.space != kNoColorSpace) {
      EXPECT_EQ(facade->GetColorSpace(swatch.get()), c.space);
      EXPECT_EQ(facade->GetColorValues(swatch.get()), c.values);
    }
    if (c.tint != kUnchecked) {
      EXPECT_EQ(facade->GetTintValue(swatch.get()), c.tint);
    }
    EXPECT_EQ(facade->GetAlternateColorSpace(swatch.get()), c.altSpace);
    EXPECT_EQ(facade->GetAlternateColorValues(swatch.get()), c.altValues);
    EXPECT_EQ(facade->GetTintBase(swatch.get()), c.base);
    EXPECT_EQ(facade->GetMixedInkGroup(swatch.get()), c.group);
    const UIDList inkList = facade->GetMixedInkInks(swatch.get());
    // The list must carry the database even when it is empty, as it is for the plain color, the
    // tint and the gradient.
    EXPECT_EQ(inkList.GetDataBase(), db);
    // Vectors compare element by element, so the order of the inks counts: cyanInk first, then
    // gold.
    EXPECT_EQ(inkList.GetUIDs(), c.inks);
    EXPECT_EQ(facade->GetGradientType(swatch.get()), c.gradientType);
    EXPECT_EQ(facade->GetGradientStopCount(swatch.get()), c.stops);
  }
  // A null swatch answers the neutral values.
  EXPECT_EQ(facade->GetColorModel(nullptr), -1);
  // With no swatch at all, "none" depends on the getter: -1 for a model, kInvalidUID for a
  // reference, 0 for a count.
  EXPECT_EQ(facade->GetTintBase(nullptr), kInvalidUID);
  EXPECT_EQ(facade->GetGradientStopCount(nullptr), 0);
  // Checked last so that it covers the table rows as well as the null calls; a neutral answer must
  // not be reported as an error.
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << "queries set no error";
}

TEST_F(FacadeQueriesTest, GradientStopsByIndexAndByName) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  // Red is used for two stops on purpose, to show that repeated colors are kept as separate stops.
  const UID ramp = NewGradient("Ramp", {blue, red, red});
  InterfacePtr<IRvUnknown> gradient(Boss(ramp));
  struct Stop {
    int32 index;
    UID color;
  };
  // With three stops the valid indexes run from 0 to 2. The rows -1 and 3 lie just outside on
  // either side and must answer kInvalidUID instead of reading past the stops.
  for (const Stop& s : std::vector<Stop>{{-1, kInvalidUID}, {0, blue}, {2, red}, {3, kInvalidUID}})
    EXPECT_EQ(facade->GetGradientStopColor(gradient.get(), s.index), s.color) << s.index;
  // The list has one entry for each stop, in stop order, so Red appears twice; it is not a set of
  // the colors used.
  const UIDList stops = facade->GetGradientStopColors(gradient.get());
  EXPECT_EQ(stops.GetUIDs(), (std::vector<UID>{blue, red, red}));
  EXPECT_EQ(facade->FindGradientStopColor(gradient.get(), RvString("Red", RvString::kNoTranslate)), red);
  // Green names no stop, and a failed search answers kInvalidUID like an index out of range.
  EXPECT_EQ(facade->FindGradientStopColor(gradient.get(), RvString("Green", RvString::kNoTranslate)), kInvalidUID);
}

using FacadeFiltersTest = FacadeFixture;

// CanMergeSwatches does two jobs: it removes from the caller's list, in place, what cannot be
// merged into the target, and it answers whether anything is left to merge.
TEST_F(FacadeFiltersTest, MergingKeepsWhatCanTakeTheTargetsPlace) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID blueTint = NewTint(blue, 30);
  const UID redTint = NewTint(red, 30);
  const UID ramp = NewGradient("Ramp", {red, blue});
  const UID gold = AddInk("Gold");
  const UID group = NewMix("Group", UIDList(db, {gold}), {0}, true);
  const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
  swatches->InitializeList();

  // Into a tint of Red: its base, the gradient, the group and Paper go; other colors and
  // tints stay, and so does the target itself.
  UIDList sources(db, {red, blue, ramp, blueTint, group, paper, redTint});
  // Seven swatches go in and three come out in their old order: red, ramp, group and paper are
  // dropped. Red has to go because the target is a tint based on it. The filter leaves redTint in
  // the list although it is the target, so code that uses the list must expect to meet it.
  EXPECT_TRUE(facade->CanMergeSwatches(&sources, redTint));
  EXPECT_EQ(sources.GetUIDs(), (std::vector<UID>{blue, blueTint, redTint}));

  UIDList intoGroup(db, {red, blue});
  // With a group as target neither color can stay, so the answer is false and the list ends up
  // empty.
  EXPECT_FALSE(facade->CanMergeSwatches(&intoGroup, group));
  EXPECT_TRUE(intoGroup.IsEmpty());

  UIDList nothing(db);
  // An empty list and a null one are both answered with false, as there is nothing to merge.
  EXPECT_FALSE(facade->CanMergeSwatches(&nothing, red));
  EXPECT_FALSE(facade->CanMergeSwatches(nullptr, red));
}

TEST_F(FacadeFiltersTest, DuplicatingLeavesOutReservedSwatchesGroupsAndInRestrictedLocalesInks) {
  const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  const UID redTint = NewTint(red, 50);
  const UID spot = NewColor("Spot", kCMYKColorSpace, {0, 1, 0, 0}, kSpotColorModel);
  const UID gold = AddInk("Gold");
  const UID mix = NewMix("Mix", UIDList(db, {gold}), {0.5});
  const UID group = NewMix("Group", UIDList(db, {gold}), {0}, true);
  swatches->InitializeList();

  struct Case {
    // Only the effect of each value is fixed here: under 0x0201 and 0xff00 the spot color and the
    // mixed ink are dropped too, while 0x0100 and 0x0401 keep them. Paper and the group go under
    // all four.
    uint16 featureSet;
    std::vector<UID> kept;
  };
  for (const Case& c : std::vector<Case>{{0x0100, {red, redTint, spot, mix}},
                                         {0x0201, {red, redTint}},
                                         {0xff00, {red, redTint}},
                                         {0x0401, {red, redTint, spot, mix}}}) {
    SCOPED_TRACE(c.featureSet);
    vlhost::SetFeatureSet(c.featureSet);
    // The list is built anew for each row because the call filters it in place; a shared list
    // would carry one row's removals into the next.
    UIDList list(db, {paper, red, redTint, spot, mix, group});
    EXPECT_TRUE(facade->RemoveNonDuplicableSwatches(&list));
    EXPECT_EQ(list.GetUIDs(), c.kept);
  }
  // The loop leaves 0x0401 set, so the value is put back before the last case.
  vlhost::SetFeatureSet(0x0100);
  UIDList plain(db, {red, redTint});
  EXPECT_TRUE(facade->RemoveNonDuplicableSwatches(&plain));
  EXPECT_EQ(plain.GetUIDs(), (std::vector<UID>{red, redTint})) << "a list without reserved swatches stays";
}

TEST_F(FacadeFiltersTest, TheRootsVetoStopsDeletingButDuplicatingStillFilters) {
  UseFullDocument();
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  const UID locked = NewColor("Locked", kCMYKColorSpace, {0, 0, 1, 0});
  // This flag on the swatch itself is what the filter reads below; Locked is otherwise an ordinary
  // color like Red.
  Get<IRenderingObject>(locked)->SetCanDelete(kFalse);
  const UID gold = AddInk("Gold");
  const UID group = NewMix("Group", UIDList(db, {gold}), {0}, true);

  UIDList deletable(db, {red, locked});
  // One swatch of two survives, which is enough for true. The next case loses its only swatch and
  // answers false with an empty list.
  EXPECT_TRUE(facade->RemoveUndeletableSwatches(&deletable));
  EXPECT_EQ(deletable.GetUIDs(), (std::vector<UID>{red}));
  UIDList onlyLocked(db, {locked});
  EXPECT_FALSE(facade->RemoveUndeletableSwatches(&onlyLocked));
  EXPECT_TRUE(onlyLocked.IsEmpty());

  // The function hands out a reference to the host's setting, so assigning to the call changes it.
  vlhost::SwatchRemovalAllowed() = false;
  UIDList vetoed(db, {red, locked});
  // The veto is decided before any filtering: even Locked, removed a few lines earlier, is still
  // in the list. False can therefore mean an emptied list or an untouched one.
  EXPECT_FALSE(facade->RemoveUndeletableSwatches(&vetoed));
  EXPECT_EQ(vetoed.GetUIDs(), (std::vector<UID>{red, locked})) << "left untouched";
  UIDList duplicates(db, {red, group});
  // Here false comes together with a filtered list that still holds Red. The return value and the
  // contents have to be read separately.
  EXPECT_FALSE(facade->RemoveNonDuplicableSwatches(&duplicates));
  EXPECT_EQ(duplicates.GetUIDs(), (std::vector<UID>{red})) << "filtered all the same";
}

TEST_F(FacadeFiltersTest, TheUnusedListsAreTheUtilitiesUnusedNamedAndUnnamedSwatches) {
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  // Both lists start with no database and one old entry. The call must bind them to db and replace
  // the contents; merely appending would leave an extra Red in the named list and fail the
  // comparison.
  UIDList named(nullptr, {red}), unnamed(nullptr, {red});
  EXPECT_EQ(facade->GetUnusedSwatches(db, &named, &unnamed), kSuccess);
  EXPECT_EQ(named.GetDataBase(), db);
  EXPECT_EQ(unnamed.GetDataBase(), db);
  UIDList used(db), expected(db);
  utils->GetUsedAndUnusedSwatches(db, &used, &expected, 1, kFalse, 1);
  EXPECT_EQ(named.GetUIDs(), expected.GetUIDs());
  // Either result may be left out: null for both lists is still a success.
  EXPECT_EQ(facade->GetUnusedSwatches(db, nullptr, nullptr), kSuccess);
}

// A series has its start plus one value per repeat, as long as the values stay within 100. The
// lengths are multiplied, and more than 1000 combinations are refused: 11 x 11 x 11 is 1331 and
// fails, 11 x 11 x 1 is 121 and passes, 10 x 10 x 10 is exactly 1000 and passes.
TEST(MixedInkCombinations, TheSeriesLengthsMultiplyUpToTheLimit) {
  struct Case {
    const char* what;
    // The three arrays run in parallel, one entry for each ink.
    Q7Vector<RvReal> starts;
    Q7Vector<int32> repeats;
    Q7Vector<RvReal> increments;
    ErrorCode answer;
  };
  // The large rows guard the arithmetic. 2147483647 repeats plus the start is one more than int32
  // can hold, and four series of 100000 multiply to 1e20, beyond even 64 bits. With a start of 100
  // there is no room for another step, so 50 repeats still give one value.
  const std::vector<Case> cases{
      {"11 x 11 x 11", {0, 0, 0}, {10, 10, 10}, {10, 10, 10}, kTooManyMixedInkCombinationsError},
      {"11 x 11 x 1", {0, 0, 0}, {10, 10, 0}, {10, 10, 10}, kSuccess},
      {"a start at 100 is one value", {100, 100, 100}, {50, 50, 50}, {1, 1, 1}, kSuccess},
      {"10 x 10 x 10 is the limit", {0, 0, 0}, {9, 9, 9}, {1, 1, 1}, kSuccess},
      {"1001", {0, 0}, {1000, 0}, {0.01, 0}, kTooManyMixedInkCombinationsError},
      {"a huge count with a tiny step", {0}, {2147483647}, {1e-12}, kTooManyMixedInkCombinationsError},
      {"huge counts beyond int32 together", {0, 0, 0, 0}, {99999, 99999, 99999, 99999}, {0, 0, 0, 0},
       kTooManyMixedInkCombinationsError},
      {"no inks", {}, {}, {}, kSuccess},
  };
  // No fixture is needed, since the function works on plain arrays. With no inks the product is 1,
  // which is within the limit.
  for (const Case& c : cases)
    EXPECT_EQ(facade::CountMixedInkCombinations(c.starts, c.repeats, c.increments), c.answer) << c.what;
}

TEST_F(FacadeQueriesTest, OperationsStillToComeRefuseAndChangeNothing) {
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  // The variable starts with a value that is not kInvalidUID, so the check fails if the call
  // leaves its output untouched.
  UID out{0x77};
  EXPECT_EQ(facade->AddSwatch(swatches.get(), nullptr, &out, 0), kFailure);
  EXPECT_EQ(out, kInvalidUID);
  // The alias reaches AddSwatch through the interface and answers what it answers.
  out = UID(0x77);
  // The output was reset just before, because the first call already left it invalid and would
  // hide an alias that never writes it.
  EXPECT_EQ(facade->AddSwatchAlias(swatches.get(), nullptr, &out, 0), kFailure);
  EXPECT_EQ(out, kInvalidUID);
  EXPECT_EQ(facade->SetGradientType(UIDList(db, {red}), 2), kFailure);
  // The snapshot was taken after Red was made, so it shows what the three calls did and nothing
  // else.
  EXPECT_EQ(colortest::TakeSnapshot(db), before);
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
}

}  // namespace
}  // namespace facadetest
