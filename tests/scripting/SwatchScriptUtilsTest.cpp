// The swatch script utilities from the utilities boss, on the swatches of a real document:
// the color engine's record, the enumeration maps, component scaling and its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scripting/ISwatchScriptUtils.h"
#include "scripting/ScriptCodes.h"
#include "swatchutils/SwatchUtilsFixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class SwatchScriptUtilsTest : public swatchtest::SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    scriptUtils = Fetch<ISwatchScriptUtils>();
    ASSERT_TRUE(scriptUtils);
  }

  // The record of a new swatch's color.
  ColorEngineRecord RecordOf(int32 space, Q7Vector<RvReal> values) {
    ColorEngineRecord record{0xdeadbeef, -7, {0xaa, 0xbb, 0xcc, 0xdd}};
    const UID uid = NewColor("Record " + std::to_string(++made), space, values);
    InterfacePtr<IColorData> color(Get<IColorData>(uid));
    scriptUtils->GetColorRecord(color.get(), &record);
    return record;
  }

  // The color a record gives to a fresh swatch's color data.
  std::pair<int32, Q7Vector<RvReal>> ColorOf(const ColorEngineRecord& record, int32 startSpace = kRGBColorSpace) {
    const UID uid = NewColor("Target " + std::to_string(++made), startSpace, {0.25, 0.25, 0.25});
    InterfacePtr<IColorData> color(Get<IColorData>(uid));
    scriptUtils->SetColorFromRecord(&record, color.get());
    return {color->GetColorSpace(), color->GetComponents()};
  }

  InterfacePtr<ISwatchScriptUtils> scriptUtils;
  int made = 0;
};

struct RecordCase {
  const char* what;
  int32 space;
  Q7Vector<RvReal> values;
  const char* type;
  int32 kind;
  uint8 bytes[4];  // the fourth is the untouched 0xdd but for CMYK
};

TEST_F(SwatchScriptUtilsTest, ColorRecordsTruncateAndClampEveryChannel) {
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

TEST_F(SwatchScriptUtilsTest, RecordsSetTheirSpaceAndComponents) {
  const auto [labSpace, lab] = ColorOf(RecordOf(kLABColorSpace, {50, -128, 127}));
  EXPECT_EQ(labSpace, kLABColorSpace);
  ASSERT_EQ(lab.size(), 3u);
  EXPECT_DOUBLE_EQ(lab[0], 49.80392156862745);
  EXPECT_EQ(lab[1], -128);
  EXPECT_EQ(lab[2], 127);

  const auto [rgbSpace, rgb] = ColorOf(RecordOf(kRGBColorSpace, {0.5, 1.0, 0.999}), kCMYKColorSpace);
  EXPECT_EQ(rgbSpace, kRGBColorSpace);
  EXPECT_EQ(rgb, (Q7Vector<RvReal>{127 / 255.0, 1.0, 254 / 255.0}));

  const auto [cmykSpace, cmyk] = ColorOf(RecordOf(kCMYKColorSpace, {0, 0.25, 0.5, 1}));
  EXPECT_EQ(cmykSpace, kCMYKColorSpace);
  EXPECT_EQ(cmyk, (Q7Vector<RvReal>{0, 63 / 255.0, 127 / 255.0, 1.0}));

  // Another kind keeps the space and sets no components.
  ColorEngineRecord unknown{0, 4, {9, 9, 9, 9}};
  const auto [otherSpace, other] = ColorOf(unknown, kCMYKColorSpace);
  EXPECT_EQ(otherSpace, kCMYKColorSpace);
  EXPECT_TRUE(other.empty());
}

TEST_F(SwatchScriptUtilsTest, ColorModelIndexMapsTheSettingsCodes) {
  const std::pair<int32, int32> cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 1}, {-1, 1}, {1000, 1}};
  for (const auto& [in, out] : cases) EXPECT_EQ(scriptUtils->ConvertColorModelIndex(in), out) << in;
}

}  // namespace
