// Conversions prepared once for a document and two spaces: the same colors as ConvertColor
// one at a time and in one run, in the document's own working profiles, within their
// space's range, and nothing prepared where there is nothing to prepare.
#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "color/ColorTestSupport.h"
#include "support/TestProfiles.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/IColorManagementUtils.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Files.h"

namespace colortest {
namespace {

// The first test runs all nine pairs of these spaces, a space to itself included.
constexpr int32 kSpaces[] = {kRGBColorSpace, kCMYKColorSpace, kLABColorSpace};
constexpr int32 kColors = 24;

// Every space but CMYK counts as three, so this must not be asked about mixed inks, which the last
// test uses only as a source.
int32 Count(int32 space) { return space == kCMYKColorSpace ? 4 : 3; }

// kColors values of the space, packed; corners and values outside the space among them.
std::vector<float> Values(int32 space) {
  std::vector<float> values;
  for (int32 i = 0; i < kColors; ++i)
    for (int32 j = 0; j < Count(space); ++j) {
      // The remainder runs through 0 to 10 as i grows, so 24 colors take each component through
      // all eleven steps. Color 1 in CMYK is 0.7, 0.1, 0.6, 0.
      const float t = static_cast<float>((i * 7 + j * 5) % 11) / 10;
      // Lab a and b run from -130 to 130, past the -128 to 127 that results are held to, while L
      // stays within 0 to 100. Color 0 is all zeros in RGB and CMYK but 0, 0, 130 in Lab.
      values.push_back(space == kLABColorSpace ? (j == 0 ? 100 * t : 260 * t - 130) : i == 0 ? 0 : t);
    }
  return values;
}

class PreparedConversionTest : public ColorFixture {
 protected:
  // Reads Count(from) floats starting at in, so the caller's array must hold at least that many.
  Q7Vector<RvReal> Converted(const float* in, int32 from, int32 to) {
    return colors->ConvertColor(document, Q7Vector<RvReal>(in, in + Count(from)), from, to, nullptr, nullptr);
  }
  Utils<IColorSystemUtils> colors;
};

TEST_F(PreparedConversionTest, EveryDirectionConvertsAsConvertColorOneByOneAndInOneRun) {
  const std::filesystem::path data = fHost.GetProfileFolder() / "data";
  quiretest::WriteRGBProfile(data / "Profiles" / "wide.icc", "Test Wide RGB");
  vlhost::SetDataFolder(data);
  ASSERT_EQ(vlhost::SetWorkingProfile(db, 0, "Test Wide RGB"), kSuccess);
  for (int32 from : kSpaces) {
    for (int32 to : kSpaces) {
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      const std::vector<float> in = Values(from);
      PreparedColorConversion prepared = colors->PrepareConversion(document, from, to);
      ASSERT_TRUE(prepared.IsPrepared());
      ASSERT_EQ(prepared.CountInputs(), Count(from));
      ASSERT_EQ(prepared.CountOutputs(), Count(to));
      // Colors lie back to back with no padding: with CMYK as the target this is 96 floats, and
      // color 5 starts at index 20.
      std::vector<float> run(static_cast<size_t>(kColors * Count(to)), -1);
      prepared.ConvertMany(in.data(), run.data(), kColors);
      for (int32 i = 0; i < kColors; ++i) {
        const float* color = &in[static_cast<size_t>(i * Count(from))];
        std::array<float, 4> one{-1, -1, -1, -1};
        prepared.Convert(color, one.data());
        const Q7Vector<RvReal> wanted = Converted(color, from, to);
        ASSERT_EQ(wanted.size(), static_cast<size_t>(Count(to)));
        for (int32 j = 0; j < Count(to); ++j) {
          const float got = run[static_cast<size_t>(i * Count(to) + j)];
          EXPECT_EQ(got, one[static_cast<size_t>(j)]) << "color " << i << " in one run and alone";
          // ConvertColor answers in RvReal, so its value is narrowed to float first; the match
          // must then be exact, with no tolerance.
          EXPECT_EQ(got, static_cast<float>(wanted[static_cast<size_t>(j)])) << "color " << i << ", ConvertColor's";
          const bool lab = to == kLABColorSpace;
          EXPECT_GE(got, lab ? (j == 0 ? 0 : -128) : 0) << "color " << i;
          EXPECT_LE(got, lab ? (j == 0 ? 100 : 127) : 1) << "color " << i;
        }
      }
    }
  }
  // The document's own RGB profile, not the session's.
  const float red[3] = {1, 0, 0};
  // Lab fills three of the four elements. Zeroing both arrays keeps the fourth equal, so the
  // comparison of whole arrays can differ only through converted values.
  std::array<float, 4> inDocument{}, inSession{};
  colors->PrepareConversion(document, kRGBColorSpace, kLABColorSpace).Convert(red, inDocument.data());
  colors->PrepareConversion(nullptr, kRGBColorSpace, kLABColorSpace).Convert(red, inSession.data());
  EXPECT_NE(inDocument, inSession);
  vlhost::SetDataFolder({});
}

// A prepared conversion holds its context: conversions and contexts handed out meanwhile
// leave it as it was prepared.
TEST_F(PreparedConversionTest, APreparedConversionOutlivesOthersMadeMeanwhile) {
  const float cmyk[4] = {0.1f, 0.7f, 0.3f, 0.05f};
  PreparedColorConversion prepared = colors->PrepareConversion(document, kCMYKColorSpace, kRGBColorSpace);
  std::array<float, 4> before{}, after{};
  prepared.Convert(cmyk, before.data());
  Utils<IColorManagementUtils> management;
  // Both objects are released at the end of each pass, so contexts are given back as well as
  // handed out while the first conversion is still held.
  for (int32 i = 0; i < 40; ++i) {
    InterfacePtr<IColorManagementContext> other(management->QueryColorManagementContext());
    PreparedColorConversion meanwhile = colors->PrepareConversion(document, kRGBColorSpace, kLABColorSpace);
    Converted(cmyk, kCMYKColorSpace, kLABColorSpace);
  }
  PreparedColorConversion moved = std::move(prepared);
  // Moving hands the preparation over: the source reports itself unprepared, and only the new
  // holder is used from here on.
  EXPECT_FALSE(prepared.IsPrepared());
  moved.Convert(cmyk, after.data());
  EXPECT_EQ(after, before);
}

TEST_F(PreparedConversionTest, NothingIsPreparedForMixedInksOrWithoutColorManagement) {
  const float in[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  struct Case {
    const char* what;
    int32 from, to;
    bool managed;
  };
  for (const Case& c : std::vector<Case>{{"mixed-ink values", kMixedInkColorSpace, kCMYKColorSpace, true},
                                         {"no color management", kRGBColorSpace, kCMYKColorSpace, false},
                                         {"no color management to Lab", kCMYKColorSpace, kLABColorSpace, false}}) {
    SCOPED_TRACE(c.what);
    // Made only for the unmanaged cases, before anything is prepared, and kept until the end of
    // the pass so that ConvertMany runs under it too.
    std::optional<vlhost::NoColorManagementScope> none;
    if (!c.managed) none.emplace();
    PreparedColorConversion prepared = colors->PrepareConversion(document, c.from, c.to);
    EXPECT_FALSE(prepared.IsPrepared());
    EXPECT_EQ(prepared.CountInputs(), 0);
    EXPECT_EQ(prepared.CountOutputs(), Count(c.to));
    std::array<float, 8> out;
    // Eight floats hold two CMYK colors. With Lab as the target only the first six become 0, and
    // the last two must keep -1, which shows that nothing is written past the output.
    out.fill(-1);
    // The input holds four values, fewer than two CMYK colors need, so this call relies on an
    // unprepared conversion taking no inputs.
    prepared.ConvertMany(in, out.data(), 2);
    for (int32 j = 0; j < 8; ++j) EXPECT_EQ(out[static_cast<size_t>(j)], j < 2 * Count(c.to) ? 0 : -1) << j;
  }
}

}  // namespace
}  // namespace colortest
