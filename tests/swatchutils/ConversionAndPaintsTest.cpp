// Conversion through the document's working profiles (against lcms2 itself), mixed inks
// mixed from their inks, the paints of every kind of swatch, ports painted with them, and
// the graphics library's handles all given back.
#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IColorManagementContext.h"
#include "vellora/IColorManagementUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IGraphicsPort.h"
#include "vellora/IPortAttributeReport.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Drawing.h"
#include "vlhost/Files.h"
#include "vlhost/Rpx.h"

namespace swatchtest {
namespace {

// Fixture that compares conversions with lcms2 run directly on the same profiles. Every test built
// on it, the paint tests included, must also give back each graphics-library handle it obtained,
// because the count is compared on the way out.
class ConversionTest : public SwatchUtilsFixture {
 protected:
  // The counts are taken before the base fixture goes down, so a leak shows up while the document
  // still exists. Handles are compared with the number at the start; builders must be down to
  // zero.
  void TearDown() override {
    EXPECT_EQ(vlhost::CountLiveRpxHandles(), liveBefore) << "a graphics-library handle leaked";
    EXPECT_EQ(vlhost::CountLiveNChannelBuilders(), 0);
    SwatchUtilsFixture::TearDown();
  }

  // lcms2's own answer on the document's working profiles, with the settings' intent and
  // black-point compensation, within the target space's range.
  Q7Vector<RvReal> Lcms(int32 from, int32 to, const Q7Vector<RvReal>& values) const {
    // L*a*b* has a fixed D50 profile, while RGB and CMYK take the document's working profile at
    // index 0 or 1. Reading it on each call keeps the reference in step with a test that changes
    // the profile.
    auto profile = [&](int32 space) {
      if (space == kLABColorSpace) return vlhost::LcmsProfileOf(vlhost::kLabD50ProfileName);
      return vlhost::LcmsProfileOf(vlhost::GetWorkingProfile(db, space == kCMYKColorSpace ? 1 : 0));
    };
    auto format = [](int32 space) {
      return space == kCMYKColorSpace ? TYPE_CMYK_FLT : space == kLABColorSpace ? TYPE_Lab_FLT : TYPE_RGB_FLT;
    };
    // Intent 1 is lcms2's relative colorimetric, used together with black-point compensation.
    cmsHTRANSFORM t = cmsCreateTransform(profile(from), format(from), profile(to), format(to), 1,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION);
    EXPECT_TRUE(t);
    float in[4] = {}, out[4] = {};
    // lcms2's floating-point CMYK runs from 0 to 100, so 0.7 goes in as 70 and is divided again on
    // the way out; RGB and L*a*b* pass unscaled. Values missing from a short list stay 0.
    for (size_t i = 0; i < values.size() && i < 4; ++i)
      in[i] = static_cast<float>(values[i]) * (from == kCMYKColorSpace ? 100 : 1);
    cmsDoTransform(t, in, out, 1);
    cmsDeleteTransform(t);
    Q7Vector<RvReal> result;
    for (int i = 0; i < (to == kCMYKColorSpace ? 4 : 3); ++i) {
      // Floating-point transforms can return values outside the target's range. L* is held to 0 to
      // 100, a* and b* to -128 to 127, and the others to 0 to 1.
      const double v = out[i] / (to == kCMYKColorSpace ? 100 : 1);
      result.push_back(to == kLABColorSpace ? std::clamp(v, i == 0 ? 0.0 : -128.0, i == 0 ? 100.0 : 127.0)
                                            : std::clamp(v, 0.0, 1.0));
    }
    return result;
  }

  // What single precision leaves of a value converted in CMYK's 0 to 1 rather than lcms2's
  // 0 to 100 (L*a*b* values are up to 100 times larger).
  static double Tolerance(int32 to) { return to == kLABColorSpace ? 1e-4 : 1e-6;
  }

  // Returns nothing because ASSERT_EQ needs a void function. The size check ends this helper
  // before the loop can index past the shorter list, but the calling test goes on.
  static void ExpectNear(const Q7Vector<RvReal>& got, const Q7Vector<RvReal>& want, double tolerance,
                         const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " " << i;
  }

  // The ink list matters for mixed-ink values only, so device conversions leave it null.
  Q7Vector<RvReal> Convert(const Q7Vector<RvReal>& values, int32 from, int32 to, const UIDList* inkList = nullptr) {
    return colors->ConvertColor(document, values, from, to, inkList, inks.get());
  }

  // Initialized when the fixture is constructed, before SetUp runs, so handles that SetUp creates
  // count as the test's own.
  int32 liveBefore = vlhost::CountLiveRpxHandles();
};

TEST_F(ConversionTest, DeviceValuesAreLcms2sOnTheWorkingProfiles) {
  struct Case {
    int32 from, to;
    Q7Vector<RvReal> values;
  };
  // The CMYK to CMYK row is compared with a real transform, not with its own input: a conversion
  // within one space still goes through the profile.
  const std::vector<Case> cases{
      {kRGBColorSpace, kCMYKColorSpace, {0.2, 0.4, 0.6}}, {kCMYKColorSpace, kRGBColorSpace, {0.1, 0.7, 0.3, 0.05}},
      {kCMYKColorSpace, kCMYKColorSpace, {0.1, 0.7, 0.3, 0.05}}, {kLABColorSpace, kRGBColorSpace, {50, 20, -30}},
      {kRGBColorSpace, kLABColorSpace, {1, 0, 0}},           {kLABColorSpace, kCMYKColorSpace, {70, -10, 40}},
  };
  for (const Case& c : cases) {
    const Q7Vector<RvReal> got = Convert(c.values, c.from, c.to);
    ExpectNear(got, Lcms(c.from, c.to, c.values), Tolerance(c.to), std::to_string(c.from) + "->" + std::to_string(c.to));
  }
  {
    // Without color management a conversion gives zeros, as many as the target space has
    // components: four for CMYK, three for RGB.
    vlhost::NoColorManagementScope none;
    EXPECT_EQ(Convert({0.2, 0.4, 0.6}, kRGBColorSpace, kCMYKColorSpace), (Q7Vector<RvReal>{0, 0, 0, 0}));
    EXPECT_EQ(Convert({50, 20, -30}, kLABColorSpace, kRGBColorSpace), (Q7Vector<RvReal>{0, 0, 0}));
  }
  // The caller's values must come through a conversion unchanged.
  const Q7Vector<RvReal> caller{0.2, 0.4, 0.6};
  Convert(caller, kRGBColorSpace, kCMYKColorSpace);
  EXPECT_EQ(caller, (Q7Vector<RvReal>{0.2, 0.4, 0.6}));
}

// Conversions one after another keep what they looked up; a change of the document's
// working profile, its undo and its redo are each seen by the very next conversion.
TEST_F(ConversionTest, ConversionsFollowTheWorkingProfileThroughAChangeItsUndoAndRedo) {
  // The test profile is written to a data folder inside the host's own profile folder, and the
  // host is pointed there so that it can find the profile by name.
  const std::filesystem::path data = fHost.GetProfileFolder() / "data";
  std::filesystem::create_directories(data / "Profiles");
  vlhost::SetDataFolder(data);
  constexpr const char* kWide = "Test Wide RGB";
  {
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    // The green primary lies further out than that of sRGB (0.30, 0.60), so the same CMYK values
    // give different RGB numbers under the two profiles.
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE wide = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    // The description has to equal the name given to SetWorkingProfile, as the file itself has a
    // different name, wide.icc.
    cmsMLUsetASCII(text, "en", "US", kWide);
    cmsWriteTag(wide, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    ASSERT_TRUE(cmsSaveProfileToFile(wide, (data / "Profiles" / "wide.icc").c_str()));
    cmsCloseProfile(wide);
    // One curve serves all three channels, so it is freed once. lcms2 copies what it is given,
    // which lets the curve and the text go as soon as they have been used.
    cmsFreeToneCurve(gamma);
  }
  auto& manager = vlhost::CommandManager::Get();
  const Q7Vector<RvReal> cmyk{0.1, 0.7, 0.3, 0.05}, rgb{0.2, 0.4, 0.6};
  // Computed before any step runs, while the session's default profile is still in force, as the
  // baseline for the last check in the loop.
  const Q7Vector<RvReal> inSRGB = Lcms(kCMYKColorSpace, kRGBColorSpace, cmyk);
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string profile;
  };
  // The order matters: undo needs the change before it and redo needs the undo.
  const std::vector<Step> steps{
      {"the session's default", [] {}, vlhost::kSRGBProfileName},
      {"changed", [&] { ASSERT_EQ(vlhost::SetWorkingProfile(db, 0, kWide), kSuccess); }, kWide},
      {"undone", [&] { ASSERT_EQ(manager.Undo(db), kSuccess); }, vlhost::kSRGBProfileName},
      {"redone", [&] { ASSERT_EQ(manager.Redo(db), kSuccess); }, kWide},
  };
  for (const Step& step : steps) {
    // The conversion checked first is the one made last before the step.
    Convert(cmyk, kCMYKColorSpace, kRGBColorSpace);
    step.act();
    // An ASSERT inside a step's lambda leaves only the lambda, so the profile is checked again
    // here before any conversion is judged by it.
    ASSERT_EQ(vlhost::GetWorkingProfile(db, 0), step.profile) << step.what;
    const Q7Vector<RvReal> toRGB = Convert(cmyk, kCMYKColorSpace, kRGBColorSpace);
    ExpectNear(toRGB, Lcms(kCMYKColorSpace, kRGBColorSpace, cmyk), Tolerance(kRGBColorSpace), step.what);
    ExpectNear(Convert(rgb, kRGBColorSpace, kCMYKColorSpace), Lcms(kRGBColorSpace, kCMYKColorSpace, rgb),
               Tolerance(kCMYKColorSpace), step.what);
    // Shows that the two profiles can be told apart by this color. On the sRGB steps the result
    // equals the baseline, on the other two it must differ, so a conversion that kept the previous
    // profile would be noticed.
    EXPECT_EQ(toRGB == inSRGB, step.profile == vlhost::kSRGBProfileName) << step.what << ": the profiles differ";
  }
  // The folder setting outlives the test unless it is emptied here.
  vlhost::SetDataFolder({});
}

// Builds process inks tied to CMYK positions 0 and 3, spot inks that belong to swatches, and one
// spot ink without a swatch, then checks how amounts of them combine into one color.
TEST_F(ConversionTest, MixedInksAreMixedFromTheirInksInTheWorkingSpace) {
  const UID cyan = AddInk("Process Cyan", 0, true);
  const UID black = AddInk("Process Black", 3, true);
  const UID goldSwatch = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID roseSwatch = NewColor("Rose", kCMYKColorSpace, {0, 0.6, 0, 0}, kSpotColorModel);
  const UID tealSwatch = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
  const UID gold = InkOf(goldSwatch), rose = InkOf(roseSwatch), teal = InkOf(tealSwatch);
  const UID lost = AddInk("Lost");  // a spot ink no swatch stands for

  struct Case {
    const char* what;
    UIDList inkList;
    Q7Vector<RvReal> values;
    Q7Vector<RvReal> cmyk;
  };
  // Each spot color is tinted by its ink's amount, and the amounts on one colorant then combine as
  // 1 minus the product of what each leaves free. Gold and Rose at 0.5 put 0.1 and 0.3 on magenta,
  // which gives 1 - 0.9 * 0.7 = 0.37, not the sum 0.4.
  const std::vector<Case> cases{
      {"process inks keep their values", UIDList(db, {cyan, black}), {0.5, 0.3}, {0.5, 0, 0, 0.3}},
      {"a spot ink at half strength", UIDList(db, {cyan, gold}), {0.4, 0.5}, {0.4, 0.1, 0.5, 0}},
      {"two spot inks on one colorant", UIDList(db, {gold, rose}), {0.5, 0.5}, {0, 1 - 0.9 * 0.7, 0.5, 0}},
      {"a spot ink no swatch stands for adds nothing", UIDList(db, {lost}), {1}, {0, 0, 0, 0}},
      {"values shorter than the inks count as 0", UIDList(db, {cyan, gold}), {0.4}, {0.4, 0, 0, 0}},
  };
  for (const Case& c : cases) ExpectNear(Convert(c.values, kMixedInkColorSpace, kCMYKColorSpace, &c.inkList), c.cmyk, 1e-6, c.what);

  // The mixed color converts on to the target.
  const UIDList cyanGold(db, {cyan, gold});
  // Amounts 0.4 and 0.5 mix to the CMYK color of the second row above, and that color is then
  // converted through the profiles.
  ExpectNear(Convert({0.4, 0.5}, kMixedInkColorSpace, kRGBColorSpace, &cyanGold),
             Lcms(kCMYKColorSpace, kRGBColorSpace, {0.4, 0.1, 0.5, 0}), 1e-6, "to RGB");
  // An RGB spot color converts to CMYK, tinted, before it is split into colorants.
  const UIDList tealOnly(db, {teal, cyan});
  // The order is tint first, convert second: Teal is tinted to 50 in RGB, and the result of that
  // goes to CMYK.
  const Q7Vector<RvReal> tealCMYK = Lcms(kRGBColorSpace, kCMYKColorSpace, colors->ApplyTint(kRGBColorSpace, {0, 0.5, 0.5}, 50));
  Q7Vector<RvReal> expected = tealCMYK;
  // The cyan ink at 0.2 joins the cyan that Teal already brings, by the same rule as above: a
  // quarter of cyan from Teal, for example, would give 1 - 0.75 * 0.8 = 0.4.
  expected[0] = 1 - (1 - tealCMYK[0]) * (1 - 0.2);
  for (RvReal& v : expected) v = v > 1e-8 ? v : 0;
  ExpectNear(Convert({0.5, 0.2}, kMixedInkColorSpace, kCMYKColorSpace, &tealOnly), expected, 1e-5, "RGB spot");

  // A spot color whose data became a mixed ink is not mixed again.
  Get<IColorData>(roseSwatch)->SetColorData(kMixedInkColorSpace, {0.5});
  const UIDList roseOnly(db, {rose});
  // The spot ink then adds nothing, and the tolerance of 0 asks for exact zeros.
  ExpectNear(Convert({1}, kMixedInkColorSpace, kCMYKColorSpace, &roseOnly), {0, 0, 0, 0}, 0, "mixed spot swatch");
}

// Adds readable descriptions of paint color spaces to the conversion fixture. The handle count in
// the inherited TearDown applies here too, so the helpers release each space as soon as they have
// described it.
class PaintsTest : public ConversionTest {
 protected:
  const RpxColorSpaceInterface* spaces = vlhost::GetRpxTables().colorSpace;
  const RpxColorSpaceListInterface* lists = vlhost::GetRpxTables().colorSpaceList;

  // The library may return a null name, from which a std::string must not be built.
  std::string Colorant(RpxColorSpaceHandle cs, int32 i) const {
    const char* name = spaces->GetDeviceNColorant(cs, i);
    return name ? name : "(nil)";
  }
  // Family, components and colorants, e.g. "5 3 Cyan,Black,Gold".
  std::string Describe(RpxColorSpaceHandle cs) const {
    // The families from separation upwards name their colorants and have a base space. "4 1 Gold
    // over 2" reads as family 4, one component, colorant Gold, base family 2; a device space such
    // as "2 4" ends after the component count.
    if (!cs) return "nil";
    std::string text = std::to_string(spaces->GetFamily(cs)) + " " + std::to_string(spaces->NumColorComponents(cs));
    if (spaces->GetFamily(cs) >= kRpxFamilySeparation) {
      text += " ";
      for (int32 i = 0; i < spaces->NumColorComponents(cs); ++i) text += (i ? "," : "") + Colorant(cs, i);
      text += " over " + std::to_string(spaces->GetBaseFamily(cs));
    }
    return text;
  }
  // The text is made before the release, since the handle can't be used afterwards. A null handle
  // is described as "nil" and not released.
  std::string SwatchSpace(UID swatch) {
    RpxColorSpaceHandle cs = colors->CreateColorSpaceForSwatch(Ref(swatch));
    const std::string text = Describe(cs);
    if (cs) colors->ReleaseColorSpace(cs);
    return text;
  }
  std::string Paint(UID swatch, RvReal tint, Q7Vector<float>* components, bool paperAsNoInk = false,
                    IRvUnknown* port = nullptr) {
    // Starts as a value that is neither null nor a real handle, so a call that never wrote its
    // result could not be taken for one that answered nil.
    RpxColorSpaceHandle cs = reinterpret_cast<RpxColorSpaceHandle>(0x1);
    colors->GetSwatchPaint(paperAsNoInk, Ref(swatch), tint, &cs, components, port);
    const std::string text = Describe(cs);
    if (cs) colors->ReleaseColorSpace(cs);
    return text;
  }
};

TEST_F(PaintsTest, EveryKindOfSwatchPaintsInItsSpace) {
  const UID cyan = AddInk("Process Cyan", 0, true);
  const UID black = AddInk("Process Black", 3, true);
  // A process ink without a CMYK position, unlike the two above. In a mix it gives no channel,
  // which leaves Gold alone in the swatch "Odd".
  const UID oddCyan = AddInk("Cyan", -1, true);
  const UID plum = NewColor("Plum", kCMYKColorSpace, {0.2, 0.8, 0, 0.1});
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  // Registration paints as the colorant All whatever the swatch is called. Its data is RGB, hence
  // the base family 1.
  const UID registration = NewColor("Registration", kRGBColorSpace, {0, 0, 0}, kRegistrationColorModel);
  const UID mix = NewMix("Mix", UIDList(db, {cyan, black, InkOf(gold)}), {0.5, 0.2, 0.8});
  const UID odd = NewMix("Odd", UIDList(db, {oddCyan, InkOf(gold)}), {0.5, 0.8});
  const UID ramp = NewGradient("Ramp", {plum, gold});
  const UID none = db->NewUID(kNoneSwatchBoss);
  const UID unnamedInk = NewColor("Unnamed ink", kCMYKColorSpace, {0, 0, 1, 0}, kSpotColorModel);
  // Empties the name of the ink, not of the swatch, so the colorant has to be named after the
  // swatch.
  Get<IRvInkBossData>(InkOf(unnamedInk))->SetInkName(RvString("", RvString::kNoTranslate));

  struct Case {
    const char* what;
    UID swatch;
    const char* space;
  };
  const std::vector<Case> cases{
      {"process CMYK", plum, "2 4"},
      {"spot", gold, "4 1 Gold over 2"},
      {"registration", registration, "4 1 All over 1"},
      {"mixed ink", mix, "5 3 Cyan,Black,Gold over 2"},
      {"a process ink of another name adds no channel", odd, "5 1 Gold over 2"},
      {"a spot ink without a name takes the swatch's", unnamedInk, "4 1 Unnamed ink over 2"},
      {"gradient", ramp, "nil"},
      {"none", none, "nil"},
  };
  for (const Case& c : cases) EXPECT_EQ(SwatchSpace(c.swatch), c.space) << c.what;

  // Raw values: a device space, or N-channel for mixed-ink values with inks.
  RpxColorSpaceHandle cs = colors->CreatePaintForColor(kRGBColorSpace, {1, 0, 0}, nullptr, nullptr);
  EXPECT_EQ(Describe(cs), "1 3");
  colors->ReleaseColorSpace(cs);
  const UIDList noInks(db);
  // Mixed-ink values with an empty ink list have no channel to paint, so there is no space and
  // nothing to release.
  EXPECT_EQ(colors->CreatePaintForColor(kMixedInkColorSpace, {}, &noInks, nullptr), nullptr);
  {
    vlhost::RpxTablesUnloadedScope unloaded;
    EXPECT_EQ(SwatchSpace(gold), "nil") << "no separation without the library";
    EXPECT_EQ(SwatchSpace(mix), "nil");
  }
}

TEST_F(PaintsTest, ComponentListsShortOrPointingBackAreSafe) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
  // The mix lists Gold first and Teal second, and the component list is read by the same
  // positions.
  const UID mix = NewMix("Mix", UIDList(db, {InkOf(gold), InkOf(teal)}), {0.5, 0.8});
  InterfacePtr<IComponentSwatchListData> components(Get<IComponentSwatchListData>(mix, kComponentSwatchListDataIID));
  ASSERT_TRUE(components);
  // One entry for two spot inks: the second ink's swatch is looked up instead.
  components->SetComponentSwatches(new UIDList(db, {gold}));
  EXPECT_EQ(SwatchSpace(mix), "5 2 Gold,Teal over 2");
  // The mixed ink named as its own component: no channel, no endless descent.
  components->SetComponentSwatches(new UIDList(db, {mix, teal}));
  // The first entry points back at the mix, so Gold loses its channel and Teal remains. The base
  // family goes from 2 to 1 with it, RGB being Teal's own space.
  EXPECT_EQ(SwatchSpace(mix), "5 1 Teal over 1");
}

TEST_F(PaintsTest, SwatchPaintsAtTheirTintsAndPaperAsNoInk) {
  const UID plum = NewColor("Plum", kCMYKColorSpace, {0.2, 0.8, 0, 0.1});
  const UID plumHalf = NewTint(plum, 50);
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0.1});
  // This type is what makes the swatch count as paper; the name alone does not.
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
  const UID paperTint = NewTint(paper, 50);
  // Paint components are single precision, so the expected values are narrowed the same way, which
  // allows an exact comparison.
  auto tinted = [&](RvReal tint) {
    Q7Vector<float> f;
    for (RvReal v : colors->ApplyTint(kCMYKColorSpace, {0.2, 0.8, 0, 0.1}, tint)) f.push_back(static_cast<float>(v));
    return f;
  };
  struct Case {
    const char* what;
    UID swatch;
    RvReal tint;
    bool paperAsNoInk;
    const char* space;
    Q7Vector<float> components;
  };
  // A tint swatch keeps its own 50 whatever tint is asked for, while a full-strength swatch
  // follows the request, with -1 meaning 100. A spot color's single component is the tint itself,
  // so 40 gives 0.4. With paper as no ink the requested 70 is ignored and the components are all
  // 0, though the paper swatch holds 0.1 black.
  const std::vector<Case> cases{
      {"a 50% tint asked at 30 paints at 50", plumHalf, 30, false, "2 4", tinted(50)},
      {"full strength asked at 30 paints at 30", plum, 30, false, "2 4", tinted(30)},
      {"no tint asked paints at 100", plum, -1, false, "2 4", tinted(100)},
      {"a spot color at 40", gold, 40, false, "4 1 Gold over 2", {0.4f}},
      {"paper as no ink: its own values at tint 0", paper, 70, true, "2 4", {0, 0, 0, 0}},
      {"a tint of paper is paper", paperTint, -1, true, "2 4", {0, 0, 0, 0}},
      {"paper painted", paper, -1, false, "2 4", {0, 0, 0, 0.1f}},
  };
  for (const Case& c : cases) {
    // Two stale values show that the list is replaced, not appended to or partly overwritten.
    Q7Vector<float> components{9, 9};
    EXPECT_EQ(Paint(c.swatch, c.tint, &components, c.paperAsNoInk), c.space) << c.what;
    EXPECT_EQ(components, c.components) << c.what;
  }

  // A port whose report asks for paper as no ink.
  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(4, 4));
  vlhost::SetPortAttributeState(port.get(), ClassID(0x7c0b), 1);
  Q7Vector<float> components;
  // The flag passed is false; the port's attribute alone makes paper count as no ink. Plum on the
  // same port, checked next, still paints in full.
  EXPECT_EQ(Paint(paper, -1, &components, false, port.get()), "2 4");
  EXPECT_EQ(components, (Q7Vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(Paint(plum, -1, &components, false, port.get()), "2 4");
  EXPECT_EQ(components, tinted(100)) << "only paper";
}

TEST_F(PaintsTest, TheAttributeReportDecidesInItsOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32, int32>> states;
    bool flag;
    bool answer;
  };
  // The rows follow the order of the decision. 0x7c0b settles it at 1 (yes) or 2 (no). After that
  // the flag, 0x11914 or 0x7c0a each give yes. Otherwise 0x10803 must be set, 0x10804 must not be
  // at 1, and 0x7c01 must be set. An attribute that a row leaves out counts as 0.
  const std::vector<Case> cases{
      {"nothing set", {}, false, false},
      {"0x7c0b at 1", {{0x7c0b, 1}}, false, true},
      {"0x7c0b at 2 wins over the rest", {{0x7c0b, 2}, {0x11914, 1}}, true, false},
      {"the flag", {}, true, true},
      {"0x11914", {{0x11914, 1}}, false, true},
      {"0x7c0a", {{0x7c0a, 2}}, false, true},
      {"0x10803 at 0", {{0x10804, 2}, {0x7c01, 1}}, false, false},
      {"0x10804 at 1", {{0x10803, 1}, {0x10804, 1}, {0x7c01, 1}}, false, false},
      {"0x7c01 at 0", {{0x10803, 1}, {0x10804, 2}}, false, false},
      {"0x7c01 set", {{0x10803, 1}, {0x10804, 2}, {0x7c01, 1}}, false, true},
  };
  // A null report answers no, so callers without a port need no check of their own.
  EXPECT_FALSE(colors->IsColorAttributeReport(nullptr));
  for (const Case& c : cases) {
    // Each row gets a new port, as states set for one row would otherwise carry over to the next.
    InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(2, 2));
    for (const auto& [cls, state] : c.states) vlhost::SetPortAttributeState(port.get(), ClassID(cls), state);
    vlhost::SetPortReportFlag(port.get(), c.flag ? kTrue : kFalse);
    InterfacePtr<IPortAttributeReport> report(port, kPortAttributeReportIID);
    ASSERT_TRUE(report);
    EXPECT_EQ(colors->IsColorAttributeReport(report.get()), c.answer) << c.what;
  }
}

TEST_F(PaintsTest, PortsArePaintedAndFallBackWithoutColorManagement) {
  // Sets a paint on a fresh port, fills all of it and reads an inner pixel, so the check covers
  // the color that lands in the image and not just the calls made.
  auto fill = [&](const std::function<void(IGraphicsPort*)>& install) {
    InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(4, 4));
    install(port.get());
    port->RectFill(0, 0, 4, 4);
    return vlhost::PixelAt(port.get(), 2, 2);
  };
  const vlhost::Pixel red = fill([&](IGraphicsPort* p) { colors->SetPortColor(p, kRGBColorSpace, {1, 0, 0}, -1, nullptr); });
  EXPECT_EQ(red, (vlhost::Pixel{255, 0, 0, 255}));
  // At 50 percent the two empty channels go halfway to white: 127.5, which rounds to 128.
  const vlhost::Pixel halfRed = fill([&](IGraphicsPort* p) { colors->SetPortColor(p, kRGBColorSpace, {1, 0, 0}, 50, nullptr); });
  EXPECT_EQ(halfRed, (vlhost::Pixel{255, 128, 128, 255}));
  const UIDList noInks(db);
  EXPECT_EQ(fill([&](IGraphicsPort* p) { colors->SetPortColor(p, kRGBColorSpace, {1, 0, 0}, -1, &noInks); }), red)
      << "an empty ink list is a device paint";
  {
    vlhost::NoColorManagementScope none;
    // Without color management the red is not used at all; a middle gray is painted in its place.
    EXPECT_EQ(fill([&](IGraphicsPort* p) { colors->SetPortColor(p, kRGBColorSpace, {1, 0, 0}, -1, nullptr); }),
              (vlhost::Pixel{128, 128, 128, 255}));
    InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(2, 2));
    const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
    const UIDList goldInks(db, {InkOf(gold)});
    colors->SetPortColor(port.get(), kMixedInkColorSpace, {1}, -1, &goldInks);
    // rfind at position 0 yields 0 only when the entry starts with the given text. The fallback
    // for mixed inks is a fixed CMYK color, not one worked out from Gold.
    EXPECT_EQ(vlhost::PortLog(port.get()).back().rfind("SetCMYKColor 0.5 0.6 0.6 0", 0), 0u) << vlhost::PortLog(port.get()).back();
  }

  // A rendering object's own paint, and nothing for a process color without a context.
  const UID plum = NewColor("Plum", kCMYKColorSpace, {0.2, 0.8, 0, 0.1});
  InterfacePtr<IColorData> color(Get<IColorData>(plum));
  InterfacePtr<IInkData> inkData(Get<IInkData>(plum));
  InterfacePtr<IColorOverrides> overrides(Get<IColorOverrides>(plum));
  InterfacePtr<IColorManagementContext> context(
      Fetch<IColorManagementUtils>()->QueryColorManagementContext());
  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(2, 2));
  // The new port may already have log entries, so the checks compare sizes instead of expecting an
  // empty log.
  const size_t before = vlhost::PortLog(port.get()).size();
  colors->GetRenderingObjectPaint(port.get(), color.get(), nullptr, inkData.get(), overrides.get(), nullptr, 100);
  EXPECT_EQ(vlhost::PortLog(port.get()).size(), before) << "no context, no paint";
  // The same call with a context does write to the port, so the missing context is what held the
  // paint back before.
  colors->GetRenderingObjectPaint(port.get(), color.get(), nullptr, inkData.get(), overrides.get(), context.get(), 100);
  EXPECT_GT(vlhost::PortLog(port.get()).size(), before);
}

}  // namespace
}  // namespace swatchtest
