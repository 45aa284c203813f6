// The swatch script utilities from the utilities boss, on the swatches of a real document:
// the color engine's record, the enumeration maps, component scaling and its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IScript.h"
#include "vellora/IShadeData.h"
#include "vlhost/Scripting.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives every test in this half a fetched utility interface and two helpers that convert in
// opposite directions: RecordOf goes from color components to a record, and ColorOf goes from a
// record to a color. Chaining them as ColorOf(RecordOf(...)) tests the round trip. The collection
// tests further down derive from this class and add a populated swatch list.
class SwatchScriptUtilsTest : public swatchtest::SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    scriptUtils = Fetch<ISwatchScriptUtils>();
    ASSERT_TRUE(scriptUtils);
  }

  // The record of a new swatch's color.
  ColorEngineRecord RecordOf(int32 space, Q7Vector<RvReal> values) {
    // The record starts with values no conversion here produces, so a field that GetColorRecord
    // leaves alone shows up in the comparison. That is how the tests see that a three-channel
    // color never writes the fourth byte: it is still 0xdd afterwards.
    ColorEngineRecord record{0xdeadbeef, -7, {0xaa, 0xbb, 0xcc, 0xdd}};
    const UID uid = NewColor("Record " + std::to_string(++made), space, values);
    InterfacePtr<IColorData> color(Get<IColorData>(uid));
    scriptUtils->GetColorRecord(color.get(), &record);
    return record;
  }

  // The color a record gives to a fresh swatch's color data.
  std::pair<int32, Q7Vector<RvReal>> ColorOf(const ColorEngineRecord& record, int32 startSpace = kRGBColorSpace) {
    // The target always starts with three components of 0.25, even when startSpace is CMYK. A
    // record that is applied must replace both the space and these values, and a leftover 0.25
    // would show that it did not.
    const UID uid = NewColor("Target " + std::to_string(++made), startSpace, {0.25, 0.25, 0.25});
    InterfacePtr<IColorData> color(Get<IColorData>(uid));
    scriptUtils->SetColorFromRecord(&record, color.get());
    return {color->GetColorSpace(), color->GetComponents()};
  }

  InterfacePtr<ISwatchScriptUtils> scriptUtils;
  // Counts the colors made by both helpers, so each gets a name of its own, such as "Record 1" and
  // then "Target 2" in a round trip.
  int made = 0;
};

// One conversion from components to a record: the color going in, then the type code, the kind and
// the bytes expected to come out.
struct RecordCase {
  const char* what;
  int32 space;
  Q7Vector<RvReal> values;
  const char* type;
  int32 kind;
  uint8 bytes[4];  // the fourth is the untouched 0xdd but for CMYK
};

TEST_F(SwatchScriptUtilsTest, ColorRecordsTruncateAndClampEveryChannel) {
  // Channels are scaled to 0..255 and the fraction is dropped, not rounded: 0.999 * 255 = 254.745
  // gives 254, and 0.25 * 255 = 63.75 gives 63. For LAB, L runs over 0..100, so 50 becomes 127.5
  // and then 127, while a and b are shifted by 128, so -128 gives 0 and 127 gives 255. Clamping
  // has to come before the narrowing to a byte: 1.004 * 255 = 256.02 would otherwise wrap to 0.
  // NaN ends as 0.
  const RecordCase cases[] = {
      {"lab limits", kLABColorSpace, {50, -128, 127}, "lab ", 3, {127, 0, 255, 0xdd}},
      {"rgb", kRGBColorSpace, {0.5, 1.0, 0.999}, "rgb ", 1, {127, 255, 254, 0xdd}},
      {"cmyk", kCMYKColorSpace, {0, 0.25, 0.5, 1}, "cmyw", 2, {0, 63, 127, 255}},
      // Past the ends: the nearer end, not the low byte of the product.
      {"rgb past both ends", kRGBColorSpace, {1.2, -0.1, 1.004}, "rgb ", 1, {255, 0, 255, 0xdd}},
      {"cmyk past both ends", kCMYKColorSpace, {-0.5, 1.5, 2, -0.0001}, "cmyw", 2, {0, 255, 255, 0}},
      {"lab past both ends", kLABColorSpace, {101, -129, 128.5}, "lab ", 3, {255, 0, 255, 0xdd}},
      {"lab below", kLABColorSpace, {-3, 200, -300}, "lab ", 3, {0, 255, 0, 0xdd}},
      {"nan", kRGBColorSpace, {kNaN, 0.5, kNaN}, "rgb ", 1, {0, 127, 0, 0xdd}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ColorEngineRecord record = RecordOf(c.space, c.values);
    EXPECT_EQ(ScriptIDText(ScriptID(record.type)), c.type);
    EXPECT_EQ(record.kind, c.kind);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(record.bytes[i], c.bytes[i]) << "byte " << i;
  }
}

// A record is either filled completely or not touched. Both calls share one record, so the final
// checks cover a swatch without color data as well as one whose color data is in a space that
// records cannot express.
TEST_F(SwatchScriptUtilsTest, ColorOfAnotherSpaceLeavesTheRecordAlone) {
  const UID none = swatches->GetNoneSwatchUID();
  ColorEngineRecord record{0x12345678, 9, {1, 2, 3, 4}};
  InterfacePtr<IColorData> noColor(Get<IColorData>(none));
  scriptUtils->GetColorRecord(noColor.get(), &record);  // no color data at all
  const UID mix = NewColor("Mixed", kMixedInkColorSpace, {0.5});
  InterfacePtr<IColorData> mixed(Get<IColorData>(mix));
  scriptUtils->GetColorRecord(mixed.get(), &record);
  EXPECT_EQ(record.type, 0x12345678u);
  EXPECT_EQ(record.kind, 9);
  EXPECT_EQ(record.bytes[0], 1);
  EXPECT_EQ(record.bytes[3], 4);
}

// The round trip loses what truncation dropped: L = 50 is stored as byte 127 and comes back as 127
// * 100 / 255 = 49.8039. The a and b values here are whole numbers, so the shift by 128 returns
// them exactly.
TEST_F(SwatchScriptUtilsTest, RecordsSetTheirSpaceAndComponents) {
  const auto [labSpace, lab] = ColorOf(RecordOf(kLABColorSpace, {50, -128, 127}));
  EXPECT_EQ(labSpace, kLABColorSpace);
  ASSERT_EQ(lab.size(), 3u);
  EXPECT_DOUBLE_EQ(lab[0], 49.80392156862745);
  EXPECT_EQ(lab[1], -128);
  EXPECT_EQ(lab[2], 127);

  // The target starts in CMYK so that the answer RGB can only have come from the record. The CMYK
  // case below starts in RGB for the same reason.
  const auto [rgbSpace, rgb] = ColorOf(RecordOf(kRGBColorSpace, {0.5, 1.0, 0.999}), kCMYKColorSpace);
  EXPECT_EQ(rgbSpace, kRGBColorSpace);
  EXPECT_EQ(rgb, (Q7Vector<RvReal>{127 / 255.0, 1.0, 254 / 255.0}));

  const auto [cmykSpace, cmyk] = ColorOf(RecordOf(kCMYKColorSpace, {0, 0.25, 0.5, 1}));
  EXPECT_EQ(cmykSpace, kCMYKColorSpace);
  EXPECT_EQ(cmyk, (Q7Vector<RvReal>{0, 63 / 255.0, 127 / 255.0, 1.0}));

  // Another kind keeps the space and sets no components.
  ColorEngineRecord unknown{0, 4, {9, 9, 9, 9}};
  // The components come back empty although the target began with three, so an unknown kind clears
  // the old values while leaving the space as it was.
  const auto [otherSpace, other] = ColorOf(unknown, kCMYKColorSpace);
  EXPECT_EQ(otherSpace, kCMYKColorSpace);
  EXPECT_TRUE(other.empty());
}

TEST_F(SwatchScriptUtilsTest, ColorModelIndexMapsTheSettingsCodes) {
  // The mapping swaps 1 and 2, keeps 0 and 3, and answers 1 for anything outside 0..3, negative
  // numbers included.
  const std::pair<int32, int32> cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 1}, {-1, 1}, {1000, 1}};
  for (const auto& [in, out] : cases) EXPECT_EQ(scriptUtils->ConvertColorModelIndex(in), out) << in;
}

TEST_F(SwatchScriptUtilsTest, EnumerationsMapBothWaysWithTheirAnswersForTheUnknown) {
  // The parameter is a reference to an array of five chars, four letters and the terminator, so a
  // literal of any other length does not compile.
  const auto code = [](const char (&text)[5]) { return MakeScriptID(text); };
  // Codes are case-sensitive: "spot" is 1, but "Spot" is unknown and answers -1. The reverse table
  // below answers ScriptID(0) for an unknown model, and that code in turn maps to -1, so an
  // unknown model stays unknown in both directions.
  const std::pair<ScriptID, int32> models[] = {
      {code("prss"), 0}, {code("spot"), 1}, {code("regs"), 2}, {code("inmx"), 3}, {code("Spot"), -1}, {ScriptID(0), -1}};
  for (const auto& [id, value] : models) EXPECT_EQ(scriptUtils->GetColorModelFromScriptID(id), value) << ScriptIDText(id);
  const std::pair<int32, ScriptID> modelCodes[] = {{0, code("prss")}, {1, code("spot")}, {2, code("regs")},
                                                   {3, code("inmx")}, {4, ScriptID(0)},  {-1, ScriptID(0)}};
  for (const auto& [value, id] : modelCodes) EXPECT_EQ(scriptUtils->GetColorModelScriptID(value), id) << value;

  // Here the unknown answer is 1 rather than -1, and case matters again: "CMYK" is 6 while "cmyk"
  // falls through to 1.
  const std::pair<ScriptID, int32> spaces[] = {{code("cRGB"), 5}, {code("CMYK"), 6}, {code("cLAB"), 7},
                                               {code("cMIX"), 9}, {code("nasp"), 3}, {code("cmyk"), 1},
                                               {ScriptID(1), 1}};
  for (const auto& [id, value] : spaces) EXPECT_EQ(scriptUtils->GetColorSpaceFromScriptID(id), value) << ScriptIDText(id);
  const std::pair<int32, ScriptID> spaceCodes[] = {{3, code("nasp")}, {5, code("cRGB")}, {6, code("CMYK")},
                                                   {7, code("cLAB")}, {9, code("cMIX")}, {4, ScriptID(1)},
                                                   {0, ScriptID(1)}};
  for (const auto& [value, id] : spaceCodes) EXPECT_EQ(scriptUtils->GetColorSpaceScriptID(value), id) << value;
  // An unknown space answers the value 1, which maps back to 1.
  EXPECT_EQ(scriptUtils->GetColorSpaceFromScriptID(scriptUtils->GetColorSpaceScriptID(4)), 1);

  EXPECT_EQ(scriptUtils->GetGradientTypeFromScriptID(code("radg")), 2);
  EXPECT_EQ(scriptUtils->GetGradientTypeFromScriptID(code("axlg")), 1);
  // Gradient types have no unknown answer. Anything other than "radg" or 2 is taken as axial,
  // "axlg" or 1.
  EXPECT_EQ(scriptUtils->GetGradientTypeFromScriptID(code("none")), 1);
  EXPECT_EQ(scriptUtils->GetGradientTypeScriptID(2), code("radg"));
  EXPECT_EQ(scriptUtils->GetGradientTypeScriptID(1), code("axlg"));
  EXPECT_EQ(scriptUtils->GetGradientTypeScriptID(7), code("axlg"));

  const char* overrides[] = {"norm", "eOvP", "eOvB", "eOvR", "eOvH", "eOvM"};
  // The position in the overrides array is the enumeration value, so the order of the strings
  // matters. Each value is converted to its code and then parsed back from the text, which checks
  // both directions against the same table.
  for (int32 i = 0; i < 6; ++i) {
    EXPECT_EQ(ScriptIDText(scriptUtils->GetOverrideScriptID(i)), overrides[i]);
    ScriptID id;
    ASSERT_TRUE(ParseScriptID(overrides[i], id));
    EXPECT_EQ(scriptUtils->GetOverrideFromScriptID(id), i);
  }
  // Indexes just past either end answer "norm", and an unknown code answers 0, which is the value
  // of "norm".
  EXPECT_EQ(scriptUtils->GetOverrideScriptID(6), code("norm"));
  EXPECT_EQ(scriptUtils->GetOverrideScriptID(-1), code("norm"));
  EXPECT_EQ(scriptUtils->GetOverrideFromScriptID(code("eOvX")), 0);
}

// One value in script units, the stored value expected in its place, and the result code of the
// range check. The stored value is given for refused inputs too, because the conversion takes
// place whether or not the range check passes.
struct ScaleCase {
  const char* what;
  int32 space;
  double in;
  int16 channel;  // the LAB channel; for clamping, 1 and 2 are the a and b channels
  double out;
  ErrorCode validated;
};

TEST_F(SwatchScriptUtilsTest, ScriptValuesBecomeStoredOnesWithinTheirRangeAndTheTolerance) {
  // The tolerance is about 1e-8 and applies to the stored value, after scaling. For RGB,
  // 255.000002 / 255 exceeds 1 by 7.8e-9 and passes, while 255.0000026 / 255 exceeds it by 1.02e-8
  // and fails. LAB values are not scaled, so their own excess counts: -128.000000005 passes and
  // -128.00000002 does not. Spaces without a range answer kFailure instead of the range error and
  // keep the value unchanged.
  const ScaleCase cases[] = {
      {"rgb top", 5, 255, 0, 1, 0},
      {"rgb just within", 5, 255.000002, 0, 255.000002 / 255, 0},
      {"rgb just past", 5, 255.0000026, 0, 255.0000026 / 255, kScriptValueOutOfRangeError},
      {"rgb below", 5, -0.001, 0, -0.001 / 255, kScriptValueOutOfRangeError},
      {"rgb tolerance below", 5, -0.000002, 0, -0.000002 / 255, 0},
      {"cmyk", 6, 50, 0, 0.5, 0},
      {"cmyk just within", 6, 100.000001, 0, 1.00000001, 0},
      {"cmyk past", 6, 100.000002, 0, 1.00000002, kScriptValueOutOfRangeError},
      {"cmyk below", 6, -0.000002, 0, -0.00000002, kScriptValueOutOfRangeError},
      {"mixed ink", 9, 100, 0, 1, 0},
      {"mixed ink past", 9, 101, 0, 1.01, kScriptValueOutOfRangeError},
      {"lab a just within", 7, -128.000000005, 1, -128.000000005, 0},
      {"lab a past", 7, -128.00000002, 1, -128.00000002, kScriptValueOutOfRangeError},
      {"lab b top", 7, 127.000000009, 2, 127.000000009, 0},
      {"lab b past", 7, 127.5, 2, 127.5, kScriptValueOutOfRangeError},
      {"lab l past", 7, 100.1, 0, 100.1, kScriptValueOutOfRangeError},
      {"lab l bottom", 7, 0, 0, 0, 0},
      // A fourth LAB value has no range of its own.
      {"lab fourth", 7, 0, 3, 0, kScriptValueOutOfRangeError},
      {"lab negative channel", 7, 0, -1, 0, kScriptValueOutOfRangeError},
      {"no range", 3, 42, 0, 42, kFailure},
      {"unknown space", 4, 42, 0, 42, kFailure},
  };
  for (const ScaleCase& c : cases) {
    // The call overwrites its argument with the converted value, so each case works on a copy.
    double value = c.in;
    EXPECT_EQ(scriptUtils->ValidateScriptColorValue(c.space, &value, c.channel), c.validated) << c.what;
    EXPECT_DOUBLE_EQ(value, c.out) << c.what;
  }
  // NaN fails every range.
  for (int32 space : {5, 6, 9}) {
    double value = kNaN;
    EXPECT_EQ(scriptUtils->ValidateScriptColorValue(space, &value, 0), kScriptValueOutOfRangeError) << space;
  }
  // LAB chooses its range by channel, so it is checked apart from the spaces that have one range
  // for all channels.
  double lab = kNaN;
  EXPECT_EQ(scriptUtils->ValidateScriptColorValue(7, &lab, 1), kScriptValueOutOfRangeError);
}

// The opposite direction to the test before: stored values are scaled up to script units, and the
// return value tells whether the input was out of range. RGB, CMYK and mixed-ink values end on a
// limit when they are too far out, as 1.2 does at 255 for RGB.
TEST_F(SwatchScriptUtilsTest, StoredValuesBecomeScriptUnitsClampedToTheirRange) {
  struct ClampCase {
    const char* what;
    int32 space;
    double in;
    bool abChannel;
    double out;
    bool outside;
  };
  // Within the tolerance a value is scaled but not clamped, so 1.00000000001 gives slightly more
  // than 255 and reports false. LAB values are reported but never altered: 120 stays 120, and is
  // outside as L but inside as a or b, which is what abChannel selects.
  const ClampCase cases[] = {
      {"rgb half", 5, 0.5, false, 127.5, false},
      {"rgb above", 5, 1.2, false, 255, true},
      {"rgb below", 5, -0.1, false, 0, true},
      {"rgb within the tolerance", 5, 1.00000000001, false, 1.00000000001 * 255, false},
      {"cmyk above", 6, 1.2, false, 100, true},
      {"cmyk below", 6, -0.00000002, false, 0, true},
      {"cmyk within the tolerance", 6, -0.00000000005, false, -0.000000005, false},
      {"mixed ink", 9, 0.25, false, 25, false},
      {"lab ab outside", 7, 120, false, 120, true},
      {"lab ab within", 7, 120, true, 120, false},
      {"lab a past", 7, -128.00000002, true, -128.00000002, true},
      {"lab l within the tolerance", 7, 100.000000009, false, 100.000000009, false},
      {"lab l below", 7, -0.1, false, -0.1, true},
      {"no range", 3, 7, false, 7, false},
  };
  for (const ClampCase& c : cases) {
    double value = c.in;
    EXPECT_EQ(scriptUtils->ClampScriptColorValue(c.space, &value, c.abChannel) != kFalse, c.outside) << c.what;
    EXPECT_DOUBLE_EQ(value, c.out) << c.what;
  }
}

// A list of every kind, one hidden color among them, and requests in and outside the
// context the host's test answers.
class SwatchCollectionsTest : public SwatchScriptUtilsTest {
 protected:
  // The order matters: the tint and the gradient are built from UIDs that must already exist.
  // Hidden is created with its last argument false, which keeps it in the list but out of the
  // displayed swatches, so the two views differ.
  void SetUp() override {
    SwatchScriptUtilsTest::SetUp();
    none = db->NewUID(kNoneSwatchBoss);
    AddToList(UIDList(db, none));
    red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
    hidden = NewColor("Hidden", kCMYKColorSpace, {0, 0, 0, 1}, kProcessColorModel, false);
    tint = NewTint(red, 50);
    gradient = NewGradient("Ramp", {red, hidden});
    blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  }
  void TearDown() override {
    // The host settings are reached through a reference and outlive the fixture. Without this
    // reset, a test that turns on testRequestContext would change the answers in the tests that
    // run after it.
    vlhost::GetScriptHostSettings() = vlhost::ScriptHostSettings();
    SwatchScriptUtilsTest::TearDown();
  }

  UID AddShade() {
    const UID uid = db->NewUID(kShadeSwatchBoss);
    Get<IRenderingObject>(uid)->SetSwatchName(RvString("Shade", RvString::kNoTranslate));
    AddToList(UIDList(db, uid));
    return uid;
  }

  std::vector<UID> All(const char (&type)[5]) {
    // The made-up UID must be gone afterwards, since the returned vector is compared as a whole.
    // GetNthSwatchOfType behaves differently and appends to the list it is given.
    UIDList out(db, {UID(0x999)});  // cleared first
    const int32 n = scriptUtils->GetAllSwatchesOfType(&request, db, MakeScriptID(type), out);
    EXPECT_EQ(n, out.Length());
    return {out.begin(), out.end()};
  }
  std::vector<UID> Nth(const char (&type)[5], int32 n) {
    // The list starts empty, so an empty result means that the index was out of range or that the
    // swatch found there was not of the type.
    UIDList out(db);
    scriptUtils->GetNthSwatchOfType(&request, db, MakeScriptID(type), n, out);
    return {out.begin(), out.end()};
  }
  int32 Count(const char (&type)[5]) { return scriptUtils->CountSwatchesOfType(&request, db, MakeScriptID(type)); }
  std::vector<UID> Named(const char (&type)[5], const std::string& name) {
    UIDList out(db);
    // The returned flag must agree with the list: true exactly when at least one swatch was found.
    const bool16 found =
        scriptUtils->GetSwatchesByName(&request, db, MakeScriptID(type), RvString(name, RvString::kNoTranslate), out);
    EXPECT_EQ(found != kFalse, !out.IsEmpty()) << name;
    return {out.begin(), out.end()};
  }
  std::vector<UID> Displayed() const {
    std::vector<UID> uids;
    for (int32 i = 0; i < swatches->CountDisplayed(); ++i) uids.push_back(swatches->GetNthDisplayedSwatch(i).GetUID());
    return uids;
  }
  std::vector<UID> Listed() const {
    std::vector<UID> uids;
    for (int32 i = 0; i < swatches->CountSwatches(); ++i) uids.push_back(swatches->GetNthSwatch(i).GetUID());
    return uids;
  }
  // A color listed in another document's list.
  UID NewColorIn(ISwatchList* list, const std::string& name) {
    // Creating the color and listing it are two commands; the second takes the UIDs that the first
    // one made. This name hides the counter of the base fixture.
    UIDList made;
    EXPECT_EQ(Run(kNewColorCmdBoss, list,
                  [&](ICommand* cmd) {
                    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, {1, 0, 0});
                    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
                        ->SetSwatchName(RvString(name, RvString::kNoTranslate));
                  },
                  &made),
              kSuccess);
    EXPECT_EQ(Run(kAddSwatchesCmdBoss, list, [&](ICommand* cmd) { cmd->SetItemList(made); }), kSuccess);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }
  // The swatches of the list, in list order, that are among the given ones.
  std::vector<UID> ListedAmong(std::vector<UID> among) const {
    std::vector<UID> uids;
    // Walking the list rather than the argument gives the expected order without assuming where
    // the list places a new swatch.
    for (UID uid : Listed())
      if (std::find(among.begin(), among.end(), uid) != among.end()) uids.push_back(uid);
    return uids;
  }

  vlhost::ScriptRequest request{vlhost::ScriptAccess::kElements, ScriptCodes::kSwatch};
  UID none, red, hidden, tint, gradient, blue;
};

TEST_F(SwatchCollectionsTest, OutsideTheContextEverySwatchMeansTheDisplayedOnesWithoutShades) {
  const std::vector<UID> displayed = Displayed();
  ASSERT_EQ(displayed.size(), 4u) << "the four visible swatches that have names";
  ASSERT_EQ(std::count(displayed.begin(), displayed.end(), hidden), 0);

  EXPECT_EQ(All("swch"), displayed);
  EXPECT_EQ(Count("swch"), static_cast<int32>(displayed.size()));
  // Indexes start at 1, and negative ones count from the end, so with four swatches -2 is
  // displayed[2]. Zero, 5 and -5 find nothing.
  EXPECT_EQ(Nth("swch", 1), std::vector<UID>{displayed.front()});
  EXPECT_EQ(Nth("swch", -1), std::vector<UID>{displayed.back()});
  EXPECT_EQ(Nth("swch", -2), std::vector<UID>{displayed[displayed.size() - 2]});
  EXPECT_TRUE(Nth("swch", 0).empty());
  UIDList kept(db, {UID(0x999)});
  scriptUtils->GetNthSwatchOfType(&request, db, ScriptCodes::kSwatch, 1, kept);
  EXPECT_EQ(kept, UIDList(db, {UID(0x999), displayed.front()})) << "appended to what was there";
  EXPECT_TRUE(Nth("swch", static_cast<int32>(displayed.size()) + 1).empty());
  EXPECT_TRUE(Nth("swch", -static_cast<int32>(displayed.size()) - 1).empty());

  // Other types walk the whole list, the hidden color included.
  const std::vector<UID> colors = ListedAmong({red, hidden, blue});
  EXPECT_EQ(All("colr"), colors);
  EXPECT_EQ(Count("colr"), 3);
  EXPECT_EQ(Nth("colr", 1), std::vector<UID>{colors[0]});
  EXPECT_EQ(Nth("colr", 3), std::vector<UID>{colors[2]});
  EXPECT_TRUE(Nth("colr", -1).empty()) << "the last listed swatch is a color only when every one is";
  EXPECT_EQ(All("tint"), std::vector<UID>{tint});
  EXPECT_EQ(All("grad"), std::vector<UID>{gradient});
  EXPECT_TRUE(All("MxSw").empty());
  EXPECT_EQ(Count("MxSw"), 0);

  // A displayed shade: counted among every swatch, not handed out as one.
  const UID shade = AddShade();
  const std::vector<UID> withShade = Displayed();
  ASSERT_EQ(std::count(withShade.begin(), withShade.end(), shade), 1);
  // With the shade there are five displayed swatches, and the count says 5 while the full query
  // still returns four. A caller that steps from 1 to the count must therefore accept an empty
  // answer for the shade's position.
  EXPECT_EQ(Count("swch"), static_cast<int32>(displayed.size()) + 1);
  EXPECT_EQ(All("swch"), displayed);
  EXPECT_TRUE(Nth("swch", -1).empty()) << "the shade is one of the examined swatches, never a match";
  EXPECT_EQ(All("ctbb"), std::vector<UID>{shade});
  EXPECT_EQ(Count("ctbb"), 1);
  EXPECT_EQ(Nth("ctbb", 1), std::vector<UID>{shade});
}

TEST_F(SwatchCollectionsTest, InTheContextEverySwatchIsTheWholeListButCountsOnlyItsOwnType) {
  const UID shade = AddShade();
  vlhost::GetScriptHostSettings().testRequestContext = true;
  // In the context the shade and the hidden color are part of the answer, unlike in the test
  // before. Specific types give the same result in both cases.
  EXPECT_EQ(All("swch"), Listed());
  EXPECT_EQ(Nth("swch", -1), std::vector<UID>{Listed().back()});
  EXPECT_EQ(Nth("swch", 2), std::vector<UID>{Listed()[1]});
  // Counting asks for the type itself: only the None swatch is of type "swch".
  EXPECT_EQ(Count("swch"), 1);
  EXPECT_EQ(All("colr"), ListedAmong({red, hidden, blue}));
  EXPECT_EQ(All("ctbb"), std::vector<UID>{shade});
}

// A tint is found by the name shown to the user, built from its base color and percentage, and not
// by the name of the base color. Names need not be unique: both colors called "Red" are returned,
// in list order.
TEST_F(SwatchCollectionsTest, NamesOfTintsAreTheirUINames) {
  EXPECT_EQ(Named("swch", "Red"), std::vector<UID>{red});
  EXPECT_EQ(Named("tint", "Red 50%"), std::vector<UID>{tint});
  EXPECT_EQ(Named("swch", "Red 50%"), std::vector<UID>{tint});
  EXPECT_TRUE(Named("tint", "Red").empty());
  EXPECT_TRUE(Named("colr", "Red 50%").empty());
  EXPECT_TRUE(Named("swch", "Hidden").empty()) << "not displayed";
  EXPECT_EQ(Named("colr", "Hidden"), std::vector<UID>{hidden});
  const UID second = NewColor("Red", kRGBColorSpace, {0.9, 0, 0});
  EXPECT_EQ(Named("colr", "Red"), ListedAmong({red, second}));
}

TEST_F(SwatchCollectionsTest, AScriptValueNamesASwatchOfItsOwnDatabaseOnly) {
  IDocument* other = NewDocument();
  IDataBase* otherDb = GetDataBase(other);
  InterfacePtr<ISwatchList> otherList(
      static_cast<ISwatchList*>(otherDb->Instantiate(other->GetDocWorkSpace().GetUID(), kSwatchListIID)));
  const UID otherRed = NewColorIn(otherList.get(), "Red");
  ASSERT_NE(otherRed, kInvalidUID);
  // The same name in this document too.
  NewColor("Red", kRGBColorSpace, {1, 0, 0});

  auto valueOf = [](IDataBase* in, UID uid) {
    InterfacePtr<IScript> script(static_cast<IScript*>(in->Instantiate(uid, kScriptIID)));
    ScriptData value;
    value.SetObject(script.get());
    return value;
  };
  EXPECT_EQ(scriptUtils->GetSwatchUID(&request, db, valueOf(db, tint)), tint);
  EXPECT_EQ(scriptUtils->GetSwatchUID(&request, db, valueOf(otherDb, otherRed)), kInvalidUID);
  EXPECT_EQ(scriptUtils->GetSwatchUID(&request, otherDb, valueOf(otherDb, otherRed)), otherRed);
  ScriptData name, number, nothing;
  name.SetRvString(RvString("Blue", RvString::kNoTranslate));
  // The number is the real UID of Blue, so its refusal shows that integers are not read as UIDs.
  number.SetInt32(static_cast<int32>(blue.Get()));
  nothing.SetObject(nullptr);
  EXPECT_EQ(scriptUtils->GetSwatchUID(&request, db, name), blue);
  EXPECT_EQ(scriptUtils->GetSwatchUID(&request, otherDb, name), kInvalidUID);
  EXPECT_EQ(scriptUtils->GetSwatchUID(&request, db, number), kInvalidUID);
  EXPECT_EQ(scriptUtils->GetSwatchUID(&request, db, nothing), kInvalidUID);
  // An object value is resolved without a request.
  EXPECT_EQ(scriptUtils->GetSwatchUID(nullptr, db, valueOf(db, red)), red);
}

TEST_F(SwatchCollectionsTest, KindTestsWantTheirInterfaces) {
  // The six tests share one signature, so a single loop over member pointers can give each of them
  // a null and an object of the wrong kind.
  for (auto test : {&ISwatchScriptUtils::IsTintSwatch, &ISwatchScriptUtils::IsColorSwatch,
                    &ISwatchScriptUtils::IsGradientSwatch, &ISwatchScriptUtils::IsCtbbSwatch,
                    &ISwatchScriptUtils::IsMixedInkSwatch, &ISwatchScriptUtils::IsMixedInkGroup}) {
    EXPECT_FALSE((scriptUtils.get()->*test)(nullptr));
    // The workspace is no swatch: it has none of their interfaces.
    InterfacePtr<IRvUnknown> ws(db->Instantiate(workspace, kRvUnknownIID));
    EXPECT_FALSE((scriptUtils.get()->*test)(ws.get()));
  }
  InterfacePtr<IRvUnknown> tinted(db->Instantiate(tint, kRvUnknownIID));
  EXPECT_TRUE(scriptUtils->IsTintSwatch(tinted.get()));
  EXPECT_FALSE(scriptUtils->IsColorSwatch(tinted.get()));
}

}  // namespace
