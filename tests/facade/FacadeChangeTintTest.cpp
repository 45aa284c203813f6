// Changing tints and mixed inks through the facade on the utilities boss: the checks
// before anything changes, the one change-color command in "Swatch Options" with undo and
// redo, the recorded events in the session's journal, and the change kept in a saved file.
#include <optional>
#include <string>
#include <vector>

#include "facade/FacadeFixture.h"
#include "vellora/AutomationContext.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IScript.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Scripting.h"

namespace facadetest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;
using vlhost::CommandManager;

// Exercises ChangeTint and ChangeMixedInk of the facade by comparing a document snapshot from
// before a call with one from after it. SetUp builds a few spot colors and tints and then clears
// the undo history, so a step counted later comes from the call under test. Tests that look at the
// journal turn recording on first. A refusal by the facade is just a returned code, while a
// failing command also leaves its code as the global error, which the test then clears. The mixed
// ink tests stack their own swatches on the gold and teal made here.
constexpr ErrorCode kTintNotAllowed = 0x770d;
constexpr ErrorCode kOutOfRange = 0x7711;
// The change-color command's refusal of a change the swatches do not allow.
constexpr ErrorCode kColorChangeNotAllowedError = 0x1f07;

// One journaled atom as its parts: marked properties, then key=value parameters.
struct AtomParts {
  // Kept in the order in which the journal lists them, and the comparison is by position, so
  // expected rows must use the same order.
  std::vector<std::string> properties;
  std::vector<std::string> parameters;
  // Just the number of targets; which swatches they are is not compared.
  size_t targets = 0;
  friend bool operator==(const AtomParts&, const AtomParts&) = default;
};

std::string PropertyText(ScriptID id) {
  char text[16];
  // Lowercase hex without leading zeros, so expected texts have to be written the same way, as in
  // "0x163b2".
  std::snprintf(text, sizeof text, "0x%x", id.Get());
  return text;
}

AtomParts PartsOf(const vlhost::RecordedAtom& atom) {
  AtomParts parts;
  for (ScriptID p : atom.properties) parts.properties.push_back(PropertyText(p));
  // A tint of 40 becomes "tntv=40", and a swatch given as a value is spelled out by its type, name
  // and index.
  for (const auto& [key, value] : atom.parameters) parts.parameters.push_back(ScriptIDText(key) + "=" + value.Describe());
  parts.targets = atom.specifiers.size();
  return parts;
}

// Found by the test framework through the namespace of AtomParts, so a failed comparison prints
// readable parts instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const AtomParts& parts) {
  out << "properties";
  for (const auto& p : parts.properties) out << " " << p;
  out << " parameters";
  for (const auto& p : parts.parameters) out << " " << p;
  return out << " targets " << parts.targets;
}

class FacadeChangeTintTest : public FacadeFixture {
 protected:
  void SetUp() override {
    FacadeFixture::SetUp();
    // Paper, as a document made in a session has it from the application's list.
    const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
    // The color is marked as Paper before the list is initialized; the assertion below then
    // confirms that the list took this very color as its Paper swatch.
    Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
    swatches->InitializeList();
    ASSERT_EQ(swatches->GetPaperSwatchUID(), paper);
    gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
    teal = NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0}, kSpotColorModel);
    // The last argument keeps this color out of the displayed list, which is what makes it
    // unusable as a base in the refusal rows.
    hidden = NewColor("Hidden", kCMYKColorSpace, {0, 0, 0, 0.5}, kProcessColorModel, false);
    // Gold has tints of 40 and 60 and Teal has one of 40. The rows depend on these collisions:
    // gold40 cannot move to Teal because 40 is taken there, but gold60 can.
    gold40 = NewTint(gold, 40);
    gold60 = NewTint(gold, 60);
    teal40 = NewTint(teal, 40);
    // Making the swatches above must not count as steps, since the tests compare the number of
    // undo steps with 0 or 1 outright.
    CommandManager::Get().ClearHistory(db);
  }
  void TearDown() override {
    // Injected failures and the script flag belong to the session rather than to the document, so
    // they are reset here, or they would reach into the next test.
    CommandManager::Get().ClearInjectedFailures();
    vlhost::GetScriptHostSettings().scriptRunning = false;
    FacadeFixture::TearDown();
  }

  UIDList ListOf(const std::vector<UID>& uids) const {
    UIDList list(db);
    for (UID uid : uids) list.Append(uid);
    return list;
  }
  // In percent, so a 40 percent tint gives 40, unlike mixed ink values, which are fractions.
  RvReal TintOf(UID uid) const { return Get<IColorOverrides>(uid)->GetTint(); }
  // Serves tints and mixed inks alike: the base color of a tint, the group of a grouped mixed ink,
  // or kInvalidUID where there is none.
  UID BaseOf(UID uid) const { return Get<IPersistUIDData>(uid, kBaseUIDDataIID)->GetUID(); }
  IScript* ScriptOf(UID uid) const {
    InterfacePtr<IScript> object(Get<IScript>(uid, kScriptIID));
    return object.get();
  }

  // The call checked for leaving the document, its history, the journal and the global
  // error code as they were.
  void ExpectRefused(ErrorCode expected, ErrorCode got, const std::string& what, const Snapshot& before) {
    EXPECT_EQ(got, expected) << what;
    EXPECT_TRUE(TakeSnapshot(db) == before) << what;
    // Compares with 0 outright, which works because SetUp cleared the history and the refused rows
    // before this one left no step either.
    EXPECT_EQ(CommandManager::Get().CountUndoSteps(db), 0) << what;
    EXPECT_TRUE(vlhost::RecordedEvents().empty()) << what;
    // The code comes back as the return value alone. A failure inside the command would show up
    // here as well.
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << what;
  }

  UID gold = kInvalidUID, teal = kInvalidUID, hidden = kInvalidUID;
  UID gold40 = kInvalidUID, gold60 = kInvalidUID, teal40 = kInvalidUID;
};

TEST_F(FacadeChangeTintTest, RefusalsComeBeforeAnyChangeAndRecordNothing) {
  // An empty optional stands for a null argument, meaning that the tint or the base is not given.
  struct Row {
    std::string what;
    std::vector<UID> tints;
    std::optional<RvReal> tint;
    std::optional<UID> base;
    ErrorCode expected;
  };
  const UID paper = swatches->GetPaperSwatchUID();
  // Beside the single checks, some rows fix their order and reach. A tint of 100 with Paper as
  // base answers with the range error, so the range is checked first. In {gold40, teal} the fault
  // is in the second swatch, and the snapshot shows that gold40 was not changed before it was
  // found.
  const std::vector<Row> rows = {
      {"a tint of 100", {gold40}, 100, {}, kOutOfRange},
      {"a tint just below 0", {gold40}, -0.001, {}, kOutOfRange},
      {"out of range wins over an unusable base", {gold40}, 100, paper, kOutOfRange},
      {"Paper as base", {gold40}, {}, paper, kTintNotAllowed},
      {"a base not shown in the list", {gold40}, {}, hidden, kTintNotAllowed},
      {"a tint as base", {gold60}, {}, gold40, kTintNotAllowed},
      {"a base and a tint it has already", {gold60}, 40, teal, kTintNotAllowed},
      {"a base only, whose tint of that percentage exists", {gold40}, {}, teal, kTintNotAllowed},
      {"the percentage of another tint of the base", {gold40}, 60, {}, kTintNotAllowed},
      {"a plain color", {gold}, 50, {}, kSwatchOperationNotAllowedError},
      {"a plain color after a tint", {gold40, teal}, 50, {}, kSwatchOperationNotAllowedError},
  };
  // With recording off the journal would stay empty anyway, and the check for no events would mean
  // nothing.
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  for (const Row& row : rows) {
    const Snapshot before = TakeSnapshot(db);
    // The 0 is filler that never reaches the facade: without a tint in the row a null pointer is
    // passed. That keeps "no tint" apart from a real tint of 0.
    const RvReal tint = row.tint.value_or(0);
    const UID base = row.base.value_or(kInvalidUID);
    const ErrorCode got = facade->ChangeTint(ListOf(row.tints), row.tint ? &tint : nullptr,
                                             row.base ? &base : nullptr);
    ExpectRefused(row.expected, got, row.what, before);
  }
}

TEST_F(FacadeChangeTintTest, ChangesAreOneUndoStepAndRecordTheirProperties) {
  struct Row {
    std::string what;
    std::vector<UID> tints;
    std::optional<RvReal> tint;
    std::optional<UID> base;
    // Matched to the tints by position, so both lists need the same length.
    std::vector<std::pair<RvReal, UID>> after;  // tint and base of each swatch
    std::optional<AtomParts> atom;
    // Setting gold40 to 40 again succeeds and is recorded, yet adds no undo step.
    int32 steps = 1;  // an unchanged tint leaves no undo step
  };
  const std::vector<Row> rows = {
      {"a tint of 0", {gold40}, 0, {}, {{0, gold}}, AtomParts{{"0x163b2"}, {"tntv=0"}, 1}},
      {"a tint's own percentage", {gold40}, 40, {}, {{40, gold}}, AtomParts{{"0x163b2"}, {"tntv=40"}, 1}, 0},
      {"one percentage for tints of two bases", {gold40, teal40}, 55, {}, {{55, gold}, {55, teal}},
       AtomParts{{"0x163b2"}, {"tntv=55"}, 2}},
      {"a new base keeps the percentage", {gold60}, {}, teal, {{60, teal}},
       AtomParts{{"0x163b4"}, {"clbs={type: 'colr', name: \"Teal\", indx: \"2\"}"}, 1}},
  };
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Snapshot before = TakeSnapshot(db);
    const RvReal tint = row.tint.value_or(0);
    const UID base = row.base.value_or(kInvalidUID);
    ASSERT_EQ(facade->ChangeTint(ListOf(row.tints), row.tint ? &tint : nullptr, row.base ? &base : nullptr),
              kSuccess);
    for (size_t i = 0; i < row.tints.size(); ++i) {
      EXPECT_NEAR(TintOf(row.tints[i]), row.after[i].first, 1e-9);
      EXPECT_EQ(BaseOf(row.tints[i]), row.after[i].second);
    }
    // Can be compared outright because each round ends by clearing the history.
    ASSERT_EQ(CommandManager::Get().CountUndoSteps(db), row.steps);
    // There is no step to ask for a name when the tint did not change.
    if (row.steps) {
      EXPECT_EQ(CommandManager::Get().GetUndoStep(db).name, RvString("Swatch Options"));
    }
    const auto& events = vlhost::RecordedEvents();
    if (row.atom) {
      // Must stop the test on a mismatch, since the lines below index into the list.
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].name, "Change Tint");
      ASSERT_EQ(events[0].atoms.size(), 1u);
      EXPECT_EQ(PartsOf(events[0].atoms[0]), *row.atom);
    } else {
      EXPECT_TRUE(events.empty()) << "nothing to record";
    }
    if (row.steps) {
      ExpectUndoRedo(before);
      // ExpectUndoRedo ends with the change redone, so one more undo is needed to give the next
      // row the original swatches.
      ASSERT_EQ(CommandManager::Get().Undo(db), kSuccess);
    }
    EXPECT_TRUE(TakeSnapshot(db) == before);
    CommandManager::Get().ClearHistory(db);
    // Undo does not take events out of the journal, so they are dropped by hand to let the next
    // row expect exactly one.
    vlhost::ClearRecordedEvents();
  }
}

TEST_F(FacadeChangeTintTest, NothingGivenStillChecksAndRunsTheCommand) {
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  const Snapshot before = TakeSnapshot(db);
  // A pointer to -1 gets the same result as a null pointer: no tint is given.
  const RvReal none = -1;
  // The plain color comes second and there is nothing to set, yet the call is refused, so the
  // swatch check depends neither on position nor on the arguments.
  EXPECT_EQ(facade->ChangeTint(ListOf({gold40, gold}), nullptr, nullptr), kSwatchOperationNotAllowedError)
      << "every swatch is checked";
  // A command that carries nothing makes a full change, which no tint takes.
  for (const RvReal* tint : {static_cast<const RvReal*>(nullptr), &none}) {
    EXPECT_EQ(facade->ChangeTint(ListOf({gold40, gold60}), tint, nullptr), kColorChangeNotAllowedError);
    // Here the refusal comes from the command, not from the facade's own checks, and so it is also
    // the global error. It is cleared so that the second round starts clean.
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kColorChangeNotAllowedError);
    ErrorUtils::RvClearGlobalError();
  }
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_EQ(CommandManager::Get().CountUndoSteps(db), 0);
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
}

TEST_F(FacadeChangeTintTest, BothGivenRecordBothButTheCommandTakesTheTint) {
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  // Free under both bases, as Gold has 40 and 60 and Teal has 40, so neither check can refuse the
  // call.
  const RvReal tint = 25;
  const UID base = teal;
  ASSERT_EQ(facade->ChangeTint(UIDList(db, gold40), &tint, &base), kSuccess);
  // The change-color command's tint way wins over its base way.
  EXPECT_NEAR(TintOf(gold40), 25, 1e-9);
  EXPECT_EQ(BaseOf(gold40), gold);
  ASSERT_EQ(vlhost::RecordedEvents().size(), 1u);
  // The atom names the base although the swatch kept its old one. The third property, 0x77ad, also
  // appears in the mixed ink test that gives several values, but not in the rows that give just
  // one.
  EXPECT_EQ(PartsOf(vlhost::RecordedEvents()[0].atoms[0]),
            (AtomParts{{"0x163b2", "0x163b4", "0x77ad"}, {"tntv=25", "clbs={type: 'colr', name: \"Teal\", indx: \"2\"}"}, 1}));
}

TEST_F(FacadeChangeTintTest, ACommandFailureIsTheGlobalErrorAndLeavesNoEvent) {
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  const Snapshot before = TakeSnapshot(db);
  vlhost::InjectedFailure failure;
  failure.point = vlhost::FailurePoint::kNestedDo;
  // An arbitrary code, so that finding it again shows the command's own error is passed on
  // unchanged.
  failure.code = 0x4321;
  // Limits the failure to the change-color command, so the commands around it still run and have
  // to be rolled back.
  failure.commandClass = kChangeColorCmdBoss;
  CommandManager::Get().InjectFailure(failure);
  const RvReal tint = 30;
  EXPECT_EQ(facade->ChangeTint(UIDList(db, gold40), &tint, nullptr), 0x4321);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 0x4321);
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(TakeSnapshot(db) == before) << "the sequence is rolled back";
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
}

TEST_F(FacadeChangeTintTest, ANewBaseAndPercentageStayInTheSavedFile) {
  UseFullDocument();
  const UID rose = NewColor("Rose", kRGBColorSpace, {1, 0.4, 0.6}, kSpotColorModel);
  const UID plum = NewColor("Plum", kRGBColorSpace, {0.5, 0, 0.5}, kSpotColorModel);
  const UID tint = NewTint(rose, 30);
  // Base and percentage go in two calls, because the tint would win if both were given in one.
  const UID base = plum;
  ASSERT_EQ(facade->ChangeTint(UIDList(db, tint), nullptr, &base), kSuccess);
  const RvReal percent = 70;
  ASSERT_EQ(facade->ChangeTint(UIDList(db, tint), &percent, nullptr), kSuccess);
  SaveAndReopen("tints.vldoc");
  // The base is looked up by name in the reopened document, which shows that the saved tint points
  // at the real Plum and not merely at an old number.
  EXPECT_EQ(BaseOf(tint), swatches->FindSwatchByName(RvString("Plum", RvString::kNoTranslate)).GetUID());
  EXPECT_NEAR(TintOf(tint), 70, 1e-9);
}

// Mixed inks. ----------------------------------------------------------------------------

class FacadeChangeMixedInkTest : public FacadeChangeTintTest {
 protected:
  void SetUp() override {
    FacadeChangeTintTest::SetUp();
    goldInk = InkOf(gold);
    tealInk = InkOf(teal);
    // Values go with the inks by position: half of Gold and 0.2 of Teal.
    mixA = NewMix("MixA", UIDList(db, {goldInk, tealInk}), {0.5, 0.2});
    mixB = NewMix("MixB", UIDList(db, {goldInk, tealInk}), {0.1, 0.9});
    // The final argument makes this a group, whose inks its members share.
    group = NewMix("Group", UIDList(db, {goldInk, tealInk}), {0, 0}, true);
    member = NewMember("Member", group, {0.3, 0.3});
    // Cleared a second time, because the swatches made here came after the clearing in the base
    // SetUp.
    CommandManager::Get().ClearHistory(db);
  }
  int32 SpaceOf(UID uid) const { return Get<IColorData>(uid)->GetColorSpace(); }
  Q7Vector<RvReal> ValuesOf(UID uid) const { return Get<IColorData>(uid)->GetComponents(); }

  UID goldInk = kInvalidUID, tealInk = kInvalidUID;
  UID mixA = kInvalidUID, mixB = kInvalidUID, group = kInvalidUID, member = kInvalidUID;
};

TEST_F(FacadeChangeMixedInkTest, NameChecksOfASingleSwatchComeFirst) {
  struct Row {
    std::string what;
    std::vector<UID> swatches;
    std::string name;
    ErrorCode expected;
  };
  // The reserved name is compared in its translated form, so the row uses the translation rather
  // than the literal text.
  RvString all("All");
  all.Translate();
  const std::vector<Row> rows = {
      {"an empty list", {}, "X", kNoGradientsError},
      {"an empty name", {mixA}, "", kEmptySwatchNameError},
      {"another swatch's name", {mixA}, "MixB", kSwatchNameExistsError},
      {"a spot color's name", {mixA}, "Teal", kSwatchNameExistsError},
      {"the name All", {mixA}, all.GetUTF8String(), kReservedSwatchNameError},
  };
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  for (const Row& row : rows) {
    const Snapshot before = TakeSnapshot(db);
    const RvString name(row.name, RvString::kNoTranslate);
    // Null arguments leave their property alone, so the name is the one thing asked for. The empty
    // list is refused even though its name "X" is free.
    const ErrorCode got = facade->ChangeMixedInk(ListOf(row.swatches), &name, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ExpectRefused(row.expected, got, row.what, before);
  }
}

TEST_F(FacadeChangeMixedInkTest, ANameOnSeveralSwatchesIsNotCheckedAndAScriptGetsAFreeOne) {
  const RvString same("MixA", RvString::kNoTranslate);
  ASSERT_EQ(facade->ChangeMixedInk(UIDList(db, {mixA, mixB, member}), &same, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            kSuccess);
  // Not checked here: the command itself keeps the names apart.
  EXPECT_EQ((std::vector<std::string>{Name(mixA), Name(mixB), Name(member)}),
            (std::vector<std::string>{"MixA", "MixA 2", "MixA 3"}));

  // One undo takes back the renaming of the three swatches, so mixB has its own name again before
  // the script case.
  ASSERT_EQ(CommandManager::Get().Undo(db), kSuccess);
  // The name of a spot color is refused for a single swatch in the test above; with a script
  // running it is accepted and altered until it is free.
  vlhost::GetScriptHostSettings().scriptRunning = true;
  const RvString taken("Teal", RvString::kNoTranslate);
  ASSERT_EQ(facade->ChangeMixedInk(UIDList(db, mixB), &taken, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr),
            kSuccess);
  EXPECT_NE(Name(mixB), "Teal");
  // Checks just the beginning, leaving open what is appended to make the name unique.
  EXPECT_EQ(Name(mixB).rfind("Teal", 0), 0u) << Name(mixB);
}

TEST_F(FacadeChangeMixedInkTest, ProcessCMYKLeavesTheInksAndTheGroup) {
  const Snapshot before = TakeSnapshot(db);
  const int32 cmyk = kCMYKColorSpace;
  ASSERT_EQ(facade->ChangeMixedInk(UIDList(db, {mixA, member}), nullptr, nullptr, nullptr, nullptr, &cmyk, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr),
            kSuccess);
  // An ungrouped mixed ink and a group member must end up alike: a process color with no inks and
  // no group.
  for (UID uid : {mixA, member}) {
    SCOPED_TRACE(Name(uid));
    EXPECT_EQ(SpaceOf(uid), kCMYKColorSpace);
    EXPECT_EQ(ModelOf(uid), kProcessColorModel);
    EXPECT_TRUE(InksOf(uid).IsEmpty());
    EXPECT_EQ(BaseOf(uid), kInvalidUID);
  }
  EXPECT_EQ(CommandManager::Get().GetUndoStep(db).name, RvString("Swatch Options"));
  ExpectUndoRedo(before);
}

TEST_F(FacadeChangeMixedInkTest, InkTintsAndFlagsReachTheSwatchAndAreRecorded) {
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  const Snapshot before = TakeSnapshot(db);
  const Q7Vector<RvReal> tints{0.25, 0.75};
  // A pointer to kFalse asks for the flag to be turned off, whereas a null pointer would leave it
  // as it is.
  const bool16 no = kFalse;
  const RvString name("Blend", RvString::kNoTranslate);
  ASSERT_EQ(facade->ChangeMixedInk(UIDList(db, mixA), &name, nullptr, nullptr, nullptr, nullptr, &tints, nullptr,
                                   nullptr, &no, nullptr, nullptr),
            kSuccess);
  EXPECT_EQ(Name(mixA), "Blend");
  // Stored as fractions in ink order, 0.25 for Gold and 0.75 for Teal, while the journal has them
  // in percent as 25 and 75.
  EXPECT_EQ(ValuesOf(mixA), tints);
  EXPECT_EQ(SpaceOf(mixA), kMixedInkColorSpace);
  EXPECT_EQ(InksOf(mixA), UIDList(db, {goldInk, tealInk}));
  EXPECT_FALSE(Get<IRenderingObject>(mixA)->GetCanDelete());
  ASSERT_EQ(vlhost::RecordedEvents().size(), 1u);
  EXPECT_EQ(vlhost::RecordedEvents()[0].name, "Change MixedInk");
  EXPECT_EQ(PartsOf(vlhost::RecordedEvents()[0].atoms[0]),
            (AtomParts{{"0x77a1", "0x163b1", "0x163b7", "0x77ad"}, {"pnam=\"Blend\"", "clvl=[25, 75]", "rmbl=false"}, 1}));
  ExpectUndoRedo(before);
}

TEST_F(FacadeChangeMixedInkTest, AMemberLeavingItsGroupTakesItsRootsInks) {
  const Snapshot before = TakeSnapshot(db);
  // A pointer to kInvalidUID means "no group", which differs from a null pointer, where the group
  // is left alone.
  const UID none = kInvalidUID;
  ASSERT_EQ(facade->ChangeMixedInk(UIDList(db, member), nullptr, &none, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr),
            kSuccess);
  EXPECT_EQ(BaseOf(member), kInvalidUID);
  // On leaving, the swatch gets the group's ink list as its own, and its values of 0.3 each stay
  // valid against it.
  EXPECT_EQ(InksOf(member), UIDList(db, {goldInk, tealInk}));
  EXPECT_EQ(ValuesOf(member), (Q7Vector<RvReal>{0.3, 0.3}));
  EXPECT_EQ(utils->GetSwatchKind(Ref(member)), kMixedInkSwatchKind);
  ExpectUndoRedo(before);
}

TEST_F(FacadeChangeMixedInkTest, AMixedInkJoinsAGroup) {
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(facade->ChangeMixedInk(UIDList(db, mixB), nullptr, &group, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr),
            kSuccess);
  EXPECT_EQ(BaseOf(mixB), group);
  // The kind follows from the new base; no argument asks for it.
  EXPECT_EQ(utils->GetSwatchKind(Ref(mixB)), kGroupedMixedInkSwatchKind);
  ExpectUndoRedo(before);
}

}  // namespace
}  // namespace facadetest
