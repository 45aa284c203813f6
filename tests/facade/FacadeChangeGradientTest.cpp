// Changing gradients through the facade: which argument sets the change-gradient command
// takes, names validated or hidden, one undo step named "Swatch Options" for the whole
// list, what is recorded per gradient and per stop, and a change that survives the file.
#include <optional>

#include "color/ColorTestSupport.h"
#include "facade/FacadeFixture.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Scripting.h"

namespace facadetest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;

// Builds real gradients in the fixture's document, passes them to facade->ChangeGradient and
// compares what the document holds before and after. Gradient() makes a gradient with known
// locations and midpoints, StopsOf() copies its type and stops out as plain values, and a Snapshot
// stands for the whole document when a refusal or an undo must leave nothing behind. Args and Case
// feed the table test, where an absent optional becomes a null pointer argument. The recording
// fixture at the end derives from this one and turns the event journal into text lines. Recording,
// the journal and the script flag are shared host state, so TearDown resets them for the next
// test.
class FacadeChangeGradientTest : public FacadeFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first because the colors need its document. The gradient comes last
    // because its stops refer to the colors made before it.
    FacadeFixture::SetUp();
    red = NewColor("Red", kRGBColorSpace, {1, 0, 0});
    green = NewColor("Green", kRGBColorSpace, {0, 1, 0});
    blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
    fade = Gradient("Fade", {red, blue});
  }
  // The host settings are reached through free functions and not through the fixture, so a value
  // left on would reach the next test. They are reset before the base fixture takes the document
  // down, and derived fixtures rely on this too.
  void TearDown() override {
    vlhost::GetActionRecordingSettings().shouldRecord = false;
    vlhost::ClearRecordedEvents();
    vlhost::GetScriptHostSettings().scriptRunning = false;
    FacadeFixture::TearDown();
  }

  // A gradient of the stops at locations 0, 0.3, ... and midpoints 0.4, 0.6, ...
  UID Gradient(const std::string& name, const std::vector<UID>& stops) {
    const UID uid = NewGradient(name, stops);
    // The values are written straight to the gradient's data, not through the facade. Tests
    // therefore take their snapshot and undo count after calling this helper. Stops {red, blue}
    // get locations 0 and 0.3 and midpoints 0.4 and 0.6.
    InterfacePtr<IGradientData> data(Get<IGradientData>(uid));
    for (int16 i = 0; i < data->GetStopCount(); ++i) {
      data->SetStopLocation(i, 0.3 * i);
      data->SetMidpoint(i, 0.4 + 0.2 * i);
    }
    return uid;
  }

  // Plain copies that stay as they were when the gradient changes later. The three vectors run in
  // parallel: index k is the same stop in each.
  struct Stops {
    int32 type = 0;
    std::vector<UID> colors;
    std::vector<double> locations, midpoints;
  };
  Stops StopsOf(UID uid) const {
    InterfacePtr<IGradientData> data(Get<IGradientData>(uid));
    Stops s;
    s.type = data->GetType();
    for (int16 i = 0; i < data->GetStopCount(); ++i) {
      s.colors.push_back(data->GetStopColor(i));
      s.locations.push_back(data->GetStopLocation(i));
      s.midpoints.push_back(data->GetMidpoint(i));
    }
    return s;
  }

  // Set in SetUp; kInvalidUID until then. Args::stops counts on the order red, green, blue.
  UID red = kInvalidUID, green = kInvalidUID, blue = kInvalidUID, fade = kInvalidUID;
};

// The arguments of one call, each absent unless the case gives it.
struct Args {
  // Absent and empty differ: absent passes a null pointer and leaves the name alone, while an
  // empty string is a given name that hides the gradient. The text "@own" stands for the name the
  // case's gradient already has.
  std::optional<std::string> name = {};
  std::optional<int32> type = {};
  std::optional<std::vector<int>> stops = {};  // indexes into red, green, blue
  std::optional<Q7Vector<RvReal>> locations = {};
  std::optional<Q7Vector<RvReal>> midpoints = {};
  // Holds a bool16, so a given kFalse is still a given value and differs from an absent one.
  std::optional<bool16> visible = {};
};

// One table row. The text in what labels failures through SCOPED_TRACE, and expected must match
// both the returned code and the global error code.
struct Case {
  const char* what;
  Args args;
  ErrorCode expected;
};

TEST_F(FacadeChangeGradientTest, EachArgumentSetIsTakenOrRefusedAsOneUndoStep) {
  // Gives the "a used name" row a swatch to collide with.
  NewColor("Taken", kRGBColorSpace, {1, 1, 0});
  const Case cases[] = {
      {"type", {.type = IGradientData::kRadial}, kSuccess},
      {"rename", {.name = "Dawn"}, kSuccess},
      {"a used name", {.name = "Taken"}, kSwatchNameExistsError},
      {"the reserved All", {.name = "All"}, kReservedSwatchNameError},
      {"the gradient's own name", {.name = "@own", .type = IGradientData::kRadial}, kSuccess},
      {"an empty name hides", {.name = ""}, kSuccess},
      {"three stops, three locations", {.stops = {{0, 1, 2}}, .locations = {{0, 0.5, 1}}}, kSuccess},
      {"three stops, the current two locations", {.stops = {{0, 1, 2}}, .locations = {{0.1, 0.9}}}, kSuccess},
      {"three stops, one location", {.stops = {{0, 1, 2}}, .locations = {{0.5}}}, kFailure},
      {"locations alone fit the current stops", {.locations = {{0.2, 0.8}}}, kSuccess},
      {"locations alone of another count", {.locations = {{0, 0.5, 1}}}, kFailure},
      {"midpoints of the new stops", {.stops = {{2, 0, 1}}, .midpoints = {{0.1, 0.2, 0.3}}}, kSuccess},
      {"midpoints of another count", {.midpoints = {{0.5, 0.5, 0.5}}}, kFailure},
      {"hidden", {.visible = kFalse}, kSuccess},
  };
  // Numbers the gradients "Case 1", "Case 2" and so on, so that the result of an earlier row
  // cannot take the name of a later gradient.
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case on a gradient of its own with two stops.
    const std::string own = "Case " + std::to_string(++made);
    // Hides the fixture's member of the same name: the checks below look at this gradient, and the
    // one from SetUp stays out of the loop.
    const UID fade = Gradient(own, {red, blue});
    const Stops old = StopsOf(fade);
    // Taken after the gradient is built, so that undoing the change leads back to the finished
    // gradient and not to a document without it.
    const Snapshot before = TakeSnapshot(db);
    // An absent name also gives an empty string here, so the checks below test c.args.name first
    // to tell "no name" from "an empty name".
    const std::string wanted = c.args.name == "@own" ? own : c.args.name.value_or("");
    const RvString name(wanted, RvString::kNoTranslate);
    UIDList stops(db);
    // Turns the row's indexes into color UIDs: {2, 0, 1} becomes blue, red, green. Without stops
    // the list remains empty and a null pointer is passed in its place.
    if (c.args.stops)
      for (int i : *c.args.stops) stops.Append(std::vector<UID>{red, green, blue}[static_cast<size_t>(i)]);
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    // Each absent argument goes in as null, which asks for no change of that property. The last
    // two, the delete and edit flags, are null for every row; the next test covers them.
    const ErrorCode code = facade->ChangeGradient(
        UIDList(db, fade), c.args.name ? &name : nullptr, c.args.type ? &*c.args.type : nullptr,
        c.args.stops ? &stops : nullptr, c.args.locations ? &*c.args.locations : nullptr,
        c.args.midpoints ? &*c.args.midpoints : nullptr, c.args.visible ? &*c.args.visible : nullptr, nullptr,
        nullptr);
    EXPECT_EQ(code, c.expected);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.expected);
    // Cleared on both paths, because the next row checks the global code again and must not see
    // this one's.
    ErrorUtils::RvClearGlobalError();
    // A refused row ends here: the document equals its snapshot and no undo step was added, not
    // even an empty one.
    if (c.expected != kSuccess) {
      EXPECT_TRUE(TakeSnapshot(db) == before) << "a refusal changes nothing";
      EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps);
      continue;
    }
    const Stops now = StopsOf(fade);
    // A type that was not given must be the one the gradient had before.
    EXPECT_EQ(now.type, c.args.type.value_or(old.type));
    if (c.args.name && !wanted.empty()) {
      EXPECT_EQ(Name(fade), wanted);
    }
    // An empty name is no rename: the gradient keeps its name and becomes invisible.
    if (c.args.name && wanted.empty()) {
      EXPECT_EQ(Name(fade), own);
      EXPECT_FALSE(Get<IRenderingObject>(fade)->GetVisibility());
    }
    if (c.args.visible) {
      EXPECT_EQ(Get<IRenderingObject>(fade)->GetVisibility(), *c.args.visible);
    }
    if (c.args.stops) {
      // Stops the test on a wrong count, since the loop below uses the same index in the given
      // list.
      ASSERT_EQ(now.colors.size(), c.args.stops->size());
      for (size_t k = 0; k < now.colors.size(); ++k) EXPECT_EQ(now.colors[k], stops.At(static_cast<int32>(k)));
    } else {
      EXPECT_EQ(now.colors, old.colors);
    }
    const Q7Vector<RvReal>* given = c.args.locations ? &*c.args.locations : nullptr;
    // With locations {0.1, 0.9} for three stops, indexes 0 and 1 are compared and the third is
    // left open. Without given locations, only the stops that existed before are compared: the row
    // with midpoints {0.1, 0.2, 0.3} checks 0 and 0.3 and leaves the third open.
    for (size_t k = 0; k < now.locations.size(); ++k) {
      // Locations given for fewer stops than the new count leave the rest where new stops stand.
      if (given && k < given->size()) {
        EXPECT_NEAR(now.locations[k], (*given)[k], 1e-9) << k;
      } else if (!given && k < old.locations.size()) {
        EXPECT_NEAR(now.locations[k], old.locations[k], 1e-9) << k;
      }
    }
    for (size_t k = 0; k < now.midpoints.size(); ++k) {
      if (c.args.midpoints) {
        // There is no bound check on this index, so a row that succeeds with midpoints must give
        // one for each resulting stop.
        EXPECT_NEAR(now.midpoints[k], (*c.args.midpoints)[k], 1e-9) << k;
      } else if (k < old.midpoints.size()) {
        // Midpoints belong to the position and not to the color: when two stops become three
        // without new midpoints, the first two still have 0.4 and 0.6.
        EXPECT_NEAR(now.midpoints[k], old.midpoints[k], 1e-9) << "kept " << k;
      }
    }
    if (TakeSnapshot(db) == before) continue;  // the own name alone changes nothing
    // Exactly one step, however many arguments the row gave. It must hold before the top step is
    // read, or the name and the undo below would belong to something else.
    ASSERT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps + 1);
    EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "Swatch Options");
    ExpectUndoRedo(before);
  }
}

TEST_F(FacadeChangeGradientTest, TheFirstFailureUndoesTheWholeListAndNamesItsCode) {
  const UID ramp = Gradient("Ramp", {green, blue, red});
  // Held in a variable because the facade takes a pointer to the type.
  const int32 radial = IGradientData::kRadial;
  const Snapshot before = TakeSnapshot(db);
  EXPECT_EQ(facade->ChangeGradient(UIDList(db), nullptr, &radial, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            kNoGradientsError);
  // The second entry is a color: the first gradient's change goes with the sequence.
  EXPECT_EQ(facade->ChangeGradient(UIDList(db, {fade, red, ramp}), nullptr, &radial, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr),
            kFailure);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  ErrorUtils::RvClearGlobalError();
  // Covers both calls above. Fade stands before the failing entry and ramp after it, and neither
  // may show the new type.
  EXPECT_TRUE(TakeSnapshot(db) == before);
  // Both gradients, one step; flags given to both.
  const bool16 locked = kFalse;
  ASSERT_EQ(facade->ChangeGradient(UIDList(db, {fade, ramp}), nullptr, &radial, nullptr, nullptr, nullptr, nullptr,
                                   &locked, &locked),
            kSuccess);
  for (UID g : {fade, ramp}) {
    EXPECT_EQ(StopsOf(g).type, radial);
    EXPECT_FALSE(Get<IRenderingObject>(g)->GetCanDelete());
    EXPECT_FALSE(Get<IRenderingObject>(g)->GetCanEdit());
    EXPECT_TRUE(Get<IRenderingObject>(g)->GetVisibility());
  }
  // One undo must restore both gradients, since the snapshot dates from before either was changed.
  ExpectUndoRedo(before);
}

TEST_F(FacadeChangeGradientTest, SetGradientTypeAndRenameGoThroughTheChangeAndSurviveTheFile) {
  ASSERT_EQ(facade->SetGradientType(UIDList(db, fade), IGradientData::kRadial), kSuccess);
  InterfacePtr<IRvUnknown> boss(Boss(fade));
  ASSERT_EQ(facade->RenameSwatch(boss.get(), RvString("Dusk", RvString::kNoTranslate)), kSuccess);
  // The refused rename must leave "Dusk" in place, which is the name expected after reopening. The
  // error is cleared so that saving does not start with it pending.
  EXPECT_EQ(facade->RenameSwatch(boss.get(), RvString("Red", RvString::kNoTranslate)), kSwatchNameExistsError);
  ErrorUtils::RvClearGlobalError();
  // Read after the changes and before saving. The vectors are compared without a tolerance below,
  // so the file must give back the very same numbers.
  const Stops kept = StopsOf(fade);
  SaveAndReopen("gradient.vldoc");
  // The UID from before the save still finds the gradient in the reopened document.
  EXPECT_EQ(Name(fade), "Dusk");
  EXPECT_EQ(StopsOf(fade).type, IGradientData::kRadial);
  EXPECT_EQ(StopsOf(fade).midpoints, kept.midpoints);
  EXPECT_EQ(StopsOf(fade).locations, kept.locations);
}

TEST_F(FacadeChangeGradientTest, FromAScriptAUsedNameBecomesAUniqueOne) {
  // With this flag on, the used name that the table test sees refused is accepted and altered.
  // TearDown turns it off again.
  vlhost::GetScriptHostSettings().scriptRunning = true;
  const RvString taken("Red", RvString::kNoTranslate);
  ASSERT_EQ(facade->ChangeGradient(UIDList(db, fade), &taken, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr),
            kSuccess);
  EXPECT_NE(Name(fade), "Red");
  // Only the start of the name is checked, so what is added to "Red" to make it unique is left
  // open.
  EXPECT_EQ(Name(fade).rfind("Red", 0), 0u) << Name(fade);
}

class FacadeRecordChangeGradientTest : public FacadeChangeGradientTest {
 protected:
  // Recording starts once the shared swatches exist. The inherited TearDown switches it off and
  // empties the journal, so this class needs none of its own.
  void SetUp() override {
    FacadeChangeGradientTest::SetUp();
    vlhost::GetActionRecordingSettings().shouldRecord = true;
  }
  // The atoms of the one recorded event, as lines.
  std::vector<std::string> Atoms() const {
    std::vector<std::string> lines;
    const auto& events = vlhost::RecordedEvents();
    // ASSERT_EQ cannot be used in a function that returns a value, so a wrong count is reported
    // here and an empty list returned; callers then stop on their own size check. A test that
    // makes several changes must clear the journal between them.
    EXPECT_EQ(events.size(), 1u);
    if (events.size() != 1) return lines;
    EXPECT_EQ(events[0].name, "Change Gradient");
    for (const auto& atom : events[0].atoms) lines.push_back(vlhost::DescribeAtom(atom));
    return lines;
  }
  // Ends in a space so that Target() or Stop() can follow directly.
  std::string In() const {
    RvString docName;
    document->GetName(docName);
    return " in document \"" + docName.GetUTF8String() + "\" ";
  }
  // Reads the name and position at the time of the call. It matches a recorded atom only while the
  // swatch has neither been renamed nor moved since.
  std::string Target(UID uid) const {
    return "[name=" + Name(uid) + " indx=" + std::to_string(swatches->GetDisplayPosition(uid)) + "]";
  }
  // The target text with the stop index added as gstp, counted from 0 as in the gradient data.
  std::string Stop(UID uid, int k) const {
    return "[name=" + Name(uid) + " indx=" + std::to_string(swatches->GetDisplayPosition(uid)) +
           " gstp=" + std::to_string(k) + "]";
  }
};

TEST_F(FacadeRecordChangeGradientTest, TwoGradientsGiveOnePropertyAtomEach) {
  const UID ramp = Gradient("Ramp", {green, blue});
  const RvString name("Dawn", RvString::kNoTranslate);
  const int32 radial = IGradientData::kRadial;
  const bool16 hidden = kFalse;
  // A color among them is skipped by the recorder; the change then fails and records nothing.
  EXPECT_EQ(facade->ChangeGradient(UIDList(db, {fade, red}), nullptr, &radial, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr),
            kFailure);
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
  ASSERT_EQ(facade->ChangeGradient(UIDList(db, {fade, ramp}), nullptr, &radial, nullptr, nullptr, nullptr, &hidden,
                                   nullptr, nullptr),
            kSuccess);
  std::vector<std::string> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 2u);
  // Targets are named as they were when the atom was made, before the change.
  EXPECT_NE(atoms[0].find("grdt='radg'"), std::string::npos) << atoms[0];
  EXPECT_NE(atoms[0].find("pvis=false"), std::string::npos) << atoms[0];
  EXPECT_NE(atoms[0].find(Target(fade)), std::string::npos) << atoms[0];
  EXPECT_NE(atoms[1].find(Target(ramp)), std::string::npos) << atoms[1];
  // Type and visibility were both given, yet this mark is absent, so the type is not counted. The
  // next change gives a name and a visibility, and there the mark appears.
  EXPECT_EQ(atoms[0].find("0x000077ad"), std::string::npos) << "one counted property";
  vlhost::ClearRecordedEvents();
  // A name and a flag are two counted properties.
  const bool16 shown = kTrue;
  ASSERT_EQ(facade->ChangeGradient(UIDList(db, fade), &name, nullptr, nullptr, nullptr, nullptr, &shown, nullptr,
                                   nullptr),
            kSuccess);
  atoms = Atoms();
  ASSERT_EQ(atoms.size(), 1u);
  EXPECT_NE(atoms[0].find("pnam=\"Dawn\""), std::string::npos) << atoms[0];
  EXPECT_NE(atoms[0].find(ScriptIDText(ScriptID(0x77ad))), std::string::npos) << atoms[0];
}

TEST_F(FacadeRecordChangeGradientTest, StopsAreChangedRemovedAndAddedOneAtomEach) {
  const UID five = Gradient("Five", {red, green, blue, red, green});
  const UIDList three(db, {blue, green, red});
  const Q7Vector<RvReal> at3{0, 0.5, 1}, mid3{0.5, 0.25, 0.75};
  ASSERT_EQ(facade->ChangeGradient(UIDList(db, five), nullptr, nullptr, &three, &at3, &mid3, nullptr, nullptr, nullptr),
            kSuccess);
  std::vector<std::string> atoms = Atoms();
  // Five stops become three: atom 0 is the gradient, atoms 1 to 3 are stops 0 to 2, and atoms 4
  // and 5 are the removed stops 3 and 4.
  ASSERT_EQ(atoms.size(), 6u) << "the gradient, three changed stops, two removed";
  const std::string gcls0 = "gcls=";
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(atoms[1 + k].rfind("method ", 0), 0u);
    EXPECT_NE(atoms[1 + k].find(Stop(five, k)), std::string::npos) << atoms[1 + k];
    // Locations and midpoints are recorded as percentages: 0.5 appears as loca=50 and the midpoint
    // 0.25 as mids=25.
    EXPECT_NE(atoms[1 + k].find("loca=" + std::vector<std::string>{"0", "50", "100"}[static_cast<size_t>(k)]),
              std::string::npos)
        << atoms[1 + k];
    EXPECT_NE(atoms[1 + k].find("mids=" + std::vector<std::string>{"50", "25", "75"}[static_cast<size_t>(k)]),
              std::string::npos)
        << atoms[1 + k];
    EXPECT_NE(atoms[1 + k].find(gcls0), std::string::npos) << atoms[1 + k];
  }
  // Compared as whole lines, so a removal carries no parameters. The stops are named by their
  // indexes before the change, 3 and 4.
  for (int k = 3; k < 5; ++k)
    EXPECT_EQ(atoms[1 + k], "method " + ScriptIDText(ScriptID(0x7779)) + In() + Stop(five, k)) << k;
  vlhost::ClearRecordedEvents();

  // Two stops to four with lists of the current length: the created stops carry only their
  // colors, nothing read past the lists.
  const UID two = Gradient("Two", {red, blue});
  const UIDList four(db, {red, green, blue, green});
  const Q7Vector<RvReal> at2{0.1, 0.9}, mid2{0.5, 0.5};
  ASSERT_EQ(facade->ChangeGradient(UIDList(db, two), nullptr, nullptr, &four, &at2, &mid2, nullptr, nullptr, nullptr),
            kSuccess);
  atoms = Atoms();
  ASSERT_EQ(atoms.size(), 5u) << "the gradient, two changed stops, two created";
  // Two stops become four, so the created ones are atoms 3 and 4. Each is made on the gradient
  // itself, hence Target() without a stop index, and starts with its color.
  for (int k = 2; k < 4; ++k) {
    const std::string& atom = atoms[1 + static_cast<size_t>(k)];
    EXPECT_EQ(atom.rfind("method " + ScriptIDText(ScriptID(0x7775)) + " type " + ScriptIDText(ScriptID(0x552e)) +
                             " create 1 gcls=",
                         0),
              0u)
        << atom;
    EXPECT_EQ(atom.find("loca="), std::string::npos) << atom;
    EXPECT_NE(atom.find(In() + Target(two)), std::string::npos) << atom;
  }
  vlhost::ClearRecordedEvents();

  // Without midpoints no stop is recorded.
  ASSERT_EQ(facade->ChangeGradient(UIDList(db, two), nullptr, nullptr, &three, &at3, nullptr, nullptr, nullptr, nullptr),
            kSuccess);
  // The gradient had four stops and now has three, and even the removed one gets no atom. Only the
  // gradient's own atom is left.
  EXPECT_EQ(Atoms().size(), 1u);
}

}  // namespace
}  // namespace facadetest
