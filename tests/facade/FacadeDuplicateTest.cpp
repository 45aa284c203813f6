// Duplicating swatches through the facade: colors and their tints copied before mixed
// inks, the suffix " copy", one "Duplicate Swatches" step, one recorded event naming what
// was duplicated, and a failure that leaves nothing behind.
#include <string>
#include <vector>

#include "facade/FacadeFixture.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "vellora/IScript.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/AlertService.h"
#include "vlhost/CommandManager.h"

namespace facadetest {
namespace {

constexpr ScriptID kDuplicateMethod{0x7777};

using Specifiers = std::vector<std::pair<ScriptID, std::string>>;
using quiretest::Snapshot;
using quiretest::TakeSnapshot;

class FacadeDuplicateTest : public FacadeFixture {
 protected:
  void SetUp() override {
    FacadeFixture::SetUp();
    UseFullDocument();
    spot = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
    spot40 = NewTint(spot, 40);
    process = NewColor("Process", kCMYKColorSpace, {0.1, 0.2, 0.3, 0});
    mix = NewMix("Mix", UIDList(db, {AddInk("Process Cyan", 0, true), InkOf(spot)}), {0.5, 0.5});
  }
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    FacadeFixture::TearDown();
  }
  std::vector<std::string> Names(const UIDList& list) const {
    std::vector<std::string> names;
    for (UID uid : list) names.push_back(Name(uid));
    return names;
  }
  std::string Workspace() const {
    RvString name;
    document->GetName(name);
    return "document \"" + name.GetUTF8String() + "\"";
  }

  UID spot = kInvalidUID, spot40 = kInvalidUID, process = kInvalidUID, mix = kInvalidUID;
};

// Colors and tints come first, mixed inks after, each kind in the order given; the event
// names the swatches in that order, each by name and then by index. The copies are the
// private copy's: a spot color is copied only when the person agrees to a second ink of
// its name, else it and its tints are reused, and so is a mixed ink's component.
TEST_F(FacadeDuplicateTest, ColorsBeforeMixedInksInOneRecordedStep) {
  struct Case {
    const char* what;
    UIDList asked;
    std::vector<UID> recorded;
    std::vector<std::string> copies;
    std::vector<int32> kinds;  // the swatch kinds of the copies
    int16 answer;              // to the second-ink question, 0 when none is asked
  };
  const Case cases[] = {
      {"a mixed ink, a process color and a spot's tint", UIDList(db, {mix, process, spot40}),
       {process, spot40, mix}, {"Process copy", "Spot", "Spot", "Mix copy"},
       {kColorSwatchKind, kColorSwatchKind, kColorSwatchKind, kMixedInkSwatchKind}, 2},
      {"only mixed inks", UIDList(db, {mix}), {mix}, {"Spot", "Mix copy"}, {kColorSwatchKind, kMixedInkSwatchKind},
       0},
      {"a spot color, a second ink agreed to", UIDList(db, {spot}), {spot}, {"Spot copy"}, {kColorSwatchKind}, 1},
      {"a process color", UIDList(db, {process}), {process}, {"Process copy"}, {kColorSwatchKind}, 0},
  };
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  for (const Case& c : cases) {
    vlhost::ClearRecordedEvents();
    vlhost::AlertService::ClearRecord();
    if (c.answer) fHost.QueueAlertAnswers({c.answer, c.answer});
    std::vector<Specifiers> expected;
    for (UID uid : c.recorded)
      expected.push_back({{ScriptObjectSpecifier::kByName, Name(uid)},
                          {ScriptObjectSpecifier::kByIndex, std::to_string(swatches->GetDisplayPosition(uid))}});
    const Snapshot before = TakeSnapshot(db);
    UIDList made(db, kInvalidUID);  // emptied first
    ASSERT_EQ(facade->DuplicateSwatches(swatches.get(), c.asked, &made), kSuccess) << c.what;
    EXPECT_EQ(Names(made), c.copies) << c.what;
    std::vector<int32> kinds;
    for (UID uid : made) kinds.push_back(utils->GetSwatchKind(UIDRef(db, uid)));
    EXPECT_EQ(kinds, c.kinds) << c.what;
    for (UID uid : made) EXPECT_GE(swatches->IndexOf(uid), 0) << c.what;
    EXPECT_EQ(fHost.GetAlerts().empty(), c.answer == 0) << c.what;
    vlhost::AlertService::ClearQueue();
    EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "Duplicate Swatches") << c.what;

    const auto& events = vlhost::RecordedEvents();
    ASSERT_EQ(events.size(), 1u) << c.what;
    ASSERT_EQ(events[0].atoms.size(), 1u) << c.what;
    const vlhost::RecordedAtom& atom = events[0].atoms[0];
    EXPECT_EQ(atom.method, kDuplicateMethod) << c.what;
    EXPECT_TRUE(atom.parameters.empty()) << c.what;
    EXPECT_EQ(atom.workspace, Workspace()) << c.what;
    EXPECT_EQ(atom.specifiers, expected) << c.what;
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

// Nothing to copy is success without a step or an event; what is left out of both kinds
// still runs the empty sequence; recording off records nothing and copies the same.
TEST_F(FacadeDuplicateTest, NothingToCopyAndRecordingOff) {
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
  UIDList untouched(db, spot);
  EXPECT_EQ(facade->DuplicateSwatches(swatches.get(), UIDList(db), &untouched), kSuccess);
  EXPECT_EQ(untouched.Length(), 1) << "an empty request leaves the output alone";
  // A color typed as a group whose root is no mixed ink is neither kind.
  const UID odd = NewColor("Odd", kRGBColorSpace, {1, 0, 0});
  Get<IColorOverrides>(odd)->SetColorType(kMixedInkGroupColorType);
  const int32 before = swatches->CountSwatches();
  UIDList made(db);
  EXPECT_EQ(facade->DuplicateSwatches(swatches.get(), UIDList(db, odd), &made), kSuccess);
  EXPECT_TRUE(made.IsEmpty());
  EXPECT_EQ(swatches->CountSwatches(), before);
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps + 2) << "Odd's own two commands only";

  vlhost::GetActionRecordingSettings().shouldRecord = false;
  ASSERT_EQ(facade->DuplicateSwatches(swatches.get(), UIDList(db, {process, mix}), &made), kSuccess);
  EXPECT_EQ(Names(made), (std::vector<std::string>{"Process copy", "Spot", "Mix copy"}));
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
  EXPECT_EQ(facade->DuplicateSwatches(nullptr, UIDList(db, process), &made), kFailure);
}

// A copy that fails rolls the whole duplication back: colors copied before the failing
// mixed inks are gone too, the history has no step, nothing is journaled, and the global
// error code is the result.
TEST_F(FacadeDuplicateTest, AFailedCopyLeavesNothing) {
  struct Case {
    const char* what;
    int32 skip;  // copy commands to let pass first
  };
  const Case cases[] = {{"the colors' copy fails", 0}, {"the mixed inks' copy fails", 1}};
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  for (const Case& c : cases) {
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    vlhost::CommandManager::Get().InjectFailure(
        {vlhost::FailurePoint::kNestedDo, 0x1234, kDuplicateSwatchCmdBoss, c.skip});
    ErrorUtils::RvClearGlobalError();
    UIDList made(db);
    EXPECT_EQ(facade->DuplicateSwatches(swatches.get(), UIDList(db, {mix, process}), &made), 0x1234) << c.what;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 0x1234) << c.what;
    EXPECT_TRUE(TakeSnapshot(db) == before) << c.what;
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps) << c.what;
    EXPECT_TRUE(vlhost::RecordedEvents().empty()) << c.what;
    vlhost::CommandManager::Get().ClearInjectedFailures();
    ErrorUtils::RvClearGlobalError();
  }
}

}  // namespace
}  // namespace facadetest
