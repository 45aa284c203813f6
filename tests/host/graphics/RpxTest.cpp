// The graphics library through the interface container, as a plug-in reaches it: spaces
// of every family, lists, functions, paints, counted handles and the unload switch.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "vellora/Rpx.h"
#include "vlhost/Rpx.h"
#include "vltest/TestHost.h"

namespace {

using CS = ZebHandleHolder<RpxColorSpaceHandle>;
using CSList = ZebHandleHolder<RpxColorSpaceListHandle>;
using Fn = ZebHandleHolder<RpxFunctionHandle>;
using FnList = ZebHandleHolder<RpxFunctionListHandle>;
using Paint = ZebHandleHolder<RpxPaintHandle>;

// Fetches the tables by the client lookup that plug-ins use, where the builder tests take them
// straight from the host.
class RpxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the RpxInterface calls, which return null while no client is running.
    ASSERT_NE(ZebClientStartup(GRUser::Instance()->GetLookupFunction()), 0);
    cs = RpxInterface<RpxColorSpaceInterface>();
    make = RpxInterface<RpxNewColorSpaceInterface>();
    list = RpxInterface<RpxColorSpaceListInterface>();
    makeList = RpxInterface<RpxNewColorSpaceListInterface>();
    fn = RpxInterface<RpxFunctionInterface>();
    makeFn = RpxInterface<RpxNewFunctionInterface>();
    fnList = RpxInterface<RpxFunctionListInterface>();
    makeFnList = RpxInterface<RpxNewFunctionListInterface>();
    paint = RpxInterface<RpxPaintInterface>();
    makePaint = RpxInterface<RpxNewPaintInterface>();
    // One missing table skips the test body, so the tests call through these pointers unchecked.
    ASSERT_TRUE(cs && make && list && makeList && fn && makeFn && fnList && makeFnList && paint && makePaint);
  }
  void TearDown() override {
    // Runs even when SetUp failed. The fixture holds no handles itself and the test's locals are
    // gone, so the count that follows must be 0.
    ZebClientShutdown();
    EXPECT_EQ(vlhost::CountLiveRpxHandles(), 0) << "a handle leaked";
  }

  CS Device(int32 family) {
    CS out;
    EXPECT_EQ(make->NewDeviceColorSpace(family, nullptr, out.Put()), kZebNoErr);
    return out;
  }
  CS Lab() {
    CS out;
    EXPECT_EQ(make->NewLabColorSpace(nullptr, nullptr, out.Put()), kZebNoErr);
    return out;
  }
  // values carries no length, so it must have one entry for each component of alt: four over CMYK,
  // three over RGB or Lab. They are the color at full tint.
  CS Spot(const char* name, RpxColorSpaceHandle alt, std::vector<float> values) {
    CS out;
    EXPECT_EQ(make->NewSeparationColorSpace(name, alt, values.data(), 1, 0, 0, out.Put()), kZebNoErr);
    return out;
  }
  // colorant counts within device, so 1 is magenta over CMYK and green over RGB.
  CS Process(RpxColorSpaceHandle device, int32 colorant) {
    CS out;
    EXPECT_EQ(make->NewSeparation3ColorSpace(device, colorant, 0, out.Put()), kZebNoErr);
    return out;
  }
  // The order of channels becomes the order of the colorants and of the input values. The list
  // holder lets go on return, so the space has to keep what it needs from the list itself.
  CS NChannel(std::initializer_list<RpxColorSpaceHandle> channels) {
    CSList l;
    EXPECT_EQ(makeList->NewColorSpaceList(nullptr, l.Put()), kZebNoErr);
    for (RpxColorSpaceHandle ch : channels) EXPECT_EQ(list->AddColorSpace(l.Get(), ch), kZebNoErr);
    CS out;
    EXPECT_EQ(make->NewNChannelColorSpace(l.Get(), 0, out.Put()), kZebNoErr);
    return out;
  }
  std::vector<std::string> Colorants(RpxColorSpaceHandle space) {
    std::vector<std::string> names;
    // Relies on a null name just past the last colorant. Lab and indexed spaces answer null at
    // once and give an empty list.
    for (int32 i = 0; const char* name = cs->GetDeviceNColorant(space, i); ++i) names.emplace_back(name);
    return names;
  }
  // Runs in through the space's tint transforms down to a Gray, RGB, CMYK or Lab base. Pass family
  // to learn which base the result is in; it is -1 if the call did not set one.
  std::vector<float> Resolve(RpxColorSpaceHandle space, std::vector<float> in, int32* family = nullptr) {
    int32 f = -1;
    std::vector<float> out;
    EXPECT_TRUE(vlhost::ResolveToDeviceSpace(space, in.data(), static_cast<int32>(in.size()), f, out));
    if (family) *family = f;
    return out;
  }

  vltest::TestHost fHost;
  // The tables are borrowed from the library: nothing here releases them, and they are null until
  // SetUp has run.
  const RpxColorSpaceInterface* cs = nullptr;
  const RpxNewColorSpaceInterface* make = nullptr;
  const RpxColorSpaceListInterface* list = nullptr;
  const RpxNewColorSpaceListInterface* makeList = nullptr;
  const RpxFunctionInterface* fn = nullptr;
  const RpxNewFunctionInterface* makeFn = nullptr;
  const RpxFunctionListInterface* fnList = nullptr;
  const RpxNewFunctionListInterface* makeFnList = nullptr;
  const RpxPaintInterface* paint = nullptr;
  const RpxNewPaintInterface* makePaint = nullptr;
};

void ExpectValues(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
  // Fatal, to keep the loop inside got. what goes into the message, because the callers compare
  // many results in one test.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << what << " value " << i;
}

TEST_F(RpxTest, EveryFamilyAnswersItsFamilyComponentsAndColorants) {
  CS gray = Device(kRpxFamilyGray), rgb = Device(kRpxFamilyRGB), cmyk = Device(kRpxFamilyCMYK), lab = Lab();
  CS spot = Spot("PANTONE 185 C", cmyk.Get(), {0, 0.9f, 0.8f, 0});
  CS rgbSpot = Spot("Teal", rgb.Get(), {0, 0.5f, 0.5f});
  CS cyan = Process(cmyk.Get(), 0), black = Process(cmyk.Get(), 3);
  // The colorant name "All" is expected to count as a spot color, not as the process colorants it
  // prints on.
  CS all = Spot("All", cmyk.Get(), {1, 1, 1, 1});
  CS mixed = NChannel({cyan.Get(), black.Get(), spot.Get()});
  // The same ink twice stays two channels here. Folding equal names into one is the work of the
  // N-channel builder, not of the space.
  CS spotsOnly = NChannel({rgbSpot.Get(), rgbSpot.Get()});
  // Two RGB entries, red and blue. The 1 passed below is the highest index, so the table needs 2 *
  // 3 = 6 bytes.
  const uint8 table[] = {255, 0, 0, 0, 0, 255};
  CS indexed;
  ASSERT_EQ(make->NewIndexedColorSpace(rgb.Get(), 1, table, 6, indexed.Put()), kZebNoErr);

  // components is how many values a color takes, while process and spot say what they stand for,
  // and the two need not add up. The mixed ink has 3 = 2 + 1. Lab has 3 components but no
  // colorants of either kind. An indexed color is a single index, yet it reports the 3 process
  // components of its RGB base. isSpot is 1 for a lone spot separation and 0 for an N-channel
  // space, even one made of spots.
  struct Case {
    const char* what;
    RpxColorSpaceHandle space;
    int32 family, baseFamily, components, process, spot, isSpot;
    std::vector<std::string> colorants;
  } cases[] = {
      {"gray", gray.Get(), 0, 0, 1, 1, 0, 0, {"Gray"}},
      {"RGB", rgb.Get(), 1, 1, 3, 3, 0, 0, {"Red", "Green", "Blue"}},
      {"CMYK", cmyk.Get(), 2, 2, 4, 4, 0, 0, {"Cyan", "Magenta", "Yellow", "Black"}},
      {"Lab", lab.Get(), 3, 3, 3, 0, 0, 0, {}},
      {"spot", spot.Get(), 4, 2, 1, 0, 1, 1, {"PANTONE 185 C"}},
      {"spot over RGB", rgbSpot.Get(), 4, 1, 1, 0, 1, 1, {"Teal"}},
      {"process cyan", cyan.Get(), 4, 2, 1, 1, 0, 0, {"Cyan"}},
      {"registration", all.Get(), 4, 2, 1, 0, 1, 1, {"All"}},
      {"mixed ink", mixed.Get(), 5, 2, 3, 2, 1, 0, {"Cyan", "Black", "PANTONE 185 C"}},
      {"spots over RGB", spotsOnly.Get(), 5, 1, 2, 0, 2, 0, {"Teal", "Teal"}},
      {"indexed", indexed.Get(), 6, 1, 1, 3, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cs->GetFamily(c.space), c.family);
    EXPECT_EQ(cs->GetBaseFamily(c.space), c.baseFamily);
    EXPECT_EQ(cs->NumColorComponents(c.space), c.components);
    // -1 is no possible count, so a call that leaves its output alone fails the checks below.
    int32 process = -1, spot = -1;
    EXPECT_EQ(cs->NumProcessComponents(c.space, &process), kZebNoErr);
    EXPECT_EQ(cs->NumSpotComponents(c.space, &spot), kZebNoErr);
    EXPECT_EQ(process, c.process);
    EXPECT_EQ(spot, c.spot);
    EXPECT_EQ(cs->GetSeparationIsSpotColor(c.space), c.isSpot);
    EXPECT_EQ(Colorants(c.space), c.colorants);
    // Indexes below 0 answer null just as those past the end do.
    EXPECT_EQ(cs->GetDeviceNColorant(c.space, -1), nullptr);
  }
  // Queries that return a value answer -1 for a null space; those that return an error code report
  // a bad argument.
  EXPECT_EQ(cs->GetFamily(nullptr), -1);
  int32 n = 0;
  EXPECT_EQ(cs->NumProcessComponents(nullptr, &n), kZebBadArgument);
  // The base is the very handle the spot was made with, so comparing handles is enough.
  EXPECT_EQ(cs->GetBaseCs(spot.Get()), cmyk.Get());
  EXPECT_EQ(cs->GetBaseCs(cmyk.Get()), nullptr);
}

// A tint moves in a straight line from no ink to the full color: 0 in CMYK, 1 in RGB, and {100, 0,
// 0} in Lab. Half of Teal {0, 0.5, 0.5} is therefore {0.5, 0.75, 0.75}, and half of Lab {50, 20,
// -30} is {75, 10, -15}.
TEST_F(RpxTest, TintTransformsMapToTheBaseAndNChannelSpacesCombineTheirChannels) {
  CS rgb = Device(kRpxFamilyRGB), cmyk = Device(kRpxFamilyCMYK), lab = Lab();
  CS red = Spot("Warm Red", cmyk.Get(), {0, 0.8f, 0.6f, 0});
  CS teal = Spot("Teal", rgb.Get(), {0, 0.5f, 0.5f});
  CS labSpot = Spot("Lab Spot", lab.Get(), {50, 20, -30});
  CS magenta = Process(cmyk.Get(), 1);
  CS green = Process(rgb.Get(), 1);
  int32 family = -1;
  // family and out describe the base the tint ends in, so out has as many values as that base has
  // components, however many went in.
  struct Case {
    const char* what;
    RpxColorSpaceHandle space;
    std::vector<float> in;
    int32 family;
    std::vector<float> out;
  } cases[] = {
      {"CMYK spot, no tint", red.Get(), {0}, 2, {0, 0, 0, 0}},
      {"CMYK spot, half", red.Get(), {0.5f}, 2, {0, 0.4f, 0.3f, 0}},
      {"CMYK spot, full", red.Get(), {1}, 2, {0, 0.8f, 0.6f, 0}},
      {"RGB spot starts white", teal.Get(), {0}, 1, {1, 1, 1}},
      {"RGB spot, half", teal.Get(), {0.5f}, 1, {0.5f, 0.75f, 0.75f}},
      {"Lab spot, half", labSpot.Get(), {0.5f}, 3, {75, 10, -15}},
      {"process magenta", magenta.Get(), {0.25f}, 2, {0, 0.25f, 0, 0}},
      {"RGB green colorant takes green away", green.Get(), {1}, 1, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectValues(Resolve(c.space, c.in, &family), c.out, c.what);
    EXPECT_EQ(family, c.family);
  }

  // Channels over one CMYK base combine as inks; the list comes with a reference.
  CS mixed = NChannel({magenta.Get(), red.Get()});
  // Warm Red at half gives {0, 0.4, 0.3, 0} and the process channel adds 0.5 magenta. Magenta
  // becomes 1 - (1 - 0.5)(1 - 0.4) = 0.7, and yellow stays 0.3 because one channel alone prints
  // it.
  ExpectValues(Resolve(mixed.Get(), {0.5f, 0.5f}, &family), {0, 1 - 0.5f * 0.6f, 0.3f, 0}, "mixed ink");
  EXPECT_EQ(family, kRpxFamilyCMYK);
  CSList channels;
  RpxColorSpaceListHandle lent = nullptr;
  ASSERT_EQ(cs->GetNChannelCsList(mixed.Get(), &lent), kZebNoErr);
  // The count includes the reference just handed out through lent.
  const int32 before = vlhost::CountRpxReferences(reinterpret_cast<ZebHandle>(lent));
  // Reset takes over lent's reference without adding one. The next call fills the same holder,
  // which must first give up the reference it has; otherwise the count below would be one higher
  // than before.
  channels.Reset(lent);
  ASSERT_EQ(cs->GetNChannelCsList(mixed.Get(), channels.Put()), kZebNoErr);
  ASSERT_EQ(list->GetNumColorSpaces(channels.Get()), 2);
  EXPECT_EQ(list->GetNthColorSpace(channels.Get(), 1), red.Get());
  // The list has two entries, so index 2 is just past the end and answers null.
  EXPECT_EQ(list->GetNthColorSpace(channels.Get(), 2), nullptr);
  EXPECT_EQ(vlhost::CountRpxReferences(reinterpret_cast<ZebHandle>(channels.Get())), before)
      << "each call gives the caller one reference";
  // Asking a single separation for its channels is no error: the call succeeds and gives no list.
  CSList none;
  ASSERT_EQ(cs->GetNChannelCsList(red.Get(), none.Put()), kZebNoErr);
  EXPECT_FALSE(none);

  // Channels over RGB alone stay in RGB and multiply as light.
  CS teals = NChannel({teal.Get(), teal.Get()});
  // Each Teal at full tint is {0, 0.5, 0.5}, and the product of the two is {0, 0.25, 0.25}.
  ExpectValues(Resolve(teals.Get(), {1, 1}, &family), {0, 0.25f, 0.25f}, "two teals");
  EXPECT_EQ(family, kRpxFamilyRGB);
  // A DeviceN space of named colorants through a given transform.
  const float c0[] = {1, 1, 1}, c1[] = {0, 0, 1};
  Fn ramp;
  // Goes from white to blue with three outputs and exponent 1, so an input of 0.5 gives {0.5, 0.5,
  // 1}.
  ASSERT_EQ(makeFn->NewInterpFunction(c0, c1, 3, 1, ramp.Put()), kZebNoErr);
  const char* names[] = {"Only"};
  CS deviceN;
  EXPECT_EQ(make->NewDeviceNColorSpace(names, 1, rgb.Get(), ramp.Get(), deviceN.Put()), kZebNoErr);
  EXPECT_EQ(Colorants(deviceN.Get()), std::vector<std::string>{"Only"});
  ExpectValues(Resolve(deviceN.Get(), {0.5f}), {0.5f, 0.5f, 1}, "DeviceN");
  const char* two[] = {"A", "B"};
  CS refused;
  // Two names mean two input values per color, so the function has to take two as well.
  EXPECT_EQ(make->NewDeviceNColorSpace(two, 2, rgb.Get(), ramp.Get(), refused.Put()), kZebBadArgument)
      << "the transform takes one input";

  // Indexed spaces look their color up.
  const uint8 table[] = {255, 0, 0, 0, 0, 255};
  CS indexed;
  ASSERT_EQ(make->NewIndexedColorSpace(rgb.Get(), 1, table, 6, indexed.Put()), kZebNoErr);
  // Index 1 picks the second entry, bytes 0, 0, 255, which are scaled to 0 through 1.
  ExpectValues(Resolve(indexed.Get(), {1}), {0, 0, 1}, "index 1");
  ExpectValues(Resolve(indexed.Get(), {7}), {0, 0, 1}, "past the end clamps");
  CS shortTable;
  // A highest index of 2 means three entries, or 9 bytes, and the table has 6.
  EXPECT_EQ(make->NewIndexedColorSpace(rgb.Get(), 2, table, 6, shortTable.Put()), kZebBadArgument);
  std::vector<float> out;
  // Two values for a space that takes one. The data pointer is null, so the count has to be
  // refused before a value is read.
  EXPECT_FALSE(vlhost::ResolveToDeviceSpace(red.Get(), nullptr, 2, family, out)) << "wrong count";
}

TEST_F(RpxTest, ConstructorsRefuseWhatTheyCannotMake) {
  CS cmyk = Device(kRpxFamilyCMYK), lab = Lab();
  CS spot = Spot("Spot", cmyk.Get(), {1, 0, 0, 0});
  const float values[] = {1, 0, 0, 0};
  // Shared by the refused calls below and checked once at the end: a constructor that fails must
  // leave it null.
  RpxColorSpaceHandle out = nullptr;
  EXPECT_EQ(make->NewSeparationColorSpace(nullptr, cmyk.Get(), values, 1, 0, 0, &out), kZebBadArgument);
  EXPECT_EQ(make->NewSeparationColorSpace("x", nullptr, values, 1, 0, 0, &out), kZebBadArgument);
  EXPECT_EQ(make->NewSeparationColorSpace("x", spot.Get(), values, 1, 0, 0, &out), kZebBadArgument)
      << "a separation is no alternate";
  // CMYK has colorants 0 to 3. A bad index over a good space is out of range, while a space of the
  // wrong kind, such as Lab on the next line, is a bad argument.
  EXPECT_EQ(make->NewSeparation3ColorSpace(cmyk.Get(), 4, 0, &out), kZebOutOfRange);
  EXPECT_EQ(make->NewSeparation3ColorSpace(lab.Get(), 0, 0, &out), kZebBadArgument);
  // A separation needs a name and an alternate, so it cannot be made as a device space.
  EXPECT_EQ(make->NewDeviceColorSpace(kRpxFamilySeparation, nullptr, &out), kZebBadArgument);
  CSList empty;
  ASSERT_EQ(makeList->NewColorSpaceList(nullptr, empty.Put()), kZebNoErr);
  EXPECT_EQ(make->NewNChannelColorSpace(empty.Get(), 0, &out), kZebBadArgument);
  // N-channel spaces nested in N-channel spaces multiply their colorants: 4096 at most.
  CS eight = NChannel({cmyk.Get(), cmyk.Get(), cmyk.Get(), cmyk.Get(), cmyk.Get(), cmyk.Get(), cmyk.Get(), cmyk.Get()});
  CSList wide;
  ASSERT_EQ(makeList->NewColorSpaceList(nullptr, wide.Put()), kZebNoErr);
  // The space eight has 8 * 4 = 32 colorants, and 128 entries of it make 32 * 128 = 4096, exactly
  // the limit.
  for (int i = 0; i < 128; ++i) ASSERT_EQ(list->AddColorSpace(wide.Get(), eight.Get()), kZebNoErr);
  CS widest;
  EXPECT_EQ(make->NewNChannelColorSpace(wide.Get(), 0, widest.Put()), kZebNoErr);
  EXPECT_EQ(Colorants(widest.Get()).size(), 4096u);
  // Four more colorants make 4100, so the same call that just succeeded is now refused.
  ASSERT_EQ(list->AddColorSpace(wide.Get(), cmyk.Get()), kZebNoErr);
  EXPECT_EQ(make->NewNChannelColorSpace(wide.Get(), 0, &out), kZebBadArgument);
  EXPECT_EQ(list->AddColorSpace(empty.Get(), nullptr), kZebBadArgument);
  EXPECT_EQ(out, nullptr);
}

// Equality goes by content, not by handle: the names, the base, the tint colors and the order of
// the channels must agree.
TEST_F(RpxTest, EqualSpacesAreThoseThatPaintAlike) {
  CS cmyk = Device(kRpxFamilyCMYK), cmyk2 = Device(kRpxFamilyCMYK), rgb = Device(kRpxFamilyRGB);
  CS named;
  ASSERT_EQ(make->NewDeviceColorSpace(kRpxFamilyCMYK, "Other CMYK", named.Put()), kZebNoErr);
  // a and a2 stand over two separately made CMYK spaces, so finding them equal needs the bases
  // compared by content as well.
  CS a = Spot("A", cmyk.Get(), {1, 0, 0, 0}), a2 = Spot("A", cmyk2.Get(), {1, 0, 0, 0});
  // aDarker shares its name with a but prints differently at full tint, so the name alone does not
  // make two spots equal.
  CS b = Spot("B", cmyk.Get(), {1, 0, 0, 0}), aDarker = Spot("A", cmyk.Get(), {1, 0, 0, 0.5f});
  // n2 swaps in the equal a2 and still matches n1. n3 has the same two inks in the other order,
  // which gives its input values another meaning, so it does not match.
  CS n1 = NChannel({a.Get(), b.Get()}), n2 = NChannel({a2.Get(), b.Get()}), n3 = NChannel({b.Get(), a.Get()});
  struct Case {
    RpxColorSpaceHandle x, y;
    int32 equal;
  } cases[] = {{cmyk.Get(), cmyk2.Get(), 1}, {cmyk.Get(), rgb.Get(), 0}, {cmyk.Get(), named.Get(), 0},
               {a.Get(), a2.Get(), 1},       {a.Get(), b.Get(), 0},     {a.Get(), aDarker.Get(), 0},
               {n1.Get(), n2.Get(), 1},      {n1.Get(), n3.Get(), 0},   {a.Get(), nullptr, 0}};
  for (const Case& c : cases) EXPECT_EQ(cs->ColorSpaceEqual(c.x, c.y), c.equal);
  EXPECT_STREQ(cs->GetProfileName(named.Get()), "Other CMYK");
  // A device space made without a profile name answers null, not an empty string.
  EXPECT_EQ(cs->GetProfileName(cmyk.Get()), nullptr);
}

// An interpolation gives c0 + x^N * (c1 - c0). With N = 2, an input of 0.5 is weighted 0.25, and
// {0, 1} to {1, 0} gives {0.25, 0.75}.
TEST_F(RpxTest, FunctionsInterpolateAndStitch) {
  const float c0[] = {0, 1}, c1[] = {1, 0};
  Fn linear, square;
  ASSERT_EQ(makeFn->NewInterpFunction(c0, c1, 2, 1, linear.Put()), kZebNoErr);
  ASSERT_EQ(makeFn->NewInterpFunction(c0, c1, 2, 2, square.Put()), kZebNoErr);
  FnList subs;
  ASSERT_EQ(makeFnList->NewFunctionList(linear.Get(), subs.Put()), kZebNoErr);
  ASSERT_EQ(fnList->AddFunction(subs.Get(), square.Get()), kZebNoErr);
  // Two functions need one bound between them and two encode values each. Each half of the domain
  // is stretched to 0 through 1: 0.25 becomes 0.5 for linear, giving {0.5, 0.5}, and 0.75 becomes
  // 0.5 for square, giving {0.25, 0.75}.
  const float bounds[] = {0.5f}, encode[] = {0, 1, 0, 1};
  Fn stitched;
  ASSERT_EQ(makeFn->NewStitchFunction(subs.Get(), bounds, encode, 0, 1, stitched.Put()), kZebNoErr);
  // The inputs -3 and 2 lie outside the domain and are held to its ends, so they give the colors
  // at 0 and 1.
  struct Case {
    RpxFunctionHandle f;
    float in;
    std::vector<float> out;
  } cases[] = {
      {linear.Get(), 0.25f, {0.25f, 0.75f}}, {square.Get(), 0.5f, {0.25f, 0.75f}},
      {linear.Get(), -3, {0, 1}},           {linear.Get(), 2, {1, 0}},
      {stitched.Get(), 0.25f, {0.5f, 0.5f}}, {stitched.Get(), 0.75f, {0.25f, 0.75f}},
      {stitched.Get(), 1, {1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<float> out(2);
    EXPECT_EQ(fn->ApplyFunction(c.f, &c.in, 1, out.data(), 2), kZebNoErr);
    ExpectValues(out, c.out, "function at " + std::to_string(c.in));
  }
  // Other counts than the function's: missing inputs read 0, extra outputs are 0, and
  // nothing past either buffer is touched.
  {
    // Filled with 9 so that an element the call leaves alone can be told from one it sets to 0.
    float out[4] = {9, 9, 9, 9};
    const float in[2] = {0.25f, 0.5f};
    // The function takes one input and gives two outputs. The second input is ignored and the
    // third output is set to 0.
    EXPECT_EQ(fn->ApplyFunction(linear.Get(), in, 2, out, 3), kZebNoErr);
    ExpectValues({out[0], out[1], out[2]}, {0.25f, 0.75f, 0}, "more outputs asked");
    EXPECT_EQ(out[3], 9);
    EXPECT_EQ(fn->ApplyFunction(linear.Get(), in, 0, out, 1), kZebNoErr);
    EXPECT_EQ(out[0], 0) << "no input reads as 0";
    // 0.75 is left from the call before. At input 0 the function's second output is 1, so a write
    // here would show.
    EXPECT_EQ(out[1], 0.75f) << "an output not asked for is left alone";
    EXPECT_EQ(fn->ApplyFunction(linear.Get(), in, -1, out, 1), kZebBadArgument);
  }
  EXPECT_EQ(fn->GetType(linear.Get()), kRpxFunctionInterpolation);
  EXPECT_EQ(fn->GetType(stitched.Get()), kRpxFunctionStitching);
  float g0[2], g1[2], exponent = 0;
  int32 outputs = 0;
  EXPECT_EQ(fn->GetInterpFunctionData(square.Get(), g0, g1, 2, &outputs, &exponent), kZebNoErr);
  EXPECT_EQ(outputs, 2);
  EXPECT_EQ(exponent, 2);
  EXPECT_EQ(g1[0], 1);
  // The 1 is the room in g0 and g1, and the function has two outputs, so the call must refuse
  // rather than fill part of them.
  EXPECT_EQ(fn->GetInterpFunctionData(square.Get(), g0, g1, 1, &outputs, &exponent), kZebOutOfRange)
      << "no room for two values";
  RpxFunctionListHandle got = nullptr;
  // Sized for two functions: one bound, and the 4 encode values whose room is passed to the call.
  float gotBounds[1], gotEncode[4];
  int32 k = 0;
  EXPECT_EQ(fn->GetStitchFunctionData(stitched.Get(), &got, gotBounds, gotEncode, 4, &k), kZebNoErr);
  EXPECT_EQ(k, 2);
  // The list is lent: it is the same handle, and it is not released here. A reference added by the
  // call would be counted as a leak in TearDown. GetNChannelCsList differs, as it does give the
  // caller one.
  EXPECT_EQ(got, subs.Get());
  EXPECT_EQ(gotBounds[0], 0.5f);
  // The domain is 0 to 1, so a bound of 2 would leave no range for the second function.
  const float badBounds[] = {2};
  RpxFunctionHandle bad = nullptr;
  EXPECT_EQ(makeFn->NewStitchFunction(subs.Get(), badBounds, encode, 0, 1, &bad), kZebBadArgument);
  EXPECT_EQ(bad, nullptr);
}

TEST_F(RpxTest, PaintsKeepTheirSpaceComponentsAndShadings) {
  CS rgb = Device(kRpxFamilyRGB);
  const float red[] = {1, 0, 0};
  Paint solid;
  ASSERT_EQ(makePaint->NewSolidPaint(rgb.Get(), red, 3, solid.Put()), kZebNoErr);
  // Pairs the handle with the table that serves it, so a paint can be queried without the
  // fixture's own pointers.
  RpxPaint p = RpxPaintOf(solid.Get());
  EXPECT_EQ(p.table->GetPaintKind(p.handle), kRpxSolidPaint);
  EXPECT_EQ(p.table->GetPaintColorSpace(p.handle), rgb.Get());
  float comps[3];
  int32 count = 0;
  EXPECT_EQ(paint->GetPaintColorComponents(solid.Get(), comps, 3, &count), kZebNoErr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(comps[0], 1);
  // Room for two of three components is refused, not cut short.
  EXPECT_EQ(paint->GetPaintColorComponents(solid.Get(), comps, 2, &count), kZebOutOfRange);
  RpxPaintHandle wrong = nullptr;
  // The number of components must match the space: two values do not make an RGB color.
  EXPECT_EQ(makePaint->NewSolidPaint(rgb.Get(), red, 2, &wrong), kZebBadArgument);

  const float white[] = {1, 1, 1}, blue[] = {0, 0, 1};
  Fn ramp;
  ASSERT_EQ(makeFn->NewInterpFunction(white, blue, 3, 1, ramp.Put()), kZebNoErr);
  FnList functions;
  ASSERT_EQ(makeFnList->NewFunctionList(ramp.Get(), functions.Put()), kZebNoErr);
  // Coordinates from (0, 0) to (100, 0). The local struct is altered at the end of the test, after
  // the paint made from it has been checked.
  RpxAxialShading axial{0, 0, 100, 0, 0, 1, 1, 0};
  RpxRadialShading radial{50, 50, 0, 50, 50, 40, 0, 1, 0, 1};
  Paint ax, rad, other;
  ASSERT_EQ(makePaint->NewAxialPaint(rgb.Get(), &axial, functions.Get(), ax.Put()), kZebNoErr);
  ASSERT_EQ(makePaint->NewRadialPaint(rgb.Get(), &radial, functions.Get(), rad.Put()), kZebNoErr);
  ASSERT_EQ(makePaint->NewOtherPaint(rgb.Get(), other.Put()), kZebNoErr);
  EXPECT_EQ(paint->GetPaintKind(ax.Get()), kRpxAxialPaint);
  EXPECT_EQ(paint->GetPaintKind(rad.Get()), kRpxRadialPaint);
  EXPECT_EQ(paint->GetPaintKind(other.Get()), kRpxOtherPaint);
  RpxAxialShading gotAxial;
  RpxFunctionListHandle gotFunctions = nullptr;
  // Outputs the caller has no use for may be null. gotFunctions is lent and is not released here.
  EXPECT_EQ(paint->GetAxialShadingData(ax.Get(), &gotAxial, &gotFunctions, nullptr, nullptr, nullptr, nullptr),
            kZebNoErr);
  EXPECT_EQ(gotAxial.x1, 100);
  EXPECT_EQ(gotAxial.extendStart, 1);
  EXPECT_EQ(gotFunctions, functions.Get());
  RpxRadialShading gotRadial;
  EXPECT_EQ(paint->GetRadialShadingData(rad.Get(), &gotRadial, nullptr, nullptr, nullptr, nullptr, nullptr),
            kZebNoErr);
  EXPECT_EQ(gotRadial.r1, 40);
  // An axial paint has no radial data, so the kind is checked before anything is handed out.
  EXPECT_EQ(paint->GetRadialShadingData(ax.Get(), &gotRadial, nullptr, nullptr, nullptr, nullptr, nullptr),
            kZebBadArgument);
  CS cmyk = Device(kRpxFamilyCMYK);
  RpxPaintHandle misfit = nullptr;
  EXPECT_EQ(makePaint->NewAxialPaint(cmyk.Get(), &axial, functions.Get(), &misfit), kZebBadArgument)
      << "three outputs for four components";
  // The same shading made a paint earlier with these functions and this space, so the coordinate
  // that is not a number is the one reason left to refuse it.
  axial.x0 = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(makePaint->NewAxialPaint(rgb.Get(), &axial, functions.Get(), &misfit), kZebBadArgument);
}

// Follows the reference count of one base space while other objects take hold of it and let go,
// then checks that an exception releases a holder like a normal return.
TEST_F(RpxTest, HandlesAreCountedAndErrorsRaised) {
  CS cmyk = Device(kRpxFamilyCMYK);
  ZebHandle base = reinterpret_cast<ZebHandle>(cmyk.Get());
  EXPECT_EQ(vlhost::CountRpxReferences(base), 1);
  {
    CS spot = Spot("S", cmyk.Get(), {1, 0, 0, 0});
    EXPECT_EQ(vlhost::CountRpxReferences(base), 2) << "the separation keeps its alternate";
    // Borrow adds a reference to the same space, so the spot's count becomes 2 while the number of
    // live spaces stays at 2, cmyk and spot.
    CS borrowed = CS::Borrow(spot.Get());
    EXPECT_EQ(vlhost::CountRpxReferences(reinterpret_cast<ZebHandle>(spot.Get())), 2);
    EXPECT_EQ(vlhost::CountLiveRpxHandles(vlhost::RpxHandleKind::kColorSpace), 2);
    EXPECT_EQ(vlhost::CountLiveRpxHandles(vlhost::RpxHandleKind::kFunction), 1) << "its tint transform";
  }
  // The end of the block released the spot, and with it the reference to its alternate and its
  // tint transform.
  EXPECT_EQ(vlhost::CountRpxReferences(base), 1);
  EXPECT_EQ(vlhost::CountLiveRpxHandles(), 1);

  EXPECT_NO_THROW(ZebHandleErrorPublic(kZebNoErr));
  try {
    // Declared inside the try block so that the exception destroys it on the way out. The live
    // count of 1 checked afterward is cmyk alone.
    CS held = Device(kRpxFamilyRGB);
    ZebHandleErrorPublic(kZebOutOfRange);
    ADD_FAILURE() << "no exception";
  } catch (const CZebError& error) {
    EXPECT_EQ(error.GetErrorCode(), kZebOutOfRange);
  }
  EXPECT_EQ(vlhost::CountLiveRpxHandles(), 1) << "the holder gave its space back while the error passed";
}

// The client lookup has two ways to answer null, tables marked unloaded and no running client, and
// both must end once the cause is gone.
TEST_F(RpxTest, UnloadedTablesAreNotHandedOut) {
  {
    // The tables count as unloaded until this object goes out of scope at the end of the block.
    vlhost::RpxTablesUnloadedScope unloaded;
    EXPECT_EQ(RpxInterface<RpxNewColorSpaceInterface>(), nullptr);
    EXPECT_EQ(RpxInterface<RpxColorSpaceInterface>(), nullptr);
    EXPECT_EQ(RpxInterface<RpxPaintInterface>(), nullptr);
    EXPECT_NE(vlhost::GetRpxTables().newColorSpace, nullptr) << "the host's own code still reaches them";
  }
  // The same address SetUp received, so pointers fetched before the unloading are good again.
  EXPECT_EQ(RpxInterface<RpxNewColorSpaceInterface>(), make);
  ZebClientShutdown();
  EXPECT_EQ(RpxInterface<RpxNewColorSpaceInterface>(), nullptr) << "no client running";
  // Starts the client once more, so that the shutdown in TearDown has a startup to match.
  ASSERT_NE(ZebClientStartup(GRUser::Instance()->GetLookupFunction()), 0);
}

}  // namespace
