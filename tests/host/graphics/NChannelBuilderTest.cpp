// The N-channel builder fetched from the utilities boss: the combination rule, the four
// promises its callers rely on, no limit on channels, and counts checked at every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellora/INChannelUtils.h"
#include "vellora/ISession.h"
#include "vlhost/Rpx.h"
#include "vltest/TestHost.h"

namespace {

using CS = ZebHandleHolder<RpxColorSpaceHandle>;

// Takes over the reference a factory call returns and gives it back when the scope ends. That also
// covers an ASSERT that leaves the test body early, so the live-builder count in TearDown can
// still come to 0.
struct BuilderHolder {
  explicit BuilderHolder(INChannelBuilder* b) : builder(b) {}
  ~BuilderHolder() {
    if (builder) builder->Release();
  }
  INChannelBuilder* operator->() const { return builder; }
  INChannelBuilder* builder;
};

// Holds the two device spaces the tests build on and checks after a test that neither a builder
// nor a handle is left alive.
class NChannelBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so the tests can use utils without checking it
    // again.
    ASSERT_TRUE(utils);
    cmyk = Device(kRpxFamilyCMYK);
    rgb = Device(kRpxFamilyRGB);
  }
  void TearDown() override {
    // Members are destroyed after TearDown returns, so these two must be given back by hand before
    // the counts are read. The test's own locals are gone by now.
    cmyk.Reset();
    rgb.Reset();
    EXPECT_EQ(vlhost::CountLiveNChannelBuilders(), 0) << "a builder leaked";
    EXPECT_EQ(vlhost::CountLiveRpxHandles(), 0) << "a handle leaked";
  }

  // ASSERT needs a function that returns void, so the helpers that return a holder use EXPECT and
  // hand back whatever was made.
  CS Device(int32 family) {
    CS out;
    EXPECT_EQ(T().newColorSpace->NewDeviceColorSpace(family, nullptr, out.Put()), kZebNoErr);
    return out;
  }
  // No length goes with cmykValues, so pass four values, one per CMYK component.
  CS Spot(const std::string& name, std::vector<float> cmykValues) {
    CS out;
    EXPECT_EQ(T().newColorSpace->NewSeparationColorSpace(name.c_str(), cmyk.Get(), cmykValues.data(), 1, 0, 0,
                                                          out.Put()),
              kZebNoErr);
    return out;
  }
  // colorant is the index within CMYK: 0 gives Cyan and 3 gives Black.
  CS Process(int32 colorant) {
    CS out;
    EXPECT_EQ(T().newColorSpace->NewSeparation3ColorSpace(cmyk.Get(), colorant, 0, out.Put()), kZebNoErr);
    return out;
  }
  static const vlhost::RpxTables& T() { return vlhost::GetRpxTables(); }
  static std::vector<std::string> Colorants(RpxColorSpaceHandle cs) {
    std::vector<std::string> names;
    // Stops at the first null name, so a space without named colorants gives an empty list.
    for (int32 i = 0; const char* name = T().colorSpace->GetDeviceNColorant(cs, i); ++i) names.emplace_back(name);
    return names;
  }

  // Declared first, so the host exists before utils is made and is destroyed after the other
  // members.
  vltest::TestHost fHost;
  Utils<INChannelUtils> utils;
  CS cmyk, rgb;
};

void ExpectValues(const std::vector<float>& got, const std::vector<float>& want) {
  // Fatal here, because the loop would read past the end of got if it were shorter. It ends this
  // helper, not the calling test.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "value " << i;
}

// Inks of one name combine as 1 - (1 - a)(1 - b): 0.5 and 0.5 give 0.75. The two Oranges have
// different CMYK values and still share a channel, since the name decides.
TEST_F(NChannelBuilderTest, CombinesByColorantWithTheProcessSpaceFirst) {
  CS orange = Spot("Orange", {0, 0.5f, 1, 0}), violet = Spot("Violet", {0.6f, 0.9f, 0, 0});
  CS orange2 = Spot("Orange", {0, 0.4f, 1, 0});
  CS cyan = Process(0), black = Process(3);
  // in holds the values of the spaces one after another, in the order they are added, while out
  // follows colorants. In "process space and spots" the seven inputs are 0.5 for violet, four for
  // CMYK, 1 for orange and 0.5 for violet again. CMYK moves to the front unchanged, the violets
  // give 1 - 0.5 * 0.5 = 0.75, and orange comes last because its name was added last.
  struct Case {
    const char* what;
    std::vector<RpxColorSpaceHandle> spaces;
    std::vector<float> in;
    int32 family;
    std::vector<std::string> colorants;
    std::vector<float> out;
  } cases[] = {
      {"one spot: that separation", {orange.Get()}, {0.3f}, 4, {"Orange"}, {0.3f}},
      {"one ink twice combines as inks", {orange.Get(), orange2.Get()}, {0.5f, 0.5f}, 4, {"Orange"}, {0.75f}},
      {"one process colorant alone", {cyan.Get()}, {0.2f}, 4, {"Cyan"}, {0.2f}},
      {"whole process space alone", {cmyk.Get()}, {0.1f, 0.2f, 0.3f, 0.4f}, 2,
       {"Cyan", "Magenta", "Yellow", "Black"}, {0.1f, 0.2f, 0.3f, 0.4f}},
      {"process colorants fold into the whole space",
       {cyan.Get(), cmyk.Get(), black.Get()}, {0.5f, 0.5f, 0, 0, 0, 0.2f}, 2,
       {"Cyan", "Magenta", "Yellow", "Black"}, {0.75f, 0, 0, 0.2f}},
      {"process space and spots", {violet.Get(), cmyk.Get(), orange.Get(), violet.Get()},
       {0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 1, 0.5f}, 5,
       {"Cyan", "Magenta", "Yellow", "Black", "Violet", "Orange"}, {0.1f, 0.2f, 0.3f, 0.4f, 0.75f, 1}},
      {"process colorants without the whole space", {cyan.Get(), black.Get(), orange.Get()}, {0.1f, 0.2f, 0.3f},
       5, {"Cyan", "Black", "Orange"}, {0.1f, 0.2f, 0.3f}},
      {"a whole RGB space multiplies as light", {rgb.Get(), rgb.Get()}, {1, 0.5f, 0, 0.5f, 0.5f, 1}, 1,
       {"Red", "Green", "Blue"}, {0.5f, 0.25f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuilderHolder b(utils->NewNChannelBuilder(kRpxFamilyCMYK, kTrue, 0, 0, 0, 0, 0));
    for (RpxColorSpaceHandle cs : c.spaces) EXPECT_EQ(b->AddColorSpace(cs), kZebNoErr);
    EXPECT_EQ(b->CountColorSpaces(), static_cast<int32>(c.spaces.size()));
    // Starts at a value other than 0, so the check below shows that the call wrote it.
    uint8 flag = 7;
    // The builder keeps this reference, so the handle is not released here.
    RpxColorSpaceHandle combined = b->GetColorSpace(&flag, 0);
    EXPECT_EQ(flag, 0);
    ASSERT_TRUE(combined);
    EXPECT_EQ(T().colorSpace->GetFamily(combined), c.family);
    EXPECT_EQ(Colorants(combined), c.colorants);
    std::vector<float> out;
    EXPECT_EQ(b->ConvertValues(c.in, out), kZebNoErr);
    ExpectValues(out, c.out);
    EXPECT_EQ(T().colorSpace->NumColorComponents(combined), static_cast<int32>(c.out.size()));
    // The N-channel layout: the process space first, then one separation per colorant.
    if (c.family == kRpxFamilyDeviceN) {
      RpxColorSpaceListHandle list = nullptr;
      ASSERT_EQ(T().colorSpace->GetNChannelCsList(combined, &list), kZebNoErr);
      // Family 2 is CMYK. If the first entry is CMYK, the whole process space is there as one
      // entry, not as four separations.
      const bool process = T().colorSpace->GetFamily(T().colorSpaceList->GetNthColorSpace(list, 0)) == 2;
      int32 count = T().colorSpaceList->GetNumColorSpaces(list);
      // One CMYK entry stands for four colorants, hence the 3 taken off: six colorants with a
      // process space make 3 entries. Cyan, Black and Orange without it make 3 entries with
      // nothing taken off.
      EXPECT_EQ(count, static_cast<int32>(c.colorants.size()) - (process ? 3 : 0));
      for (int32 i = process ? 1 : 0; i < count; ++i)
        EXPECT_EQ(T().colorSpace->GetFamily(T().colorSpaceList->GetNthColorSpace(list, i)), kRpxFamilySeparation);
      // GetNChannelCsList gives the caller a reference, and no holder has this one, so it must be
      // given back here or TearDown counts a leak.
      ZebContainerInterface::Release(reinterpret_cast<ZebHandle>(list));
    }
  }
}

// Also goes through the other names for the factory and the builder calls, such as CreateMixer
// with AddChannel and MixValues, and expects them to follow the same rules.
TEST_F(NChannelBuilderTest, KeepsTheFourPromises) {
  CS violet = Spot("Violet", {0.6f, 0.9f, 0, 0});
  CS mixed;
  {
    // 1: the combined space lists its separations by colorant, one value each, and a
    //    whole process space among them takes the values from the start.
    BuilderHolder b(utils->CreateMixer(kRpxFamilyCMYK, kTrue, 0, 0, 0, 0, 0));
    EXPECT_EQ(b->AddChannel(cmyk.Get()), kZebNoErr);
    EXPECT_EQ(b->AddChannel(violet.Get()), kZebNoErr);
    RpxColorSpaceHandle combined = b->MakeColorSpace(nullptr, 0);
    RpxColorSpaceListHandle list = nullptr;
    ASSERT_EQ(T().colorSpace->GetNChannelCsList(combined, &list), kZebNoErr);
    ASSERT_EQ(T().colorSpaceList->GetNumColorSpaces(list), 2);
    RpxColorSpaceHandle sep = T().colorSpaceList->GetNthColorSpace(list, 1);
    EXPECT_STREQ(T().colorSpace->GetDeviceNColorant(sep, 0), "Violet");
    EXPECT_EQ(T().colorSpace->NumColorComponents(sep), 1);
    std::vector<float> out;
    // Four values for CMYK, then one for Violet. No colorant occurs twice, so the values come back
    // unchanged.
    ASSERT_EQ(b->MixValues({0.1f, 0.2f, 0.3f, 0.4f, 0.9f}, out), kZebNoErr);
    ExpectValues(out, {0.1f, 0.2f, 0.3f, 0.4f, 0.9f});
    ZebContainerInterface::Release(reinterpret_cast<ZebHandle>(list));
    // 4: a caller that keeps the handle adds its own reference; the space outlives the
    //    builder.
    mixed = CS::Borrow(combined);
  }
  // The block has ended and its builder is gone, so the family read next depends on the reference
  // in mixed alone.
  EXPECT_EQ(vlhost::CountLiveNChannelBuilders(), 0);
  EXPECT_EQ(T().colorSpace->GetFamily(mixed.Get()), kRpxFamilyDeviceN);
  mixed.Reset();

  // 2 and 3: every component of one ink gives one component named for it, whose value 0
  // is the ink's strength (1 full).
  CS violetLighter = Spot("Violet", {0.3f, 0.45f, 0, 0});
  BuilderHolder b(utils->NewTintTransform(kRpxFamilySeparation, kFalse, 0, 0, 0, 0, 0));
  EXPECT_EQ(b->AddColorSpace(violet.Get()), kZebNoErr);
  EXPECT_EQ(b->AddColorSpace(violetLighter.Get()), kZebNoErr);
  RpxColorSpaceHandle single = b->BuildColorSpace(false, nullptr);
  EXPECT_EQ(T().colorSpace->NumColorComponents(single), 1);
  EXPECT_STREQ(T().colorSpace->GetDeviceNColorant(single, 0), "Violet");
  std::vector<float> out;
  // Two strengths of one ink combine, so {0.5, 0.5} gives 0.75. Without limits {2, -1} would give
  // 1 - (-1)(2) = 3; the expected 1 shows that strengths are held to the range 0 to 1.
  for (auto [in, strength] : std::vector<std::pair<std::vector<float>, float>>{
           {{1, 0}, 1}, {{0, 0}, 0}, {{0.5f, 0}, 0.5f}, {{0.5f, 0.5f}, 0.75f}, {{2, -1}, 1}}) {
    ASSERT_EQ(b->MapValues(in, out), kZebNoErr);
    ExpectValues(out, {strength});
  }
  // The builder keeps a reference to what it was given and to what it made.
  EXPECT_EQ(vlhost::CountRpxReferences(reinterpret_cast<ZebHandle>(violet.Get())), 3)
      << "ours, the builder's and the combined space's (the separation itself)";
}

TEST_F(NChannelBuilderTest, HasNoLimitOnChannelsAndChecksEveryCount) {
  // More than any fixed buffer: 300 inks.
  std::vector<CS> inks;
  BuilderHolder b(utils->NewNChannelBuilder(kRpxFamilyDeviceN, kFalse, 0, 0, 0, 0, 0));
  for (int i = 0; i < 300; ++i) {
    // The names must differ, because equal names would fold into one channel. The CMYK values are
    // the same for the whole set, so the names alone keep the inks apart.
    inks.push_back(Spot("Ink " + std::to_string(i), {0, 0, 0, 1}));
    ASSERT_EQ(b->AddColorSpace(inks.back().Get()), kZebNoErr);
  }
  RpxColorSpaceHandle combined = b->GetColorSpace(nullptr, 0);
  EXPECT_EQ(T().colorSpace->NumColorComponents(combined), 300);
  std::vector<float> in(300), out;
  // A different value for each channel, from 0 to 299/300, makes a swapped or dropped channel show
  // up.
  for (int i = 0; i < 300; ++i) in[static_cast<size_t>(i)] = static_cast<float>(i) / 300;
  ASSERT_EQ(b->ConvertValues(in, out), kZebNoErr);
  ExpectValues(out, in);
  EXPECT_EQ(b->CountChannelValues(), 300);
  EXPECT_EQ(b->CountOutputValues(), 300);

  // Too few or too many inputs, or too little room: nothing is written.
  in.pop_back();
  // in now has 299 values. out still holds the 300 of the last good call, so finding it empty
  // shows that a refused call clears it.
  EXPECT_EQ(b->ConvertValues(in, out), kZebBadArgument);
  EXPECT_TRUE(out.empty());
  in.resize(300, 0.5f);
  // One element more than the 32 the call is told about. The last one is a guard that shows a
  // write past the stated room.
  std::vector<float> room(33, -7.0f);
  EXPECT_EQ(b->ConvertValues(in.data(), 300, room.data(), 32), -1) << "32 outputs do not hold 300";
  EXPECT_EQ(room[32], -7.0f);
  EXPECT_EQ(b->ConvertValues(in.data(), 128, room.data(), 32), -1) << "128 inputs are not the 300 channels";
  EXPECT_EQ(room[0], -7.0f);
  std::vector<float> enough(300);
  // This form returns the number of values written, or -1 when refused, where the vector form
  // returns an error code.
  EXPECT_EQ(b->ConvertValues(in.data(), 300, enough.data(), 300), 300);

  // What cannot be combined is refused and adds no channel.
  CS lab;
  ASSERT_EQ(T().newColorSpace->NewLabColorSpace(nullptr, nullptr, lab.Put()), kZebNoErr);
  BuilderHolder mixedWhole(utils->NewNChannelBuilder(kRpxFamilyCMYK, kTrue, 0, 0, 0, 0, 0));
  EXPECT_EQ(mixedWhole->AddColorSpace(cmyk.Get()), kZebNoErr);
  EXPECT_EQ(mixedWhole->AddColorSpace(lab.Get()), kZebBadArgument);
  EXPECT_EQ(mixedWhole->AddColorSpace(nullptr), kZebBadArgument);
  // Still the four CMYK channels: neither refused space left a channel behind.
  EXPECT_EQ(mixedWhole->CountChannelValues(), 4);
  // With nothing added there is no space to return, yet converting no values succeeds and gives
  // none.
  BuilderHolder empty(utils->NewNChannelBuilder(kRpxFamilyCMYK, kFalse, 0, 0, 0, 0, 0));
  EXPECT_EQ(empty->GetColorSpace(nullptr, 0), nullptr);
  EXPECT_EQ(empty->ConvertValues(std::vector<float>{}, out), kZebNoErr);
  EXPECT_TRUE(out.empty());
}

// L* is divided by 100, and a* and b* are shifted by 128 and divided by 255. So {50, 20, -30}
// becomes 0.5, 148/255 and 98/255, and the ends -128 and 127 become 0 and 1.
TEST_F(NChannelBuilderTest, LabChannelValuesGoBothWays) {
  struct Case {
    float lab[3];
    float channel[3];
  } cases[] = {{{100, 0, 0}, {1, 128.0f / 255, 128.0f / 255}},
               {{0, -128, 127}, {0, 0, 1}},
               {{50, 20, -30}, {0.5f, 148.0f / 255, 98.0f / 255}}};
  Utils<IInkMixingUtils> mixing(kInkMixingUtilsIID);
  for (const Case& c : cases) {
    float channel[3], lab[3];
    utils->LabToChannelValues(c.lab, channel);
    // The way back is on another interface and is fed the result of the first call, so the two
    // scalings must agree.
    mixing->MixerValuesToLab(channel, lab);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(channel[i], c.channel[i]);
      // Looser than the channel check, since scaling back by 100 or 255 enlarges the rounding
      // error.
      EXPECT_NEAR(lab[i], c.lab[i], 1e-4);
    }
  }
  // An L*a*b* space added whole takes its three channel values and gives them back.
  CS lab;
  ASSERT_EQ(T().newColorSpace->NewLabColorSpace(nullptr, nullptr, lab.Put()), kZebNoErr);
  BuilderHolder b(utils->NewNChannelBuilder(kRpxFamilyLab, kFalse, 0, 0, 0, 0, 0));
  ASSERT_EQ(b->AddColorSpace(lab.Get()), kZebNoErr);
  EXPECT_EQ(T().colorSpace->GetFamily(b->GetColorSpace(nullptr, 0)), kRpxFamilyLab);
  std::vector<float> out;
  // These are channel values from 0 to 1, not L*a*b* units.
  ASSERT_EQ(b->ConvertValues({0.5f, 0.6f, 0.4f}, out), kZebNoErr);
  ExpectValues(out, {0.5f, 0.6f, 0.4f});
}

}  // namespace
