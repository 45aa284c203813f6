// Mixed-ink swatches and mixed-ink groups made through the facade on the utilities boss:
// the swatches the real commands make, undone and redone and kept in a saved file, the
// member limit before any command runs, refusals that leave the document and its
// history as they were, and the events recorded in the session's journal.
#include <climits>
#include <cmath>

#include "facade/FacadeFixture.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "vellora/AutomationContext.h"
#include "vellora/IScript.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/CommandManager.h"

namespace facadetest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;

// A marker to start output UIDs from. It tells an output left alone from one set to kInvalidUID: a
// refused mixed ink sets kInvalidUID, while a refused group leaves the caller's value as it was.
constexpr UID kUntouched{0x77};

class FacadeMixedInkCreateTest : public FacadeFixture {
 protected:
  void SetUp() override {
    FacadeFixture::SetUp();
    // The process inks are added only where the document has none of that name, so that each plate
    // is there once.
    for (const char* plate : {"Process Cyan", "Process Magenta"})
      if (Ink(plate) == kInvalidUID) AddInk(plate, -1, true);
    // These members hold the UIDs of the inks, not of the color swatches made for them. The facade
    // takes inks, and passing a swatch UID in their place is refused.
    gold = InkOf(NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel));
    teal = InkOf(NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel));
    rust = InkOf(NewColor("Rust", kRGBColorSpace, {0.7, 0.3, 0.1}, kSpotColorModel));
    ASSERT_TRUE(gold != kInvalidUID && teal != kInvalidUID && rust != kInvalidUID);
  }
  void TearDown() override {
    // The command manager is shared by all tests. A fatal assertion can leave a test before its
    // own cleanup, and an injected failure still armed would then strike the next test.
    vlhost::CommandManager::Get().ClearInjectedFailures();
    FacadeFixture::TearDown();
  }

  UID Ink(const std::string& name) const { return inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID(); }
  static RvString Text(const std::string& text) { return RvString(text, RvString::kNoTranslate); }

  // Rounds to six decimals so that values reached by adding and dividing percentages, such as 0.7
  // from 20 + 50, compare equal to the literals in the tests. A swatch without color data gives an
  // empty list.
  std::vector<double> Tints(UID swatch) const {
    std::vector<double> out;
    InterfacePtr<IColorData> color(Get<IColorData>(swatch));
    for (RvReal v : color ? color->GetComponents() : Q7Vector<RvReal>()) out.push_back(std::round(v * 1e6) / 1e6);
    return out;
  }
  int32 SpaceOf(UID swatch) const {
    InterfacePtr<IColorData> color(Get<IColorData>(swatch));
    // A missing interface answers -99, so that the comparison in the test reports it and no null
    // pointer is read. TypeOf() does the same.
    return color ? color->GetColorSpace() : -99;
  }
  int32 TypeOf(UID swatch) const {
    InterfacePtr<IColorOverrides> overrides(Get<IColorOverrides>(swatch));
    return overrides ? overrides->GetColorType() : -99;
  }
  // Asks the swatch utilities and not the facade, so the facade's result is checked by a separate
  // route.
  UIDList Members(UID group) const {
    UIDList out(db);
    utils->GetMixedInkGroupMembers(swatches.get(), UIDRef(db, group), &out);
    return out;
  }
  int32 UndoSteps() const { return vlhost::CommandManager::Get().CountUndoSteps(db); }
  std::string LastStepName() const {
    return vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String();
  }
  // The setting is shared by the whole session, not held by the facade, so a test that depends on
  // it sets it first.
  static void Record(bool on) { vlhost::GetActionRecordingSettings().shouldRecord = on; }
  static const std::vector<vlhost::RecordedEvent>& Events() { return vlhost::RecordedEvents(); }

  // A group through the facade: one (start, increment, repeat) per ink.
  struct Series {
    UID ink;
    // Both are in percent, while the tints of a single mixed ink are fractions from 0 to 1. An ink
    // takes its start and then up to `repeat` further values, stopping at 100: start 20, increment
    // 50, repeat 5 gives 20, 70 and 100.
    RvReal start, increment;
    int32 repeat;
  };
  ErrorCode NewGroup(const std::string& name, const std::vector<Series>& series, UID* out) {
    // The facade wants parallel lists, one entry per ink. It takes the repeats before the
    // increments, which is not the order of the fields in Series.
    UIDList groupInks(db);
    Q7Vector<RvReal> starts, increments;
    Q7Vector<int32> repeats;
    for (const Series& s : series) {
      groupInks.Append(s.ink);
      starts.push_back(s.start);
      increments.push_back(s.increment);
      repeats.push_back(s.repeat);
    }
    return facade->NewMixedInkGroup(swatches.get(), Text(name), groupInks, starts, repeats, increments, out);
  }

  // Nothing happened: the same bytes, the same history, no event, no global error left
  // behind by a refusal made before any command.
  void ExpectNothingChanged(const Snapshot& before, int32 steps, const char* what) {
    // The snapshot must have been taken right before the call. It compares the content, while the
    // step count also catches a step that was added without changing anything.
    EXPECT_TRUE(TakeSnapshot(db) == before) << what;
    EXPECT_EQ(UndoSteps(), steps) << what;
    // A rollback must not turn up as something to redo. This holds only if nothing was redoable
    // before the call, so a test that undoes a step has to redo it before coming here.
    EXPECT_EQ(vlhost::CommandManager::Get().CountRedoSteps(db), 0) << what;
    EXPECT_TRUE(Events().empty()) << what;
  }

  UID gold = kInvalidUID, teal = kInvalidUID, rust = kInvalidUID;
};

// No swatch list is passed; the document is found through the database of the ink list.
TEST_F(FacadeMixedInkCreateTest, AMixedInkOfItsOwnInksIsOneStepUndoneRedoneAndSaved) {
  const Snapshot before = TakeSnapshot(db);
  const int32 steps = UndoSteps();
  UID made = kUntouched;
  ASSERT_EQ(facade->NewMixedInkSwatch(nullptr, Text("Blend"), kInvalidUID, UIDList(db, {gold, teal}), {0.25, 0.6}, &made),
            kSuccess);
  ASSERT_NE(made, kInvalidUID);
  EXPECT_EQ(Name(made), "Blend");
  EXPECT_EQ(utils->GetSwatchKind(Ref(made)), kMixedInkSwatchKind);
  EXPECT_EQ(ModelOf(made), kMixedInkColorModel);
  // Inks and tints are paired by position, so both are compared in order: Gold with 0.25 and Teal
  // with 0.6.
  EXPECT_EQ(InkNames(InksOf(made)), (std::vector<std::string>{"Gold", "Teal"}));
  EXPECT_EQ(SpaceOf(made), kMixedInkColorSpace);
  EXPECT_EQ(Tints(made), (std::vector<double>{0.25, 0.6}));
  InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(made));
  EXPECT_TRUE(object->GetVisibility() && object->GetCanEdit() && object->GetCanDelete());
  EXPECT_GE(swatches->IndexOf(made), 0);
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(LastStepName(), "New Swatch");
  // Runs while the new swatch is the last step, as it undoes back to the snapshot and then redoes.
  ExpectUndoRedo(before);

  SaveAndReopen("blend.vld");
  // The UID from before the save is not used for the reopened document; the swatch is looked up by
  // name instead.
  const UID again = swatches->FindSwatchByName(Text("Blend")).GetUID();
  ASSERT_NE(again, kInvalidUID);
  EXPECT_EQ(Tints(again), (std::vector<double>{0.25, 0.6}));
  EXPECT_EQ(InkNames(InksOf(again)), (std::vector<std::string>{"Gold", "Teal"}));
}

TEST_F(FacadeMixedInkCreateTest, AMemberStoresItsGroupAsBaseAndIsNamedAfterIt) {
  // The last argument makes this a group and not a plain mixed ink. It is made before the
  // snapshot, so undo is expected to remove the member only.
  const UID group = NewMix("G", UIDList(db, {gold, teal}), {0, 0}, true);
  const Snapshot before = TakeSnapshot(db);
  UID made = kInvalidUID;
  // The empty name makes the facade derive one from the group: "G" becomes "G Swatch". The inks
  // are still passed along with the group and match the group's own.
  ASSERT_EQ(facade->NewMixedInkSwatch(nullptr, Text(""), group, UIDList(db, {gold, teal}), {0.3, 0.7}, &made),
            kSuccess);
  UID base = kInvalidUID;
  // The second argument receives the swatch's base, which for a member is its group.
  EXPECT_EQ(utils->GetSwatchKind(Ref(made), &base), kGroupedMixedInkSwatchKind);
  EXPECT_EQ(base, group);
  EXPECT_EQ(Name(made), "G Swatch");
  EXPECT_EQ(Tints(made), (std::vector<double>{0.3, 0.7}));
  EXPECT_EQ(Members(group), UIDList(db, {made}));
  ExpectUndoRedo(before);
}

// Each refusal answers its code, makes nothing and leaves no step and no event behind.
TEST_F(FacadeMixedInkCreateTest, AMixedInkThatCannotBeMadeAnswersWhyAndChangesNothing) {
  const UID cyan = Ink("Process Cyan"), magenta = Ink("Process Magenta");
  const UID group = NewMix("G", UIDList(db, {gold, teal}), {0, 0}, true);
  Record(true);
  struct Case {
    const char* what;
    UID group;
    UIDList inks;
    Q7Vector<RvReal> tints;
    // The answer and the global code are kept apart because they differ when nothing could be made
    // at all: the caller gets an error while the global code stays at success.
    ErrorCode answer;
    ErrorCode global;  // what the global error code is left at
  };
  const std::vector<Case> cases{
      {"no spot ink", kInvalidUID, UIDList(db, {cyan, magenta}), {0.5, 0.5}, kFailure, kFailure},
      {"fewer tints than inks", kInvalidUID, UIDList(db, {gold, teal}), {0.5}, kFailure, kFailure},
      {"a member with more tints than its group has inks", group, UIDList(db, {gold, teal}), {0.1, 0.2, 0.3},
       kFailure, kFailure},
      // Nowhere to make it: no swatch, and nothing set the global code.
      {"inks of no database", kInvalidUID, UIDList(), {0.5}, kSwatchNotCreatedError, kSuccess},
  };
  for (const Case& c : cases) {
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = UndoSteps();
    // The cases before leave kFailure behind. Without clearing it, the last case could not show
    // that the global code stays untouched.
    ErrorUtils::RvClearGlobalError();
    UID made = kUntouched;
    EXPECT_EQ(facade->NewMixedInkSwatch(nullptr, Text("M"), c.group, c.inks, c.tints, &made), c.answer) << c.what;
    // The output is set to kInvalidUID on refusal, so a caller never keeps an old UID as if it
    // were the new swatch.
    EXPECT_EQ(made, kInvalidUID) << c.what;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.global) << c.what;
    ExpectNothingChanged(before, steps, c.what);
  }
  ErrorUtils::RvClearGlobalError();
}

// The Part's series: how many members each gives, refused above 1000 before any command.
TEST_F(FacadeMixedInkCreateTest, AGroupHasAMemberPerCombinationAndAtMostAThousand) {
  const UID cyan = Ink("Process Cyan");
  struct Case {
    const char* what;
    std::vector<Series> series;
    ErrorCode answer;
    int32 members;
  };
  // An ink below 100 throughout takes repeat + 1 values: 25 x 40 is 1000 and still allowed, 7 x
  // 143 is 1001 and refused. A start of 100 has nowhere to go, so a million repeats still count as
  // one value. A start of 99.999999999 is treated the same, which calls for a tolerance in the
  // comparison with 100.
  const std::vector<Case> cases{
      {"11 x 11 x 11", {{gold, 0, 10, 10}, {teal, 0, 10, 10}, {rust, 0, 10, 10}}, kTooManyMixedInkCombinationsError, 0},
      {"11 x 11 x 1", {{gold, 0, 10, 10}, {teal, 0, 10, 10}, {cyan, 0, 10, 0}}, kSuccess, 121},
      {"a start of 100 is one value", {{gold, 100, 1, 1000000}, {teal, 0, 10, 10}}, kSuccess, 11},
      {"a start just below 100 too", {{gold, 99.999999999, 1, 1000000}, {teal, 0, 10, 10}}, kSuccess, 11},
      {"20, 70, then 100", {{gold, 20, 50, 5}, {cyan, 30, 0, 0}}, kSuccess, 3},
      {"exactly 1000", {{gold, 0, 1, 24}, {teal, 0, 1, 39}}, kSuccess, 1000},
      {"1001", {{gold, 0, 1, 6}, {teal, 0, 0.5, 142}}, kTooManyMixedInkCombinationsError, 0},
      // Counting stops once past the limit, so this answers at once.
      {"a huge repeat count with a tiny increment", {{gold, 0, 1e-9, INT_MAX}, {teal, 0, 1e-9, INT_MAX}},
       kTooManyMixedInkCombinationsError, 0},
  };
  for (const Case& c : cases) {
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = UndoSteps();
    UID group = kUntouched;
    ASSERT_EQ(NewGroup(c.what, c.series, &group), c.answer) << c.what;
    if (c.answer != kSuccess) {
      // A refusal at the limit comes before any work: the caller's UID is not written and, unlike
      // after a failed command, no global error is set.
      EXPECT_EQ(group, kUntouched) << c.what;
      EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.what;
      ExpectNothingChanged(before, steps, c.what);
      continue;
    }
    EXPECT_EQ(TypeOf(group), kMixedInkGroupColorType) << c.what;
    EXPECT_EQ(Name(group), c.what);
    EXPECT_EQ(Members(group).Length(), c.members) << c.what;
    // Up to a thousand members are made together with their group, and all of it has to be undone
    // by one step.
    EXPECT_EQ(UndoSteps(), steps + 1) << c.what;
    EXPECT_EQ(LastStepName(), "New Swatch") << c.what;
    // Ends with the step redone, so each following case starts with nothing to redo, which
    // ExpectNothingChanged() counts on.
    ExpectUndoRedo(before);
  }
}

TEST_F(FacadeMixedInkCreateTest, AGroupsMembersTakeEveryCombinationOfTheSeries) {
  UID group = kInvalidUID;
  // Gold takes 20, 70 and then 100, where it stops although five repeats were allowed. Teal takes
  // 10 and 40. That makes 3 x 2 = 6 members.
  ASSERT_EQ(NewGroup("G", {{gold, 20, 50, 5}, {teal, 10, 30, 1}}, &group), kSuccess);
  std::vector<std::vector<double>> tints;
  for (UID member : Members(group)) tints.push_back(Tints(member));
  // The last ink varies fastest: both Teal values are used up before Gold moves on. The tints are
  // stored as fractions, so 20 % reads 0.2.
  const std::vector<std::vector<double>> expected{{0.2, 0.1}, {0.2, 0.4}, {0.7, 0.1}, {0.7, 0.4}, {1, 0.1}, {1, 0.4}};
  EXPECT_EQ(tints, expected);
  // Members of a series are numbered from 1, unlike a single member added to a group, which gets
  // no number.
  EXPECT_EQ(Name(Members(group).First()), "G Swatch 1");
  SaveAndReopen("group.vld");
  const UID again = swatches->FindSwatchByName(Text("G")).GetUID();
  EXPECT_EQ(Members(again).Length(), 6);
}

// Empty starts, repeats and increments ask for a group without members. The group swatch itself
// still has one tint per ink, all of them zero.
TEST_F(FacadeMixedInkCreateTest, WithoutSeriesTheGroupIsMadeAlone) {
  const UID cyan = Ink("Process Cyan");
  const Snapshot before = TakeSnapshot(db);
  const int32 steps = UndoSteps();
  UID group = kInvalidUID;
  ASSERT_EQ(facade->NewMixedInkGroup(swatches.get(), Text("Lone"), UIDList(db, {gold, cyan}), {}, {}, {}, &group),
            kSuccess);
  ASSERT_NE(group, kInvalidUID);
  EXPECT_EQ(Name(group), "Lone");
  EXPECT_EQ(TypeOf(group), kMixedInkGroupColorType);
  EXPECT_EQ(SpaceOf(group), kMixedInkColorSpace);
  EXPECT_EQ(Tints(group), (std::vector<double>{0, 0}));
  EXPECT_EQ(ModelOf(group), kMixedInkColorModel);
  EXPECT_EQ(InksOf(group).Length(), 2);
  // The group's creation is the only thing that happened, which is why one step is expected and
  // not one for the group and one for its members.
  EXPECT_TRUE(Members(group).IsEmpty());
  // The creation's own step only.
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_EQ(LastStepName(), "New Swatch");
  ExpectUndoRedo(before);
}

// A group the commands refuse, or whose listing fails, is rolled back: the document and
// its undo history are as they were, and the caller's UID is left alone.
TEST_F(FacadeMixedInkCreateTest, AFailedGroupLeavesTheDocumentAndItsHistoryUnchanged) {
  const UID cyan = Ink("Process Cyan"), magenta = Ink("Process Magenta");
  Record(true);
  struct Case {
    const char* what;
    std::string name;
    UIDList inks;
    // Tells which form of the call is made: with one series entry per ink, or with the three lists
    // empty. The two forms answer different codes for the same unsuitable inks.
    bool series;
    bool failListing;
    ErrorCode answer;
  };
  // With series, refused inks or a missing name end in kFailure. Alone, any failure to make the
  // group is reported as kMixedInkGroupNotCreatedError.
  const std::vector<Case> cases{
      {"no spot ink", "G", UIDList(db, {cyan, magenta}), true, false, kFailure},
      {"no name", "", UIDList(db, {gold, teal}), true, false, kFailure},
      {"one ink", "G", UIDList(db, {gold}), true, false, kFailure},
      {"the listing fails", "G", UIDList(db, {gold, teal}), true, true, kFailure},
      {"alone, no spot ink", "G", UIDList(db, {cyan, magenta}), false, false, kMixedInkGroupNotCreatedError},
      {"alone, inks of no database", "G", UIDList(), false, false, kMixedInkGroupNotCreatedError},
  };
  for (const Case& c : cases) {
    NewColor(std::string("Before ") + c.what, kRGBColorSpace, {0, 1, 0});  // a step to keep
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = UndoSteps();
    // The name is kept as well as the count, since a history that lost one step and gained another
    // would have the right length.
    const std::string lastName = LastStepName();
    // Lets the nested command that adds swatches to the list fail at its first run, with none let
    // through. The group then has to be taken back after work has already begun, not just refused.
    if (c.failListing)
      vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kNestedDo, kFailure, kAddSwatchesCmdBoss, 0});
    // Cleared after the preparing color was made, so whatever the global code holds afterwards
    // comes from the facade call.
    ErrorUtils::RvClearGlobalError();
    UID group = kUntouched;
    // Every ink gets the same series, 10 then 30, sized to the case's ink list. With two inks that
    // would be four members, far below the limit, so no case is refused for its number of
    // combinations.
    const size_t n = static_cast<size_t>(c.inks.Length());
    const ErrorCode answer =
        c.series ? facade->NewMixedInkGroup(swatches.get(), Text(c.name), c.inks, Q7Vector<RvReal>(n, 10),
                                            Q7Vector<int32>(n, 1), Q7Vector<RvReal>(n, 20), &group)
                 : facade->NewMixedInkGroup(swatches.get(), Text(c.name), c.inks, {}, {}, {}, &group);
    EXPECT_EQ(answer, c.answer) << c.what;
    // Inside the facade's sequence the code is the global one when the sequence ends.
    if (c.series) {
      EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.answer) << c.what;
    }
    // On failure the group's UID is not handed out, even where a group existed for a moment before
    // the rollback.
    EXPECT_EQ(group, kUntouched) << c.what;
    ExpectNothingChanged(before, steps, c.what);
    EXPECT_EQ(LastStepName(), lastName) << c.what;
    vlhost::CommandManager::Get().ClearInjectedFailures();
    ErrorUtils::RvClearGlobalError();
  }
}

// The journaled atom of each creation: method, type, creation flag, parameters in order
// and the database root as target.
TEST_F(FacadeMixedInkCreateTest, EachCreationRecordsOneAtomAtTheRoot) {
  const UID cyan = Ink("Process Cyan");
  // Made before recording is switched on, as only the facade's own calls are to be looked at.
  const UID group = NewMix("G", UIDList(db, {gold, teal}), {0, 0}, true);
  Record(true);
  struct Case {
    const char* what;
    // Each call is wrapped so that it runs inside the loop, after the journal was emptied, and not
    // while the table is being built.
    std::function<ErrorCode()> run;
    std::string atom;
  };
  // A mixed ink's fractions are recorded in percent, so 0.25 becomes 25, while a group's starts
  // are in percent already and stay as given. Parameter order matters, because the whole
  // description is compared as one text: inks or group first, then tints or starts, then repeats,
  // then increments.
  const std::vector<Case> cases{
      {"a mixed ink: its inks and its tints in percent",
       [&] {
         UID made;
         return facade->NewMixedInkSwatch(nullptr, Text("Blend"), kInvalidUID, UIDList(db, {gold, cyan, teal}),
                                          {0.25, 0, 1}, &made);
       },
       "method 0x00001f64 type 0x00001f32 create 1 mxim=[nothing, nothing, nothing] mxtt=[25, 0, 100]"},
      {"a member: its group in place of the inks",
       [&] {
         UID made;
         return facade->NewMixedInkSwatch(nullptr, Text("Member"), group, UIDList(db, {gold, teal}), {0.3, 0.7}, &made);
       },
       "method 0x00001f64 type 0x00001f32 create 1 clbs={type: 'MxSg', name: \"G\", indx: \"3\"} mxtt=[30, 70]"},
      {"a group: its series as given",
       [&] {
         UID made;
         return NewGroup("S", {{gold, 20, 40, 2}, {teal, 50, 50, 1}}, &made);
       },
       "method 0x00001f65 type 0x00001f33 create 1 mxim=[nothing, nothing] mxtt=[20, 50] mxrv=[2, 1] mxsv=[40, 50]"},
      {"a group alone: its inks only",
       [&] {
         UID made;
         return facade->NewMixedInkGroup(swatches.get(), Text("Lone"), UIDList(db, {gold, cyan}), {}, {}, {}, &made);
       },
       "method 0x00001f65 type 0x00001f33 create 1 mxim=[nothing, nothing]"},
  };
  for (const Case& c : cases) {
    // Without this the event of the case before would still be counted.
    vlhost::ClearRecordedEvents();
    ASSERT_EQ(c.run(), kSuccess) << c.what;
    ASSERT_EQ(Events().size(), 1u) << c.what;
    const vlhost::RecordedEvent& event = Events()[0];
    EXPECT_EQ(event.category, kFacadeUserActionCategory.Get()) << c.what;
    EXPECT_EQ(event.name, "") << "the name is not recorded: " << c.what;
    ASSERT_EQ(event.atoms.size(), 1u) << c.what;
    const vlhost::RecordedAtom& atom = event.atoms[0];
    // The tail is the same for every case, so it is added here: the target is the root, whose name
    // and index specifiers are both empty.
    EXPECT_EQ(vlhost::DescribeAtom(atom), c.atom + " in ? [name= indx=]") << c.what;
    EXPECT_EQ(atom.bindPolicy, 0) << c.what;
    ASSERT_EQ(atom.specifiers.size(), 1u) << c.what;
    // The specifiers of a target are kept in a fixed order, by name first and by index second.
    EXPECT_EQ(atom.specifiers[0][0].first, ScriptObjectSpecifier::kByName) << c.what;
    EXPECT_EQ(atom.specifiers[0][1].first, ScriptObjectSpecifier::kByIndex) << c.what;
  }
}

// The objects in the parameters are the group's script object and one entry per ink;
// what is no ink is left out.
TEST_F(FacadeMixedInkCreateTest, RecordedObjectsAreTheGroupAndTheInks) {
  const UID group = NewMix("G", UIDList(db, {gold, teal}), {0, 0}, true);
  Record(true);
  UID made;
  // The first of the two events expected below. In it the group object takes the place of the ink
  // list, so it is the first parameter.
  ASSERT_EQ(facade->NewMixedInkSwatch(nullptr, Text("M"), group, UIDList(db, {gold, teal}), {0.3, 0.7}, &made), kSuccess);
  // A group's swatch UID among the inks is no ink.
  ASSERT_EQ(facade->NewMixedInkGroup(swatches.get(), Text("S"), UIDList(db, {gold, group, teal}), {10, 10, 10},
                                     {1, 1, 1}, {10, 10, 10}, &made),
            kFailure);
  ASSERT_EQ(facade->NewMixedInkGroup(swatches.get(), Text("S"), UIDList(db, {gold, teal}), {}, {}, {}, &made), kSuccess);
  // Three calls were made, but the middle one failed, so the second event is that of the group
  // made last.
  ASSERT_EQ(Events().size(), 2u) << "the refused group records nothing";
  const auto& member = Events()[0].atoms[0].parameters;
  ASSERT_EQ(member[0].first, MakeScriptID("clbs"));
  // The journal keeps an object as its type and the specifiers that name it.
  ScriptRecord fields;
  ASSERT_EQ(member[0].second.GetRecord(fields), kSuccess);
  // The first two fields are read by position, type and then name, so their presence is checked
  // before they are indexed.
  ASSERT_GE(fields.size(), 2u);
  ScriptID type;
  ASSERT_EQ(fields[0].second.GetEnumeration(&type), kSuccess);
  EXPECT_EQ(type, MakeScriptID("MxSg"));
  RvString name;
  ASSERT_EQ(fields[1].second.GetRvString(name), kSuccess);
  EXPECT_EQ(name, Text("G"));
  ScriptList inks;
  // The group was made without series, and its ink list is the first parameter. It holds one entry
  // for each of the two inks.
  ASSERT_EQ(Events()[1].atoms[0].parameters[0].second.GetList(inks), kSuccess);
  EXPECT_EQ(inks.size(), 2u);
}

TEST_F(FacadeMixedInkCreateTest, WithRecordingOffTheSameSwatchesAreMadeAndNothingIsJournaled) {
  // Set explicitly, since the test must not depend on what the session's setting was before.
  Record(false);
  UID mix = kInvalidUID, group = kInvalidUID;
  ASSERT_EQ(facade->NewMixedInkSwatch(nullptr, Text("Blend"), kInvalidUID, UIDList(db, {gold, teal}), {0.5, 0.5}, &mix),
            kSuccess);
  // Each ink takes 0, 50 and 100, and 3 x 3 gives the nine members expected below. Creation does
  // not depend on recording.
  ASSERT_EQ(NewGroup("G", {{gold, 0, 50, 2}, {teal, 0, 50, 2}}, &group), kSuccess);
  EXPECT_EQ(Name(mix), "Blend");
  EXPECT_EQ(Members(group).Length(), 9);
  EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace facadetest
