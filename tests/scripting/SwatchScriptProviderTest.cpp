// The swatch provider through the host's scripting frame on a real document: the sets of
// one access become one facade call and one undo step, the collections, the reserved
// names, the rules of each script version, the methods and the edition gate.
#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "facade/ISwatchFacade.h"
#include "scripting/ScriptCodes.h"
#include "scripting/ScriptFrame.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IScript.h"
#include "vellora/IScriptProvider.h"
#include "vellora/IScriptUtils.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/Scripting.h"
#include "vlhost/Files.h"
#include "vlhost/Services.h"

namespace {

using quiretest::Snapshot;
using quiretest::TakeSnapshot;
using vlhost::ScriptAccess;
using vlhost::ScriptElementForm;
using vlhost::ScriptRequest;

constexpr ClassID kSwatchScriptProviderBoss{0xf9e71};

// Turns text into a code. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value; a bad code is recorded as a failure and the test goes on with whatever the
// parse left.
ScriptID Code(const char* text) {
  ScriptID code;
  EXPECT_TRUE(ParseScriptID(text, code)) << text;
  return code;
}

ScriptData Text(const std::string& text) {
  ScriptData value;
  value.SetRvString(RvString(text, RvString::kNoTranslate));
  return value;
}
ScriptData Flag(bool flag) {
  ScriptData value;
  value.SetBoolean(flag ? kTrue : kFalse);
  return value;
}
ScriptData Number(int32 n) {
  ScriptData value;
  value.SetInt32(n);
  return value;
}
ScriptData Object(IScript* object) {
  ScriptData value;
  value.SetObject(object);
  return value;
}

// Offers two ways to the swatch provider: SetTogether calls its methods directly, while Set,
// GetValue, Do and the requests from Elements go through the host's dispatch. The helpers look up
// swatches in whichever document the base fixture has bound at the time.
class SwatchScriptProviderTest : public swatchtest::SwatchUtilsFixture {
 protected:
  void SetUp() override {
    // Set before the base SetUp, so that whatever it loads comes from this folder, and cleared
    // only after the base TearDown.
    vlhost::SetDataFolder(std::filesystem::path(VELLORA_SOURCE_DIR) / "tests" / "data" / "vellora");
    SwatchUtilsFixture::SetUp();
    UseFullDocument();
    // One swatch of each kind the tests need: an RGB color, a CMYK color, a 40% tint of the first,
    // whose UI name is "Ocean 40%", and a gradient that uses both colors.
    ocean = NewColor("Ocean", kRGBColorSpace, {0, 0.3, 0.6});
    sea = NewColor("Sea", kCMYKColorSpace, {0.5, 0, 0, 0});
    tint = NewTint(ocean, 40);
    ramp = NewGradient("Ramp", {ocean, sea});
  }
  void TearDown() override {
    // Script settings, recording, recorded events and the feature set belong to the process and
    // not to the fixture. They are put back here even when a test leaves early through an ASSERT.
    vlhost::GetScriptHostSettings() = {};
    vlhost::GetActionRecordingSettings().shouldRecord = false;
    vlhost::ClearRecordedEvents();
    vlhost::SetFeatureSet(kVelloraRomanFS);
    SwatchUtilsFixture::TearDown();
    vlhost::SetDataFolder({});
  }

  InterfacePtr<IScript> Script(UID uid) const { return Get<IScript>(uid, kScriptIID); }
  InterfacePtr<IScript> DocumentScript() const {
    return InterfacePtr<IScript>(static_cast<IScript*>(document->QueryInterface(kScriptIID)));
  }
  InterfacePtr<IScriptProvider> Provider() const {
    return InterfacePtr<IScriptProvider>(
        static_cast<IScriptProvider*>(CreateObject(kSwatchScriptProviderBoss, kScriptProviderIID)));
  }
  // A value that holds no object gives kInvalidUID, so callers can compare without a null test.
  UID UIDOf(const ScriptData& value) const {
    InterfacePtr<IScript> object(value.QueryObject());
    return object ? ::GetUID(object.get()) : kInvalidUID;
  }
  std::vector<UID> UIDsOf(const ScriptData& value) const {
    ScriptObjectList objects;
    value.GetObjectList(objects);
    std::vector<UID> uids;
    // A null entry stays in the result as kInvalidUID, so the length still matches the list that
    // was returned.
    for (const auto& object : objects) uids.push_back(object ? ::GetUID(object.get()) : kInvalidUID);
    return uids;
  }

  // One property access of several sets, bracketed as the host brackets a batch.
  ErrorCode SetTogether(UID swatch, const std::vector<std::pair<const char*, ScriptData>>& sets,
                        ScriptInfo::ScriptVersion version = ScriptInfo::kLY5ScriptVersion) {
    // Plays the host's part for a batch: PreAccessProperties, one AccessProperty for each set,
    // then PostAccessProperties. The list must not be empty, since its first code becomes the code
    // of the request.
    InterfacePtr<IScriptProvider> provider = Provider();
    EXPECT_TRUE(provider);
    InterfacePtr<IScript> target = Script(swatch);
    ScriptRequest request(ScriptAccess::kSet, Code(sets.front().first));
    request.SetVersion(version);
    // All values are put on the request before the first call, so the provider can see the whole
    // batch from PreAccessProperties on.
    for (const auto& [code, value] : sets) request.SetParameter(Code(code), value);
    // The command sequence around all three phases is what makes the batch a single undo step.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ErrorCode result = provider->PreAccessProperties(&request, target.get());
    for (const auto& [code, value] : sets)
      if (!result) result = provider->AccessProperty(Code(code), &request, target.get());
    // Runs even when a set failed, so that the provider can end what PreAccessProperties began.
    // The loop above stops calling AccessProperty at the first error.
    const ErrorCode post = provider->PostAccessProperties(&request, target.get());
    CmdUtils::EndCommandSequence(sequence);
    // A failed case must not leave its error set for the next one.
    ErrorUtils::RvClearGlobalError();
    // An error from a single set comes first; the error of the closing call shows only when all
    // sets succeeded.
    return result ? result : post;
  }

  // One set sent through the host, which finds the provider itself. SetTogether is for cases where
  // several values must arrive in one access.
  ErrorCode Set(UID swatch, const char* code, const ScriptData& value,
                ScriptInfo::ScriptVersion version = ScriptInfo::kLY5ScriptVersion) {
    ScriptRequest request(ScriptAccess::kSet, Code(code));
    request.SetVersion(version);
    request.AddTarget(Script(swatch).get());
    request.SetValue(value);
    return vlhost::RunScriptRequest(request);
  }
  // A failed get is recorded as a test failure and gives an empty value, so callers need no error
  // handling of their own.
  ScriptData GetValue(UID swatch, const char* code, ScriptInfo::ScriptVersion version = ScriptInfo::kLY5ScriptVersion) {
    ScriptRequest request(ScriptAccess::kGet, Code(code));
    request.SetVersion(version);
    request.AddTarget(Script(swatch).get());
    EXPECT_EQ(vlhost::RunScriptRequest(request), kSuccess) << code;
    return request.GetResults().empty() ? ScriptData() : request.GetResults().front().value;
  }
  // The name as a script sees it, which depends on the version. The fixture's Name gives the
  // stored name; for a tint the two differ.
  std::string GetName(UID swatch, ScriptInfo::ScriptVersion version = ScriptInfo::kLY5ScriptVersion) {
    RvString name;
    GetValue(swatch, "pnam", version).GetRvString(name);
    return name.GetUTF8String();
  }

  // The results and errors are copied out because the request that holds them ends with Do.
  struct MethodRun {
    ErrorCode result = 0;
    std::vector<vlhost::ScriptResult> results;
    std::vector<vlhost::ScriptRequestError> errors;
  };
  MethodRun Do(IScript* target, const char* method, const std::vector<std::pair<const char*, ScriptData>>& parameters,
               ScriptInfo::ScriptVersion version = ScriptInfo::kLY5ScriptVersion) {
    ScriptRequest request(ScriptAccess::kMethod, Code(method));
    request.SetVersion(version);
    request.AddTarget(target);
    for (const auto& [code, value] : parameters) request.SetParameter(Code(code), value);
    MethodRun run;
    run.result = vlhost::RunScriptRequest(request);
    run.results = request.GetResults();
    run.errors = request.GetErrors();
    return run;
  }

  // Builds a request for elements but does not run it, so a test can check both the returned code
  // and the results. Without a parent, the document is the target.
  ScriptRequest Elements(const char* type, ScriptElementForm form, const ScriptData& specifier = {},
                         IScript* parent = nullptr) {
    ScriptRequest request(ScriptAccess::kElements, Code(type));
    request.AddTarget(parent ? parent : DocumentScript().get());
    request.SetElement(Code(type), form, specifier);
    return request;
  }

  // A swatch of the list by its stored name.
  UID Listed(const std::string& name) const {
    // Goes through the full list, not just the displayed swatches, compares stored names exactly
    // and takes the first match.
    for (int32 i = 0; i < swatches->CountSwatches(); ++i)
      if (Name(swatches->GetNthSwatch(i).GetUID()) == name) return swatches->GetNthSwatch(i).GetUID();
    return kInvalidUID;
  }

  UID ocean = kInvalidUID, sea = kInvalidUID, tint = kInvalidUID, ramp = kInvalidUID;
};

// The sets of one access, the facade's recorded operations and the swatch after them,
// undone and redone as one step.
TEST_F(SwatchScriptProviderTest, SetsOfOneAccessAreOneFacadeCallAndOneUndoStep) {
  // An empty optional means the property is not checked in that row. The event count and the
  // change flag are separate because they can differ: setting a creator ID on a color changes the
  // document but records no facade operation.
  struct Case {
    const char* what;
    const char* swatch;  // ocean, sea, tint or ramp
    std::vector<std::pair<const char*, ScriptData>> sets;
    size_t events;          // recorded facade operations
    bool changes;           // the document changes, as one undo step
    const char* name;       // the swatch's stored name after
    std::optional<bool> visible = {}, canDelete = {}, canEdit = {};
    std::optional<int32> creator = {};
  };
  const Case cases[] = {
      {"name alone renames", "ocean", {{"pnam", Text("Deep")}}, 1, true, "Deep", true, true, true},
      {"name and visibility together", "ocean", {{"pnam", Text("Deep")}, {"pvis", Flag(false)}},
       1, true, "Deep", false, true, true},
      {"three flags together", "sea",
       {{"pvis", Flag(false)}, {"rmbl", Flag(false)}, {"edbl", Flag(false)}}, 1, true, "Sea", false, false, false},
      {"creator ID of a color", "ocean", {{"swID", Number(4242)}}, 0, true, "Ocean", true, true,
       true, 4242},
      {"gradient name and removability", "ramp",
       {{"pnam", Text("Slope")}, {"rmbl", Flag(false)}}, 1, true, "Slope", true, false, true},
      {"creator ID of a gradient records nothing", "ramp", {{"swID", Number(7)}}, 0, false, "Ramp"},
      {"flags of a tint record nothing", "tint", {{"pvis", Flag(false)}, {"edbl", Flag(false)}},
       0, false, ""},
      {"the current name records nothing", "ocean", {{"pnam", Text("Ocean")}}, 0, false, "Ocean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string which = c.swatch;
    const UID swatch = which == "ocean" ? ocean : which == "sea" ? sea : which == "tint" ? tint : ramp;
    const Snapshot before = TakeSnapshot(db);
    vlhost::ClearRecordedEvents();
    // Recording covers only the access itself, so the undo and redo below add no events to the
    // count.
    vlhost::GetActionRecordingSettings().shouldRecord = true;
    const ErrorCode result = SetTogether(swatch, c.sets);
    vlhost::GetActionRecordingSettings().shouldRecord = false;
    ASSERT_EQ(result, kSuccess);
    EXPECT_EQ(vlhost::RecordedEvents().size(), c.events);
    InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(swatch));
    // The tint row gives an empty name, which skips this check.
    if (*c.name) {
      EXPECT_EQ(Name(swatch), c.name);
    }
    if (c.visible) {
      EXPECT_EQ(object->GetVisibility() != kFalse, *c.visible);
    }
    if (c.canDelete) {
      EXPECT_EQ(object->GetCanDelete() != kFalse, *c.canDelete);
    }
    if (c.canEdit) {
      EXPECT_EQ(object->GetCanEdit() != kFalse, *c.canEdit);
    }
    if (c.creator) {
      EXPECT_EQ(object->GetCreatorID(), *c.creator);
    }
    if (!c.changes) {
      // The whole snapshot is compared, so a change outside the listed properties is caught too.
      // The row ends here because it has no undo step of its own to take back.
      EXPECT_TRUE(TakeSnapshot(db) == before) << "nothing changed";
      continue;
    }
    // Afterwards the change is in place again, so one more Undo is needed to give the next row the
    // state from SetUp.
    ExpectUndoRedo(before);
    if (HasFailure()) return;  // the next rows start from this one's state
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

TEST_F(SwatchScriptProviderTest, GetRecordsNothingAndNeverReachesTheFacade) {
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  const Snapshot before = TakeSnapshot(db);
  EXPECT_EQ(GetName(ocean), "Ocean");
  // Neither color was given a creator ID, so both must answer the same default.
  EXPECT_EQ(GetValue(ocean, "swID").Describe(), GetValue(sea, "swID").Describe());
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
  EXPECT_TRUE(TakeSnapshot(db) == before);
}

// Which values of the flags a reserved or process-ink name refuses.
TEST_F(SwatchScriptProviderTest, ReservedNamesRefuseTheirFlags) {
  const UID cyan = NewColor("Cyan", kCMYKColorSpace, {1, 0, 0, 0});
  // The rule is the stored name's, whatever swatch carries it.
  const UID black = Listed("Black") != kInvalidUID ? Listed("Black") : NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
  const UID paper = Listed("Paper") != kInvalidUID ? Listed("Paper") : NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  ASSERT_NE(black, kInvalidUID);
  ASSERT_NE(paper, kInvalidUID);
  struct Case {
    UID swatch;
    const char* code;
    bool value;
    bool refused;
  };
  // The refusals depend on the value as well as the name: Paper may be made visible but not
  // hidden, Black may be made uneditable but not editable. Ocean and Sea show that ordinary names
  // accept the same kinds of set.
  const Case cases[] = {
      {paper, "pvis", false, true}, {paper, "pvis", true, false}, {cyan, "pvis", true, true},
      {black, "edbl", false, false}, {black, "edbl", true, true}, {paper, "rmbl", true, true},
      {cyan, "rmbl", true, true},    {cyan, "edbl", false, false}, {ocean, "rmbl", true, false},
      {sea, "pvis", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.swatch) + " " + c.code + (c.value ? " true" : " false"));
    ScriptRequest request(ScriptAccess::kSet, Code(c.code));
    request.AddTarget(Script(c.swatch).get());
    request.SetValue(Flag(c.value));
    const ErrorCode result = vlhost::RunScriptRequest(request);
    // A refusal gives the invalid-value error and exactly one recorded error; an accepted set
    // records none.
    EXPECT_EQ(result, c.refused ? kInvalidScriptValueError : kSuccess);
    EXPECT_EQ(request.GetErrors().size(), c.refused ? 1u : 0u);
  }
}

// Each rule that changes with the script version, just below and at its version.
TEST_F(SwatchScriptProviderTest, VersionRulesChangeAtTheirVersions) {
  const ScriptInfo::ScriptVersion below2{1, 9}, below3{2, 9}, below4{3, 9};
  // A tint answers its UI name from version 2 on.
  EXPECT_EQ(GetName(tint, below2), Name(tint));
  EXPECT_EQ(GetName(tint, ScriptInfo::kLY2ScriptVersion), "Ocean 40%");
  // Renaming a tint is refused as read-only from version 3 on; before, the facade answers.
  EXPECT_EQ(Set(tint, "pnam", Text("Other"), below3), kSwatchOperationNotAllowedError);
  EXPECT_EQ(Set(tint, "pnam", Text("Other"), ScriptInfo::kLY3ScriptVersion), kScriptReadOnlyPropertyError);
  // From version 4 on a name equal but for case is the same name.
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  // Version 4 has to be tried first. The older version really renames the swatch to "OCEAN", after
  // which the same set would be an exact match and would no longer test the comparison by case.
  EXPECT_EQ(Set(ocean, "pnam", Text("OCEAN"), ScriptInfo::kLY4ScriptVersion), kSuccess);
  EXPECT_TRUE(vlhost::RecordedEvents().empty());
  EXPECT_EQ(Name(ocean), "Ocean");
  EXPECT_EQ(Set(ocean, "pnam", Text("OCEAN"), below4), kSuccess);
  EXPECT_EQ(Name(ocean), "OCEAN");
  // A swatch replacing itself is refused from version 4 on; before, the facade is asked.
  const MethodRun self = Do(Script(sea).get(), "delo", {{"rplc", Object(Script(sea).get())}});
  EXPECT_EQ(self.result, 0x77a0);
  EXPECT_NE(swatches->FindSwatchByName(RvString("Sea", RvString::kNoTranslate)).GetUID(), kInvalidUID);
  const MethodRun older = Do(Script(sea).get(), "delo", {{"rplc", Object(Script(sea).get())}}, below4);
  // Only states that the provider's own refusal is gone; which answer the facade gives is left
  // open.
  EXPECT_NE(older.result, 0x77a0);
}

TEST_F(SwatchScriptProviderTest, CollectionsCountListAndFindAsTheListHoldsThem) {
  // The displayed swatches in their order are the measure for count, all and index alike, so the
  // three forms cannot disagree with one another.
  std::vector<UID> displayed;
  for (int32 i = 0; i < swatches->CountDisplayed(); ++i) displayed.push_back(swatches->GetNthDisplayedSwatch(i).GetUID());
  ScriptRequest count = Elements("swch", ScriptElementForm::kCount);
  ASSERT_EQ(vlhost::RunScriptRequest(count), kSuccess);
  // Starts at -1 so that a failed read cannot pass for a count of zero.
  int32 n = -1;
  count.GetResults().front().value.GetInt32(&n);
  EXPECT_EQ(n, static_cast<int32>(displayed.size()));

  ScriptRequest all = Elements("swch", ScriptElementForm::kAll);
  ASSERT_EQ(vlhost::RunScriptRequest(all), kSuccess);
  EXPECT_EQ(UIDsOf(all.GetResults().front().value), displayed);

  // Positions from 0, negative ones from the end; past the end names nothing.
  struct Position {
    int32 index;
    std::optional<UID> expected;
  };
  // With n displayed swatches the valid positions run from 0 to n - 1, and the row with n itself
  // is the first one outside. displayed[2] needs at least three entries.
  const Position positions[] = {{0, displayed.front()}, {-1, displayed.back()}, {2, displayed[2]},
                                {static_cast<int32>(displayed.size()), std::nullopt}};
  for (const Position& p : positions) {
    SCOPED_TRACE(p.index);
    ScriptRequest one = Elements("swch", ScriptElementForm::kIndex, Number(p.index));
    const ErrorCode result = vlhost::RunScriptRequest(one);
    if (!p.expected) {
      // A position outside the list is an error, unlike an unknown name, which succeeds with an
      // empty list further down.
      EXPECT_EQ(result, kScriptNoTargetObjectError);
      continue;
    }
    ASSERT_EQ(result, kSuccess);
    EXPECT_EQ(UIDsOf(one.GetResults().front().value), std::vector<UID>{*p.expected});
  }

  // Of one type only; a tint is found by its UI name.
  ScriptRequest tints = Elements("tint", ScriptElementForm::kAll);
  ASSERT_EQ(vlhost::RunScriptRequest(tints), kSuccess);
  // The fixture makes exactly one tint, so a longer list would mean that other swatch types got
  // through.
  EXPECT_EQ(UIDsOf(tints.GetResults().front().value), std::vector<UID>{tint});
  ScriptRequest byName = Elements("tint", ScriptElementForm::kName, Text("Ocean 40%"));
  ASSERT_EQ(vlhost::RunScriptRequest(byName), kSuccess);
  EXPECT_EQ(UIDsOf(byName.GetResults().front().value), std::vector<UID>{tint});
  ScriptRequest nobody = Elements("swch", ScriptElementForm::kName, Text("Nobody"));
  ASSERT_EQ(vlhost::RunScriptRequest(nobody), kSuccess);
  EXPECT_TRUE(UIDsOf(nobody.GetResults().front().value).empty());
  ScriptRequest gradients = Elements("grad", ScriptElementForm::kName, Text("Ramp"));
  ASSERT_EQ(vlhost::RunScriptRequest(gradients), kSuccess);
  EXPECT_EQ(UIDsOf(gradients.GetResults().front().value), std::vector<UID>{ramp});
}

TEST_F(SwatchScriptProviderTest, DuplicateReturnsTheCopyAndRefusesTintsOfSpotColors) {
  const Snapshot before = TakeSnapshot(db);
  // The copy is returned as the single result, gets " copy" after the name, and is made in one
  // undo step.
  const MethodRun run = Do(Script(ocean).get(), "dupe", {});
  ASSERT_EQ(run.result, kSuccess);
  ASSERT_EQ(run.results.size(), 1u);
  const UID copy = UIDOf(run.results.front().value);
  EXPECT_EQ(Name(copy), "Ocean copy");
  ExpectUndoRedo(before);

  // The limit is on the base color, not on tints as such: a tint of the spot color Gold is refused
  // with 0x16331, while the tint of Ocean is duplicated.
  const UID spot = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID spotTint = NewTint(spot, 30);
  EXPECT_EQ(Do(Script(spotTint).get(), "dupe", {}).result, 0x16331);
  const MethodRun processTint = Do(Script(tint).get(), "dupe", {});
  EXPECT_EQ(processTint.result, kSuccess);
}

TEST_F(SwatchScriptProviderTest, DeleteAndMergeReadTheirSwatchesOnlyFromTheTargetsDataBase) {
  // Another document with a swatch of the same name: its object names nothing here.
  IDocument* mine = document;
  UseFullDocument();
  const UID otherOcean = NewColor("Ocean", kRGBColorSpace, {0, 0.3, 0.6});
  // Has to be taken while the second document is bound, since Script looks up UIDs in the current
  // one. After Bind(mine) the same UID could name a different object.
  InterfacePtr<IScript> foreign = Script(otherOcean);
  Bind(mine);
  ASSERT_TRUE(foreign);
  // Two swatches share this name, so looking it up by text has no single answer and must be
  // refused.
  const UID twin = NewColor("Twin", kRGBColorSpace, {1, 1, 0});
  NewColor("Twin", kRGBColorSpace, {1, 0, 1});

  struct Case {
    const char* what;
    const char* method;
    std::vector<std::pair<const char*, ScriptData>> parameters;
    ErrorCode result;
  };
  ScriptObjectList none;
  ScriptData emptyList;
  emptyList.SetObjectList(none);
  // A default ScriptData is the nothing value. Deleting accepts it as "no replacement", as the
  // loop at the end shows.
  ScriptData nothing;
  // Each row must fail before anything is changed, with exactly one recorded error. Together they
  // cover an object from another document, an ambiguous name, a value of the wrong kind and an
  // empty list.
  const Case refused[] = {
      {"replacement of another document", "delo", {{"rplc", Object(foreign.get())}}, kInvalidScriptValueError},
      {"replacement by a shared name", "delo", {{"rplc", Text("Twin")}}, kInvalidScriptValueError},
      {"replacement of a wrong kind", "delo", {{"rplc", Number(3)}}, kInvalidScriptValueError},
      {"merging one of another document", "merg", {{"with", Object(foreign.get())}}, kInvalidScriptValueError},
      {"merging an empty list", "merg", {{"with", emptyList}}, kInvalidScriptValueError},
      {"merging a shared name", "merg", {{"with", Text("Twin")}}, kInvalidScriptValueError},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    // Taken for each row, so a refusal that still changes something is reported under its own
    // case.
    const Snapshot before = TakeSnapshot(db);
    const MethodRun run = Do(Script(ocean).get(), c.method, c.parameters);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.errors.size(), 1u);
    EXPECT_TRUE(TakeSnapshot(db) == before);
  }
  (void)twin;

  // Merging by name: the source goes, its uses go to the target, which is returned.
  Snapshot before = TakeSnapshot(db);
  const MethodRun merged = Do(Script(ocean).get(), "merg", {{"with", Text("Sea")}});
  ASSERT_EQ(merged.result, kSuccess);
  // The target of the call survives the merge and is the result; Sea, given as the parameter, is
  // the one that goes.
  EXPECT_EQ(UIDOf(merged.results.front().value), ocean);
  EXPECT_EQ(swatches->FindSwatchByName(RvString("Sea", RvString::kNoTranslate)).GetUID(), kInvalidUID);
  ExpectUndoRedo(before);
  // Brings Sea back, since the deletions below need it. Each pass of that loop ends the same way
  // for the next.
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);

  // Deleting with the nothing value and with a replacement by object.
  for (const ScriptData& replacement : {nothing, Object(Script(ocean).get())}) {
    before = TakeSnapshot(db);
    const MethodRun deleted = Do(Script(sea).get(), "delo", {{"rplc", replacement}});
    ASSERT_EQ(deleted.result, kSuccess);
    EXPECT_TRUE(deleted.results.empty());
    EXPECT_EQ(swatches->FindSwatchByName(RvString("Sea", RvString::kNoTranslate)).GetUID(), kInvalidUID);
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

TEST_F(SwatchScriptProviderTest, SavedSwatchesLoadIntoAnotherDocument) {
  const std::filesystem::path file = fHost.GetProfileFolder() / "Saved.vlsw";
  ScriptObjectList chosen;
  chosen.emplace_back(Script(ocean));
  chosen.emplace_back(Script(sea));
  ScriptData list;
  list.SetObjectList(chosen);
  ScriptData where;
  where.SetFile(VlFile(file));
  // The file alone is not enough: without the list of swatches the save is refused as missing a
  // parameter.
  EXPECT_EQ(Do(DocumentScript().get(), "SvSw", {{"kfil", where}}).result, kScriptMissingParameterError);
  ASSERT_EQ(Do(DocumentScript().get(), "SvSw", {{"kfil", where}, {"SwLs", list}, {"vclb", Flag(true)}}).result,
            kSuccess);
  ASSERT_TRUE(std::filesystem::exists(file));

  Bind(NewDocument());
  // Checked before loading, so that finding the swatch afterwards proves that it came from the
  // file.
  EXPECT_EQ(swatches->FindSwatchByName(RvString("Ocean", RvString::kNoTranslate)).GetUID(), kInvalidUID);
  const Snapshot before = TakeSnapshot(db);
  const MethodRun loaded = Do(DocumentScript().get(), "LdSw", {{"kfil", where}});
  ASSERT_EQ(loaded.result, kSuccess);
  // Loading returns no objects, so the test finds the new swatches by name.
  EXPECT_TRUE(loaded.results.empty());
  EXPECT_NE(swatches->FindSwatchByName(RvString("Ocean", RvString::kNoTranslate)).GetUID(), kInvalidUID);
  EXPECT_NE(swatches->FindSwatchByName(RvString("Sea", RvString::kNoTranslate)).GetUID(), kInvalidUID);
  ExpectUndoRedo(before);
}

// The two color-book methods differ only in how the books compare names.
TEST_F(SwatchScriptProviderTest, ColorBookMethodsDifferInTheirLookup) {
  struct Case {
    const char* method;
    const char* name;
    ErrorCode result;
  };
  // The rows share one document and their order matters. "QT Harbor Blue 101 C" succeeds the first
  // time and gives 0x16313 the second, when the document already has it; Ocean, made in SetUp,
  // gives the same. The lower-case name with extra spaces fails with AAsc but is found with AApc.
  const Case cases[] = {
      {"AAsc", "qt  harbor blue 101 u ", 0x16338}, {"AApc", "qt  harbor blue 101 u ", kSuccess},
      {"AAsc", "QT Harbor Blue 101 C", kSuccess},   {"AAsc", "QT Harbor Blue 101 C", 0x16313},
      {"AApc", "Ocean", 0x16313},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.name);
    const MethodRun run = Do(DocumentScript().get(), c.method, {{"pnam", Text(c.name)}});
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.results.size(), c.result == kSuccess ? 1u : 0u);
    if (c.result == kSuccess && !run.results.empty()) {
      EXPECT_NE(UIDOf(run.results.front().value), kInvalidUID);
    }
  }
  EXPECT_EQ(Do(DocumentScript().get(), "AAsc", {}).result, kScriptMissingParameterError);
}

// The gate by edition, context exemption, restriction, access and provider form, the same
// for the swatch, color and mixed-ink providers.
TEST_F(SwatchScriptProviderTest, EditionGateRefusesChangesInTheRestrictedEdition) {
  const auto ink = [&](const char* name) { return inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID(); };
  // Added only when the document does not have it yet, so the ink is not there twice.
  if (ink("Process Cyan") == kInvalidUID) AddInk("Process Cyan", -1, true);
  const UID cyan = ink("Process Cyan");
  const UID gold = AddInk("Gold");
  const UID blend = NewMix("Blend", UIDList(db, {cyan, gold}), {0.2, 0.4});
  ASSERT_NE(blend, kInvalidUID);
  const auto list = [](std::initializer_list<double> values) {
    ScriptList items;
    for (double v : values) items.emplace_back().SetRvReal(v);
    ScriptData data;
    data.SetList(items);
    return data;
  };
  // Sends the create method to the document with the wanted type set on the request. It returns
  // only the error code, which is all the gate test needs.
  const auto make = [&](const char* type, const std::vector<std::pair<const char*, ScriptData>>& parameters) {
    ScriptRequest request(ScriptAccess::kMethod, Code("crel"));
    request.AddTarget(DocumentScript().get());
    request.SetRequestedObjectType(Code(type));
    for (const auto& [code, value] : parameters) request.SetParameter(Code(code), value);
    return vlhost::RunScriptRequest(request);
  };
  // The names and the mxtt values of the mixed ink row go by position: 10 for Process Cyan and 20
  // for Gold.
  ScriptList names;
  names.emplace_back().SetRvString(RvString("Process Cyan", RvString::kNoTranslate));
  names.emplace_back().SetRvString(RvString("Gold", RvString::kNoTranslate));
  ScriptData inkNames;
  inkNames.SetList(names);
  // Inside this test the name hides the fixture's Provider method. The operations are stored as
  // functions because they must run later, under the settings of each case; they capture locals by
  // reference, which outlive the loops.
  struct Provider {
    const char* name;
    UID target;
    const char* property;
    std::function<ErrorCode()> set;
    std::function<ErrorCode()> method;
    bool methodsExemptByContext;  // the full form; the swatch methods' own form is not
  };
  const Provider providers[] = {
      {"swatch", ocean, "pvis", [&] { return Set(ocean, "pvis", Flag(false)); },
       [&] { return Do(Script(ocean).get(), "dupe", {}).result; }, false},
      {"color", ocean, "clvl", [&] { return Set(ocean, "clvl", list({0, 100, 200})); },
       [&] { return make("colr", {}); }, true},
      {"mixed ink", blend, "mxtt", [&] { return Set(blend, "mxtt", list({30, 60})); },
       [&] { return make("MxSw", {{"mxnm", inkNames}, {"mxtt", list({10, 20})}}); }, true},
  };
  struct Case {
    uint16 features;
    bool exempt;
    bool restricted;
    const char* access;  // "get", "set" or "method"
    bool refused;
  };
  // Refusal needs a Scribant or undetermined feature set, restricted targets and an access other
  // than get. The exemption then lifts it for sets; for methods it depends on the provider and is
  // worked out in the loop.
  const Case cases[] = {
      {kVelloraRomanFS, false, true, "set", false},     {kScribantJapaneseFS, false, true, "get", false},
      {kScribantJapaneseFS, false, true, "set", true},  {kUndeterminedFS, false, true, "set", true},
      {kScribantRomanFS, true, true, "set", false},     {kScribantRomanFS, false, false, "set", false},
      {kScribantRomanFS, false, true, "method", true},  {kScribantRomanFS, true, true, "method", true},
      {kScribantRomanFS, false, false, "method", false}, {kServerRomanFS, false, true, "method", false},
  };
  for (const Provider& provider : providers)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(provider.name) + " " + std::to_string(c.features) + " exempt=" +
                   std::to_string(c.exempt) + " restricted=" + std::to_string(c.restricted) + " " + c.access);
      vlhost::SetFeatureSet(c.features);
      vlhost::GetScriptHostSettings().testRequestContext = c.exempt;
      vlhost::GetScriptHostSettings().restrictTargets = c.restricted;
      const std::string access = c.access;
      // The count of undo steps before the access shows whether anything was changed, for a
      // refusal as well as for a success.
      const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
      ErrorCode result;
      if (access == "get") {
        ScriptRequest request(ScriptAccess::kGet, Code(provider.property));
        request.AddTarget(Script(provider.target).get());
        result = vlhost::RunScriptRequest(request);
      } else {
        result = access == "set" ? provider.set() : provider.method();
      }
      // The table states the swatch provider's answer for methods. With kScribantRomanFS, exempt
      // and restricted, the swatch duplicate is refused, while creating a color or a mixed ink is
      // let through.
      const bool refused = c.refused && !(access == "method" && c.exempt && provider.methodsExemptByContext);
      // Only the edition error counts as refused. An access that passes the gate may still end
      // with another error, so the code is printed on failure.
      EXPECT_EQ(result == kScriptEditionRefusedError, refused) << result;
      if (refused) {
        EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps) << "a refusal changes nothing";
      }
      // Takes back what the access did, so that each case starts from the same swatches. The step
      // count is compared because a success that added no step would otherwise undo earlier work.
      if (result == kSuccess && access != "get" && vlhost::CommandManager::Get().CountUndoSteps(db) > steps) {
        ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
      }
    }
}

}  // namespace
