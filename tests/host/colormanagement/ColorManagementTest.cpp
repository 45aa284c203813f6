// Color management from the utilities boss: the session's profiles, conversions checked
// against direct lcms2 calls on the same profiles, the context's spaces, the settings and
// the profile provider, and documents' working profiles through their undoable command,
// saved and opened again.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IColorConverter.h"
#include "vellora/IColorManagementUtils.h"
#include "vellora/IColorSettingsUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/IStringData.h"
#include "vellora/IWorkingProfiles.h"
#include "support/SaveInPlace.h"
#include "support/TestProfiles.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Files.h"
#include "vlhost/Rpx.h"
#include "vltest/TestHost.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;

// Checks the host's profile list, conversions, color spaces, settings and per-document working
// profiles, with lcms2 itself as the judge of converted values. The fixture gives each test a
// fresh data folder with one usable profile file and databases that stand for documents. A
// conversion runs from a context object to the converter queried from it, then through
// PrepareTransform, TransformColor and EndTransform. A null context object means the session's
// default profiles, an object of a database means that document's own. The host's settings outlive
// a test, so teardown puts them back before it counts leaked handles.
constexpr ClassID kDocWorkspaceBoss{0x2202};
constexpr const char* kWideRGB = "Test Wide RGB";

using DBPtr = quiretest::DBPtr;

using quiretest::WriteRGBProfile;

// Members are built in the order of their declaration, so the host is up before the two utilities
// are made and goes down after them.
class ColorManagementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = fHost.GetProfileFolder() / "data";
    fs::create_directories(data / "Profiles");
    vlhost::SetDataFolder(data);
    WriteRGBProfile(data / "Profiles" / "wide.icc", kWideRGB);
    std::ofstream(data / "Profiles" / "broken.icc") << "not a profile";
    std::ofstream(data / "Profiles" / "notes.txt") << "ignored";
    ASSERT_TRUE(cms && settings);
    // An error left over from setting up must not be taken for one of the test's own.
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    // These values are shared by the whole process. Without the reset, a test that picks intent 3
    // or suppresses conversion would change the outcome of the tests after it; the settings test
    // expects to start at intent 1 with the flag on.
    vlhost::SetColorSettings(1, true);
    vlhost::SetConversionSuppressed(false);
    vlhost::SetDefaultWorkingProfile(0, vlhost::kSRGBProfileName);
    vlhost::SetDataFolder({});
    // The test body's local pointers are already gone here, so a count above zero is a reference
    // that nobody gave back.
    EXPECT_EQ(vlhost::CountLiveRpxHandles(), 0) << "a handle leaked";
    EXPECT_EQ(vlhost::CountLiveEngineProfiles(), 0) << "an engine profile leaked";
  }

  // A document-like database: a workspace and one more object.
  DBPtr NewDocument() {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    // A fatal gtest assertion needs a function that returns void, so this one only records the
    // failure and goes on.
    EXPECT_EQ(db->CreateNew(0), kSuccess);
    // The fixture remembers one workspace only, so Member fits the database made last.
    workspace = db->NewUID(kDocWorkspaceBoss);
    return db;
  }
  // Any interface of an object of the database stands for its document.
  InterfacePtr<IRvUnknown> Member(IDataBase* db) {
    return InterfacePtr<IRvUnknown>(db->Instantiate(workspace, kWorkingProfilesIID));
  }

  // The converter's answer and lcms2's own for the same profiles, formats and flags, within
  // the target's range; single precision leaves CMYK in 0 to 1 a few units in the last
  // place from lcms2's 0 to 100.
  void ExpectLikeLcms(IRvUnknown* context, int32 from, int32 to, int32 intent, std::vector<float> in,
                      const char* fromProfile, const char* toProfile) {
    // The helper runs 40 times in one test, and a failure would not tell which case it came from
    // without this trace.
    SCOPED_TRACE(std::string(fromProfile) + " -> " + toProfile + " intent " + std::to_string(intent));
    InterfacePtr<IColorManagementContext> ctx(cms->QueryColorManagementContext());
    InterfacePtr<IColorConverter> converter(ctx.get(), kColorConverterIID);
    ASSERT_TRUE(converter);
    ASSERT_TRUE(converter->PrepareTransform(context, from, to, intent));
    float out[32];
    converter->TransformColor(in.data(), out);
    // The count has to be read before EndTransform, which puts it back to 0.
    const int32 n = converter->CountOutputComponents();
    converter->EndTransform();
    EXPECT_EQ(converter->CountOutputComponents(), 0);

    // Code 0 is RGB, 1 is CMYK and 2 is L*a*b*; the profile kinds in this file use the same
    // numbers.
    auto format = [](int32 code) { return code == 0 ? TYPE_RGB_FLT : code == 1 ? TYPE_CMYK_FLT : TYPE_Lab_FLT; };
    // Black point compensation is on because the session's settings have it on by default. The two
    // profiles stay the host's property, so only the transform is deleted below.
    cmsHTRANSFORM direct =
        cmsCreateTransform(vlhost::LcmsProfileOf(fromProfile), format(from), vlhost::LcmsProfileOf(toProfile),
                           format(to), static_cast<cmsUInt32Number>(intent), cmsFLAGS_BLACKPOINTCOMPENSATION);
    ASSERT_TRUE(direct);
    std::vector<float> scaled = in;
    // The converter takes ink as 0 to 1 and lcms2 takes it in percent, so 0.7 goes in as 70 and an
    // answer of 70 is compared as 0.7.
    if (from == 1)
      for (float& v : scaled) v *= 100;
    float want[4];
    cmsDoTransform(direct, scaled.data(), want, 1);
    cmsDeleteTransform(direct);
    ASSERT_EQ(n, to == 1 ? 4 : 3);
    for (int32 i = 0; i < n; ++i) {
      const float v = to == 1 ? want[i] / 100 : want[i];
      // lcms2's float results may lie outside the target's range while the converter's do not. A
      // direct red of -0.02 is therefore expected as 0; L* is held to 0 to 100, a* and b* to -128
      // to 127.
      const float clamped = to == 2 ? std::clamp(v, i == 0 ? 0.0f : -128.0f, i == 0 ? 100.0f : 127.0f)
                                    : std::clamp(v, 0.0f, 1.0f);
      // L*a*b* numbers are about a hundred times larger than the others, so they get the wider
      // tolerance.
      EXPECT_NEAR(out[i], clamped, to == 2 ? 1e-4 : 1e-6) << "component " << i;
    }
  }

  vltest::TestHost fHost;
  Utils<IColorManagementUtils> cms;
  Utils<IColorSettingsUtils> settings;
  fs::path data;
  UID workspace = kInvalidUID;
};

TEST_F(ColorManagementTest, TheSessionKnowsItsBuiltInProfilesAndTheProfileFiles) {
  std::vector<vlhost::ProfileInfo> known = vlhost::KnownProfiles();
  ASSERT_EQ(known.size(), 4u) << "three built in, one file; the broken file and the text are left out";
  struct Want {
    const char* name;
    int32 kind;
    bool file;
  } want[] = {{vlhost::kSRGBProfileName, 0, false},
              {vlhost::kLabD50ProfileName, 2, false},
              {vlhost::kInkCMYKProfileName, 1, false},
              {kWideRGB, 0, true}};
  for (size_t i = 0; i < known.size(); ++i) {
    EXPECT_EQ(known[i].name, want[i].name);
    EXPECT_EQ(known[i].kind, want[i].kind);
    // A built-in profile is told from a file's by its empty path.
    EXPECT_EQ(!known[i].file.empty(), want[i].file);
  }
  // A file added later is found; one of a name already known is not taken twice.
  WriteRGBProfile(data / "Profiles" / "other.icm", "Test Other RGB");
  // This name sorts before wide.icc and holds the same profile name, so it takes over the entry:
  // the order of the file names decides, not which file was known first. The total is then three
  // built in, other.icm and this one.
  WriteRGBProfile(data / "Profiles" / "same-name.icc", kWideRGB);
  known = vlhost::KnownProfiles();
  ASSERT_EQ(known.size(), 5u);
  EXPECT_EQ(known[3].name, "Test Other RGB") << "files in the order of their names";
  EXPECT_EQ(known[4].name, kWideRGB);
  EXPECT_EQ(known[4].file, (data / "Profiles" / "same-name.icc").string()) << "the first file of a name";
}

TEST_F(ColorManagementTest, TheHostsCMYKProfileComesFromItsInkModel) {
  cmsHPROFILE cmyk = vlhost::LcmsProfileOf(vlhost::kInkCMYKProfileName);
  cmsHPROFILE lab = vlhost::LcmsProfileOf(vlhost::kLabD50ProfileName);
  ASSERT_TRUE(cmyk && lab);
  // The device side is CMYK and the connection space is L*a*b*, so the profile can be joined to
  // any other through L*a*b*.
  EXPECT_EQ(cmsGetColorSpace(cmyk), cmsSigCmykData);
  EXPECT_EQ(cmsGetPCS(cmyk), cmsSigLabData);
  cmsHTRANSFORM toLab = cmsCreateTransform(cmyk, TYPE_CMYK_FLT, lab, TYPE_Lab_FLT, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHTRANSFORM toCMYK = cmsCreateTransform(lab, TYPE_Lab_FLT, cmyk, TYPE_CMYK_FLT, INTENT_RELATIVE_COLORIMETRIC, 0);
  ASSERT_TRUE(toLab && toCMYK);
  // Ink is in percent here, as lcms2 takes it. Bare paper must come out at L* 99.5 to 100.5 and
  // solid black alone at 10 to 30.
  struct Case {
    float cmyk[4];
    float minL, maxL;
    double roundTrip;  // solid inks lie on the edge of the gamut, where the tables clip
  } cases[] = {{{0, 0, 0, 0}, 99.5f, 100.5f, 1},   {{0, 0, 0, 100}, 10, 30, 2},    {{100, 0, 0, 0}, 50, 75, 4},
               {{0, 100, 0, 0}, 50, 75, 4},        {{0, 0, 100, 0}, 85, 98, 4},    {{20, 40, 60, 10}, 50, 80, 1.5},
               {{60, 50, 50, 80}, 5, 30, 1.5}};
  for (const Case& c : cases) {
    float out[3];
    cmsDoTransform(toLab, c.cmyk, out, 1);
    EXPECT_GE(out[0], c.minL);
    EXPECT_LE(out[0], c.maxL);
    // Back to CMYK and to L*a*b* again: the same color within a small distance.
    float back[4], again[3];
    // Different ink mixes can give the same color, so the four ink values may change on the way
    // back. That is why the two L*a*b* results are compared and not the inks.
    cmsDoTransform(toCMYK, out, back, 1);
    cmsDoTransform(toLab, back, again, 1);
    // The plain distance between two points in L*a*b*.
    const double dE = std::sqrt(std::pow(out[0] - again[0], 2) + std::pow(out[1] - again[1], 2) +
                                std::pow(out[2] - again[2], 2));
    EXPECT_LT(dE, c.roundTrip) << "round trip of " << c.cmyk[0] << " " << c.cmyk[1] << " " << c.cmyk[2] << " " << c.cmyk[3];
  }
  cmsDeleteTransform(toLab);
  cmsDeleteTransform(toCMYK);
  // It is a whole profile: it writes and reads back.
  cmsUInt32Number size = 0;
  // With no buffer the call only reports the size needed; the second call writes the bytes.
  ASSERT_TRUE(cmsSaveProfileToMem(cmyk, nullptr, &size));
  std::vector<char> bytes(size);
  ASSERT_TRUE(cmsSaveProfileToMem(cmyk, bytes.data(), &size));
  cmsHPROFILE reread = cmsOpenProfileFromMem(bytes.data(), size);
  ASSERT_TRUE(reread);
  // This handle was opened by the test, unlike the two from LcmsProfileOf, so the test has to
  // close it.
  cmsCloseProfile(reread);
}

TEST_F(ColorManagementTest, ConversionsAreLcms2sOnTheWorkingProfiles) {
  DBPtr doc = NewDocument();
  // The document now differs from the session in RGB only. Full red to L*a*b* appears twice in the
  // table, once from each RGB profile, and a converter that ignored its context would fail one of
  // them.
  ASSERT_EQ(vlhost::SetWorkingProfile(doc.get(), 0, kWideRGB), kSuccess);
  // The table below holds bare pointers to this object, so it must stay alive until the last loop.
  InterfacePtr<IRvUnknown> member = Member(doc.get());
  struct Case {
    IRvUnknown* context;
    int32 from, to;
    std::vector<float> in;
    const char* fromProfile;
    const char* toProfile;
  } cases[] = {
      {nullptr, 0, 1, {0.2f, 0.4f, 0.6f}, vlhost::kSRGBProfileName, vlhost::kInkCMYKProfileName},
      {nullptr, 1, 0, {0.1f, 0.7f, 0.3f, 0.05f}, vlhost::kInkCMYKProfileName, vlhost::kSRGBProfileName},
      {nullptr, 1, 1, {0.1f, 0.7f, 0.3f, 0.05f}, vlhost::kInkCMYKProfileName, vlhost::kInkCMYKProfileName},
      {nullptr, 2, 0, {50, 20, -30}, vlhost::kLabD50ProfileName, vlhost::kSRGBProfileName},
      {nullptr, 0, 2, {1, 0, 0}, vlhost::kSRGBProfileName, vlhost::kLabD50ProfileName},
      {member.get(), 0, 2, {1, 0, 0}, kWideRGB, vlhost::kLabD50ProfileName},
      {member.get(), 0, 1, {0.2f, 0.4f, 0.6f}, kWideRGB, vlhost::kInkCMYKProfileName},
      {member.get(), 2, 0, {70, -10, 40}, vlhost::kLabD50ProfileName, kWideRGB},
  };
  // Four intents by eight cases make 32 conversions, which also fill the cache that the next step
  // relies on.
  for (int32 intent = 0; intent <= 3; ++intent)
    for (const Case& c : cases) ExpectLikeLcms(c.context, c.from, c.to, intent, c.in, c.fromProfile, c.toProfile);

  // Each transform is made once and kept.
  const int32 made = vlhost::CountTransformsMade();
  // Intent 1 was already run for all eight cases, so the host's counter must stand still. The
  // direct transforms that the helper makes through lcms2 are not counted by it.
  for (const Case& c : cases) ExpectLikeLcms(c.context, c.from, c.to, 1, c.in, c.fromProfile, c.toProfile);
  EXPECT_EQ(vlhost::CountTransformsMade(), made);
}

TEST_F(ColorManagementTest, TheConverterRefusesWhatItCannotConvert) {
  InterfacePtr<IColorManagementContext> ctx(cms->QueryColorManagementContext());
  InterfacePtr<IColorConverter> converter(ctx.get(), kColorConverterIID);
  ASSERT_TRUE(converter);
  // The value -1 lies outside 0 to 1, so an untouched buffer can be told from a converted one.
  float out[4] = {-1, -1, -1, -1};
  const float in[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  // One thing is wrong in each row: source 3 and target 9 are no known spaces, and intents 4 and
  // -1 lie just outside 0 to 3.
  for (auto [from, to, intent] : std::vector<std::tuple<int32, int32, int32>>{{3, 0, 1}, {0, 9, 1}, {0, 1, 4},
                                                                                {0, 1, -1}}) {
    EXPECT_FALSE(converter->PrepareTransform(nullptr, from, to, intent));
    EXPECT_EQ(converter->CountOutputComponents(), 0);
    converter->TransformColor(in, out);
    EXPECT_EQ(out[0], -1) << "nothing written without a transform";
  }
  ASSERT_TRUE(converter->PrepareTransform(nullptr, 1, 0, 1));
  std::vector<float> result;
  // The vector form knows how many values it was given and can refuse too few, which the pointer
  // form cannot check. CMYK to RGB takes four values and gives three.
  converter->TransformColor(std::vector<float>{0.5f, 0.5f}, result);
  EXPECT_TRUE(result.empty()) << "two values for four CMYK components";
  converter->TransformColor(std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}, result);
  EXPECT_EQ(result.size(), 3u);
}

TEST_F(ColorManagementTest, TheContextMakesDeviceSpacesInTheDocumentsProfiles) {
  DBPtr doc = NewDocument();
  ASSERT_EQ(vlhost::SetWorkingProfile(doc.get(), 0, kWideRGB), kSuccess);
  InterfacePtr<IRvUnknown> member = Member(doc.get());
  InterfacePtr<IColorManagementContext> ctx(cms->QueryColorManagementContext());
  ASSERT_TRUE(ctx);
  const RpxColorSpaceInterface* cs = vlhost::GetRpxTables().colorSpace;
  // Codes 5, 6 and 7 make RGB, CMYK and L*a*b* spaces. Family -1 stands for a code that makes no
  // space and so has no profile name to compare.
  struct Case {
    int32 code;
    IRvUnknown* owner;
    int32 family;
    const char* profile;
  } cases[] = {{5, nullptr, kRpxFamilyRGB, vlhost::kSRGBProfileName},
               {5, member.get(), kRpxFamilyRGB, kWideRGB},
               {6, member.get(), kRpxFamilyCMYK, vlhost::kInkCMYKProfileName},
               {7, nullptr, kRpxFamilyLab, vlhost::kLabD50ProfileName},
               {3, nullptr, -1, nullptr},
               {9, member.get(), -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    RpxColorSpaceHandle device = ctx->MakeDeviceColorSpace(c.code, c.owner, 0, 0, 4);
    RpxColorSpaceHandle working = ctx->MakeWorkingColorSpace(c.code, c.owner, 0, 0, 4);
    EXPECT_EQ(cs->GetFamily(device), c.family);
    // Two refused spaces do not count as equal, so a caller cannot take equality of two failures
    // for a match.
    EXPECT_EQ(cs->ColorSpaceEqual(device, working), c.family >= 0 ? 1 : 0);
    if (c.profile) {
      EXPECT_STREQ(cs->GetProfileName(device), c.profile);
    }
    // Both are released for the refused codes as well, so release has to accept whatever the two
    // calls returned.
    ctx->ReleaseColorSpace(device);
    ctx->ReleaseColorSpace(working);
  }
  // The same object is used through its base type here, where code 6 means CMYK too.
  IColorManagement* alias = ctx.get();
  RpxColorSpaceHandle made = alias->MakeColorSpace(6, nullptr, nullptr, nullptr, 4);
  EXPECT_EQ(cs->GetFamily(made), kRpxFamilyCMYK);
  alias->ReleaseColorSpace(made);

  // A context no caller holds is handed out again, ended; one held is not.
  {
    InterfacePtr<IColorManagementContext> second(cms->QueryColorManagementContext());
    EXPECT_NE(second.get(), ctx.get());
    InterfacePtr<IColorConverter> converter(second.get(), kColorConverterIID);
    // The transform is left prepared on purpose: no EndTransform follows, so the 0 checked below
    // can only come from the context being ended before it is handed out again.
    ASSERT_TRUE(converter->PrepareTransform(nullptr, 0, 1, 1));
    // Kept for comparing the address only, not for calling anything after the release.
    IColorManagementContext* released = second.get();
    // The converter holds a reference to the same object, so both pointers must be emptied before
    // the context counts as free.
    converter = InterfacePtr<IColorConverter>();
    second = InterfacePtr<IColorManagementContext>();
    InterfacePtr<IColorManagementContext> again(cms->QueryColorManagementContext());
    EXPECT_EQ(again.get(), released);
    InterfacePtr<IColorConverter> reused(again.get(), kColorConverterIID);
    EXPECT_EQ(reused->CountOutputComponents(), 0) << "nothing prepared";
  }

  // The current object can be none.
  {
    // The current object is gone only while this scope lives; the query after the block finds it
    // again.
    vlhost::NoColorManagementScope none;
    EXPECT_EQ(cms->QueryColorManagementContext(), nullptr);
    EXPECT_EQ(settings->QueryColorManagementObject(), nullptr);
  }
  InterfacePtr<IRvUnknown> current(settings->QueryColorManagementObject());
  EXPECT_TRUE(current);
}

TEST_F(ColorManagementTest, SettingsAndTheProfileProviderAnswerForTheDocument) {
  InterfacePtr<IColorSettings> current(settings->QueryColorSettings());
  ASSERT_TRUE(current);
  EXPECT_EQ(current->GetIntent(), 1);
  EXPECT_TRUE(current->GetKptcFlag());
  EXPECT_EQ(current->GetEngineID(), 0x6c636d73);
  vlhost::SetColorSettings(3, false);
  // The settings object was not queried again, so it reads the session's values at each call and
  // holds no copy of its own.
  EXPECT_EQ(current->GetIntent(), 3);
  EXPECT_FALSE(current->GetKptcFlag());
  EXPECT_FALSE(settings->IsConversionSuppressed());
  vlhost::SetConversionSuppressed(true);
  EXPECT_TRUE(settings->IsConversionSuppressed());

  DBPtr doc = NewDocument();
  ASSERT_EQ(vlhost::SetWorkingProfile(doc.get(), 0, kWideRGB), kSuccess);
  InterfacePtr<IRvUnknown> member = Member(doc.get());
  InterfacePtr<IDocumentProfileProvider> provider(settings->QueryProfileProvider(kInvalidClass, 0));
  ASSERT_TRUE(provider);
  // The provider wants a document pointer, and an object of the database stands in for it. Null
  // asks for the session's profile.
  auto profileOf = [&](int32 kind, IRvUnknown* document) {
    return InterfacePtr<IRvUnknown>(provider->QueryDocumentProfile(kind, reinterpret_cast<IDocument*>(document), 1));
  };
  InterfacePtr<IRvUnknown> docRGB = profileOf(0, member.get()), docCMYK = profileOf(1, member.get());
  InterfacePtr<IRvUnknown> sessionRGB = profileOf(0, nullptr), again = profileOf(0, member.get());
  ASSERT_TRUE(docRGB && docCMYK && sessionRGB && again);
  // Only RGB and CMYK have a working profile, so kind 2 answers null.
  EXPECT_EQ(profileOf(2, member.get()).get(), nullptr);
  InterfacePtr<IColorProfile> named(docRGB.get(), kColorProfileIID);
  EXPECT_EQ(named->GetProfileName().GetUTF8String(), kWideRGB);
  EXPECT_EQ(named->GetProfileKind(), 0);
  InterfacePtr<IStringData> value(docRGB.get(), kStringDataIID), otherValue(sessionRGB.get(), kStringDataIID);
  // The value is the session's number for a profile: never 0 for these two, and different for
  // different profiles.
  EXPECT_NE(value->GetProfileValue(), 0);
  EXPECT_NE(value->GetProfileValue(), otherValue->GetProfileValue());
  // These are two separate answers for one profile, so equality goes by the profile they name.
  EXPECT_TRUE(provider->AreProfilesEqual(docRGB.get(), again.get()));
  EXPECT_FALSE(provider->AreProfilesEqual(docRGB.get(), sessionRGB.get()));
  EXPECT_FALSE(provider->AreProfilesEqual(docRGB.get(), nullptr));

  // The caller receives a counted reference. The count of 1 shows it, and teardown would report a
  // leak without the release below.
  ColorEngineProfileRef engine = named->GetEngineProfile();
  EXPECT_EQ(vlhost::LcmsProfileOf(engine), vlhost::LcmsProfileOf(kWideRGB));
  EXPECT_EQ(vlhost::CountLiveEngineProfiles(), 1);
  ReleaseEngineProfile(engine);
}

TEST_F(ColorManagementTest, WorkingProfilesAreUndoneRedoneSavedAndOpenedAgain) {
  const fs::path file = fHost.GetProfileFolder() / "doc.vldoc";
  {
    DBPtr doc = NewDocument();
    // Saving first leaves the database unmodified, which is what lets the undo below bring
    // IsModified back to false.
    ASSERT_EQ(doc->SaveAs(VlFile(file), kFalse), kSuccess);
    EXPECT_EQ(vlhost::GetWorkingProfile(doc.get(), 0), vlhost::kSRGBProfileName) << "the session's default";
    ASSERT_EQ(vlhost::SetWorkingProfile(doc.get(), 0, kWideRGB), kSuccess);
    EXPECT_EQ(vlhost::GetWorkingProfile(doc.get(), 0), kWideRGB);
    EXPECT_EQ(vlhost::GetWorkingProfile(doc.get(), 1), vlhost::kInkCMYKProfileName);
    EXPECT_TRUE(doc->IsModified());
    vlhost::CommandManager& manager = vlhost::CommandManager::Get();
    EXPECT_EQ(manager.GetUndoStep(doc.get()).name.GetUTF8String(), "Working Profile");
    ASSERT_EQ(manager.Undo(doc.get()), kSuccess);
    EXPECT_EQ(vlhost::GetWorkingProfile(doc.get(), 0), vlhost::kSRGBProfileName);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(manager.Redo(doc.get()), kSuccess);
    EXPECT_EQ(vlhost::GetWorkingProfile(doc.get(), 0), kWideRGB);

    // Names that are no profile of the kind are refused, and nothing changes.
    EXPECT_EQ(vlhost::SetWorkingProfile(doc.get(), 1, kWideRGB), kFailure);
    EXPECT_EQ(vlhost::SetWorkingProfile(doc.get(), 0, "No Such Profile"), kFailure);
    EXPECT_EQ(vlhost::SetWorkingProfile(doc.get(), 2, vlhost::kLabD50ProfileName), kFailure);
    EXPECT_EQ(manager.CountUndoSteps(doc.get()), 1);
    ASSERT_EQ(quiretest::SaveInPlace(doc.get()), kSuccess);
  }
  DBPtr reopened(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(reopened->Open(VlFile(file), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  EXPECT_EQ(vlhost::GetWorkingProfile(reopened.get(), 0), kWideRGB);
  EXPECT_EQ(vlhost::GetWorkingProfile(reopened.get(), 1), vlhost::kInkCMYKProfileName);

  // A profile that is gone falls back to the session's default.
  fs::remove(data / "Profiles" / "wide.icc");
  // Called for its effect: listing the profiles reads the folder again, so the session learns that
  // the file is gone.
  vlhost::KnownProfiles();
  EXPECT_EQ(vlhost::GetWorkingProfile(reopened.get(), 0), vlhost::kSRGBProfileName);
  // The session's default can be another profile of the kind only.
  EXPECT_FALSE(vlhost::SetDefaultWorkingProfile(0, vlhost::kInkCMYKProfileName));
  EXPECT_EQ(vlhost::GetDefaultWorkingProfile(0), vlhost::kSRGBProfileName);
}

}  // namespace
