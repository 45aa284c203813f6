// Swatch values between two documents whose working profiles differ: the decision for a
// copied swatch with the conversion question through the scripted alerts, the lookup of
// the converted color (against lcms2 on the same profiles, 8 bits a channel), the
// conversion of copies through the host's command, and the swatch conversion command
// scheduled, undone and redone.
#include <lcms2.h>

#include <functional>
#include <optional>

#include "scripting/ISwatchScriptUtils.h"
#include "support/TestProfiles.h"
#include "swatchutils/IConvertSwatchCmdData.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IColorSettingsUtils.h"
#include "vlhost/Boss.h"
#include "vlhost/ColorManagement.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Files.h"
#include "vlhost/ObjectModel.h"

namespace swatchtest {
namespace {

// The names the profiles are written under in SetUp. Tests pass the same names to
// SetWorkingProfile and to LcmsProfileOf, so an expected value comes from the very profile the
// document works in.
constexpr const char* kWideRGB = "Test Wide RGB";
constexpr const char* kSRGBCopy = "Test sRGB Copy";
constexpr const char* kNaiveCMYK = "Test Naive CMYK";
// Tests reach the inner conversion command by this class: to make it fail with a chosen code, to
// count on its undo step, and once to take it out of the object model.
constexpr ClassID kConvertSwatchColorCmdClass{0x7d1a};
constexpr ErrorCode kGen = 0x67656e20;  // 'gen '
constexpr ClassID kTransientColorBossForTest{0x16312};

// Two documents stand side by side: db, the source, and otherDb, the target, which works in other
// RGB and CMYK profiles. A test makes a swatch in each and asks the utilities, or the command,
// what becomes of the target's copy.
class ProfileConversionTest : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    const std::filesystem::path data = fHost.GetProfileFolder() / "data";
    // The data folder is set and the profiles are written into it before a document is given one
    // of them by name.
    vlhost::SetDataFolder(data);
    quiretest::WriteRGBProfile(data / "Profiles" / "wide.icc", kWideRGB);
    quiretest::WriteSRGBCopy(data / "Profiles" / "srgb-copy.icc", kSRGBCopy);
    quiretest::WriteCMYKProfile(data / "Profiles" / "naive.icc", kNaiveCMYK);
    other = NewDocument();
    otherDb = GetDataBase(other);
    const UIDRef ws = other->GetDocWorkSpace();
    // Held as a plain unknown because the tests hand it on as the owner of the target swatches;
    // the swatch list is taken from the same object.
    otherWorkspace = InterfacePtr<IRvUnknown>(otherDb->Instantiate(ws.GetUID(), kSwatchListIID));
    otherList = InterfacePtr<ISwatchList>(otherWorkspace, kSwatchListIID);
    ASSERT_TRUE(otherList);
    // The source document keeps the session's defaults, sRGB and the ink CMYK.
    ASSERT_EQ(vlhost::SetWorkingProfile(otherDb, 0, kWideRGB), kSuccess);
    // Index 0 is the RGB working profile and index 1 the CMYK one. Tests that need equal profiles
    // set one of them back.
    ASSERT_EQ(vlhost::SetWorkingProfile(otherDb, 1, kNaiveCMYK), kSuccess);
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    // These switches belong to the host and not to a document, so a test that changed one would
    // pass it on to the next test if they were not put back here.
    vlhost::SetConversionQuestionAnswer(std::nullopt);
    vlhost::SetConversionQuestionOffered(true);
    vlhost::SetConversionSuppressed(false);
    vlhost::SetKolInterfaceLoaded(true);
    vlhost::CommandManager::Get().ClearInjectedFailures();
    // Checked after each test of both fixtures, so a conversion that fails or is refused must also
    // give back the transforms and engine profiles it opened.
    EXPECT_EQ(vlhost::CountLiveKolTransforms(), 0) << "a transform leaked";
    EXPECT_EQ(vlhost::CountLiveEngineProfiles(), 0) << "an engine profile leaked";
    // The references into the other document are dropped before the base fixture ends, so none of
    // them outlives what that takes down.
    otherList = InterfacePtr<ISwatchList>();
    otherWorkspace = InterfacePtr<IRvUnknown>();
    SwatchUtilsFixture::TearDown();
    vlhost::SetDataFolder({});
  }

  // Something made in the other document, through the fixture's helpers.
  UID InOther(const std::function<UID()>& make) {
    // Only the list changes hands; db still names the first document. A helper that works through
    // db needs that swapped as well, as the undo test below does. The second swap must be reached,
    // or later swatches would land in the wrong document.
    std::swap(swatches, otherList);
    const UID made = make();
    std::swap(swatches, otherList);
    return made;
  }

  // Takes the database as an argument, so it reads either document without a swap. A swatch
  // without color data gives an empty vector, which fails a comparison instead of crashing the
  // test.
  Q7Vector<RvReal> ValuesOf(IDataBase* in, UID uid) const {
    InterfacePtr<IColorData> color(static_cast<IColorData*>(in->Instantiate(uid, kColorDataIID)));
    return color ? color->GetComponents() : Q7Vector<RvReal>();
  }

  // lcms2 on the profiles the documents work in: record bytes with the engine's intent
  // for the settings' intent 1 (the lookup), or floats with intent 1 (the conversion).
  static Q7Vector<RvReal> Lcms(const char* from, const char* to, bool cmyk, bool bytes, Q7Vector<RvReal> values) {
    const int32 channels = cmyk ? 4 : 3;
    Q7Vector<RvReal> result;
    // The lookup works in whole bytes, so its expected result must pass through bytes too; a float
    // result would differ in the last places and name another color.
    if (bytes) {
      cmsHTRANSFORM t =
          cmsCreateTransform(vlhost::LcmsProfileOf(from), cmyk ? TYPE_CMYK_8 : TYPE_RGB_8, vlhost::LcmsProfileOf(to),
                             cmyk ? TYPE_CMYK_8 : TYPE_RGB_8, 2, cmsFLAGS_BLACKPOINTCOMPENSATION);
      uint8 in[4] = {}, out[4] = {};
      // The cast cuts off and does not round: 0.9 * 255 is 229.5 and becomes 229. Values must lie
      // in 0 to 1 to fit the byte.
      for (int32 i = 0; i < channels; ++i) in[i] = static_cast<uint8>(values[static_cast<size_t>(i)] * 255);
      cmsDoTransform(t, in, out, 1);
      cmsDeleteTransform(t);
      for (int32 i = 0; i < channels; ++i) result.push_back(out[i] / 255.0);
      return result;
    }
    cmsHTRANSFORM t =
        cmsCreateTransform(vlhost::LcmsProfileOf(from), cmyk ? TYPE_CMYK_FLT : TYPE_RGB_FLT, vlhost::LcmsProfileOf(to),
                           cmyk ? TYPE_CMYK_FLT : TYPE_RGB_FLT, 1, cmsFLAGS_BLACKPOINTCOMPENSATION);
    float in[4] = {}, out[4] = {};
    // lcms2 takes float CMYK as ink percentages but float RGB as 0 to 1, so a CMYK value of 0.3
    // goes in as 30 and comes out divided by 100 again.
    for (int32 i = 0; i < channels; ++i) in[i] = static_cast<float>(values[static_cast<size_t>(i)]) * (cmyk ? 100 : 1);
    cmsDoTransform(t, in, out, 1);
    cmsDeleteTransform(t);
    // The division is done in float and only then widened. The tests compare these results for
    // exact equality, so another order of scaling and widening could make them fail in the last
    // digit.
    for (int32 i = 0; i < channels; ++i) result.push_back(static_cast<double>(out[i] / (cmyk ? 100 : 1)));
    return result;
  }

  // Runs the decision for a source swatch of db against the other document's list and answers the
  // new state. By the cases below, 0 means a counterpart was found, 1 leave the values, 3
  // cancelled and 4 convert. A caller that does not care for the counterpart leaves match out and
  // a scratch reference takes it.
  int32 Decide(int32 state, bool mayAsk, UID source, UIDRef* match = nullptr, ISwatchList* list = nullptr) {
    UIDRef scratch;
    return utils->ConvertSwatchForTarget(state, mayAsk ? kTrue : kFalse, Ref(source), list ? list : otherList.get(),
                                         match ? match : &scratch, kFalse);
  }

  IDocument* other = nullptr;
  IDataBase* otherDb = nullptr;
  InterfacePtr<IRvUnknown> otherWorkspace;
  InterfacePtr<ISwatchList> otherList;
};

TEST_F(ProfileConversionTest, TheDecisionForACopiedSwatch) {
  const Q7Vector<RvReal> rgb{0.2, 0.6, 0.9};
  const UID named = NewColor("Sky", kRGBColorSpace, rgb);
  // No color in the target equals this one converted, so the lookup finds nothing and the case
  // goes on to the question.
  const UID spot = NewColor("Sky Spot", kRGBColorSpace, {0.9, 0.1, 0.3}, kSpotColorModel);
  // Has the values of Sky, whose counterpart is in the target. Sky is answered 0 and this one 4,
  // so only its being local can account for the difference.
  const UID local = NewColor("", kRGBColorSpace, rgb, kProcessColorModel, false);
  const UID cmyk = NewColor("Ink", kCMYKColorSpace, {0.1, 0.5, 0.2, 0});
  const UID lab = NewColor("Lab", kLABColorSpace, {50, 10, -10});
  const UID gold = AddInk("Gold");
  // The expected color is worked out in bytes, as the lookup does it; made from the float
  // conversion it might not be found.
  const UID mix = NewMix("Mix", UIDList(db, gold), {0.5});
  // The target holds the converted color of Sky under another name.
  const UID counterpart = InOther([&] {
    return NewColor("Sky There", kRGBColorSpace, Lcms(vlhost::kSRGBProfileName, kWideRGB, false, true, rgb));
  });
  // An invalid counterpart would equal the empty match of a lookup that found nothing, and the
  // check on match would then pass for the wrong reason.
  for (UID made : {named, spot, local, cmyk, lab, mix, counterpart}) ASSERT_NE(made, kInvalidUID);
  // Undoes the CMYK half of SetUp, so the documents differ in RGB only and the CMYK swatch has
  // nothing to convert.
  ASSERT_EQ(vlhost::SetWorkingProfile(otherDb, 1, vlhost::kInkCMYKProfileName), kSuccess) << "equal CMYK profiles";

  struct Case {
    const char* what;
    int32 state;
    UID source;
    bool mayAsk;
    // Buttons count from 1 and the answers from 0: button 1 is answer 0 and gives state 4, button
    // 2 is answer 1 and gives state 1, button 3 is answer 2 and gives state 3.
    std::vector<int16> buttons;        // queued alert answers
    // Set, it replaces the alert, so no alert is counted. It is the way to give an answer no
    // button stands for, such as 7, which is taken like answer 1.
    std::optional<int32> fixedAnswer;  // the question answers this itself
    bool offered;
    bool suppressed;
    bool kolLoaded;
    int32 want;
    int32 alerts;
  };
  // States 0, 2 and 5 come back unchanged even for Sky, which has a counterpart; the cases that
  // are examined start from 1 or 4. A found counterpart settles the matter before any question,
  // and where no question may be asked or none is offered, the result is 4.
  const std::vector<Case> cases{
      {"state 2 passes", 2, named, true, {}, {}, true, false, true, 2, 0},
      {"state 0 passes", 0, named, true, {}, {}, true, false, true, 0, 0},
      {"state 5 passes", 5, named, true, {}, {}, true, false, true, 5, 0},
      {"LAB", 1, lab, true, {}, {}, true, false, true, 1, 0},
      {"mixed ink", 4, mix, true, {}, {}, true, false, true, 1, 0},
      {"equal CMYK profiles", 1, cmyk, true, {}, {}, true, false, true, 1, 0},
      {"conversion switched off", 1, spot, true, {}, {}, true, true, true, 1, 0},
      {"counterpart", 1, named, true, {}, {}, true, false, true, 0, 0},
      {"counterpart, state 4", 4, named, false, {}, {}, true, false, true, 0, 0},
      {"spot, not asked", 1, spot, false, {}, {}, true, false, true, 4, 0},
      {"answer 0", 1, spot, true, {1}, {}, true, false, true, 4, 1},
      {"answer 1", 1, spot, true, {2}, {}, true, false, true, 1, 1},
      {"answer 2", 1, spot, true, {3}, {}, true, false, true, 3, 1},
      {"answer 7", 1, spot, true, {}, 7, true, false, true, 1, 0},
      {"question not offered", 1, spot, true, {}, {}, false, false, true, 4, 0},
      {"local color: no lookup", 1, local, false, {}, {}, true, false, true, 4, 0},
      {"local color asked", 4, local, true, {2}, {}, true, false, true, 1, 1},
      {"no engine: no lookup", 1, named, false, {}, {}, true, false, false, 4, 0},
  };
  // Each case sets every switch anew, so its result does not depend on the case before it.
  for (const Case& c : cases) {
    vlhost::AlertService::ClearRecord();
    vlhost::AlertService::QueueAnswers(c.buttons);
    vlhost::SetConversionQuestionAnswer(c.fixedAnswer);
    vlhost::SetConversionQuestionOffered(c.offered);
    vlhost::SetConversionSuppressed(c.suppressed);
    vlhost::SetKolInterfaceLoaded(c.kolLoaded);
    UIDRef match;
    EXPECT_EQ(Decide(c.state, c.mayAsk, c.source, &match), c.want) << c.what;
    EXPECT_EQ(static_cast<int32>(vlhost::AlertService::GetRecord().size()), c.alerts) << c.what;
    // State 0 passed in also comes back as 0, but without a lookup, so match stays empty there;
    // only a 0 that the lookup reached names the counterpart.
    EXPECT_EQ(match.GetUID(), c.want == 0 && c.state != 0 ? counterpart : kInvalidUID) << c.what;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.what << ": the decision sets no error";
    // An answer left in the queue would be given to the next case that asks, so each case must use
    // up its own.
    EXPECT_EQ(vlhost::AlertService::CountQueuedAnswers(), 0u) << c.what;
  }
}

TEST_F(ProfileConversionTest, EqualRGBProfilesNeedNothingAndHalfIsTheByte127) {
  const UID half = NewColor("Half", kRGBColorSpace, {0.5, 0.5, 0.5});
  ASSERT_EQ(vlhost::SetWorkingProfile(otherDb, 0, vlhost::kSRGBProfileName), kSuccess);
  InOther([&] { return NewColor("Half There", kRGBColorSpace, {0.5, 0.5, 0.5}); });
  // The same swatch values exist in the target, yet the answer is 1 and not 0: equal profiles end
  // the decision before the lookup.
  EXPECT_EQ(Decide(1, false, half), 1) << "equal profiles";

  // A copy of sRGB is another profile that converts alike: the lookup sees 127/255, so
  // the target's exact 0.5 is no counterpart, and 127/255 is.
  ASSERT_EQ(vlhost::SetWorkingProfile(otherDb, 0, kSRGBCopy), kSuccess);
  // 0.5 * 255 is 127.5, cut to 127, and 127 / 255 is about 0.498. The distance of 0.002 from the
  // target's 0.5 is enough for no match, so the answer is to convert.
  EXPECT_EQ(Decide(1, false, half), 4);
  const UID bytes = InOther([&] {
    return NewColor("Byte There", kRGBColorSpace, {127 / 255.0, 127 / 255.0, 127 / 255.0});
  });
  UIDRef match;
  EXPECT_EQ(Decide(1, false, half, &match), 0);
  EXPECT_EQ(match.GetUID(), bytes);
}

TEST_F(ProfileConversionTest, CopiesAreConvertedOneCommandEachAndTheFirstFailureEndsTheWalk) {
  const Q7Vector<RvReal> cmyk{0.1, 0.5, 0.2, 0.05}, rgb{0.2, 0.4, 0.6};
  const UID source = NewColor("Source", kCMYKColorSpace, cmyk);
  const UID labCopy = InOther([&] { return NewColor("Lab", kLABColorSpace, {50, 10, -10}); });
  const UID cmykCopy = InOther([&] { return NewColor("Ink", kCMYKColorSpace, cmyk); });
  const UID rgbCopy = InOther([&] { return NewColor("Screen", kRGBColorSpace, rgb); });
  auto& manager = vlhost::CommandManager::Get();
  const UIDList sources(db, source);
  // The source list stays the same single CMYK swatch in each call; only the targets vary.
  auto convert = [&](std::initializer_list<UID> targets) {
    return utils->ConvertSwatchValuesToTarget(otherWorkspace.get(), sources, UIDList(otherDb, targets), otherDb);
  };

  const int32 steps = manager.CountUndoSteps(otherDb);
  EXPECT_EQ(convert({}), kSuccess);
  EXPECT_EQ(manager.CountUndoSteps(otherDb), steps) << "nothing processed";

  EXPECT_EQ(convert({labCopy, cmykCopy}), kSuccess);
  EXPECT_EQ(manager.CountUndoSteps(otherDb), steps + 1) << "one command, for the CMYK swatch";
  EXPECT_EQ(manager.GetUndoStep(otherDb).name.GetUTF8String(), "Convert Swatch Color");
  EXPECT_EQ(ValuesOf(otherDb, labCopy), (Q7Vector<RvReal>{50, 10, -10}));
  EXPECT_EQ(ValuesOf(otherDb, cmykCopy), Lcms(vlhost::kInkCMYKProfileName, kNaiveCMYK, true, false, cmyk));
  // Guards the check above: if the two CMYK profiles converted alike, a conversion that did
  // nothing would pass it.
  EXPECT_NE(ValuesOf(otherDb, cmykCopy), cmyk);
  ASSERT_EQ(manager.Undo(otherDb), kSuccess);
  EXPECT_EQ(ValuesOf(otherDb, cmykCopy), cmyk);

  // The first command fails: its change is rolled back and the second is not made.
  manager.InjectFailure({vlhost::FailurePoint::kAnyDo, 0x1234, kConvertSwatchColorCmdClass, 0});
  EXPECT_EQ(convert({cmykCopy, rgbCopy}), 0x1234);
  EXPECT_EQ(ValuesOf(otherDb, cmykCopy), cmyk);
  EXPECT_EQ(ValuesOf(otherDb, rgbCopy), rgb) << "the walk ended at the failure";
  // The injected failure and the error it left both have to go, or the next result could be
  // theirs.
  manager.ClearInjectedFailures();
  ErrorUtils::RvClearGlobalError();

  // Without the color engine the command fails with 'gen '.
  vlhost::SetKolInterfaceLoaded(false);
  EXPECT_EQ(convert({rgbCopy}), kGen);
  EXPECT_EQ(ValuesOf(otherDb, rgbCopy), rgb);
  vlhost::SetKolInterfaceLoaded(true);
  ErrorUtils::RvClearGlobalError();
  // The same call succeeds once the engine is back, so the failure before came from the missing
  // engine and not from the swatch.
  EXPECT_EQ(convert({rgbCopy}), kSuccess);
  // The source in the list is CMYK, but the copy is converted as RGB from sRGB: the target's own
  // values and color space count.
  EXPECT_EQ(ValuesOf(otherDb, rgbCopy), Lcms(vlhost::kSRGBProfileName, kWideRGB, false, false, rgb));
}

// ---- The swatch conversion command ----

class ConvertSwatchCmdTest : public ProfileConversionTest {
 protected:
  // Source in db, target in otherDb, which is why the target's reference is built by hand. The
  // owner may be nil, and the flag keeps its default of false. The caller's pointer keeps the
  // command alive while it runs.
  InterfacePtr<ICommand> NewCmd(UID source, UID target, IRvUnknown* owner) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kConvertSwatchCmdBoss));
    InterfacePtr<IConvertSwatchCmdData> data(cmd, kConvertSwatchCmdDataIID);
    EXPECT_TRUE(cmd && data);
    data->SetSourceSwatch(Ref(source));
    data->SetTargetSwatch(UIDRef(otherDb, target));
    data->SetOwner(owner);
    return cmd;
  }
  // Scheduled as the reference converter does; it runs at once, as nothing else runs.
  ErrorCode Schedule(ICommand* cmd) {
    // Scheduling answers only whether the command was accepted; how it ended shows in the global
    // error. That is cleared first, so an older error is not taken for the command's, and again
    // afterwards for the next call.
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(CmdUtils::ScheduleCommand(cmd, ICommand::kHighPriority), kSuccess);
    const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
    ErrorUtils::RvClearGlobalError();
    return code;
  }
};

TEST_F(ConvertSwatchCmdTest, ACMYKCopyIsConvertedInOneStepUndoneAndRedone) {
  const Q7Vector<RvReal> cmyk{0.3, 0.1, 0.6, 0.1};
  const UID source = NewColor("Leaf", kCMYKColorSpace, cmyk);
  // The copy holds the source's numbers unconverted, the state a swatch is in after it was copied
  // across profiles.
  const UID target = InOther([&] { return NewColor("Leaf", kCMYKColorSpace, cmyk); });
  const colortest::Snapshot before = colortest::TakeSnapshot(otherDb);
  auto& manager = vlhost::CommandManager::Get();
  const int32 steps = manager.CountUndoSteps(otherDb);
  fHost.QueueAlertAnswers({1});
  EXPECT_EQ(Schedule(NewCmd(source, target, otherWorkspace.get()).get()), kSuccess);
  EXPECT_EQ(fHost.GetAlerts().size(), 1u) << "asked";
  const Q7Vector<RvReal> converted = Lcms(vlhost::kInkCMYKProfileName, kNaiveCMYK, true, false, cmyk);
  EXPECT_EQ(ValuesOf(otherDb, target), converted);
  ASSERT_EQ(manager.CountUndoSteps(otherDb), steps + 1) << "one step";
  // The inner conversion leaves no step of its own: the one step bears the outer command's name,
  // not the "Convert Swatch Color" seen when the utilities are called directly.
  EXPECT_EQ(manager.GetUndoStep(otherDb).name.GetUTF8String(), "ConvertSwatchCmd");
  // ExpectUndoRedo works on db, so the other document takes that place for the call. It is swapped
  // back before the values are read.
  std::swap(db, otherDb);
  ExpectUndoRedo(before);
  std::swap(db, otherDb);
  EXPECT_EQ(ValuesOf(otherDb, target), converted);
  EXPECT_EQ(ValuesOf(db, source), cmyk) << "the source is left alone";
}

TEST_F(ConvertSwatchCmdTest, CancelKeepANilOwnerAndAFailedConversionChangeNothing) {
  const Q7Vector<RvReal> rgb{0.7, 0.2, 0.1};
  const UID source = NewColor("Brick", kRGBColorSpace, rgb);
  const UID target = InOther([&] { return NewColor("Brick", kRGBColorSpace, rgb); });
  auto& manager = vlhost::CommandManager::Get();
  const int32 steps = manager.CountUndoSteps(otherDb);
  // Processed rather than scheduled, so that the test sees the codes the scheduler keeps
  // to itself.
  auto process = [&](IRvUnknown* owner, int16 button, ErrorCode want, const char* what) {
    // One button is queued for each run, whether or not the command will ask.
    fHost.QueueAlertAnswers({button});
    InterfacePtr<ICommand> cmd = NewCmd(source, target, owner);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), want) << what;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), want) << what;
    EXPECT_EQ(cmd->IsDone(), want == kSuccess) << what;
    ErrorUtils::RvClearGlobalError();
    // With a nil owner the button is never used; left in the queue it would answer the following
    // run.
    vlhost::AlertService::ClearQueue();
  };
  // Button 3 gives state 3, which the command turns into code 2; button 2 keeps the values and is
  // a success that still adds no undo step.
  process(otherWorkspace.get(), 3, 2, "cancelled");
  process(otherWorkspace.get(), 2, kSuccess, "kept");
  EXPECT_EQ(fHost.GetAlerts().size(), 2u);
  // A nil owner: the utilities are asked with no list, so no target document to convert
  // to, and nothing is asked or changed.
  process(nullptr, 1, kSuccess, "no owner");
  EXPECT_EQ(fHost.GetAlerts().size(), 2u);
  // The conversion fails: so does the command.
  manager.InjectFailure({vlhost::FailurePoint::kAnyDo, 0x4321, kConvertSwatchColorCmdClass, 0});
  process(otherWorkspace.get(), 1, 0x4321, "the conversion failed");
  EXPECT_EQ(fHost.GetAlerts().size(), 3u);
  manager.ClearInjectedFailures();
  // A host without the conversion command: the utilities answer a failure of their own,
  // with no error left behind, and the command fails with it.
  ASSERT_TRUE(fHost->GetObjectModel().RemoveClass(kConvertSwatchColorCmdClass));
  process(otherWorkspace.get(), 1, kFailure, "no conversion command");
  EXPECT_EQ(fHost.GetAlerts().size(), 4u);
  EXPECT_EQ(ValuesOf(otherDb, target), rgb);
  EXPECT_EQ(manager.CountUndoSteps(otherDb), steps) << "no step";
}

TEST_F(ConvertSwatchCmdTest, ADeletedTargetIsLeftAlone) {
  const UID source = NewColor("Gone", kRGBColorSpace, {0.1, 0.2, 0.3});
  const UID target = InOther([&] { return NewColor("Gone", kRGBColorSpace, {0.1, 0.2, 0.3}); });
  ASSERT_EQ(
      Run(kDeleteSwatchesCmdBoss, otherList.get(), [&](ICommand* cmd) { cmd->SetItemList(UIDList(otherDb, target)); }),
      kSuccess);
  // Without this a failed deletion would leave a live target and the test would be about something
  // else.
  ASSERT_FALSE(otherDb->IsValidUID(target));
  fHost.QueueAlertAnswers({1});
  // A target that is gone is no error for the command; it succeeds without asking, and the queued
  // button is left over.
  EXPECT_EQ(Schedule(NewCmd(source, target, otherWorkspace.get()).get()), kSuccess);
  EXPECT_TRUE(fHost.GetAlerts().empty()) << "nothing asked";
  vlhost::AlertService::ClearQueue();
}

TEST_F(ConvertSwatchCmdTest, TheDataHoldsOneReferenceToItsLastOwner) {
  InterfacePtr<IRvUnknown> first(CreateObject(kTransientColorBossForTest, kColorDataIID));
  InterfacePtr<IRvUnknown> second(CreateObject(kTransientColorBossForTest, kColorDataIID));
  ASSERT_TRUE(first && second);
  auto refs = [](IRvUnknown* object) { return vlhost::Boss::FromUnknown(object)->GetRefCount(); };
  // Counts are compared with these starting values, since the pointers above hold references too.
  const auto firstRefs = refs(first.get()), secondRefs = refs(second.get());
  {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kConvertSwatchCmdBoss));
    InterfacePtr<IConvertSwatchCmdData> data(cmd, kConvertSwatchCmdDataIID);
    EXPECT_EQ(data->GetOwner(), nullptr);
    EXPECT_FALSE(data->GetFlag());
    EXPECT_EQ(data->GetTargetSwatch(), UIDRef::gNull);
    data->SetOwner(first.get());
    data->SetOwner(first.get());
    // The second call takes a reference and gives one back, so the count stays one above the start
    // and not two.
    EXPECT_EQ(refs(first.get()), firstRefs + 1) << "the same owner twice";
    data->SetOwner(second.get());
    EXPECT_EQ(refs(first.get()), firstRefs);
    EXPECT_EQ(refs(second.get()), secondRefs + 1);
    EXPECT_EQ(data->GetOwner(), second.get());
    data->SetFlag(kTrue);
    EXPECT_TRUE(data->GetFlag());
  }
  EXPECT_EQ(refs(second.get()), secondRefs) << "given up with the command";

  // An owner only the data holds, given again: kept alive throughout.
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kConvertSwatchCmdBoss));
  InterfacePtr<IConvertSwatchCmdData> data(cmd, kConvertSwatchCmdDataIID);
  // The temporary pointer lets go at the end of this statement, so the data is left as the only
  // holder.
  data->SetOwner(InterfacePtr<IRvUnknown>(CreateObject(kTransientColorBossForTest, kColorDataIID)).get());
  // GetOwner adds no reference, as the count of 1 on the next line shows; the pointer is good only
  // while the data holds the object.
  IRvUnknown* only = data->GetOwner();
  ASSERT_EQ(refs(only), 1);
  // Releasing the old owner before taking the new one would bring the count from 1 to 0 and
  // destroy the object about to be stored, so the new reference has to come first or the same
  // owner be left alone.
  data->SetOwner(only);
  EXPECT_EQ(data->GetOwner(), only);
  EXPECT_EQ(refs(only), 1);
  // Gives up the last reference, so the raw pointer must not be used after this.
  data->SetOwner(nullptr);
  EXPECT_EQ(data->GetOwner(), nullptr);
}

}  // namespace
}  // namespace swatchtest
