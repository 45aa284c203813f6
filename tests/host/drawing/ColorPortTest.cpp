// The image port paints graphics-library spaces: the recording of spaces, components and
// overprint, the colors of every family through the profiles, shadings, its attribute
// report, and once the pixels of a written PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "vellora/IColorManagementUtils.h"
#include "vellora/IPortAttributeReport.h"
#include "vellora/ISession.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Drawing.h"
#include "vlhost/Rpx.h"
#include "vltest/TestHost.h"

namespace {

using CS = ZebHandleHolder<RpxColorSpaceHandle>;
using CSList = ZebHandleHolder<RpxColorSpaceListHandle>;

// Paints through an in-memory image port with color spaces made from the graphics library's
// tables, then checks pixels, the port's log and handle counts. Spaces come from the color
// management context or straight from the tables, and holders own them for the length of a test.
// The expected colors come from the same profile conversion the host offers, so the tests check
// that the port picks the right family, profile and tint. After each test the context is released
// and no library handle may be left alive.
class ColorPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cms);
    context = InterfacePtr<IColorManagementContext>(cms->QueryColorManagementContext());
    ASSERT_TRUE(context);
  }
  void TearDown() override {
    // The context goes first so that nothing it holds is counted as a leak. Holders local to the
    // test body are already gone by now.
    context = InterfacePtr<IColorManagementContext>();
    EXPECT_EQ(vlhost::CountLiveRpxHandles(), 0) << "a handle leaked";
  }

  CS Device(int32 code) { return CS(context->MakeDeviceColorSpace(code, nullptr, 0, 0, 4)); }
  // The values are the alternate space's color at full tint: four for CMYK, three for RGB. Their
  // number is not passed on, so a vector that is too short would be read past its end. EXPECT is
  // used because ASSERT cannot return from a function with a result.
  CS Spot(const char* name, RpxColorSpaceHandle alt, std::vector<float> values) {
    CS out;
    EXPECT_EQ(T().newColorSpace->NewSeparationColorSpace(name, alt, values.data(), 1, 0, 0, out.Put()), kZebNoErr);
    return out;
  }
  static const vlhost::RpxTables& T() { return vlhost::GetRpxTables(); }
  // The color a 10 x 10 patch gets in the space with the components.
  vlhost::Pixel Patch(RpxColorSpaceHandle cs, std::vector<float> components) {
    InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(20, 20));
    // The space must be set before the components. Only a bare pointer is passed for those, so
    // their number has to follow from the space.
    port->SetColorSpace(cs);
    port->SetColorComponents(components.data());
    port->RectFill(5, 5, 10, 10);
    // The patch covers 5 to 15 in both directions, so this pixel lies well inside it and no edge
    // can blend into the sample.
    return vlhost::PixelAt(port.get(), 10, 10);
  }
  // The family picks how the values are read: here 1 goes with RGB, 2 with CMYK and 3 with Lab
  // values.
  static vlhost::Pixel Expected(int32 family, const char* profile, std::vector<float> values) {
    float rgb[3];
    EXPECT_TRUE(vlhost::ToDisplayRGB(family, profile, values.data(), static_cast<int32>(values.size()), rgb));
    return {Byte(rgb[0]), Byte(rgb[1]), Byte(rgb[2]), 255};
  }
  // Rounds to the nearest step instead of truncating: 0.5 gives 127.5 and so 128.
  static uint8 Byte(float v) { return static_cast<uint8>(std::lround(v * 255)); }
  // One step of difference per channel is allowed for rounding. Alpha is not compared.
  static void ExpectNear(vlhost::Pixel got, vlhost::Pixel want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1) << what;
    EXPECT_NEAR(got.g, want.g, 1) << what;
    EXPECT_NEAR(got.b, want.b, 1) << what;
  }

  // Declared first, so the host exists before the utilities are looked up and is destroyed after
  // them.
  vltest::TestHost fHost;
  Utils<IColorManagementUtils> cms;
  InterfacePtr<IColorManagementContext> context;
};

TEST_F(ColorPortTest, PaintsEveryFamilyThroughTheProfiles) {
  CS rgb = Device(5), cmyk = Device(6), lab = Device(7);
  CS orange = Spot("Orange", cmyk.Get(), {0, 0.5f, 1, 0}), teal = Spot("Teal", rgb.Get(), {0, 0.5f, 0.5f});
  CS cyan;
  // Index 0 picks the first ink of the CMYK space, so a component of 1 must paint like CMYK 1, 0,
  // 0, 0.
  ASSERT_EQ(T().newColorSpace->NewSeparation3ColorSpace(cmyk.Get(), 0, 0, cyan.Put()), kZebNoErr);
  CSList list;
  ASSERT_EQ(T().newColorSpaceList->NewColorSpaceList(orange.Get(), list.Put()), kZebNoErr);
  // The order in the list is the order of the components: in the mixed space below the first value
  // tints orange and the second teal.
  ASSERT_EQ(T().colorSpaceList->AddColorSpace(list.Get(), teal.Get()), kZebNoErr);
  CS mixed;
  ASSERT_EQ(T().newColorSpace->NewNChannelColorSpace(list.Get(), 0, mixed.Put()), kZebNoErr);
  // Two RGB entries of three bytes each, which matches the highest index 1 and the length 6. Index
  // 1 picks the second entry, red.
  const uint8 table[] = {0, 0, 255, 255, 0, 0};
  CS indexed;
  ASSERT_EQ(T().newColorSpace->NewIndexedColorSpace(rgb.Get(), 1, table, 6, indexed.Put()), kZebNoErr);
  CS gray;
  ASSERT_EQ(T().newColorSpace->NewDeviceColorSpace(kRpxFamilyGray, nullptr, gray.Put()), kZebNoErr);

  const char* srgb = vlhost::kSRGBProfileName;
  const char* ink = vlhost::kInkCMYKProfileName;
  // Half of the full tint 0, 0.5, 1, 0 is 0, 0.25, 0.5, 0.
  const vlhost::Pixel orangeHalf = Expected(2, ink, {0, 0.25f, 0.5f, 0});
  const vlhost::Pixel tealFull = Expected(1, srgb, {0, 0.5f, 0.5f});
  struct Case {
    const char* what;
    // A borrowed handle: the holders above must outlive the table. For the N-channel row the inks
    // multiply per channel, so two inks at 128 would give 128 * 128 / 255, about 64.
    RpxColorSpaceHandle space;
    std::vector<float> components;
    vlhost::Pixel want;
  } cases[] = {
      {"RGB", rgb.Get(), {1, 0, 0}, {255, 0, 0, 255}},
      {"gray", gray.Get(), {0.5f}, Expected(1, srgb, {0.5f, 0.5f, 0.5f})},
      {"CMYK", cmyk.Get(), {0.2f, 0.4f, 0.6f, 0.1f}, Expected(2, ink, {0.2f, 0.4f, 0.6f, 0.1f})},
      {"CMYK paper", cmyk.Get(), {0, 0, 0, 0}, Expected(2, ink, {0, 0, 0, 0})},
      {"Lab", lab.Get(), {50, 10, -20}, Expected(3, vlhost::kLabD50ProfileName, {50, 10, -20})},
      {"spot through its tint transform", orange.Get(), {0.5f}, orangeHalf},
      {"process separation", cyan.Get(), {1}, Expected(2, ink, {1, 0, 0, 0})},
      {"indexed", indexed.Get(), {1}, {255, 0, 0, 255}},
      {"N-channel: its inks over each other",
       mixed.Get(),
       {0.5f, 1},
       {static_cast<uint8>(std::lround(orangeHalf.r * tealFull.r / 255.0)),
        static_cast<uint8>(std::lround(orangeHalf.g * tealFull.g / 255.0)),
        static_cast<uint8>(std::lround(orangeHalf.b * tealFull.b / 255.0)), 255}},
  };
  for (const Case& c : cases) ExpectNear(Patch(c.space, c.components), c.want, c.what);

  // The session's CMYK through SetCMYKColor is the CMYK space's color.
  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(20, 20));
  port->SetCMYKColor(0.2, 0.4, 0.6, 0.1);
  port->RectFill(0, 0, 20, 20);
  ExpectNear(vlhost::PixelAt(port.get(), 10, 10), Expected(2, ink, {0.2f, 0.4f, 0.6f, 0.1f}), "SetCMYKColor");
}

TEST_F(ColorPortTest, RecordsSpacesComponentsAndOverprint) {
  CS cmyk = Device(6);
  CS orange = Spot("Orange", cmyk.Get(), {0, 0.5f, 1, 0});
  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(10, 10));
  // The log entry for this call has no numbers, because without a space the port cannot tell how
  // many values to read.
  port->SetColorComponents(std::vector<float>{1}.data());  // no space yet: nothing taken
  port->SetColorSpace(orange.Get());
  const float tint = 0.4f;
  // A pointer to a single float is enough, since a separation space has one component.
  port->SetColorComponents(&tint);
  port->SetOverprint(kTrue);
  port->SetColorSpace(cmyk.Get());
  const float four[] = {0.1f, 0.2f, 0.3f, 0.4f};
  port->SetColorComponents(four);
  port->SetOverprint(kFalse);
  port->SetColorSpace(nullptr);
  // The whole log is compared, so the order of entries and the number format count too. A null
  // space is recorded as family -1.
  const std::vector<std::string> want = {
      "SetColorComponents",
      "SetColorSpace family 4 \"Orange\"",
      "SetColorComponents 0.4",
      "SetOverprint 1",
      std::string("SetColorSpace family 2 \"Cyan\" \"Magenta\" \"Yellow\" \"Black\" profile \"") +
          vlhost::kInkCMYKProfileName + "\"",
      "SetColorComponents 0.1 0.2 0.3 0.4",
      "SetOverprint 0",
      "SetColorSpace family -1",
  };
  EXPECT_EQ(vlhost::PortLog(port.get()), want);
  // The port keeps the space it paints in past the caller's reference, and lets it go.
  ZebHandle kept = reinterpret_cast<ZebHandle>(cmyk.Get());
  // Setting the null space did not make the port drop the CMYK one, or the count would already be
  // 2. The orange separation holds a reference because CMYK is its alternate space.
  EXPECT_EQ(vlhost::CountRpxReferences(kept), 3) << "ours, the separation's and the port's";
  port = InterfacePtr<IGraphicsPort>();
  EXPECT_EQ(vlhost::CountRpxReferences(kept), 2);
}

TEST_F(ColorPortTest, FillsAxialAndRadialShadingsAndWritesThemToPNG) {
  CS rgb = Device(5);
  const float white[] = {1, 1, 1}, blue[] = {0, 0, 1};
  ZebHandleHolder<RpxFunctionHandle> ramp;
  // The ramp runs evenly from white to blue, so halfway red and green are about 128 while blue
  // stays 255.
  ASSERT_EQ(T().newFunction->NewInterpFunction(white, blue, 3, 1, ramp.Put()), kZebNoErr);
  ZebHandleHolder<RpxFunctionListHandle> functions;
  ASSERT_EQ(T().newFunctionList->NewFunctionList(ramp.Get(), functions.Put()), kZebNoErr);
  // The axis runs from x 0 to x 100 at y 0, so the color depends on x alone.
  RpxAxialShading axial{0, 0, 100, 0, 0, 1, 0, 0};
  // Both circles are centred on 150, 50, with radii 0 and 40. A point 20 away is halfway along the
  // ramp.
  RpxRadialShading radial{150, 50, 0, 150, 50, 40, 0, 1, 0, 0};
  ZebHandleHolder<RpxPaintHandle> ax, rad;
  ASSERT_EQ(T().newPaint->NewAxialPaint(rgb.Get(), &axial, functions.Get(), ax.Put()), kZebNoErr);
  ASSERT_EQ(T().newPaint->NewRadialPaint(rgb.Get(), &radial, functions.Get(), rad.Put()), kZebNoErr);

  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(200, 100));
  // Only builds the path; the FillShading call that follows paints inside it.
  auto rect = [&](RvReal x, RvReal w) {
    port->MoveTo(x, 0);
    port->LineTo(x + w, 0);
    port->LineTo(x + w, 100);
    port->LineTo(x, 100);
    port->ClosePath();
  };
  rect(0, 100);
  port->FillShading(ax.Get());
  rect(100, 100);
  port->FillShading(rad.Get());
  const std::filesystem::path png = fHost.GetProfileFolder() / "shadings.png";
  ASSERT_TRUE(vlhost::WritePng(port.get(), png));

  struct Case {
    int32 x, y;
    vlhost::Pixel want;
  } cases[] = {
      {1, 50, {253, 253, 255, 255}},    // the axis starts white
      {50, 50, {128, 128, 255, 255}},   // halfway
      {98, 50, {5, 5, 255, 255}},       // ends blue
      {150, 50, {250, 250, 255, 255}},  // the radial centre is (nearly) white
      {150, 70, {128, 128, 255, 255}},  // halfway out
      {195, 95, {255, 255, 255, 255}},  // outside the circle, not extended: the paper
  };
  for (const Case& c : cases) {
    const vlhost::Pixel got = vlhost::PngPixelAt(png, c.x, c.y);
    EXPECT_NEAR(got.r, c.want.r, 4) << c.x << "," << c.y;
    EXPECT_NEAR(got.g, c.want.g, 4) << c.x << "," << c.y;
    // Blue is 1 at both ends of the ramp and in the paper, so it must match exactly.
    EXPECT_EQ(got.b, c.want.b) << c.x << "," << c.y;
  }
  const std::vector<std::string>& log = vlhost::PortLog(port.get());
  // Searched for instead of compared as a whole, so other log entries do not matter.
  EXPECT_NE(std::find(log.begin(), log.end(), "FillShading kind 5 family 1"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "FillShading kind 6 family 1"), log.end());
}

TEST_F(ColorPortTest, ReportsItsAttributes) {
  InterfacePtr<IGraphicsPort> port(vlhost::NewImagePort(10, 10));
  InterfacePtr<IPortAttributeReport> report(port.get(), kPortAttributeReportIID);
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->GetReportFlag());
  EXPECT_EQ(report->GetAttributeState(kPortOptionAttributeClass, 0), 2) << "available and set";
  // A class without a state answers 0, until the state set below shows through the same interface.
  EXPECT_EQ(report->GetAttributeState(ClassID{0x7c0b}, 0), 0);
  vlhost::SetPortReportFlag(port.get(), kTrue);
  vlhost::SetPortAttributeState(port.get(), ClassID{0x7c0b}, 1);
  EXPECT_TRUE(report->GetReportFlag());
  EXPECT_EQ(report->GetAttributeState(ClassID{0x7c0b}, 0), 1);
}

}  // namespace
