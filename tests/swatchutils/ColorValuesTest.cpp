// The color-system utilities' values: value names, tints, a swatch's color, the white
// test and base chains, loops and breaks included; the private utilities' arithmetic.
#include <cmath>
#include <limits>

#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/AttributeClasses.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"

namespace swatchtest {
namespace {

using ColorValuesTest = SwatchUtilsFixture;

// Checks the arithmetic and lookups behind swatch colors on a database the fixture sets up,
// calling the utilities directly. The public ones, reached through colors, name values, apply
// tints, follow a tint to its root color and judge whiteness. The private ones, reached through
// privateUtils, work out densities, search by prefix and choose inks and spaces for replacements.
// Most tests walk a table of cases. Several outputs are filled with an odd value before a call, so
// that a result left unwritten is told apart from one that was cleared.
TEST_F(ColorValuesTest, ValueNames) {
  struct Case {
    int32 space;
    Q7Vector<RvReal> values;
    bool comma;
    const char* name;
  };
  // Values here are in display ranges, such as 0 to 100 for CMYK and 0 to 255 for RGB, and are
  // rounded to whole numbers: 127.6 is shown as 128. Each value takes a single character as its
  // letter, which is why the tenth to twelfth inks are called 1, 0 and 1.
  const std::vector<Case> cases{
      {kCMYKColorSpace, {0, 100, 50, 0}, false, "C=0 M=100 Y=50 K=0"},
      {kCMYKColorSpace, {0, 100, 50, 0}, true, "C=0, M=100, Y=50, K=0"},
      {kRGBColorSpace, {255, 127.6, 0}, false, "R=255 G=128 B=0"},
      {kLABColorSpace, {50, -20, 30}, false, "L=50 A=-20 B=30"},
      {kMixedInkColorSpace, {40, 60, 5}, false, "1=40 2=60 3=5"},
      // Twelve inks: the letters are "123456789101112".
      {kMixedInkColorSpace, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false,
       "1=1 2=2 3=3 4=4 5=5 6=6 7=7 8=8 9=9 1=10 0=11 1=12"},
      // Values past the letters get none.
      {kRGBColorSpace, {1, 2, 3, 4}, false, "R=1 G=2 B=3 =4"},
      {kNoColorSpace, {7}, false, "=7"},
      {kCMYKColorSpace, {}, true, ""},
  };
  for (const Case& c : cases) {
    const RvString name = colors->MakeValueColorName(c.space, c.values, c.comma);
    EXPECT_EQ(name.GetUTF8String(), c.name);
    // The name is made from numbers and must not be taken for a string key to translate.
    EXPECT_FALSE(name.IsTranslatable());
  }
}

TEST_F(ColorValuesTest, TintsMoveValuesTowardWhite) {
  struct Case {
    int32 space;
    Q7Vector<RvReal> values;
    RvReal tint;
    Q7Vector<RvReal> tinted;
  };
  // White is 1 in RGB, 0 in CMYK and mixed inks, and 100, 0, 0 in Lab. At 50, RGB 0.5 becomes 1 -
  // 0.5 x 0.5 = 0.75, CMYK 0.4 becomes 0.2, and L 40 becomes 100 - 60 x 0.5 = 70. A tint of -1
  // means none and, like 100 or more, leaves the values alone.
  const std::vector<Case> cases{
      {kRGBColorSpace, {0, 0.5, 1}, 50, {0.5, 0.75, 1}},
      {kCMYKColorSpace, {1, 0, 0.4, 0}, 50, {0.5, 0, 0.2, 0}},
      {kLABColorSpace, {40, 20, -10}, 50, {70, 10, -5}},
      {kMixedInkColorSpace, {0.8, 0.4}, 25, {0.2, 0.1}},
      {kCMYKColorSpace, {1, 0, 0.4, 0}, 100, {1, 0, 0.4, 0}},
      {kCMYKColorSpace, {1, 0, 0.4, 0}, 99.999999, {1, 0, 0.4, 0}},
      {kCMYKColorSpace, {1, 0, 0.4, 0}, 150, {1, 0, 0.4, 0}},
      {kCMYKColorSpace, {1, 0, 0.4, 0}, -1, {1, 0, 0.4, 0}},
      {kCMYKColorSpace, {1, 0, 0.4, 0}, -1.000000001, {1, 0, 0.4, 0}},
      // Below 0 is no strength: white, never past it.
      {kCMYKColorSpace, {1, 0, 0.4, 0}, -50, {0, 0, 0, 0}},
      {kRGBColorSpace, {0, 0.5, 1}, -50, {1, 1, 1}},
      {kLABColorSpace, {40, 20, -10}, -0.5, {100, 0, 0}},
  };
  for (const Case& c : cases) {
    const Q7Vector<RvReal> got = colors->ApplyTint(c.space, c.values, c.tint);
    ASSERT_EQ(got.size(), c.tinted.size()) << c.tint;
    // The tolerance is tight enough to show that 99.999999 counts as 100. Plain scaling would turn
    // 0.4 into 0.399999996, which is off by 4e-9.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.tinted[i], 1e-12) << c.tint << " " << i;
  }
}

TEST_F(ColorValuesTest, ASwatchsColorTintAndWhiteness) {
  const UID cmyk = NewColor("Plum", kCMYKColorSpace, {0.2, 0.8, 0, 0.1});
  const UID tint40 = NewTint(cmyk, 40);
  // A tint made on a tint: its base is another tint, so finding its color takes two steps.
  const UID tintOfTint = NewTint(tint40, 50);
  const UID spot = NewColor("Spot", kCMYKColorSpace, {0, 1, 0, 0}, kSpotColorModel);
  const UID spotHalf = NewTint(spot, 50);
  const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
  const UID white = NewColor("White", kRGBColorSpace, {1, 1, 1});
  const UID labWhite = NewColor("LabWhite", kLABColorSpace, {100, 0, 0});
  const UID gold = AddInk("Gold");
  const UID group = NewMix("Group", UIDList(db, {gold}), {0}, true);
  const UID member = NewMember("Member", group, {0.25});

  struct Color {
    UID swatch;
    int32 space;
    Q7Vector<RvReal> values;
    RvReal tint;
  };
  // A tint reports the values of its root with its own strength. The tint of a tint gives 50, not
  // 40% of 50 = 20. A color that is no tint gives 100, and an invalid swatch clears the values and
  // gives -1.
  for (const Color& c : std::vector<Color>{{tint40, kCMYKColorSpace, {0.2, 0.8, 0, 0.1}, 40},
                                           {tintOfTint, kCMYKColorSpace, {0.2, 0.8, 0, 0.1}, 50},
                                           {cmyk, kCMYKColorSpace, {0.2, 0.8, 0, 0.1}, 100},
                                           {member, kMixedInkColorSpace, {0.25}, 100},
                                           {kInvalidUID, kNoColorSpace, {}, -1}}) {
    int32 space = 0;
    // The odd 42 shows whether an invalid swatch really empties the list.
    Q7Vector<RvReal> values{42};
    RvReal tint = 0;
    colors->GetColor(Ref(c.swatch), &space, &values, &tint);
    EXPECT_EQ(space, c.space) << c.swatch;
    EXPECT_EQ(values, c.values) << c.swatch;
    EXPECT_EQ(tint, c.tint) << c.swatch;
  }
  EXPECT_EQ(colors->GetTint(Ref(tint40)), 40);
  // GetTint answers -1 for a color that is no tint, where GetColor above gives 100 for the same
  // swatch. Callers cannot swap one for the other.
  EXPECT_EQ(colors->GetTint(Ref(cmyk)), -1);
  EXPECT_EQ(colors->GetTint(UIDRef(nullptr, cmyk)), -1);
  InterfacePtr<IColorOverrides> tintObject(Get<IColorOverrides>(tint40));
  EXPECT_EQ(colors->GetTintOf(tintObject.get()), 40);
  EXPECT_EQ(colors->GetTintOf(nullptr), -1);
  EXPECT_EQ(colors->GetDefaultTint(db), 100);

  struct White {
    const char* what;
    UID swatch;
    RvReal tint;
    bool byValues;
    bool white;
  };
  // The tint asked about works on top of the swatch's own. Strength 0 or below makes spot and
  // process colors white, but not a mixed-ink group. A tint of -1 stands for none, so Lab white is
  // judged by its values there.
  const std::vector<White> whites{
      {"paper at any tint", paper, 30, false, true},
      {"a group", group, 0, false, false},
      {"spot at 0", spot, 0, false, true},
      {"spot at 50", spot, 50, false, false},
      {"a 50% tint of a spot asked at 50: 25", spotHalf, 50, false, false},
      {"spot below 0 is at 0", spot, -20, false, true},
      {"process at 0", cmyk, 0, false, true},
      {"process at 10", cmyk, 10, false, false},
      {"RGB white at any tint", white, 70, false, true},
      {"Lab white", labWhite, -1, false, true},
      {"a spot by its values", spot, 50, true, false},
  };
  for (const White& w : whites) EXPECT_EQ(colors->IsWhite(Ref(w.swatch), w.tint, w.byValues), w.white) << w.what;

  // A root without color data reports no values, which are no white.
  Get<IColorData>(white)->SetColorData(kRGBColorSpace, {1});
  // White passed in the table with three values of 1. With only one value left it must fail, so
  // this change has to come after the table.
  EXPECT_FALSE(colors->IsWhite(Ref(white), -1, kTrue)) << "too few values";
}

// The default tint is the session's default paint of the active target, whatever the
// database asked about.
TEST_F(ColorValuesTest, TheDefaultTintIsTheSessionsForTheActivePaintTarget) {
  Utils<IPaintAttributeUtils> paint;
  Utils<IPaintAttributeFactory> factory;
  ASSERT_TRUE(paint && factory);
  // The second argument picks the side: kTrue makes a fill tint and kFalse a stroke tint.
  // Different strengths, 60 and 30, show which one is read.
  InterfacePtr<IRvUnknown> fillTint(factory->NewTintPercent(60, kTrue));
  InterfacePtr<IRvUnknown> strokeTint(factory->NewTintPercent(30, kFalse));
  ASSERT_EQ(paint->ApplyToSelection(fillTint.get(), nullptr), kSuccess);
  ASSERT_EQ(paint->ApplyToSelection(strokeTint.get(), nullptr), kSuccess);
  InterfacePtr<IPaintState> session(static_cast<IPaintState*>(paint->QueryDefaultAttributes(nullptr, kPaintStateIID)));
  ASSERT_TRUE(session);
  // Target 0 reads the fill tint and target 1 the stroke tint. The null database gives the same
  // 60, as the value belongs to the session.
  session->SetActivePaintTarget(0);
  EXPECT_EQ(colors->GetDefaultTint(db), 60);
  EXPECT_EQ(colors->GetDefaultTint(nullptr), 60);
  session->SetActivePaintTarget(1);
  EXPECT_EQ(colors->GetDefaultTint(db), 30);
  // The stroke target is still active, so removing the stroke tint's default leaves nothing to
  // read and the answer falls back to 100.
  session->RemoveDefault(kItemTintAttr1Boss);
  EXPECT_EQ(colors->GetDefaultTint(db), 100) << "no default of the class";
}

TEST_F(ColorValuesTest, BaseChainsThatLoopOrBreakEndAtNothing) {
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID half = NewTint(red, 50);
  const UID quarter = NewTint(half, 50);
  // root starts from a database and UID, rootOf below from an interface already held. Both must
  // agree on sound chains and on broken ones.
  auto root = [&](UID swatch) {
    InterfacePtr<IColorData> color(static_cast<IColorData*>(colors->QueryRootColorInterface(db, swatch, kColorDataIID)));
    return color ? GetUID(color.get()) : kInvalidUID;
  };
  auto rootOf = [&](UID swatch) {
    InterfacePtr<IColorData> object(Get<IColorData>(swatch));
    InterfacePtr<IColorData> color(static_cast<IColorData*>(colors->QueryRootColorInterfaceOf(object.get(), kColorDataIID)));
    return color ? GetUID(color.get()) : kInvalidUID;
  };
  // The sound chain is quarter, half, red. A color without a base is its own root.
  EXPECT_EQ(root(quarter), red);
  EXPECT_EQ(rootOf(quarter), red);
  EXPECT_EQ(root(red), red);
  EXPECT_EQ(root(kInvalidUID), kInvalidUID);

  // Red's base made the quarter tint: a loop of three.
  Get<IPersistUIDData>(red, kBaseUIDDataIID)->SetUID(quarter);
  // Following bases now runs red, quarter, half and back to red, so a walk without a loop check
  // would not return. None of the three counts as derived, though each has a base set.
  for (UID swatch : {red, half, quarter}) {
    EXPECT_EQ(root(swatch), kInvalidUID);
    EXPECT_EQ(rootOf(swatch), kInvalidUID);
    EXPECT_FALSE(utils->IsDerivedSwatch(Ref(swatch)));
    int32 space = 0;
    // Outputs the caller does not want may be null.
    colors->GetColor(Ref(swatch), &space, nullptr, nullptr);
    EXPECT_EQ(space, kNoColorSpace);
    EXPECT_FALSE(colors->IsWhite(Ref(swatch), -1, kFalse));
  }
  // A swatch that is its own base.
  Get<IPersistUIDData>(half, kBaseUIDDataIID)->SetUID(half);
  // The damage builds up: half no longer leads to red, and the shortest loop, one swatch long,
  // must end the walk too.
  EXPECT_EQ(root(half), kInvalidUID);
  // A base that names no object.
  Get<IPersistUIDData>(half, kBaseUIDDataIID)->SetUID(UID(0x7fff0));
  // The walk begins at quarter, so the missing object is met on the second step and not at the
  // start.
  EXPECT_EQ(root(quarter), kInvalidUID);
}

using PrivateUtilsTest = SwatchUtilsFixture;

TEST_F(PrivateUtilsTest, NeutralDensities) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Q7Vector<RvReal> cmyk;
    double density;
  };
  // Each ink adds 1.7 x 0.6 x its density x its amount. Black gives 1.02 x 1.7 = 1.734, and all
  // four give 1.02 x 3.23 = 3.2946. Amounts are first held to 0 to 1, and 0.001 is the least
  // result, also used when the number of values is not four.
  const std::vector<Case> cases{
      {"no ink", {0, 0, 0, 0}, 0.001},
      {"black", {0, 0, 0, 1}, 1.734},
      {"cyan", {1, 0, 0, 0}, -1.7 * std::log10(std::pow(10.0, -0.6 * 0.61))},
      {"all four", {1, 1, 1, 1}, 1.7 * 0.6 * (0.61 + 0.76 + 0.16 + 1.7)},
      {"above 1 counts as 1", {0, 0, 0, 7}, 1.734},
      {"below 0 counts as 0", {-3, 0, 0, 0}, 0.001},
      {"NaN counts as 0", {nan, 0, 0, 1}, 1.734},
      {"three values are no CMYK", {1, 1, 1}, 0.001},
      {"five values are no CMYK", {1, 1, 1, 1, 1}, 0.001},
  };
  for (const Case& c : cases) {
    const RvReal got = privateUtils->GetNeutralDensity(nullptr, inks.get(), kCMYKColorSpace, c.cmyk);
    EXPECT_NEAR(got, c.density, 1e-12) << c.what;
    EXPECT_FALSE(std::isnan(got)) << c.what;
  }
  // Without an ink list the same built-in densities apply. The expected results are written as
  // plain numbers here, apart from the formula used in the table.
  EXPECT_NEAR(privateUtils->GetNeutralDensity(nullptr, nullptr, kCMYKColorSpace, {1, 1, 1, 1}), 3.2946, 1e-4);
  EXPECT_NEAR(privateUtils->GetNeutralDensity(nullptr, nullptr, kCMYKColorSpace, {1, 0, 0, 0}), 0.6222, 1e-4);

  // The list's own black ink counts, clamped at 10; a NaN density gives the least.
  const UID black = AddInk("Process Black", -1, true);
  Get<IRvInkBossData>(black)->SetNeutralDensity(20);
  // By the same formula 20 would give 1.02 x 20 = 20.4, so the exact 10.0 shows the upper limit.
  EXPECT_EQ(privateUtils->GetNeutralDensity(nullptr, inks.get(), kCMYKColorSpace, {0, 0, 0, 1}), 10.0);
  Get<IRvInkBossData>(black)->SetNeutralDensity(nan);
  EXPECT_EQ(privateUtils->GetNeutralDensity(nullptr, inks.get(), kCMYKColorSpace, {0, 0, 0, 1}), 0.001);
}

TEST_F(PrivateUtilsTest, EngineCodesAndThePrefixSearch) {
  struct Code {
    int32 space, family, back;
  };
  // Spaces 5 to 9 map to families 1 to 5 and back. Any other space tried, here 3 and 0, goes to
  // family 2 and so comes back as 6, not as itself.
  for (const Code& c : std::vector<Code>{{5, 1, 5}, {6, 2, 6}, {7, 3, 7}, {8, 4, 8}, {9, 5, 9}, {3, 2, 6}, {0, 2, 6}}) {
    EXPECT_EQ(privateUtils->ToEngineColorSpace(c.space), c.family) << c.space;
    EXPECT_EQ(privateUtils->FromEngineColorSpace(c.family), c.back) << c.family;
  }
  // Family 0 has no partner in the table and falls back to CMYK.
  EXPECT_EQ(privateUtils->FromEngineColorSpace(0), kCMYKColorSpace);

  // The odd UID shows whether the call writes its output. An empty list leaves it as it is, while
  // a miss in a filled list, checked below, sets it to kInvalidUID.
  UIDRef out(db, UID(0x4242));
  EXPECT_EQ(privateUtils->FindFirstSwatchWithPrefix(swatches.get(), RvString("B", RvString::kNoTranslate), &out), -1);
  EXPECT_EQ(out.GetUID(), UID(0x4242)) << "an empty list leaves the output";
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID brown = NewColor("Brown", kRGBColorSpace, {0.5, 0.3, 0});
  NewColor("Red", kRGBColorSpace, {1, 0, 0});
  // The swatch with an empty name must not take a place among the named ones: Blue is still found
  // at index 0.
  NewColor("", kRGBColorSpace, {1, 0, 0});
  struct Prefix {
    const char* prefix;
    int32 index;
    UID found;
  };
  // The named list is Blue, Brown, Red. A hit gives the index of the first name with the prefix. A
  // miss gives minus the count of names sorted before it: Bz follows two names, so -2. Case
  // matters, and the lower-case b sorts after all three.
  for (const Prefix& p : std::vector<Prefix>{{"Br", 1, brown},
                                             {"B", 0, blue},
                                             {"Blue", 0, blue},
                                             {"A", -1, kInvalidUID},
                                             {"Z", -3, kInvalidUID},
                                             {"b", -3, kInvalidUID},
                                             {"Bz", -2, kInvalidUID}}) {
    UIDRef found(db, UID(0x4242));
    EXPECT_EQ(privateUtils->FindFirstSwatchWithPrefix(swatches.get(), RvString(p.prefix, RvString::kNoTranslate), &found),
              p.index)
        << p.prefix;
    EXPECT_EQ(found.GetUID(), p.found) << p.prefix;
    // The list's own order agrees: the insertion point of the prefix.
    if (p.index < 0) {
      // Counts the smaller names afresh, with the string class's own comparison. No name before
      // the prefix gives -1, the same as one name before it, so -1 does not tell the two apart.
      int32 before = 0;
      for (int32 i = 0; i < swatches->CountNamedSwatches(); ++i)
        if (RvString(Name(swatches->GetNthNamedSwatch(i).GetUID()), RvString::kNoTranslate) <
            RvString(p.prefix, RvString::kNoTranslate))
          ++before;
      EXPECT_EQ(p.index, before == 0 ? -1 : -before) << p.prefix;
    }
  }
}

TEST_F(PrivateUtilsTest, TheSpotInkOfAReplacementAndTheSpaceAfterAnInkReplacement) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID goldTint = NewTint(gold, 50);
  const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
  const UID plum = NewColor("Plum", kCMYKColorSpace, {0.2, 0.8, 0, 0.1});
  const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
  const UID goldInk = InkOf(gold), tealInk = InkOf(teal);
  // Four swatches but two inks: the tint shares Gold's ink, which must be listed once, and Plum is
  // a process color and has none.
  const UIDList spots(db, {teal, goldTint, gold, plum});
  // The results come in the order of the inks' UIDs, not in the order of the swatches, so the
  // expected list is built by comparing them.
  const UIDList both = goldInk < tealInk ? UIDList(db, {goldInk, tealInk}) : UIDList(db, {tealInk, goldInk});

  UID ink{0x4242};
  // Both lists start with a stray entry, because they are treated differently: found inks are
  // added after what is there, while the replacements are written anew.
  UIDList outInks(db, {UID(0x99)}), outReplacements(db, {UID(0x98)});
  EXPECT_FALSE(privateUtils->GetSwatchInk(spots, kInvalidUID, &ink, &outInks, &outReplacements));
  EXPECT_EQ(ink, kInvalidUID);
  EXPECT_EQ(outInks, UIDList(db, {UID(0x99), both.First(), both.Last()})) << "appended, in ink order";
  // One replacement is given for each ink found, so the two lists match by position. An invalid
  // replacement is passed on as it is.
  EXPECT_EQ(outReplacements, UIDList(db, {kInvalidUID, kInvalidUID}));
  outInks.Clear();
  // Paper is the case that returns true, and it leaves no replacements at all, not even those of
  // the call before.
  EXPECT_TRUE(privateUtils->GetSwatchInk(spots, paper, &ink, &outInks, &outReplacements));
  EXPECT_EQ(outReplacements, UIDList(db));
  EXPECT_FALSE(privateUtils->GetSwatchInk(spots, plum, &ink, &outInks, &outReplacements));
  EXPECT_EQ(ink, kInvalidUID);
  // A process color is repeated for each ink and has no ink of its own to return.
  EXPECT_EQ(outReplacements, UIDList(db, {plum, plum}));
  EXPECT_FALSE(privateUtils->GetSwatchInk(spots, goldTint, &ink, &outInks, &outReplacements));
  // The replacement is a tint, yet the ink returned is that of the spot color it is based on.
  EXPECT_EQ(ink, goldInk) << "a spot replacement gives its ink";

  const UID cyanInk = AddInk("Process Cyan", 0, true);
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID lab = NewColor("Lab", kLABColorSpace, {50, 10, 10});
  struct Case {
    const char* what;
    UIDList colorInks, oldInks, newSwatches;
    int32 space;
  };
  // Old inks and new swatches match by position. A process color put in place of a spot ink brings
  // its own space, and LAB beats RGB. A spot color put there stays an ink and leaves the default.
  // An invalid entry stands for the ink's own swatch, so Teal gives RGB. A process ink in the
  // color gives CMYK.
  const std::vector<Case> cases{
      {"only spot inks kept: the default", UIDList(db, {goldInk, tealInk}), UIDList(db), UIDList(db), kLABColorSpace},
      {"a process and a spot ink", UIDList(db, {cyanInk, goldInk}), UIDList(db), UIDList(db), kCMYKColorSpace},
      {"a spot ink replaced by RGB", UIDList(db, {goldInk}), UIDList(db, {goldInk}), UIDList(db, {red}),
       kRGBColorSpace},
      {"LAB wins over RGB", UIDList(db, {goldInk, tealInk}), UIDList(db, {goldInk, tealInk}), UIDList(db, {red, lab}),
       kLABColorSpace},
      {"a spot ink replaced by its own swatch", UIDList(db, {tealInk}), UIDList(db, {tealInk}),
       UIDList(db, {kInvalidUID}), kRGBColorSpace},
      {"a spot ink replaced by a spot color", UIDList(db, {goldInk}), UIDList(db, {goldInk}), UIDList(db, {teal}),
       kLABColorSpace},
      {"no inks", UIDList(db), UIDList(db), UIDList(db), kLABColorSpace},
      {"fewer replacements than old inks", UIDList(db, {goldInk, tealInk}), UIDList(db, {goldInk, tealInk}),
       UIDList(db, {red}), kRGBColorSpace},
  };
  // LAB is passed as the default space, so a case that finds nothing to decide by returns LAB.
  for (const Case& c : cases)
    EXPECT_EQ(privateUtils->GetAlternateSpaceForInkReplacement(swatches.get(), c.colorInks, c.oldInks, c.newSwatches,
                                                               kLABColorSpace),
              c.space)
        << c.what;
}

}  // namespace
}  // namespace swatchtest
