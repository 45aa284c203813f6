// The utilities the color commands call: value names, neutral densities, conversions,
// base chains and the list that serves a database.
#include <cmath>

#include "color/ColorTestSupport.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/IPrivateSwatchUtils.h"

namespace colortest {
namespace {

using ColorUtilitiesTest = ColorFixture;

// The density checks depend on their order: the first ones need an ink list without process inks,
// so the list's own black is added only after them.
TEST_F(ColorUtilitiesTest, ValueNamesNeutralDensitiesAndConversions) {
  Utils<IColorSystemUtils> colors;
  Utils<IPrivateSwatchUtils> privateUtils;
  ASSERT_TRUE(colors && privateUtils);
  struct Name {
    int32 space;
    Q7Vector<RvReal> values;
    bool comma;
    const char* text;
  };
  // Values are rounded to whole numbers, so 127.6 prints as G=128. Mixed ink has no channel
  // letters and labels each value by its position, counted from one.
  for (const Name& n : std::vector<Name>{{kCMYKColorSpace, {15, 100, 100, 0}, false, "C=15 M=100 Y=100 K=0"},
                                         {kRGBColorSpace, {255, 127.6, 0}, true, "R=255, G=128, B=0"},
                                         {kLABColorSpace, {50, -20, 30}, false, "L=50 A=-20 B=30"},
                                         {kMixedInkColorSpace, {40, 60}, false, "1=40 2=60"}})
    EXPECT_EQ(colors->MakeValueColorName(n.space, n.values, n.comma).GetUTF8String(), n.text);

  // Black alone: -1.7 log10(10^(-0.6 x 1.7)).
  EXPECT_NEAR(privateUtils->GetNeutralDensity(nullptr, inks.get(), kCMYKColorSpace, {0, 0, 0, 1}), 1.734, 1e-9);
  // No ink at all gives a floor of exactly 0.001 rather than zero, hence the exact comparison.
  EXPECT_EQ(privateUtils->GetNeutralDensity(nullptr, inks.get(), kCMYKColorSpace, {0, 0, 0, 0}), 0.001);
  // White converts to next to no ink through the working CMYK profile.
  EXPECT_NEAR(privateUtils->GetNeutralDensity(nullptr, inks.get(), kRGBColorSpace, {1, 1, 1}), 0.001, 0.01) << "white";
  // The list's own process ink counts.
  const UID black = AddInk("Process Black", -1, true);
  // The density of the listed black takes the place of 1.7 inside the exponent, while the outer
  // factor stays: -1.7 log10(10^(-0.6 x 1.0)) = 1.7 x 0.6 = 1.02.
  Get<IRvInkBossData>(black)->SetNeutralDensity(1.0);
  EXPECT_NEAR(privateUtils->GetNeutralDensity(nullptr, inks.get(), kCMYKColorSpace, {0, 0, 0, 1}), 1.02, 1e-9);

  // Black ink alone is a dark neutral gray on screen.
  const Q7Vector<RvReal> gray = colors->ConvertColor(nullptr, {0, 0, 0, 1}, kCMYKColorSpace, kRGBColorSpace, nullptr, nullptr);
  ASSERT_EQ(gray.size(), 3u);
  for (RvReal v : gray) EXPECT_NEAR(v, gray[0], 1e-3);
  EXPECT_LT(gray[0], 0.3);
  const Q7Vector<RvReal> lab = colors->ConvertColor(nullptr, {1, 1, 1}, kRGBColorSpace, kLABColorSpace, nullptr, nullptr);
  EXPECT_NEAR(lab[0], 100, 1e-3);
  // Lab white is fed straight back, so the two conversions must undo each other to within 0.001 in
  // each channel.
  const Q7Vector<RvReal> back = colors->ConvertColor(nullptr, lab, kLABColorSpace, kRGBColorSpace, nullptr, nullptr);
  for (RvReal v : back) EXPECT_NEAR(v, 1, 1e-3);
  EXPECT_EQ(privateUtils->ToEngineColorSpace(kMixedInkColorSpace), 5);
  // An engine number that maps to no known space falls back to CMYK.
  EXPECT_EQ(privateUtils->FromEngineColorSpace(99), kCMYKColorSpace);
}

TEST_F(ColorUtilitiesTest, BaseChainsAndTheListThatServesADataBase) {
  Utils<ISwatchUtils> utils;
  Utils<IColorSystemUtils> colors;
  const UID red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  const UID tint = NewTint(red, 50);
  EXPECT_TRUE(utils->IsDerivedSwatch(UIDRef(db, tint)));
  EXPECT_FALSE(utils->IsDerivedSwatch(UIDRef(db, red)));
  EXPECT_EQ(utils->GetBaseSwatchUID(UIDRef(db, tint)), red);
  // The query starts at the tint and ends at the swatch that has no base of its own, so the
  // interface belongs to red.
  InterfacePtr<IColorData> root(static_cast<IColorData*>(colors->QueryRootColorInterface(db, tint, kColorDataIID)));
  EXPECT_EQ(GetUID(root.get()), red);
  EXPECT_EQ(colors->QueryRootColorInterface(nullptr, tint, kColorDataIID), nullptr);
  // A base that no longer exists ends the chain nowhere.
  db->DeleteUID(red);
  EXPECT_EQ(colors->QueryRootColorInterface(db, tint, kColorDataIID), nullptr);
  // The tint itself was not touched, but it counts as derived only while its base exists.
  EXPECT_FALSE(utils->IsDerivedSwatch(UIDRef(db, tint)));

  InterfacePtr<ISwatchList> served(utils->QuerySwatchList(db));
  EXPECT_EQ(served.get(), swatches.get());
  EXPECT_FALSE(utils->IsReservedSwatch(db, tint));
  // The same tint turns reserved once its override carries this color type; nothing else about it
  // changes between the two checks.
  Get<IColorOverrides>(tint)->SetColorType(kProcessInkColorType);
  EXPECT_TRUE(utils->IsReservedSwatch(db, tint));
}

}  // namespace
}  // namespace colortest
