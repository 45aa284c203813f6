// The color engine's table through the interface container: its transforms against
// lcms2's own on the same profiles, formats and flags, its option list and refusals, its
// counted handles and cache, the switch that fails its load; and the conversion question
// through the scripted alerts.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/TestProfiles.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchConversionQuery.h"
#include "vellora/Kol.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIFlags.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/Files.h"
#include "vltest/TestHost.h"

namespace {

namespace fs = std::filesystem;

// Uses the color engine as a client would: take profile references, build a transform with an
// option list, apply it to bytes or floats and give everything back, with direct lcms2 calls
// supplying the expected colors. The table can be loaded only while the client started by
// ZebClientStartup is up, so the fixture's order of setup and teardown matters. Handles are
// counted references to shared, cached conversions, and the live counters show whether each was
// returned. A second fixture puts the conversion question through queued alert answers and the
// host's overrides.
constexpr const char* kWideRGB = "Kol Test Wide RGB";

// An option list as the swatch utilities build it.
std::vector<uint8> Options(int32 kptc, int32 engine = kKolEngineID, int32 module = kKolModuleID, int32 count = 3) {
  // The buffer has the list's full size and is zero after the words written below.
  std::vector<uint8> list(kKolOptionListBytes, 0);
  // The count comes first, then three pairs of key and value. The count can be set apart from the
  // three pairs really written, which the refusal test uses with 11 and -1.
  const int32 words[7] = {count, kKolBlackPointKey, kptc, kKolEngineKey, engine, kKolModuleKey, module};
  std::memcpy(list.data(), words, sizeof words);
  return list;
}

class KolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path data = fHost.GetProfileFolder() / "data";
    vlhost::SetDataFolder(data);
    quiretest::WriteRGBProfile(data / "Profiles" / "wide.icc", kWideRGB);
    // The client has to be started with the host's lookup function first, or the load below
    // returns null.
    ASSERT_TRUE(ZebClientStartup(GRUser::Instance()->GetLookupFunction()));
    kol = LoadKolInterface2();
    ASSERT_TRUE(kol);
  }
  void TearDown() override {
    // The profiles go back while the client is still up, and the counters are read last.
    // Transforms are not collected here, so each test must return its own.
    for (KolProfileRef p : profiles) kol->Kol_UnReferenceProfileProc2(p);
    ZebClientShutdown();
    vlhost::SetDataFolder({});
    EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0) << "a transform leaked";
    EXPECT_EQ(vlhost::CountLiveEngineProfiles(), 0) << "an engine profile leaked";
  }

  // The engine profile of a known profile, given back at the end of the test.
  KolProfileRef Engine(const std::string& name) {
    void* lcms = vlhost::LcmsProfileOf(name);
    EXPECT_TRUE(lcms) << name;
    // The engine profile of a profile object, found by the session's number for it.
    for (int32 value = 1; value < 64; ++value) {
      // The numbers are tried in turn until one leads to the same lcms2 handle that the name does.
      int32 kind = -1;
      KolProfileRef p = vlhost::QueryEngineProfileByValue(value, &kind);
      if (p && vlhost::LcmsProfileOf(p) == lcms) {
        // The list keeps the reference until teardown. Asking for one name twice adds two
        // references, and both are returned there.
        profiles.push_back(p);
        return p;
      }
      // A profile that does not match was still handed out with a reference. For an unused number
      // it may be null, which the release accepts.
      kol->Kol_UnReferenceProfileProc2(p);
    }
    ADD_FAILURE() << "no engine profile for " << name;
    return nullptr;
  }

  vltest::TestHost fHost;
  const KolInterface2* kol = nullptr;
  std::vector<KolProfileRef> profiles;
};

// One layout in both vocabularies, so the engine and lcms2 can be given the same data. The floats
// flag picks the kind of buffer, and cmyk marks values that lcms2 takes in percent.
struct Format {
  int32 kol;
  cmsUInt32Number lcms;
  int32 channels;
  bool floats;
  bool cmyk;
};
constexpr Format kRGB8{kKolRGBRecordFormat, TYPE_RGB_8, 3, false, false};
constexpr Format kCMYK8{kKolCMYKRecordFormat, TYPE_CMYK_8, 4, false, true};
constexpr Format kLab8{kKolLabRecordFormat, TYPE_Lab_8, 3, false, false};
constexpr Format kRGBF{kKolRGBFloatFormat, TYPE_RGB_FLT, 3, true, false};
constexpr Format kCMYKF{kKolCMYKFloatFormat, TYPE_CMYK_FLT, 4, true, true};
constexpr Format kLabF{kKolLabFloatFormat, TYPE_Lab_FLT, 3, true, false};

TEST_F(KolTest, TransformsGiveLcms2sAnswersOnTheSameProfiles) {
  struct Case {
    const char* from;
    const char* to;
    Format in, out;
    int32 intent;
    int32 kptc;
    std::vector<float> values;  // bytes for record formats, 0 to 1 (L*a*b* as is) for floats
  };
  const std::vector<Case> cases{
      {vlhost::kSRGBProfileName, kWideRGB, kRGB8, kRGB8, 1, 1, {127, 200, 13}},
      {kWideRGB, vlhost::kSRGBProfileName, kRGB8, kRGB8, 0, 0, {255, 0, 64}},
      {vlhost::kInkCMYKProfileName, vlhost::kInkCMYKProfileName, kCMYK8, kCMYK8, 1, 1, {25, 200, 0, 90}},
      {vlhost::kSRGBProfileName, vlhost::kInkCMYKProfileName, kRGB8, kCMYK8, 2, 1, {10, 120, 240}},
      {vlhost::kLabD50ProfileName, vlhost::kSRGBProfileName, kLab8, kRGB8, 1, 0, {127, 100, 200}},
      {vlhost::kSRGBProfileName, kWideRGB, kRGBF, kRGBF, 1, 1, {0.5f, 0.25f, 1.0f}},
      {vlhost::kInkCMYKProfileName, vlhost::kSRGBProfileName, kCMYKF, kRGBF, 3, 0, {0.1f, 0.7f, 0.3f, 0.05f}},
      {vlhost::kSRGBProfileName, vlhost::kInkCMYKProfileName, kRGBF, kCMYKF, 1, 1, {0.2f, 0.4f, 0.6f}},
      {vlhost::kLabD50ProfileName, kWideRGB, kLabF, kRGBF, 0, 1, {50.0f, 20.0f, -30.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    KolTransformRef t = nullptr;
    const std::vector<uint8> options = Options(c.kptc);
    // No format is given when the transform is made; each apply call names its own two.
    ASSERT_EQ(kol->Kol_MakeColorTransformProc2(&t, Engine(c.from), Engine(c.to), c.intent, options.data()), kKolNoErr);
    // The direct transform differs in nothing but the path: same profiles, intent and formats,
    // with compensation on only when the option list asks for it.
    cmsHTRANSFORM direct =
        cmsCreateTransform(vlhost::LcmsProfileOf(c.from), c.in.lcms, vlhost::LcmsProfileOf(c.to), c.out.lcms,
                           static_cast<cmsUInt32Number>(c.intent), c.kptc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0);
    ASSERT_TRUE(direct);
    if (!c.in.floats) {
      uint8 in[4] = {}, got[4] = {}, want[4] = {};
      for (int32 i = 0; i < c.in.channels; ++i) in[i] = static_cast<uint8>(c.values[static_cast<size_t>(i)]);
      ASSERT_EQ(kol->Kol_ApplyTransformProc2(t, in, got, 1, c.in.kol, c.out.kol, options.data()), kKolNoErr);
      cmsDoTransform(direct, in, want, 1);
      // Bytes have to match exactly, with no tolerance, because both sides come from lcms2.
      EXPECT_EQ(std::vector<uint8>(got, got + c.out.channels), std::vector<uint8>(want, want + c.out.channels));
      // In place, as the swatch utilities convert a record's bytes.
      if (c.in.kol == c.out.kol) {
        // This overwrites the input, so it must come after the direct transform has read it. Only
        // cases with the same format on both sides are tried, such as sRGB bytes to wide RGB
        // bytes.
        ASSERT_EQ(kol->Kol_ApplyTransformProc2(t, in, in, 1, c.in.kol, c.out.kol, options.data()), kKolNoErr);
        EXPECT_EQ(std::vector<uint8>(in, in + c.out.channels), std::vector<uint8>(want, want + c.out.channels));
      }
    } else {
      float in[4] = {}, lcmsIn[4] = {}, got[4] = {}, want[4] = {};
      for (int32 i = 0; i < c.in.channels; ++i) {
        in[i] = c.values[static_cast<size_t>(i)];
        lcmsIn[i] = c.in.cmyk ? in[i] * 100 : in[i];  // lcms2 takes float CMYK in percent
      }
      ASSERT_EQ(kol->Kol_ApplyTransformProc2(t, in, got, 1, c.in.kol, c.out.kol, options.data()), kKolNoErr);
      cmsDoTransform(direct, lcmsIn, want, 1);
      // A direct ink value of 70 is expected from the engine as 0.7; the comparison allows only a
      // few units in the last place.
      for (int32 i = 0; i < c.out.channels; ++i) EXPECT_FLOAT_EQ(got[i], c.out.cmyk ? want[i] / 100 : want[i]) << i;
    }
    cmsDeleteTransform(direct);
    kol->Kol_UnReferenceTransformProc2(t);
  }
}

TEST_F(KolTest, BlackPointCompensationFollowsTheOptionList) {
  KolProfileRef rgb = Engine(vlhost::kSRGBProfileName), cmyk = Engine(vlhost::kInkCMYKProfileName);
  auto convert = [&](const void* options) {
    KolTransformRef t = nullptr;
    EXPECT_EQ(kol->Kol_MakeColorTransformProc2(&t, cmyk, rgb, 1, options), kKolNoErr);
    // Full ink in all four channels. The result is written over the same buffer, four values in
    // and three out, so only the first three are returned.
    float color[4] = {1, 1, 1, 1};
    EXPECT_EQ(kol->Kol_ApplyTransformProc2(t, color, color, 1, kKolCMYKFloatFormat, kKolRGBFloatFormat, options),
              kKolNoErr);
    kol->Kol_UnReferenceTransformProc2(t);
    return std::vector<float>(color, color + 3);
  };
  // Each temporary list lives until its convert call has returned, so the bare pointer stays valid
  // for as long as it is used.
  const std::vector<float> on = convert(Options(1).data()), off = convert(Options(0).data());
  // The ink's darkest black maps to the display's black only with compensation.
  EXPECT_NEAR(on[0], 0, 0.05);
  EXPECT_GT(off[0], on[0] + 0.01);
  // Two separate conversions are compared for exact equality, so a missing list must take the same
  // path as compensation 0.
  EXPECT_EQ(convert(nullptr), off) << "no list: no compensation";
}

TEST_F(KolTest, BadArgumentsAreRefusedAndLeaveNoHandle) {
  KolProfileRef rgb = Engine(vlhost::kSRGBProfileName), cmyk = Engine(vlhost::kInkCMYKProfileName);
  const std::vector<uint8> good = Options(1);
  struct Case {
    const char* what;
    KolProfileRef from, to;
    int32 intent;
    std::vector<uint8> options;
    KolErr want;
  };
  // Each row has one thing wrong and the rest good, so the error code can be tied to it.
  const std::vector<Case> cases{
      {"nil profile", nullptr, rgb, 1, good, kKolBadArgument},
      {"intent 4", rgb, rgb, 4, good, kKolBadIntent},
      {"intent -1", rgb, rgb, -1, good, kKolBadIntent},
      {"another engine", rgb, rgb, 1, Options(1, KolCode("ACME")), kKolUnknownEngine},
      {"another module", rgb, rgb, 1, Options(1, kKolEngineID, KolCode("ACME")), kKolUnknownEngine},
      {"eleven pairs", rgb, rgb, 1, Options(1, kKolEngineID, kKolModuleID, 11), kKolBadArgument},
      {"a negative count", rgb, rgb, 1, Options(1, kKolEngineID, kKolModuleID, -1), kKolBadArgument},
  };
  int32 stale = 0;
  for (const Case& c : cases) {
    // The handle starts as a pointer that is not null, so finding null afterwards proves that a
    // failed call clears it and does not just leave it alone.
    KolTransformRef t = reinterpret_cast<KolTransformRef>(&stale);
    EXPECT_EQ(kol->Kol_MakeColorTransformProc2(&t, c.from, c.to, c.intent, c.options.data()), c.want) << c.what;
    EXPECT_EQ(t, nullptr) << c.what;
  }
  EXPECT_EQ(kol->Kol_MakeColorTransformProc2(nullptr, rgb, rgb, 1, good.data()), kKolBadArgument);
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0);

  KolTransformRef t = nullptr;
  // A good RGB to CMYK transform, so the refusals below come from the apply call's own arguments.
  ASSERT_EQ(kol->Kol_MakeColorTransformProc2(&t, rgb, cmyk, 1, good.data()), kKolNoErr);
  uint8 bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(kol->Kol_ApplyTransformProc2(t, bytes, bytes, 1, kKolCMYKRecordFormat, kKolCMYKRecordFormat, good.data()),
            kKolBadFormat)
      << "CMYK bytes into an RGB profile";
  // A code that is no format gives the same error as a known format that does not fit the profile.
  EXPECT_EQ(kol->Kol_ApplyTransformProc2(t, bytes, bytes, 1, KolCode("xyz "), kKolCMYKRecordFormat, good.data()),
            kKolBadFormat);
  // A negative count is a bad argument even though both formats fit.
  EXPECT_EQ(kol->Kol_ApplyTransformProc2(t, bytes, bytes, -1, kKolRGBRecordFormat, kKolCMYKRecordFormat, good.data()),
            kKolBadArgument);
  EXPECT_EQ(kol->Kol_ApplyTransformProc2(t, nullptr, bytes, 1, kKolRGBRecordFormat, kKolCMYKRecordFormat, good.data()),
            kKolBadArgument);
  EXPECT_EQ(
      kol->Kol_ApplyTransformProc2(nullptr, bytes, bytes, 1, kKolRGBRecordFormat, kKolCMYKRecordFormat, good.data()),
      kKolBadArgument);
  EXPECT_EQ(std::vector<uint8>(bytes, bytes + 4), (std::vector<uint8>{1, 2, 3, 4})) << "refusals change nothing";
  kol->Kol_UnReferenceTransformProc2(t);
}

TEST_F(KolTest, HandlesAreCountedAndTransformsCached) {
  KolProfileRef rgb = Engine(vlhost::kSRGBProfileName), wide = Engine(kWideRGB);
  const std::vector<uint8> options = Options(1);
  KolTransformRef first = nullptr, second = nullptr;
  ASSERT_EQ(kol->Kol_MakeColorTransformProc2(&first, rgb, wide, 2, options.data()), kKolNoErr);
  // Read after the first transform is made, so the second request must add nothing to it.
  const int32 made = vlhost::CountKolTransformsMade();
  ASSERT_EQ(kol->Kol_MakeColorTransformProc2(&second, rgb, wide, 2, options.data()), kKolNoErr);
  EXPECT_EQ(first, second) << "one cached conversion";
  EXPECT_EQ(vlhost::CountKolTransformsMade(), made) << "made once";
  // Both variables hold one handle, yet each successful call counts as a reference and needs its
  // own release.
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 2);
  uint8 color[3] = {10, 20, 30};
  ASSERT_EQ(
      kol->Kol_ApplyTransformProc2(first, color, color, 1, kKolRGBRecordFormat, kKolRGBRecordFormat, options.data()),
      kKolNoErr);
  // Making the handle did not yet build the transform for byte records; the first apply with these
  // formats does, which adds one.
  EXPECT_EQ(vlhost::CountKolTransformsMade(), made + 1) << "the record formats' lcms2 transform";
  kol->Kol_UnReferenceTransformProc2(first);
  kol->Kol_UnReferenceTransformProc2(second);
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0);
  // One given back too many leaves the count where it is.
  kol->Kol_UnReferenceTransformProc2(second);
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0);
  kol->Kol_UnReferenceTransformProc2(nullptr);
  kol->Kol_UnReferenceProfileProc2(nullptr);
}

TEST_F(KolTest, HandlesAreCountedAcrossThreads) {
  KolProfileRef rgb = Engine(vlhost::kSRGBProfileName), wide = Engine(kWideRGB);
  auto make = [&](int32 intent, int32 kptc) {
    KolTransformRef t = nullptr;
    EXPECT_EQ(kol->Kol_MakeColorTransformProc2(&t, rgb, wide, intent, Options(kptc).data()), kKolNoErr);
    return t;
  };
  // More conversions held at once than a thread keeps apart.
  std::vector<KolTransformRef> held;
  // Four intents by two compensation settings give eight different conversions, and the ninth
  // request repeats one of them. The count is of references, so it reads 9 and not 8.
  for (int32 intent = 0; intent < 4; ++intent)
    for (int32 kptc = 0; kptc < 2; ++kptc) held.push_back(make(intent, kptc));
  held.push_back(make(1, 1));
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 9);
  for (KolTransformRef t : held) kol->Kol_UnReferenceTransformProc2(t);
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0);

  // Made on a thread that ends, given back here.
  KolTransformRef first = nullptr, second = nullptr;
  // The join comes before the two handles are read, so this thread sees what the other one wrote.
  std::thread([&] { first = make(2, 1), second = make(2, 1); }).join();
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 2) << "the ended thread's references still count";
  kol->Kol_UnReferenceTransformProc2(first);
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 1);
  // The first of these takes the last reference and the second finds none left.
  kol->Kol_UnReferenceTransformProc2(second);
  kol->Kol_UnReferenceTransformProc2(second);
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0) << "one given back too many";

  // Made here, given back on a running thread (once too often), while this one holds another.
  KolTransformRef mine = make(2, 1), theirs = make(2, 1);
  std::thread([&] {
    kol->Kol_UnReferenceTransformProc2(theirs);
    EXPECT_EQ(vlhost::CountLiveKolTransforms(), 1);
    // As the handle is shared, this release uses up the reference held as mine, and the one after
    // it is the release too many. The count is therefore 0 before this thread gives anything back.
    kol->Kol_UnReferenceTransformProc2(theirs);
    kol->Kol_UnReferenceTransformProc2(theirs);
    EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0);
  }).join();
  kol->Kol_UnReferenceTransformProc2(mine);
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0) << "the place emptied on the other thread is not taken twice";

  // Threads converting at once give this thread's answers and leave nothing held.
  const std::vector<uint8> options = Options(1);
  auto convert = [&](uint8 seed) {
    // The products wrap to a byte: seed 100 gives 700, which is stored as 188, so the three
    // channels differ for most seeds.
    uint8 color[3] = {seed, static_cast<uint8>(seed * 7), static_cast<uint8>(255 - seed)};
    const KolInterface2* table = LoadKolInterface2();
    KolTransformRef t = nullptr;
    // A failed load or transform answers -1, which no packed color can be.
    if (!table || table->Kol_MakeColorTransformProc2(&t, rgb, wide, 3, options.data()) != kKolNoErr) return -1;
    table->Kol_ApplyTransformProc2(t, color, color, 1, kKolRGBRecordFormat, kKolRGBRecordFormat, options.data());
    table->Kol_UnReferenceTransformProc2(t);
    // Three bytes in one number, so a whole color is compared at once: 10, 20, 30 becomes
    // 0x0A141E.
    return color[0] << 16 | color[1] << 8 | color[2];
  };
  std::vector<int32> want;
  // The expected colors are worked out on one thread before the others start, one for each byte
  // value.
  for (int32 i = 0; i < 256; ++i) want.push_back(convert(static_cast<uint8>(i)));
  std::atomic<int32> wrong{0};
  std::vector<std::thread> threads;
  for (int32 n = 0; n < 4; ++n)
    threads.emplace_back([&] {
      // The index runs past a byte, so each thread goes through all 256 seeds 16 times. Index 300
      // becomes seed 44, and 300 % 256 picks the expected color at 44.
      for (int32 i = 0; i < 4096; ++i)
        if (convert(static_cast<uint8>(i)) != want[static_cast<size_t>(i % 256)]) ++wrong;
    });
  // All threads must have ended before the count of wrong answers and of live handles means
  // anything.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0);
}

TEST_F(KolTest, TheSwitchFailsTheLoad) {
  {
    vlhost::KolUnloadedScope unloaded;
    EXPECT_EQ(LoadKolInterface2(), nullptr);
  }
  // After the scope the load gives the very table the fixture got, not a new one.
  EXPECT_EQ(LoadKolInterface2(), kol);
  ZebClientShutdown();
  EXPECT_EQ(LoadKolInterface2(), nullptr) << "not without the client";
  // The client is started again because teardown shuts it down and uses the table before that.
  ASSERT_TRUE(ZebClientStartup(GRUser::Instance()->GetLookupFunction()));
}

// ---- The conversion question ----

class ConversionQuestionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Both switches belong to the host, not to the fixture. With no fixed answer set, the question
    // goes to an alert again.
    vlhost::SetConversionQuestionAnswer(std::nullopt);
    vlhost::SetConversionQuestionOffered(true);
  }
  InterfacePtr<ISwatchConversionQuery> Query() {
    return InterfacePtr<ISwatchConversionQuery>(
        static_cast<ISwatchConversionQuery*>(UtilsBoss::QueryUtils(kColorConversionPromptUtilsIID)));
  }
  // Two profile objects as the provider answers them: the session's RGB default twice.
  InterfacePtr<IRvUnknown> Profile() {
    InterfacePtr<IColorSettingsUtils> settings(
        static_cast<IColorSettingsUtils*>(UtilsBoss::QueryUtils(kColorSettingsUtilsIID)));
    InterfacePtr<IDocumentProfileProvider> provider(settings->QueryProfileProvider(kInvalidClass, 0));
    // Kind 0 with no document asks for the session's RGB profile.
    return InterfacePtr<IRvUnknown>(provider->QueryDocumentProfile(0, nullptr, 1));
  }

  vltest::TestHost fHost;
};

TEST_F(ConversionQuestionTest, ButtonsAreTheAnswersAndTheTextNamesBothProfiles) {
  InterfacePtr<ISwatchConversionQuery> query = Query();
  ASSERT_TRUE(query);
  InterfacePtr<IRvUnknown> from = Profile(), to = Profile();
  struct Case {
    int16 button;
    int32 answer;
  };
  for (const Case& c : std::vector<Case>{{1, ISwatchConversionQuery::kConvert},
                                         {2, ISwatchConversionQuery::kKeepValues},
                                         {3, ISwatchConversionQuery::kCancel}}) {
    // The answer must be waiting before the question is asked. Buttons count from 1 and answers
    // from 0, so button 2 gives answer 1, keep the values.
    fHost.QueueAlertAnswers({c.button});
    EXPECT_EQ(query->AskConvertSwatch(6, from.get(), to.get(), kFalse), c.answer) << c.button;
  }
  const std::vector<vlhost::AlertRecord> alerts = fHost.GetAlerts();
  ASSERT_EQ(alerts.size(), 3u);
  // Both profiles are the session's RGB default, so one name appears twice. The word CMYK comes
  // from the 6 passed in, not from the profiles.
  EXPECT_EQ(alerts[0].text,
            "The CMYK values of this swatch were chosen in the profile \u201CsRGB IEC61966-2.1\u201D. "
            "Convert them to this document's profile \u201CsRGB IEC61966-2.1\u201D?");
  EXPECT_EQ(alerts[0].labels, (std::vector<std::string>{"Convert", "Keep Values", "Cancel"}));
  EXPECT_EQ(alerts[0].defaultButton, 1);
  EXPECT_EQ(alerts[0].cancelButton, 3);

  // Nobody to ask: the default, convert.
  {
    CAlert::UIFlagsScope none(Q7::kSuppressUI);
    EXPECT_EQ(query->AskConvertSwatch(5, from.get(), to.get(), kFalse), ISwatchConversionQuery::kConvert);
  }
  // The question that nobody could answer is still recorded as the last alert, and its code 5
  // makes the text speak of RGB values.
  EXPECT_NE(fHost.GetAlerts().back().text.find("The RGB values"), std::string::npos);
}

TEST_F(ConversionQuestionTest, OncePerPasteKeepsTheFirstAnswerUntilTheNextPaste) {
  InterfacePtr<ISwatchConversionQuery> query = Query();
  InterfacePtr<IRvUnknown> profile = Profile();
  // Three answers for four questions: the second question must use none of them, or the later ones
  // would get the wrong button.
  fHost.QueueAlertAnswers({2, 3, 1});
  query->NotifyPasteStart();
  EXPECT_EQ(query->AskConvertSwatch(5, profile.get(), profile.get(), kTrue), 1);
  EXPECT_EQ(query->AskConvertSwatch(5, profile.get(), profile.get(), kTrue), 1) << "kept";
  // With the last argument false the kept answer is passed over, and button 3 gives 2, cancel.
  EXPECT_EQ(query->AskConvertSwatch(5, profile.get(), profile.get(), kFalse), 2) << "asked: not once per paste";
  // A new paste drops the kept answer, so the next question takes button 1 and gives 0, convert.
  query->NotifyPasteStart();
  EXPECT_EQ(query->AskConvertSwatch(5, profile.get(), profile.get(), kTrue), 0);
  EXPECT_EQ(fHost.GetAlerts().size(), 3u);
}

TEST_F(ConversionQuestionTest, TheHostMayWithdrawTheQuestionOrAnswerItItself) {
  ASSERT_TRUE(Query());
  vlhost::SetConversionQuestionOffered(false);
  EXPECT_FALSE(vlhost::GetConversionQuestionOffered());
  // A withdrawn question shows as a missing interface, so callers must check the query for null.
  EXPECT_EQ(Query().get(), nullptr);
  vlhost::SetConversionQuestionOffered(true);
  InterfacePtr<ISwatchConversionQuery> query = Query();
  ASSERT_TRUE(query);
  // No button gives 7, so getting it back shows that the host's answer is passed on unchanged. The
  // profiles can be null here because no text has to be built from them.
  vlhost::SetConversionQuestionAnswer(7);
  EXPECT_EQ(query->AskConvertSwatch(5, nullptr, nullptr, kFalse), 7);
  EXPECT_TRUE(fHost.GetAlerts().empty()) << "answered without an alert";
}

}  // namespace
