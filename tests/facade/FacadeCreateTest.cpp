// Creating swatches through the facade on a real document: AddSwatch of colors, gradients
// and shades (the None service makes none), NewTintSwatch's choice of percentage, each one
// "New Swatch" step undone and redone, their refusals, and the atoms each creation leaves
// in the session's journal.
#include <functional>

#include "facade/FacadeFixture.h"
#include "scripting/ISwatchScriptUtils.h"
#include "vellora/AttributeClasses.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"
#include "vellora/IScript.h"
#include "vellora/IShadeData.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ActionRecording.h"

namespace facadetest {
namespace {

using vlhost::CommandManager;
using vlhost::RecordedAtom;
using vlhost::RecordedEvents;

// Hands rendering objects to AddSwatch and base colors to NewTintSwatch, then checks the swatch
// made, the default paint, the undo history and the journal. Helpers build the color and gradient
// objects and turn journaled atoms into lines that can be compared as text. Recording is off
// unless a test calls Record before creating anything. Swatches made by earlier cases stay in the
// document, so step counts are taken relative to a starting value and events are cleared between
// cases. Failures are injected by command class and must be cleared, along with the global error,
// before the next case.
constexpr ErrorCode kBaseNotUsable = 0x770d;

class FacadeCreateTest : public FacadeFixture {
 protected:
  void SetUp() override {
    FacadeFixture::SetUp();
    // The journal belongs to the session, so events left from before are dropped to let the tests
    // count from zero.
    vlhost::ClearRecordedEvents();
  }
  void TearDown() override {
    // Recording is a session setting too; left on, it would fill the journal during later tests.
    vlhost::GetActionRecordingSettings().shouldRecord = false;
    FacadeFixture::TearDown();
  }

  int32 Steps() const { return CommandManager::Get().CountUndoSteps(db); }
  // Needs at least one step in the history, so it is called after a creation that succeeded.
  std::string LastStep() const { return CommandManager::Get().GetUndoStep(db).name.GetUTF8String(); }
  void Record() { vlhost::GetActionRecordingSettings().shouldRecord = true; }

  InterfacePtr<IRenderingObject> NewObject(ClassID cls) const {
    Utils<IPaintAttributeUtils> paint;
    return InterfacePtr<IRenderingObject>(paint->CreateRenderingObject(cls, 0));
  }
  InterfacePtr<IRenderingObject> ColorObject(const char* name, int32 space, Q7Vector<RvReal> values,
                                             int32 model = kProcessColorModel) const {
    InterfacePtr<IRenderingObject> object = NewObject(kColorBoss);
    // Taken literally, without a lookup in the translation tables, so the swatch can be found
    // under exactly this name.
    object->SetSwatchName(RvString(name, RvString::kNoTranslate));
    object->SetVisibility(kTrue);
    InterfacePtr<IColorData>(object, kColorDataIID)->SetColorData(space, values);
    InterfacePtr<IInkData>(object, kInkDataIID)->SetColorModel(model);
    return object;
  }
  // Location and midpoint are fractions from 0 to 1; the journal has them in percent, so 0.25 is
  // recorded as 25.
  struct StopSpec {
    UID color;
    double location, midpoint;
  };
  InterfacePtr<IRenderingObject> GradientObject(const char* name, int32 type, const std::vector<StopSpec>& stops) const {
    InterfacePtr<IRenderingObject> object = NewObject(kGradientSwatchBoss);
    object->SetSwatchName(RvString(name, RvString::kNoTranslate));
    object->SetVisibility(kTrue);
    InterfacePtr<IGradientData> gradient(object, kGradientDataIID);
    // Sets the number of stops first, because the calls below address stops by index.
    gradient->Initialize(static_cast<int16>(stops.size()));
    gradient->SetType(type);
    for (size_t i = 0; i < stops.size(); ++i) {
      const int16 k = static_cast<int16>(i);
      gradient->SetStopColor(k, stops[i].color);
      gradient->SetStopLocation(k, stops[i].location);
      gradient->SetMidpoint(k, stops[i].midpoint);
    }
    return object;
  }

  // The swatch of the default paint of the active target.
  UID DefaultSwatch() const {
    Utils<IPaintAttributeUtils> paint;
    InterfacePtr<IPaintState> state(paint->QueryPaintState(db, kPaintStateIID));
    // Picks the color attribute that belongs to the active paint target, so the answer follows the
    // target instead of a fixed one.
    InterfacePtr<IUIDAttrData> color(static_cast<IUIDAttrData*>(
        state->QueryDefaultAttribute(kItemColorAttrBoss[state->GetActivePaintTarget()], kUIDAttrDataIID)));
    // No such attribute in the defaults reads as no swatch.
    return color ? color->GetUID() : kInvalidUID;
  }

  // Atoms without their targets, as lines; the targets are checked on their own.
  static std::vector<std::string> Requests(const vlhost::RecordedEvent& event) {
    std::vector<std::string> lines;
    for (const RecordedAtom& atom : event.atoms) {
      const std::string text = vlhost::DescribeAtom(atom);
      // An atom addressed by index has its target text from " policy" on, any other from " in "
      // on, and the line is cut there. If the word is missing the whole line is kept. Names used
      // in expected lines must not contain these words, or the cut would come too early.
      lines.push_back(text.substr(0, text.find(atom.byIndex ? " policy" : " in ")));
    }
    return lines;
  }
  // A swatch as the journal keeps an object: its type and the specifiers that name it.
  std::string Journaled(UID swatch) const {
    // The index is the position at the moment of the call, so the text must be built while the
    // swatch stands where it stood when it was recorded.
    return "{type: 'colr', name: \"" + Name(swatch) + "\", indx: \"" +
           std::to_string(swatches->GetDisplayPosition(swatch)) + "\"}";
  }
};

TEST_F(FacadeCreateTest, AddSwatchMakesOneNewSwatchStepAndTheDefaultPaintUnlessFlag8IsSet) {
  struct Case {
    int32 flags;
    bool madeDefault;
  };
  // Bit 0x8 alone decides about the default paint: 0x7 still sets it, and adding 0x1 to 0x8 does
  // not bring it back.
  const Case cases[] = {{0, true}, {0x7, true}, {0x8, false}, {0x8 | 0x1, false}};
  int32 n = 0;
  for (const Case& c : cases) {
    // A fresh name for each case, as the swatches of earlier cases are still there.
    const std::string name = "Made " + std::to_string(n++);
    // Read before the call. In the third case this is the swatch made by the second one, and flag
    // 0x8 must leave it in place.
    const UID before = DefaultSwatch();
    const colortest::Snapshot snapshot = colortest::TakeSnapshot(db);
    const int32 steps = Steps();
    InterfacePtr<IRenderingObject> object = ColorObject(name.c_str(), kCMYKColorSpace, {0.1, 0.2, 0.3, 0.4});
    UID made = kInvalidUID;
    ASSERT_EQ(facade->AddSwatch(swatches.get(), object.get(), &made, c.flags), kSuccess) << c.flags;
    ASSERT_NE(made, kInvalidUID);
    EXPECT_EQ(Name(made), name);
    EXPECT_GE(swatches->GetDisplayPosition(made), 0);
    EXPECT_EQ(DefaultSwatch(), c.madeDefault ? made : before) << "flags " << c.flags;
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(LastStep(), "New Swatch");
    // Ends with the swatch present again, so the next case starts with one swatch and one step
    // more.
    ExpectUndoRedo(snapshot);
  }
}

TEST_F(FacadeCreateTest, AddSwatchMakesGradientsAndShadesKeptInTheFile) {
  UseFullDocument();
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  const UID blue = NewColor("Blue", kCMYKColorSpace, {1, 1, 0, 0});
  // Red is used at both ends on purpose: the stop colors read back later must be red, blue, red,
  // with the duplicate kept.
  InterfacePtr<IRenderingObject> fade =
      GradientObject("Fade", IGradientData::kRadial, {{red, 0, 0.5}, {blue, 0.25, 0.4}, {red, 1, 0.5}});
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  UID gradient = kInvalidUID;
  ASSERT_EQ(facade->AddSwatch(swatches.get(), fade.get(), &gradient, 0x8), kSuccess);
  EXPECT_EQ(LastStep(), "New Swatch");
  ExpectUndoRedo(before);
  UID shade = kInvalidUID;
  // A shade needs no more than a name and visibility here; no shade data is set.
  InterfacePtr<IRenderingObject> shadeObject = NewObject(kShadeSwatchBoss);
  shadeObject->SetSwatchName(RvString("Shade", RvString::kNoTranslate));
  shadeObject->SetVisibility(kTrue);
  ASSERT_EQ(facade->AddSwatch(swatches.get(), shadeObject.get(), &shade, 0x8), kSuccess);

  SaveAndReopen("made.vldoc");
  // The UIDs from before saving are used again after reopening, so this also shows that they stay
  // the same in the file.
  ASSERT_EQ(db->GetClass(gradient), kGradientSwatchBoss);
  EXPECT_EQ(Name(gradient), "Fade");
  EXPECT_GE(swatches->IndexOf(gradient), 0);
  EXPECT_EQ(facade->GetGradientType(Boss(gradient).get()), IGradientData::kRadial);
  EXPECT_EQ(facade->GetGradientStopColors(Boss(gradient).get()), UIDList(db, {red, blue, red}));
  // 0.25 has an exact binary form, so no tolerance for rounding is needed.
  EXPECT_DOUBLE_EQ(Get<IGradientData>(gradient)->GetStopLocation(1), 0.25);
  EXPECT_EQ(db->GetClass(shade), kShadeSwatchBoss);
  EXPECT_GE(swatches->IndexOf(shade), 0);
}

TEST_F(FacadeCreateTest, AddSwatchRefusals) {
  Record();
  const int32 steps = Steps();
  // A valid object without the rendering interface, which must fail just like a null one.
  InterfacePtr<IRvUnknown> ink(::CreateObject(kInkBoss, kRvUnknownIID));
  InterfacePtr<IRenderingObject> color = ColorObject("Refused", kRGBColorSpace, {1, 0, 0});
  struct Case {
    const char* what;
    IRvUnknown* owner;
    IRvUnknown* object;
    ErrorCode code;
  };
  const Case cases[] = {
      {"no rendering object", swatches.get(), nullptr, kFailure},
      {"an object that is no rendering object", swatches.get(), ink.get(), kFailure},
      {"no owner", nullptr, color.get(), kFailure},
  };
  for (const Case& c : cases) {
    // Starts with a made-up UID, so that reading kInvalidUID afterwards proves the call itself
    // resets the result on failure.
    UID made = UID(0x77);
    EXPECT_EQ(facade->AddSwatch(c.owner, c.object, &made, 0), c.code) << c.what;
    EXPECT_EQ(made, kInvalidUID) << c.what;
  }
  // The commands inside the utilities fail: nothing made, nothing kept, nothing recorded.
  for (ClassID failing : {kNewColorCmdBoss, kAddSwatchesCmdBoss}) {
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    // Fails the two commands in turn, first the one that makes the color and then the one that
    // adds it to the list. In the second round a color already made has to disappear again, which
    // the snapshot checks.
    CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, kFailure, failing});
    UID made = UID(0x77);
    // The injected kFailure does not reach the caller; it is replaced by the facade's own code for
    // a swatch that was not created.
    EXPECT_EQ(facade->AddSwatch(swatches.get(), color.get(), &made, 0), kSwatchNotCreatedError);
    CommandManager::Get().ClearInjectedFailures();
    // The failed command leaves its error set for the session, and it would otherwise carry over
    // into the next round.
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(made, kInvalidUID);
    EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
  }
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(RecordedEvents().empty());
  RvString text = ErrorUtils::RvGetErrorString(kSwatchNotCreatedError);
  // The error string has to be translated before it reads as the message for the user.
  text.Translate();
  EXPECT_EQ(text.GetUTF8String(), "The swatch could not be created.");
}

TEST_F(FacadeCreateTest, ANewColorIsRecordedAsTheScriptWouldCreateItWithValuesInScriptUnits) {
  UseFullDocument();
  Record();
  struct Case {
    const char* name;
    int32 space;
    Q7Vector<RvReal> values;
    int32 model;
    std::string request;
  };
  // CMYK values are multiplied by 100, so 0.25 is recorded as 25. RGB values are multiplied by 255
  // without rounding, so 0.5 gives 127.5. LAB values are already in script units and pass
  // unchanged.
  const Case cases[] = {
      {"Cyan", kCMYKColorSpace, {1, 0.25, 0, 0.5}, kProcessColorModel,
       "method 0x00007775 type 0x0001632b create 1 clmd='prss' clsp='CMYK' clvl=[100, 25, 0, 50]"},
      {"Orange", kRGBColorSpace, {1, 0.5, 0}, kSpotColorModel,
       "method 0x00007775 type 0x0001632b create 1 clmd='spot' clsp='cRGB' clvl=[255, 127.5, 0]"},
      {"Clay", kLABColorSpace, {60, -20, 30}, kProcessColorModel,
       "method 0x00007775 type 0x0001632b create 1 clmd='prss' clsp='cLAB' clvl=[60, -20, 30]"},
  };
  RvString docName;
  document->GetName(docName);
  for (const Case& c : cases) {
    vlhost::ClearRecordedEvents();
    UID made = kInvalidUID;
    // The temporary color object lives until the end of this statement, so the raw pointer stays
    // valid during the call.
    ASSERT_EQ(facade->AddSwatch(swatches.get(), ColorObject(c.name, c.space, c.values, c.model).get(), &made, 0),
              kSuccess);
    ASSERT_EQ(RecordedEvents().size(), 1u) << c.name;
    EXPECT_EQ(Requests(RecordedEvents()[0]), std::vector<std::string>{c.request}) << c.name;
    const RecordedAtom& atom = RecordedEvents()[0].atoms[0];
    EXPECT_EQ(atom.bindPolicy, 0);
    EXPECT_FALSE(atom.byIndex);
    ASSERT_EQ(atom.specifiers.size(), 1u) << "one target: the document's root";
    // The document is named in two ways, first by name and then by index, and the order is checked
    // below.
    EXPECT_EQ(atom.specifiers[0].size(), 2u);
    EXPECT_EQ(atom.specifiers[0][0].first, ScriptObjectSpecifier::kByName);
    EXPECT_EQ(atom.specifiers[0][1].first, ScriptObjectSpecifier::kByIndex);
  }
  // Not recording: the same swatch, no event.
  vlhost::GetActionRecordingSettings().shouldRecord = false;
  // Dropped so that the empty journal at the end speaks for the unrecorded call alone.
  vlhost::ClearRecordedEvents();
  UID made = kInvalidUID;
  ASSERT_EQ(facade->AddSwatch(swatches.get(), ColorObject("Quiet", kRGBColorSpace, {0, 0, 1}).get(), &made, 0),
            kSuccess);
  EXPECT_EQ(Name(made), "Quiet");
  EXPECT_TRUE(RecordedEvents().empty());
}

TEST_F(FacadeCreateTest, AGradientIsRecordedAsItsCreationItsFirstTwoStopsSetAndTheRestCreated) {
  Record();
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  const UID blue = NewColor("Blue", kCMYKColorSpace, {1, 1, 0, 0});
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0});
  struct Case {
    const char* what;
    std::vector<StopSpec> stops;
    std::vector<std::string> requests;
  };
  // Start of a line that sets properties of a stop the new gradient already has; stops 0 and 1 are
  // recorded this way.
  const std::string set = "method 0x00000000 properties 0x000077ad";
  // Start of a line for a stop from the third on, which has to be created first.
  const std::string create = "method 0x00007775 type 0x0000552e create 1";
  const Case cases[] = {
      {"three stops",
       {{red, 0, 0.5}, {blue, 0.25, 0.5}, {gold, 1, 0.3}},
       {"method 0x00007775 type 0x0000552d create 1 grdt='radg'", set + " gcls=" + Journaled(red) + " loca=0 mids=50",
        set + " gcls=" + Journaled(blue) + " loca=25 mids=50",
        create + " gcls=" + Journaled(gold) + " loca=100 mids=30"}},
      // The gradient answers none and 0 past its stops: stop 1 is recorded all the same.
      {"one stop",
       {{blue, 0.4, 0.6}},
       {"method 0x00007775 type 0x0000552d create 1 grdt='radg'", set + " gcls=" + Journaled(blue) + " loca=40 mids=60",
        set + " gcls=nothing loca=0 mids=0"}},
  };
  for (const Case& c : cases) {
    vlhost::ClearRecordedEvents();
    UID made = kInvalidUID;
    ASSERT_EQ(facade->AddSwatch(swatches.get(), GradientObject(c.what, IGradientData::kRadial, c.stops).get(), &made,
                                0x8),
              kSuccess);
    // The recorder's own event; the one after success has nothing new to record.
    ASSERT_EQ(RecordedEvents().size(), 1u) << c.what;
    const vlhost::RecordedEvent& event = RecordedEvents()[0];
    EXPECT_EQ(Requests(event), c.requests) << c.what;
    EXPECT_FALSE(event.atoms[0].byIndex);
    // Atom 0 creates the gradient, so atom k belongs to stop k - 1.
    for (size_t k = 1; k < event.atoms.size(); ++k) {
      EXPECT_TRUE(event.atoms[k].byIndex) << c.what << " stop " << k - 1;
      EXPECT_EQ(event.atoms[k].bindPolicy, 4);
      // The same value in each stop atom, so it does not tell the stops apart; their order in the
      // event does.
      EXPECT_EQ(event.atoms[k].index, 1);
    }
  }
}

TEST_F(FacadeCreateTest, TheEventsOfGradientsShadesAndNoneWhenTheyAreMadeAndWhenNot) {
  Record();
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  // The three factories build a new object on each call, so a case whose creation fails cannot
  // influence the next one.
  const auto gradient = [&] { return GradientObject("G", IGradientData::kAxial, {{red, 0, 0.5}, {red, 1, 0.5}}); };
  const auto shade = [&] { return NewObject(kShadeSwatchBoss); };
  const auto none = [&] { return NewObject(kNoneSwatchBoss); };
  struct Case {
    const char* what;
    std::function<InterfacePtr<IRenderingObject>()> object;
    // For None this means just that no swatch comes out, with the same error code as a failed
    // command.
    bool fails;
    std::vector<std::string> requests;  // of the one event, none when empty
  };
  const std::string axial = "method 0x00007775 type 0x0000552d create 1 grdt='axlg'";
  const std::string other = "method 0x00007775 type 0x0000552f";
  const Case cases[] = {
      {"gradient", gradient, false, {axial, "-", "-"}},
      // Recorded before the swatch exists, so it stays when the creation fails.
      {"gradient that fails", gradient, true, {axial, "-", "-"}},
      {"shade", shade, false, {other}},
      {"shade that fails", shade, true, {other}},
      // No recorder for the class; the None service makes no swatch of an object.
      {"None: no atom, no swatch, no event", none, true, {}},
  };
  for (const Case& c : cases) {
    vlhost::ClearRecordedEvents();
    // Hits the step that adds the swatch to the list, which comes after the gradient or shade has
    // been recorded.
    if (c.fails) CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, kFailure, kAddSwatchesCmdBoss});
    UID made = kInvalidUID;
    const ErrorCode code = facade->AddSwatch(swatches.get(), c.object().get(), &made, 0x8);
    CommandManager::Get().ClearInjectedFailures();
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(code, c.fails ? kSwatchNotCreatedError : kSuccess) << c.what;
    EXPECT_EQ(made != kInvalidUID, !c.fails) << c.what;
    // For None the journal must stay empty, and there is no event to index below.
    if (c.requests.empty()) {
      EXPECT_TRUE(RecordedEvents().empty()) << c.what;
      continue;
    }
    ASSERT_EQ(RecordedEvents().size(), 1u) << c.what;
    std::vector<std::string> requests = Requests(RecordedEvents()[0]);
    // A "-" accepts any line in its place, here the two stop atoms that another test checks in
    // detail. The loop stays within both lists, so a wrong number of atoms shows up in the
    // comparison instead of as a read past the end.
    for (size_t i = 0; i < requests.size() && i < c.requests.size(); ++i)
      if (c.requests[i] == "-") requests[i] = "-";
    EXPECT_EQ(requests, c.requests) << c.what;
  }
}

TEST_F(FacadeCreateTest, AddSwatchAliasIsAddSwatchWithItsEvent) {
  UseFullDocument();
  Record();
  UID direct = kInvalidUID, alias = kInvalidUID;
  ASSERT_EQ(facade->AddSwatch(swatches.get(), ColorObject("One", kRGBColorSpace, {1, 0, 0}).get(), &direct, 0),
            kSuccess);
  // No clearing between the two calls, so the journal must hold two events, one for each name of
  // the method.
  ASSERT_EQ(facade->AddSwatchAlias(swatches.get(), ColorObject("Two", kRGBColorSpace, {1, 0, 0}).get(), &alias, 0),
            kSuccess);
  EXPECT_EQ(Name(alias), "Two");
  EXPECT_EQ(DefaultSwatch(), alias);
  ASSERT_EQ(RecordedEvents().size(), 2u);
  // The swatches are called One and Two, yet the atoms are equal, because the name of a new color
  // is not part of what is recorded.
  EXPECT_EQ(vlhost::DescribeAtom(RecordedEvents()[1].atoms.at(0)), vlhost::DescribeAtom(RecordedEvents()[0].atoms.at(0)));
  // The variable still holds the swatch made above, so the check below shows that a failing call
  // overwrites it.
  EXPECT_EQ(facade->AddSwatchAlias(swatches.get(), nullptr, &alias, 0), kFailure);
  EXPECT_EQ(alias, kInvalidUID);
}

TEST_F(FacadeCreateTest, NewTintSwatchTakesTheTintAskedForOrTheHighestFreeOneFrom99Down) {
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  NewTint(red, 99);
  NewTint(red, 98);
  NewTint(red, 50);
  struct Case {
    const char* what;
    RvReal asked, made;
  };
  // The cases build on each other. With 99, 98 and 50 taken, the search gives 97. Asking for 50
  // then finds 97 gone as well and gives 96. Asking for 40 gets 40, and 100 falls back to the next
  // free one, 95.
  const Case cases[] = {
      {"none asked: the highest free", -1, 97},
      {"taken: the highest free, not a failure", 50, 96},
      {"free: as asked, though 95 is free too", 40, 40},
      {"100 is the color itself", 100, 95},
  };
  for (const Case& c : cases) {
    const colortest::Snapshot before = colortest::TakeSnapshot(db);
    // Passed in as the wish and read back as the percentage really used, so each case needs its
    // own copy.
    RvReal tint = c.asked;
    UID made = kInvalidUID;
    ASSERT_EQ(facade->NewTintSwatch(swatches.get(), red, &tint, &made, 0x8), kSuccess) << c.what;
    EXPECT_DOUBLE_EQ(tint, c.made) << c.what;
    EXPECT_DOUBLE_EQ(Get<IColorOverrides>(made)->GetTint(), c.made) << c.what;
    EXPECT_EQ(facade->GetTintBase(Boss(made).get()), red) << c.what;
    EXPECT_TRUE(Get<IRenderingObject>(made)->GetVisibility()) << c.what;
    EXPECT_GE(swatches->GetDisplayPosition(made), 0) << c.what;
    EXPECT_EQ(LastStep(), "New Swatch");
    // Leaves the tint in the document, which the next case relies on to find that percentage
    // taken.
    ExpectUndoRedo(before);
  }
  // Without flag 0x8 the tint becomes the default paint.
  RvReal tint = 10;
  UID made = kInvalidUID;
  // The 10 is free, so the tint is made as asked and the flags are what this call tests.
  ASSERT_EQ(facade->NewTintSwatch(swatches.get(), red, &tint, &made, 0), kSuccess);
  EXPECT_EQ(DefaultSwatch(), made);
}

TEST_F(FacadeCreateTest, NewTintSwatchRefusals) {
  Record();
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  const UID unnamed = NewColor("", kCMYKColorSpace, {0, 0.5, 0.5, 0}, kProcessColorModel, false);
  const UID full = NewColor("Full", kCMYKColorSpace, {1, 0, 0, 0});
  // Takes the hundred percentages from 0 to 99, so the search finds nothing; 100 is not among the
  // tints that can be made.
  for (int32 t = 0; t <= 99; ++t) NewTint(full, t);
  const int32 steps = Steps();
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  struct Case {
    const char* what;
    UID base;
    RvReal asked;
    ErrorCode code;
    // A refused base leaves the argument as it was, 50 or -1. When the base is fine but no
    // percentage is free, the argument comes back as -1, even if 30 was asked for.
    RvReal left;  // in the tint argument
  };
  const Case cases[] = {
      {"the Paper swatch", swatches->GetPaperSwatchUID(), 50, kBaseNotUsable, 50},
      {"an unnamed color, not displayed", unnamed, 50, kBaseNotUsable, 50},
      {"no swatch", UID(0x7777), -1, kBaseNotUsable, -1},
      {"every tint from 99 to 0 taken", full, -1, kSwatchNotCreatedError, -1},
      {"taken, and every other too", full, 30, kSwatchNotCreatedError, -1},
  };
  for (const Case& c : cases) {
    RvReal tint = c.asked;
    UID made = UID(0x77);
    EXPECT_EQ(facade->NewTintSwatch(swatches.get(), c.base, &tint, &made, 0), c.code) << c.what;
    EXPECT_DOUBLE_EQ(tint, c.left) << c.what;
    EXPECT_EQ(made, kInvalidUID) << c.what;
  }
  RvReal tint = 50;
  // Also passes no place for the result, so a missing owner has to be answered without writing to
  // it.
  EXPECT_EQ(facade->NewTintSwatch(nullptr, red, &tint, nullptr, 0), kFailure);
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
  EXPECT_TRUE(RecordedEvents().empty());
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << "the facade sets no global error of its own";
}

TEST_F(FacadeCreateTest, ANewTintIsRecordedWithItsBaseAndThePercentageUsed) {
  UseFullDocument();
  Record();
  const UID red = NewColor("Red", kCMYKColorSpace, {0, 1, 1, 0});
  NewTint(red, 99);
  NewTint(red, 98);
  // Asks for no particular tint. With 99 and 98 taken, 97 is used, and the journal must show 97
  // rather than the -1 passed in.
  RvReal tint = -1;
  UID made = kInvalidUID;
  ASSERT_EQ(facade->NewTintSwatch(swatches.get(), red, &tint, &made, 0), kSuccess);
  ASSERT_EQ(RecordedEvents().size(), 1u);
  EXPECT_EQ(Requests(RecordedEvents()[0]),
            std::vector<std::string>{"method 0x00016364 type 0x0001632c create 1 colr=" + Journaled(red) + " tntv=97"});
  const RecordedAtom& atom = RecordedEvents()[0].atoms[0];
  EXPECT_EQ(atom.bindPolicy, 0);
  EXPECT_EQ(atom.specifiers.size(), 1u);
  // The journal keeps what names the base, not the base: it outlives the document.
  const std::string described = vlhost::DescribeAtom(atom);
  SaveAndReopen("tinted.vldoc");
  EXPECT_EQ(vlhost::DescribeAtom(RecordedEvents()[0].atoms[0]), described);
  const UID reopenedRed = swatches->FindSwatchByName(RvString("Red", RvString::kNoTranslate)).GetUID();
  // The base still has its UID in the reopened file, so the call below can use the old variable.
  ASSERT_EQ(reopenedRed, red);
  // A failed creation records nothing.
  vlhost::ClearRecordedEvents();
  CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, kFailure, kAddSwatchesCmdBoss});
  // Free under this base, so the failure can come from nothing but the injected one.
  tint = 20;
  EXPECT_EQ(facade->NewTintSwatch(swatches.get(), red, &tint, &made, 0), kSwatchNotCreatedError);
  CommandManager::Get().ClearInjectedFailures();
  ErrorUtils::RvClearGlobalError();
  // Held the tint made earlier, and must be reset by the failed call.
  EXPECT_EQ(made, kInvalidUID);
  EXPECT_TRUE(RecordedEvents().empty());
}

}  // namespace
}  // namespace facadetest
