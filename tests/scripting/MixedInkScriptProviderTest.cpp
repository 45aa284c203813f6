// The mixed-ink script provider on a real document: the sets of one request on a mixed-ink
// swatch become one facade call (the call the commit picks, the document after it, one
// step of undo), a group's sets go to the facade at once, the percent and ink-list rules,
// "crel" of mixed-ink swatches and groups, the component swatches and the edition gate.
#include <cmath>
#include <limits>
#include <optional>

#include "facade/FacadeFixture.h"
#include "scripting/RecordingSwatchFacade.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "scripting/ScriptCodes.h"
#include "vellora/CScriptProvider.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IScript.h"
#include "vellora/IScriptProvider.h"
#include "vellora/ObjectModel.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Scripting.h"
#include "vlhost/Services.h"

namespace {

// The tests create this boss directly when they need to drive the provider's own methods, and
// otherwise reach the provider through the host's dispatch with the codes below.
constexpr ClassID kMixedInkScriptProviderBoss{0xf9ec7};
constexpr ScriptID kMxSw = MakeScriptID("MxSw");
constexpr ScriptID kMxSg = MakeScriptID("MxSg");
constexpr ScriptID kCrel = MakeScriptID("crel");
constexpr ScriptID kClmd = MakeScriptID("clmd");
constexpr ScriptID kClsp = MakeScriptID("clsp");
constexpr ScriptID kClbs = MakeScriptID("clbs");
constexpr ScriptID kMxim = MakeScriptID("mxim");
constexpr ScriptID kMxnm = MakeScriptID("mxnm");
constexpr ScriptID kMxtt = MakeScriptID("mxtt");
constexpr ScriptID kMxrv = MakeScriptID("mxrv");
constexpr ScriptID kMxsv = MakeScriptID("mxsv");
constexpr ScriptID kMxsp = MakeScriptID("mxsp");
constexpr ScriptID kMxsn = MakeScriptID("mxsn");

// An enumeration value is itself a script code, so the enumeration tests pass four-letter codes
// such as "inmx" and "cMIX" through here.
ScriptData Enum(ScriptID code) {
  ScriptData v;
  v.SetEnumeration(code);
  return v;
}
// The numbers are script percents, not the fractions a swatch stores: Reals({50, 100}) set as
// "mxtt" ends up as the tints 0.5 and 1.0.
ScriptData Reals(std::initializer_list<double> values) {
  ScriptList items;
  for (double d : values) {
    ScriptData v;
    v.SetRvReal(d);
    items.push_back(v);
  }
  ScriptData out;
  out.SetList(items);
  return out;
}
// The strings are marked as not to be translated, so a name is compared as it is written here.
// Names({}) gives a list with no items, which one test also passes as an empty list of repeats.
ScriptData Names(std::initializer_list<const char*> names) {
  ScriptList items;
  for (const char* n : names) {
    ScriptData v;
    v.SetRvString(RvString(n, RvString::kNoTranslate));
    items.push_back(v);
  }
  ScriptData out;
  out.SetList(items);
  return out;
}
ScriptData Object(IScript* object) {
  ScriptData v;
  v.SetObject(object);
  return v;
}
// A value that was never set. As "clbs" it asks a member to leave its group, which is a different
// request from naming another group.
ScriptData Nothing() { return ScriptData(); }

class MixedInkScriptTest : public facadetest::FacadeFixture {
 public:
  void SetUp() override {
    std::string error;
    FacadeFixture::SetUp();
    // The recorder has to be in place before the fetch on the next lines, or facade could be bound
    // to the plain implementation.
    ASSERT_TRUE(facadeseam::InstallRecordingFacade(fHost.GetHost(), error)) << error;
    facade = Fetch<ISwatchFacade>();
    ASSERT_TRUE(facade);
    // The document may already hold the process inks, so they are added only if the lookup finds
    // nothing; the lookups after this then work in both cases.
    if (Ink("Process Cyan") == kInvalidUID) AddInk("Process Cyan", -1, true);
    if (Ink("Process Magenta") == kInvalidUID) AddInk("Process Magenta", -1, true);
    cyan = Ink("Process Cyan");
    magenta = Ink("Process Magenta");
    // The two spot inks come from spot colours: the colour is made first and its ink is then read
    // from it.
    gold = InkOf(NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel));
    teal = InkOf(NewColor("Teal", kCMYKColorSpace, {1, 0, 0.3, 0.1}, kSpotColorModel));
    ASSERT_TRUE(cyan != kInvalidUID && gold != kInvalidUID && teal != kInvalidUID);
    // These settings belong to the host and not to the fixture, so a context or restriction flag
    // switched on by one test would still hold in the next without this reset.
    vlhost::GetScriptHostSettings() = {};
    // The colours made above may have gone through the facade; the tests start from an empty
    // record.
    facadeseam::Calls().clear();
  }

  UID Ink(const std::string& name) const { return inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID(); }
  InterfacePtr<IScript> Script(UID uid) const { return Get<IScript>(uid, kScriptIID); }
  InterfacePtr<IScript> DocScript() const {
    return InterfacePtr<IScript>(static_cast<IScript*>(document->QueryInterface(kScriptIID)));
  }
  // Rounding to six places lets a test compare stored tints with plain literals by equality, for
  // example 0.30000001 with 0.3. A swatch without colour data gives an empty vector, which differs
  // from every non-empty expectation.
  std::vector<double> Tints(UID swatch) const {
    std::vector<double> out;
    InterfacePtr<IColorData> color(Get<IColorData>(swatch));
    for (RvReal v : color ? color->GetComponents() : Q7Vector<RvReal>()) out.push_back(std::round(v * 1e6) / 1e6);
    return out;
  }
  // The order of the stored list is kept, so a comparison with {cyan, teal} checks the order of
  // the inks as well as their presence.
  std::vector<UID> InksOf(UID swatch) const {
    InterfacePtr<IInkData> data(Get<IInkData>(swatch));
    std::vector<UID> out;
    const UIDList list = data ? data->GetInkUIDs() : UIDList();
    for (int32 i = 0; i < list.Length(); ++i) out.push_back(list[i]);
    return out;
  }
  // kInvalidUID stands for two cases here: the swatch has no base interface, or it has one that
  // names no base. Both read as "not in a group".
  UID BaseOf(UID swatch) const {
    InterfacePtr<IPersistUIDData> base(Get<IPersistUIDData>(swatch, kBaseUIDDataIID));
    return base ? base->GetUID() : kInvalidUID;
  }
  int32 UndoSteps() const { return vlhost::CommandManager::Get().CountUndoSteps(db); }
  UIDList List(std::initializer_list<UID> uids) const { return UIDList(db, uids); }

  // The sets of one request on one target, bracketed as the host brackets a batch.
  ErrorCode SetInOneRequest(UID target, const std::vector<std::pair<ScriptID, ScriptData>>& sets,
                            vlhost::ScriptRequest* out = nullptr) {
    // The request is opened with the code of the first set, so the list must not be empty. All
    // parameters are put on the request before the provider sees it, and the same request object
    // then goes through every phase.
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kSet, sets.front().first);
    for (const auto& [code, value] : sets) request.SetParameter(code, value);
    InterfacePtr<IScriptProvider> provider(
        static_cast<IScriptProvider*>(CreateObject(kMixedInkScriptProviderBoss, kScriptProviderIID)));
    InterfacePtr<IScript> script = Script(target);
    if (!provider || !script) return kFailure;
    // Pre, the single sets and post run on one provider object, because what a set records has to
    // be there when the post call commits it. A provider made anew for each set would have nothing
    // to commit.
    ErrorCode result = provider->PreAccessProperties(&request, script.get());
    // A failed set does not end the loop, so later sets still get their turn; only the first error
    // is kept as the result.
    for (const auto& [code, value] : sets) {
      const ErrorCode error = provider->AccessProperty(code, &request, script.get());
      if (!result) result = error;
    }
    // The commit runs even after a refused set. The row with "mxtt" and a refused "clbs" depends
    // on it: the tints are written although the request as a whole reports an error.
    const ErrorCode post = provider->PostAccessProperties(&request, script.get());
    if (out) *out = request;
    // An error from the earlier phases hides one from the commit, so a test sees the commit's
    // error only if nothing failed before it.
    return result ? result : post;
  }
  // One property through the host's dispatch.
  ErrorCode Access(vlhost::ScriptAccess access, UID target, ScriptID code, const ScriptData& value,
                   std::optional<ScriptData>* answer = nullptr) {
    vlhost::ScriptRequest request(access, code);
    InterfacePtr<IScript> script = Script(target);
    request.AddTarget(script.get());
    // Only a set carries a value; for a get the argument is ignored, which is why GetValue can
    // pass an empty one.
    if (access == vlhost::ScriptAccess::kSet) request.SetValue(value);
    const ErrorCode error = vlhost::RunScriptRequest(request);
    // Only the first result is handed back, which is enough for one target. An answer of nullopt
    // means the request gave no result at all, not that it gave an empty value.
    if (answer) *answer = request.GetResults().empty() ? std::nullopt : std::optional(request.GetResults()[0].value);
    return error;
  }
  std::optional<ScriptData> GetValue(UID target, ScriptID code, ErrorCode* error = nullptr) {
    std::optional<ScriptData> answer;
    const ErrorCode e = Access(vlhost::ScriptAccess::kGet, target, code, {}, &answer);
    if (error) *error = e;
    return answer;
  }
  // Runs "crel" on the document with the wanted object type, so the parameters in the list are all
  // that tells one creation from another.
  ErrorCode Make(ScriptID type, const std::vector<std::pair<ScriptID, ScriptData>>& parameters, UID* made = nullptr,
                 vlhost::ScriptRequest* out = nullptr) {
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, kCrel);
    InterfacePtr<IScript> doc = DocScript();
    request.AddTarget(doc.get());
    request.SetRequestedObjectType(type);
    for (const auto& [code, value] : parameters) request.SetParameter(code, value);
    const ErrorCode error = vlhost::RunScriptRequest(request);
    if (made) {
      *made = kInvalidUID;
      // made was reset just before, so after a refused creation it holds kInvalidUID and not the
      // swatch of an earlier call. If several results carry an object, the last one is reported.
      for (const auto& result : request.GetResults())
        if (InterfacePtr<IScript> object{result.value.QueryObject()}) *made = ::GetUID(object.get());
    }
    if (out) *out = request;
    return error;
  }

  UID cyan = kInvalidUID, magenta = kInvalidUID, gold = kInvalidUID, teal = kInvalidUID;
};

// Gives the percents of a list value, rounded like Tints so that they compare by equality. A value
// that is not a list gives an empty vector.
std::vector<double> ListOfReals(const ScriptData& value) {
  ScriptList items;
  std::vector<double> out;
  if (value.GetList(items) != 0) return out;
  for (const ScriptData& item : items) {
    double d = 0;
    item.GetRvReal(&d);
    out.push_back(std::round(d * 1e6) / 1e6);
  }
  return out;
}

// The commit routing: what the sets of one request become, and that one step undoes it.
TEST_F(MixedInkScriptTest, TheSetsOfOneRequestBecomeTheFacadeCallTheCommitPicks) {
  // The three kinds of target differ in where their inks come from: a mix has its own, a member
  // takes those of its group, and the group is the swatch that holds them.
  enum class On { kMix, kMember, kGroup };
  struct Row {
    const char* what;
    On on;
    // The sets are built by a function because the group and the other group are made anew for
    // each row and do not exist yet when the table is filled.
    std::function<std::vector<std::pair<ScriptID, ScriptData>>(MixedInkScriptTest&, UID group, UID other)> sets;
    ErrorCode result;
    std::vector<std::string> calls;
    std::vector<double> tints;  // of the target after, when the call changes them
    bool leavesGroup;
    bool sameValue = false;  // the facade is called but has nothing to change
  };
  // What the table shows for an ungrouped mix: one kind of change goes to its own setter, and
  // "clmd" together with "mxtt" becomes a single ChangeMixedInk. So {30, 60} with a model gives
  // one call, tints 0.3 and 0.6, and one undo step, where two setters would have given two calls.
  const std::vector<Row> rows = {
      {"mxtt alone", On::kMix, [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kMxtt, Reals({50, 100})}}; },
       0, {"SetColorValues"}, {0.5, 1.0}, false},
      {"clmd and mxtt", On::kMix,
       [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kClmd, Enum(MakeScriptID("inmx"))}, {kMxtt, Reals({30, 60})}}; },
       0, {"ChangeMixedInk"}, {0.3, 0.6}, false},
      {"clsp alone", On::kMix, [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kClsp, Enum(MakeScriptID("cMIX"))}}; },
       0, {"SetColorSpace"}, {0.2, 0.8}, false, true},
      {"clmd alone", On::kMix, [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kClmd, Enum(MakeScriptID("inmx"))}}; },
       0, {"SetColorModel"}, {0.2, 0.8}, false, true},
      {"mxnm alone, ungrouped", On::kMix,
       [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kMxnm, Names({"Process Cyan", "Teal"})}}; },
       0, {"ChangeMixedInk"}, {0.2, 0.8}, false},
      {"clbs nothing on a member", On::kMember,
       [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kClbs, Nothing()}}; }, 0,
       {"ChangeMixedInk"}, {0.3, 0.6}, true},
      {"clbs its own group", On::kMember,
       [](MixedInkScriptTest& t, UID group, UID) {
         // Naming the group the member is already in is accepted and changes nothing, so no call
         // is expected.
         return std::vector<std::pair<ScriptID, ScriptData>>{{kClbs, Object(t.Script(group).get())}};
       },
       0, {}, {0.3, 0.6}, false},
      {"clbs another group", On::kMember,
       [](MixedInkScriptTest& t, UID, UID other) {
         // A member cannot be moved to another group by this property: the value is refused and
         // the member keeps its base and its tints.
         return std::vector<std::pair<ScriptID, ScriptData>>{{kClbs, Object(t.Script(other).get())}};
       },
       kInvalidScriptValueError, {}, {0.3, 0.6}, false},
      {"mxnm on a member", On::kMember,
       [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kMxnm, Names({"Process Cyan", "Teal"})}}; },
       0, {}, {0.3, 0.6}, false},
      {"mxtt then a refused clbs: the tints still go", On::kMember,
       [](MixedInkScriptTest& t, UID, UID other) {
         // The order matters here. The tints are recorded first, then "clbs" is refused, and the
         // commit still sends {40, 10} as 0.4 and 0.1. The result is the error of "clbs" although
         // SetColorValues was called.
         return std::vector<std::pair<ScriptID, ScriptData>>{{kMxtt, Reals({40, 10})}, {kClbs, Object(t.Script(other).get())}};
       },
       kInvalidScriptValueError, {"SetColorValues"}, {0.4, 0.1}, false},
      {"a percent out of range records nothing", On::kMix,
       [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kMxtt, Reals({10, 150})}}; },
       kScriptValueOutOfRangeError, {}, {0.2, 0.8}, false},
      {"tints of the wrong count", On::kMix,
       [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kMxtt, Reals({10, 20, 30})}}; },
       kColorValuesNotApplicableError, {}, {0.2, 0.8}, false},
      {"clmd of a group goes at once", On::kGroup,
       [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kClmd, Enum(MakeScriptID("inmx"))}}; }, 0,
       {"SetColorModel"}, {0, 0}, false, true},
      {"mxnm of a group replaces its inks", On::kGroup,
       [](auto&, UID, UID) { return std::vector<std::pair<ScriptID, ScriptData>>{{kMxnm, Names({"Process Magenta", "Teal"})}}; },
       0, {"ReplaceMixedInkGroupInks"}, {0, 0}, false},
  };
  vlhost::GetScriptHostSettings().testRequestContext = true;  // the ink properties may be set
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The row's text goes into the names, so swatches made for one row do not share a name with
    // those of another.
    const UID group = NewMix(std::string("Group for ") + row.what, List({cyan, gold}), {0, 0}, true);
    const UID other = NewMix(std::string("Other for ") + row.what, List({cyan, teal}), {0, 0}, true);
    // Mix and group start with the same two inks, so in the rows that set {50, 100} or {30, 60}
    // the tints fit the ink count. The group row works on the group itself, whose tints are 0 and
    // 0.
    const UID target = row.on == On::kMix      ? NewMix(std::string("Mix ") + row.what, List({cyan, gold}), {0.2, 0.8})
                       : row.on == On::kMember ? NewMember(std::string("Member ") + row.what, group, {0.3, 0.6})
                                               : group;
    const std::vector<double> tintsBefore = Tints(target);
    // For a member the group's ink list is watched, as that is the list that must come through the
    // change and its undo unharmed.
    const std::vector<UID> inksBefore = InksOf(row.on == On::kMember ? group : target);
    const UID baseBefore = BaseOf(target);
    // The step count is taken, and the record cleared, only after the row's swatches exist;
    // otherwise the work of making them would be counted as part of the request.
    const int32 steps = UndoSteps();
    facadeseam::Calls().clear();
    EXPECT_EQ(SetInOneRequest(target, row.sets(*this, group, other)), row.result);
    EXPECT_EQ(facadeseam::Calls(), row.calls);
    EXPECT_EQ(Tints(target), row.tints);
    // The base may change only in the row that leaves the group. In all others it must still be
    // the one read before, also when the sets were refused.
    EXPECT_EQ(BaseOf(target), row.leavesGroup ? kInvalidUID : baseBefore);
    if (row.leavesGroup) {
      EXPECT_EQ(InksOf(target), (std::vector<UID>{cyan, gold}));  // it keeps the group's inks
    }
    // The extra ink checks are chosen by the start of the row's text. Rewording such a row in the
    // table without changing the prefix here would drop its check without a failure.
    if (std::string(row.what).starts_with("mxnm alone")) {
      EXPECT_EQ(InksOf(target), (std::vector<UID>{cyan, teal}));
    }
    if (std::string(row.what).starts_with("mxnm of a group")) {
      EXPECT_EQ(InksOf(target), (std::vector<UID>{magenta, teal}));
    }
    // One call, one step of undo, and undo gives the swatch back as it was.
    EXPECT_EQ(UndoSteps(), steps + (row.calls.empty() || row.sameValue ? 0 : 1));
    // Undo is called only if the request made a step. For a refused set, or one that changed
    // nothing, it would take back a step from before the request and the comparisons would fail.
    if (!row.calls.empty() && !row.sameValue) {
      vlhost::CommandManager::Get().Undo(db);
      EXPECT_EQ(Tints(target), tintsBefore);
      EXPECT_EQ(BaseOf(target), baseBefore);
      EXPECT_EQ(InksOf(row.on == On::kMember ? group : target), inksBefore);
    }
  }
}

// Reads go through the host's dispatch, so they meet the same bracket as sets. The stored 0.25 and
// 1.0 come back as the percents 25 and 100, the reverse of what a set does.
TEST_F(MixedInkScriptTest, AGetInsideTheBracketLeavesNothingToCommit) {
  const UID mix = NewMix("Mix", List({cyan, gold}), {0.25, 1.0});
  std::optional<ScriptData> answer;
  facadeseam::Calls().clear();
  EXPECT_EQ(Access(vlhost::ScriptAccess::kGet, mix, kMxtt, {}, &answer), 0);
  ASSERT_TRUE(answer);
  EXPECT_EQ(ListOfReals(*answer), (std::vector<double>{25, 100}));
  // The record also notes facade getters, so an empty one shows that the read reached the facade
  // for nothing, neither to read nor to commit.
  EXPECT_TRUE(facadeseam::Calls().empty());
  ErrorCode error = 0;
  std::optional<ScriptData> model = GetValue(mix, kClmd, &error);
  ScriptID code;
  ASSERT_TRUE(model && model->GetEnumeration(&code) == 0);
  EXPECT_EQ(code, MakeScriptID("inmx"));
  std::optional<ScriptData> space = GetValue(mix, kClsp);
  ASSERT_TRUE(space && space->GetEnumeration(&code) == 0);
  EXPECT_EQ(code, MakeScriptID("cMIX"));
  std::optional<ScriptData> names = GetValue(mix, kMxnm);
  ScriptList items;
  ASSERT_TRUE(names && names->GetList(items) == 0);
  ASSERT_EQ(items.size(), 2u);
  // The names follow the order of the ink list, so with cyan and gold the second item is the gold
  // ink.
  RvString name;
  items[1].GetRvString(name);
  EXPECT_EQ(name.GetUTF8String(), "Gold");
}

// The limits 0 and 100 have a small tolerance: 1e-8 beyond either end still passes, while 1e-7
// above 100 and 0.001 below 0 are refused.
TEST_F(MixedInkScriptTest, PercentsAreCheckedAtTheirEdges) {
  struct Row {
    double value;
    ErrorCode result;
  };
  // NaN needs its own row, because every ordered comparison with it is false: a test written only
  // as "below the minimum or above the maximum" would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Row& row : {Row{-1e-08, 0}, Row{100.00000001, 0}, Row{100.0000001, kScriptValueOutOfRangeError},
                         Row{nan, kScriptValueOutOfRangeError}, Row{-0.001, kScriptValueOutOfRangeError}, Row{50, 0}}) {
    SCOPED_TRACE(row.value);
    const UID mix = NewMix("Mix", List({cyan, gold}), {0.2, 0.2});
    EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, mix, kMxtt, Reals({row.value, 50})), row.result);
    if (row.result == 0) {
      // A near comparison is needed at the edges: 100.00000001 divided by 100 is slightly above 1,
      // while Tints has rounded the stored value to six places.
      EXPECT_NEAR(Tints(mix)[0], row.value / 100, 1e-6);
    } else {
      // The second percent, 50, was valid, yet neither tint moves: one bad item refuses the whole
      // list.
      EXPECT_EQ(Tints(mix), (std::vector<double>{0.2, 0.2}));
    }
  }
}

// The ink-name rules, through "crel" of a group made of names alone.
TEST_F(MixedInkScriptTest, TheInkNamesOfANewGroupFollowTheInkListRules) {
  // The pool holds 28 spot and 5 process inks, just enough to go one past the limits tested below.
  std::vector<std::string> spots;
  for (int i = 0; i < 28; ++i) spots.push_back("Spot " + std::to_string(i)), AddInk(spots.back());
  std::vector<std::string> processes;
  for (int i = 0; i < 5; ++i) processes.push_back("Extra process " + std::to_string(i)), AddInk(processes.back(), -1, true);
  // Spot names come first, then process names. names(27, 5) takes spots 0 to 26 and then processes
  // 0 to 4, which makes 32.
  auto names = [&](int spot, int process) {
    ScriptList items;
    for (int i = 0; i < spot + process; ++i) {
      ScriptData v;
      v.SetRvString(RvString(i < spot ? spots[i] : processes[i - spot], RvString::kNoTranslate));
      items.push_back(v);
    }
    ScriptData out;
    out.SetList(items);
    return out;
  };
  struct Row {
    const char* what;
    ScriptData inkNames;
    ErrorCode result;
    ScriptID reported;  // the code an invalid-value report names, if any
  };
  // The rows separate three rules. 32 inks with 27 spots pass; 28 spots alone are refused although
  // 28 is below 32, so spots have a limit of their own; and two process inks fail because a group
  // needs a spot ink. An unknown or repeated name fails as an invalid value instead, and is
  // reported on the code of the ink names.
  const std::vector<Row> rows = {
      {"32 inks, 27 of them spot", names(27, 5), 0, ScriptID()},
      {"33 inks", names(28, 5), 0x1632c, ScriptID()},
      {"28 spot inks", names(28, 0), 0x1632c, ScriptID()},
      {"two process inks", Names({"Process Cyan", "Process Magenta"}), kMixedInkGroupNotCreatedError, ScriptID()},
      {"an empty list", Names({}), kMixedInkGroupNotCreatedError, ScriptID()},
      {"an unknown name", Names({"Process Cyan", "Gold", "Nowhere"}), kInvalidScriptValueError, kMxnm},
      {"a repeated name", Names({"Process Cyan", "Gold", "Gold"}), kInvalidScriptValueError, kMxnm},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int32 before = swatches->CountSwatches();
    // Only a place for the copy that Make hands out; the request that really runs is built inside
    // Make, and its errors are read from this copy afterwards.
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, kCrel);
    UID made = kInvalidUID;
    EXPECT_EQ(Make(kMxSg, {{kMxnm, row.inkNames}}, &made, &request), row.result);
    // A refused list must leave no half-made group behind, so the count may grow only for the
    // accepted row.
    EXPECT_EQ(swatches->CountSwatches(), before + (row.result == 0 ? 1 : 0));
    // Rows without a reported code hold a default ScriptID, which is not valid, and skip this
    // check.
    if (row.reported.IsValid()) {
      ASSERT_EQ(request.GetErrors().size(), 1u);
      EXPECT_EQ(request.GetErrors()[0].code, row.reported);
      EXPECT_EQ(request.GetErrors()[0].kind, "invalid");
    }
  }
}

TEST_F(MixedInkScriptTest, CreatingAGroupNamesItAndBuildsItsSeries) {
  UID first = kInvalidUID, second = kInvalidUID;
  facadeseam::Calls().clear();
  ASSERT_EQ(Make(kMxSg, {{kMxnm, Names({"Process Cyan", "Gold"})}}, &first), 0);
  // The record is compared before the name is read, since reading the name through facade would
  // add an entry of its own.
  EXPECT_EQ(facadeseam::Calls(), (std::vector<std::string>{"NewMixedInkGroup"}));
  EXPECT_EQ(Script(first)->GetObjectType({}), kMxSg);
  EXPECT_EQ(Boss(first) ? facade->GetSwatchName(Boss(first).get()).GetUTF8String() : "", "Mixed Ink Group 1");
  UIDList members(db);
  utils->GetMixedInkGroupMembers(swatches.get(), UIDRef(db, first), &members);
  EXPECT_EQ(members.Length(), 0);  // without "mxtt" the group stands alone

  // "mxtt" alone: each ink repeats 0 times from its start, so one member.
  ASSERT_EQ(Make(kMxSg, {{kMxnm, Names({"Process Cyan", "Gold"})}, {kMxtt, Reals({10, 20})}}, &second), 0);
  // The number in the default name goes up, so the second group does not take the name of the
  // first.
  EXPECT_EQ(facade->GetSwatchName(Boss(second).get()).GetUTF8String(), "Mixed Ink Group 2");
  utils->GetMixedInkGroupMembers(swatches.get(), UIDRef(db, second), &members);
  ASSERT_EQ(members.Length(), 1);
  EXPECT_EQ(Tints(members.First()), (std::vector<double>{0.1, 0.2}));

  // A series: 2 x 3 members; a wrong count is reported on its own code.
  UID third = kInvalidUID;
  // The list of repeats is empty while the group has two inks, so the creation is refused. The
  // same request with two repeats succeeds below.
  ASSERT_EQ(Make(kMxSg,
                 {{kMxnm, Names({"Process Cyan", "Gold"})}, {kMxtt, Reals({10, 20})}, {kMxrv, Names({})}, {kMxsv, Reals({5, 5})}},
                 &third),
            kInvalidScriptValueError);
  // A repeat counts the steps after the start, so an ink with n repeats has n + 1 values. Repeats
  // 1 and 2 give (1 + 1) x (2 + 1) = 6 members.
  ScriptList repeats(2);
  repeats[0].SetInt32(1);
  repeats[1].SetInt32(2);
  ScriptData repeatValue;
  repeatValue.SetList(repeats);
  ASSERT_EQ(Make(kMxSg, {{kMxnm, Names({"Process Cyan", "Gold"})}, {kMxtt, Reals({10, 20})}, {kMxrv, repeatValue},
                         {kMxsv, Reals({5, 5})}},
                 &third),
            0);
  // The list still holds the member of the second group; it is emptied so that the 6 counted next
  // belong to the third group alone.
  members.Clear();
  utils->GetMixedInkGroupMembers(swatches.get(), UIDRef(db, third), &members);
  EXPECT_EQ(members.Length(), 6);
  const int32 count = swatches->CountSwatches();
  vlhost::CommandManager::Get().Undo(db);
  // One undo removes the group and its 6 members together, hence 7: the whole series is a single
  // step.
  EXPECT_EQ(swatches->CountSwatches(), count - 7);
}

TEST_F(MixedInkScriptTest, CreatingAMixedInkSwatchTakesItsGroupOrItsInks) {
  // One group serves every row. That works because each successful row undoes its own creation and
  // each refused row creates nothing.
  const UID group = NewMix("Group", List({cyan, gold}), {0, 0}, true);
  struct Row {
    const char* what;
    std::function<std::vector<std::pair<ScriptID, ScriptData>>(MixedInkScriptTest&)> parameters;
    ErrorCode result;
    UID base;
    std::vector<double> tints;
  };
  // The group can be given as an object or by its name, and both ways lead to the same base. With
  // ink names instead, the new swatch has no base and takes one tint for each name, in the order
  // of the names.
  const std::vector<Row> rows = {
      {"clbs a group object",
       [&](MixedInkScriptTest& t) {
         return std::vector<std::pair<ScriptID, ScriptData>>{{kClbs, Object(t.Script(group).get())}, {kMxtt, Reals({40, 60})}};
       },
       0, group, {0.4, 0.6}},
      {"clbs the group's name",
       [](MixedInkScriptTest&) {
         ScriptData name;
         name.SetRvString(RvString("Group", RvString::kNoTranslate));
         return std::vector<std::pair<ScriptID, ScriptData>>{{kClbs, name}, {kMxtt, Reals({10, 10})}};
       },
       0, group, {0.1, 0.1}},
      {"a group whose inks the tints do not fit",
       [&](MixedInkScriptTest& t) {
         // One tint for a group of two inks: the count is checked against the group's inks, and
         // nothing is created.
         return std::vector<std::pair<ScriptID, ScriptData>>{{kClbs, Object(t.Script(group).get())}, {kMxtt, Reals({40})}};
       },
       kColorValuesNotApplicableError, kInvalidUID, {}},
      {"ink names", [](MixedInkScriptTest&) {
         return std::vector<std::pair<ScriptID, ScriptData>>{{kMxnm, Names({"Process Cyan", "Teal", "Gold"})}, {kMxtt, Reals({5, 6, 7})}};
       },
       0, kInvalidUID, {0.05, 0.06, 0.07}},
      {"a percent out of range stops the reading", [](MixedInkScriptTest&) {
         // The error is that of a wrong count, not of a value out of range. Reading ends at 150,
         // so the tints no longer match the three inks. A set of "mxtt" with such a percent
         // answers kScriptValueOutOfRangeError instead.
         return std::vector<std::pair<ScriptID, ScriptData>>{{kMxnm, Names({"Process Cyan", "Teal", "Gold"})}, {kMxtt, Reals({10, 150, 20})}};
       },
       kColorValuesNotApplicableError, kInvalidUID, {}},
      {"only mxtt", [](MixedInkScriptTest&) { return std::vector<std::pair<ScriptID, ScriptData>>{{kMxtt, Reals({10, 20})}}; },
       kScriptMissingParameterError, kInvalidUID, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int32 before = swatches->CountSwatches();
    UID made = kInvalidUID;
    vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, kCrel);
    EXPECT_EQ(Make(kMxSw, row.parameters(*this), &made, &request), row.result);
    // With neither a group nor inks the creation has no source for its ink list. The report names
    // the code "mxim", not the "mxnm" or "clbs" that the other rows use.
    if (row.result == kScriptMissingParameterError) {
      ASSERT_EQ(request.GetErrors().size(), 1u);
      EXPECT_EQ(request.GetErrors()[0].code, kMxim);
    }
    if (row.result != 0) {
      EXPECT_EQ(swatches->CountSwatches(), before);
      continue;
    }
    ASSERT_NE(made, kInvalidUID);
    EXPECT_EQ(Script(made)->GetObjectType({}), kMxSw);
    EXPECT_EQ(BaseOf(made), row.base);
    EXPECT_EQ(Tints(made), row.tints);
    // The inks were not passed in this case; the two come from the group.
    if (row.base != kInvalidUID) {
      EXPECT_EQ(facade->GetMixedInkInks(Boss(made).get()).Length(), 2);
    }
    // One undo takes back the creation, and the group made before the loop stays for the next row.
    vlhost::CommandManager::Get().Undo(db);
    EXPECT_EQ(swatches->CountSwatches(), before);
  }
}

TEST_F(MixedInkScriptTest, CrelOfAnotherTypeIsRefusedByTheProvider) {
  // The provider is called directly, so the refusal seen is its own answer and not a choice made
  // by the host's dispatch.
  InterfacePtr<IScriptProvider> provider(
      static_cast<IScriptProvider*>(CreateObject(kMixedInkScriptProviderBoss, kScriptProviderIID)));
  ASSERT_TRUE(provider);
  vlhost::ScriptRequest request(vlhost::ScriptAccess::kMethod, kCrel);
  request.SetRequestedObjectType(MakeScriptID("colr"));
  const int32 before = swatches->CountSwatches();
  EXPECT_EQ(provider->HandleMethod(kCrel, &request, DocScript().get()), 1);
  EXPECT_EQ(swatches->CountSwatches(), before);
}

TEST_F(MixedInkScriptTest, InkPropertiesAreReadOnlyOutsideTheContextTest) {
  // testRequestContext is left as SetUp reset it, unlike in the routing test. That flag is the
  // only difference that turns an accepted set of "mxnm" into a read-only error.
  const UID mix = NewMix("Mix", List({cyan, gold}), {0.2, 0.8});
  vlhost::ScriptRequest request(vlhost::ScriptAccess::kSet, kMxnm);
  EXPECT_EQ(SetInOneRequest(mix, {{kMxnm, Names({"Process Cyan", "Teal"})}}, &request), kScriptReadOnlyPropertyError);
  EXPECT_EQ(InksOf(mix), (std::vector<UID>{cyan, gold}));
  ErrorCode error = 0;
  GetValue(mix, kMxsn, &error);
  EXPECT_EQ(error, 1);  // the component swatches need the context test too
}

TEST_F(MixedInkScriptTest, ComponentSwatchesAreReadAndOnlyChecked) {
  vlhost::GetScriptHostSettings().testRequestContext = true;
  UID mix = kInvalidUID;
  ASSERT_EQ(Make(kMxSw, {{kMxnm, Names({"Process Cyan", "Gold"})}, {kMxtt, Reals({50, 50})}}, &mix), 0);
  InterfacePtr<IComponentSwatchListData> data(Get<IComponentSwatchListData>(mix));
  // Whether such a swatch keeps component swatches depends on the environment, so their absence
  // skips the test and does not fail it.
  if (!data || !data->GetComponentSwatches() || data->GetComponentSwatches()->IsEmpty())
    GTEST_SKIP() << "this mixed ink keeps no component swatches";
  const UIDList components = *data->GetComponentSwatches();
  std::optional<ScriptData> objects = GetValue(mix, kMxsp);
  ScriptObjectList list;
  ASSERT_TRUE(objects && objects->GetObjectList(list) == 0);
  EXPECT_EQ(static_cast<int32>(list.size()), components.Length());
  ScriptData same;
  same.SetObjectList(list);
  // Setting the very list just read is accepted, and an unknown name is refused, but neither
  // reaches the facade: a set of these properties is compared with what is there and never
  // written.
  facadeseam::Calls().clear();
  EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, mix, kMxsp, same), 0);
  EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, mix, kMxsn, Names({"Nowhere"})), kInvalidScriptValueError);
  EXPECT_TRUE(facadeseam::Calls().empty());
}

// The edition gate of this provider: methods and sets refused, gets never.
TEST_F(MixedInkScriptTest, TheEditionGateRefusesMethodsAndSetsOfARestrictedTarget) {
  const UID mix = NewMix("Mix", List({cyan, gold}), {0.2, 0.8});
  // method, set and get are the results expected for the same three requests under one combination
  // of the settings.
  struct Row {
    uint16 featureSet;
    bool contextExempt, restricted;
    ErrorCode method, set, get;
  };
  // The gate closes only if three things meet: a feature set that is gated, a restricted target
  // and no exempting context. 0x0201 and 0xFF00 are refused in that state, while the later rows
  // lift one condition each and all pass.
  const std::vector<Row> rows = {
      {0x0201, false, true, kScriptEditionRefusedError, kScriptEditionRefusedError, 0},
      {0xFF00, false, true, kScriptEditionRefusedError, kScriptEditionRefusedError, 0},
      {0x0201, true, true, 0, 0, 0},
      {0x0201, false, false, 0, 0, 0},
      {0x0101, false, true, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.featureSet);
    vlhost::SetFeatureSet(row.featureSet);
    vlhost::GetScriptHostSettings().testRequestContext = row.contextExempt;
    vlhost::GetScriptHostSettings().restrictTargets = row.restricted;
    const int32 before = swatches->CountSwatches();
    // The method runs on the document and the set on the mix, so both kinds of target are tried
    // under the gate.
    EXPECT_EQ(Make(kMxSg, {{kMxnm, Names({"Process Cyan", "Gold"})}}), row.method);
    EXPECT_EQ(swatches->CountSwatches(), before + (row.method == 0 ? 1 : 0));
    EXPECT_EQ(Access(vlhost::ScriptAccess::kSet, mix, kMxtt, Reals({10, 10})), row.set);
    ErrorCode get = 0;
    EXPECT_TRUE(GetValue(mix, kMxtt, &get));
    EXPECT_EQ(get, row.get);
  }
  // SetUp resets the script settings but not the feature set, so the ungated value is put back
  // here. Otherwise the last row's value would be left to whatever the table ends with.
  vlhost::SetFeatureSet(0x0101);
}

}  // namespace
