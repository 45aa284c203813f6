// The mixed-ink group commands through the command manager on real documents: groups
// made from tint series, refusals, changes of the ink list position by position, inks
// replaced by colors through the graphics library's combined spaces, conversion to
// process colors, renames, and undo and redo on documents saved and opened again. No
// graphics-library handle or channel builder outlives a test.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "color/SwatchRenames.h"
#include "swatchcommands/MixedInkGroupCmds.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IScript.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Rpx.h"
#include "scripting/ScriptCodes.h"

namespace swatchtest {
namespace {

using colortest::Snapshot;
using colortest::TakeSnapshot;
using Names = std::vector<std::string>;
using Tints = std::vector<std::vector<double>>;

struct InkSeries {
  std::string ink;
  double start, increment;
  int32 repeat;
};

struct Change {
  std::string name;
  std::vector<std::string> second;            // "-" not given; "none" drops
  bool secondGiven = false;
  std::vector<std::pair<std::string, std::string>> replace;  // ink -> swatch ("" none)
  bool process = false;
  bool remove = false;
};

class MixedInkGroupCmdTest : public SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    liveHandles = vlhost::CountLiveRpxHandles();
    for (const char* plate : {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"})
      if (inks->FindInkByName(RvString(plate, RvString::kNoTranslate)).GetUID() == kInvalidUID)
        AddInk(plate, -1, true);
    NewColor("Blue", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
    NewColor("Red", kRGBColorSpace, {1, 0, 0}, kSpotColorModel);
    NewColor("Green", kCMYKColorSpace, {0.8, 0, 1, 0}, kSpotColorModel);
  }
  // The commands kept for undo hold their transforms until the documents close.
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    SwatchUtilsFixture::TearDown();
    EXPECT_EQ(vlhost::CountLiveNChannelBuilders(), 0) << "a channel builder leaked";
    EXPECT_EQ(vlhost::CountLiveRpxHandles(), liveHandles) << "a graphics-library handle leaked";
  }

  UID Ink(const std::string& name) const {
    return inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID();
  }
  UID Swatch(const std::string& name) const {
    return swatches->FindSwatchByName(RvString(name, RvString::kNoTranslate)).GetUID();
  }

  // The new-group command, then its swatches added to the list, in one sequence as the
  // session line does; answers the command's code and the item list.
  ErrorCode NewGroup(const std::string& name, const std::vector<InkSeries>& series, UIDList* made = nullptr) {
    UIDList items;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const ErrorCode code = Run(
        kNewMixedInkGroupCmdBoss, swatches.get(),
        [&](ICommand* cmd) {
          InterfacePtr<INewMixedInkGroupCmdData> data(cmd, kNewMixedInkGroupCmdDataIID);
          if (!name.empty()) data->SetName(RvString(name, RvString::kNoTranslate));
          for (const InkSeries& s : series) data->SetInkInfo(UIDRef(db, Ink(s.ink)), s.start, s.increment, s.repeat);
        },
        &items);
    if (code == kSuccess) AddToList(items);
    CmdUtils::EndCommandSequence(sequence);
    if (made) *made = items;
    return code;
  }

  ErrorCode ChangeGroup(UID group, const Change& change) {
    return Run(kChangeMixedInkGroupCmdBoss, swatches.get(), [&](ICommand* cmd) {
      cmd->SetItemList(UIDList(db, group));
      InterfacePtr<IMixedInkGroupOptionCmdData> options(cmd, kMixedInkGroupOptionCmdDataIID);
      if (!change.name.empty()) options->SetName(RvString(change.name, RvString::kNoTranslate));
      options->SetInks(InksOf(group));
      if (change.secondGiven) {
        UIDList second(db);
        for (const std::string& ink : change.second) second.Append(ink == "none" ? kInvalidUID : Ink(ink));
        options->SetSecondList(second);
      }
      if (!change.replace.empty()) {
        UIDList olds(db), news(db);
        for (const auto& [ink, swatch] : change.replace) {
          olds.Append(Ink(ink));
          news.Append(swatch.empty()             ? kInvalidUID
                      : swatch == "dead"         ? UID(0x7ffff)
                      : named.count(swatch)      ? named.at(swatch)
                                                 : Swatch(swatch));
        }
        options->SetInkReplacement(olds, news);
      }
      if (change.process) options->SetFlag(1);
      if (change.remove) InterfacePtr<IBooleanCmdData>(cmd, kBooleanCmdDataIID)->Set(kTrue);
    });
  }

  UIDList Children(UID group) const {
    UIDList out(db);
    utils->GetMixedInkGroupMembers(swatches.get(), UIDRef(db, group), &out);
    return out;
  }
  Names ChildNames(UID group) const {
    Names names;
    for (UID child : Children(group)) names.push_back(Name(child));
    return names;
  }
  Tints Values(const UIDList& list) const {
    Tints out;
    for (UID uid : list) {
      std::vector<double> v;
      InterfacePtr<IColorData> color(Get<IColorData>(uid));
      for (RvReal x : color->GetComponents()) v.push_back(std::round(x * 1e4) / 1e4);
      out.push_back(v);
    }
    return out;
  }
  Names ComponentNames(UID group) const {
    Names names;
    InterfacePtr<IComponentSwatchListData> components(Get<IComponentSwatchListData>(group, kComponentSwatchListDataIID));
    if (const UIDList* list = components->GetComponentSwatches())
      for (UID uid : *list) names.push_back(Name(uid));
    return names;
  }

  // G of Blue (10, 10, 2) and Red (50, 50, 5): six children.
  UID WorkedExample(UIDList* made = nullptr) {
    UIDList items;
    EXPECT_EQ(NewGroup("G", {{"Blue", 10, 10, 2}, {"Red", 50, 50, 5}}, &items), kSuccess);
    if (made) *made = items;
    return items.IsEmpty() ? kInvalidUID : items.First();
  }

  int32 liveHandles = 0;
  std::map<std::string, UID> named;  // swatches the list does not find by name
};

TEST_F(MixedInkGroupCmdTest, AGroupHasOneChildPerCombinationOfItsSeries) {
  const Snapshot before = TakeSnapshot(db);
  UIDList made;
  const UID group = WorkedExample(&made);
  ASSERT_EQ(made.Length(), 7);
  EXPECT_EQ(Get<IColorOverrides>(group)->GetColorType(), kMixedInkGroupColorType);
  EXPECT_EQ(ModelOf(group), kMixedInkColorModel);
  EXPECT_EQ(InkNames(InksOf(group)), (Names{"Blue", "Red"}));
  EXPECT_EQ(ComponentNames(group), (Names{"Blue", "Red"}));
  EXPECT_EQ(ChildNames(group), (Names{"G Swatch 1", "G Swatch 2", "G Swatch 3", "G Swatch 4", "G Swatch 5", "G Swatch 6"}));
  EXPECT_EQ(Values(Children(group)),
            (Tints{{0.1, 0.5}, {0.1, 1}, {0.2, 0.5}, {0.2, 1}, {0.3, 0.5}, {0.3, 1}}));
  ExpectUndoRedo(before);
}

// Each series through the command: the child count and the first ink's tints.
TEST_F(MixedInkGroupCmdTest, TintSeriesStopAtFullInkOrAfterTheRepeats) {
  struct Case {
    const char* name;
    InkSeries first;
    std::vector<double> tints;
  } cases[] = {
      {"start 100", {"Blue", 100, 10, 4}, {1}},
      {"past full ink", {"Blue", 95, 10, 3}, {0.95, 1}},
      {"no increment", {"Blue", 20, 0, 2}, {0.2, 0.2, 0.2}},
      {"no repeat", {"Blue", 30, 10, 0}, {0.3}},
      {"within tolerance", {"Blue", 100.00000001, 0, 0}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDList made;
    ASSERT_EQ(NewGroup(c.name, {c.first, {"Red", 100, 0, 0}}, &made), kSuccess);
    std::vector<double> firsts;
    for (const auto& v : Values(Children(made.First()))) firsts.push_back(v[0]);
    EXPECT_EQ(firsts, c.tints);
  }
}

TEST_F(MixedInkGroupCmdTest, RefusedGroupsMakeNothing) {
  struct Case {
    const char* why;
    std::string name;
    std::vector<InkSeries> series;
    int32 limit;
  } cases[] = {
      {"one ink", "G", {{"Blue", 10, 10, 1}}, 0},
      {"no spot ink", "G", {{"Process Cyan", 10, 10, 1}, {"Process Black", 10, 10, 1}}, 0},
      {"no name", "", {{"Blue", 10, 10, 1}, {"Red", 10, 10, 1}}, 0},
      {"start above 100", "G", {{"Blue", 100.0000001, 10, 1}, {"Red", 10, 10, 1}}, 0},
      {"negative start", "G", {{"Blue", -0.0001, 10, 1}, {"Red", 10, 10, 1}}, 0},
      {"increment 150", "G", {{"Blue", 10, 150, 0}, {"Red", 10, 10, 1}}, 0},
      {"negative repeat", "G", {{"Blue", 10, 10, -1}, {"Red", 10, 10, 1}}, 0},
      {"above the limit", "G", {{"Blue", 1, 1, 9}, {"Red", 1, 1, 9}}, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.limit > 0) setenv(kMixedInkGroupChildLimitVariable, std::to_string(c.limit).c_str(), 1);
    const Snapshot before = TakeSnapshot(db);
    UIDList made;
    EXPECT_EQ(NewGroup(c.name, c.series, &made), kFailure);
    EXPECT_TRUE(made.IsEmpty());
    EXPECT_TRUE(TakeSnapshot(db) == before) << "something was made";
    unsetenv(kMixedInkGroupChildLimitVariable);
  }
  // At the limit the group is made.
  setenv(kMixedInkGroupChildLimitVariable, "100", 1);
  EXPECT_EQ(NewGroup("Edge", {{"Blue", 1, 1, 9}, {"Red", 1, 1, 9}}), kSuccess);
  unsetenv(kMixedInkGroupChildLimitVariable);
}

// An ink that cannot be added after validation fails the command, and the host rolls
// back every ink added before it.
TEST_F(MixedInkGroupCmdTest, AnInkThatCannotBeAddedFailsTheCreation) {
  const Snapshot before = TakeSnapshot(db);
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kNestedDo, kFailure, kAddInkCmdBoss, 1});
  EXPECT_EQ(NewGroup("G", {{"Blue", 10, 10, 1}, {"Red", 10, 10, 1}}), kFailure);
  EXPECT_TRUE(TakeSnapshot(db) == before);
}

// The ink list changed position by position, on a document saved and opened again, with
// undo and redo of each change.
TEST_F(MixedInkGroupCmdTest, InkListsChangePositionByPosition) {
  UIDList made;
  ASSERT_EQ(NewGroup("G", {{"Blue", 50, 50, 1}, {"Red", 20, 0, 0}, {"Process Cyan", 40, 0, 0}}, &made), kSuccess);
  SaveAndReopen("group.vld");
  const UID group = Swatch("G");
  struct Case {
    const char* what;
    std::vector<std::string> second;
    ErrorCode code;
    Names inks;           // after, when the group stays
    Tints children;       // the children's values after
    bool dissolves;
  } cases[] = {
      {"the same list", {"Blue", "Red", "Process Cyan"}, kSuccess, {"Blue", "Red", "Process Cyan"},
       {{0.5, 0.2, 0.4}, {1, 0.2, 0.4}}, false},
      {"drop the second", {"Blue", "none", "Process Cyan"}, kSuccess, {"Blue", "Process Cyan"}, {{0.5, 0.4}, {1, 0.4}},
       false},
      {"replace a spot ink", {"Blue", "Green", "Process Cyan"}, kSuccess, {"Blue", "Green", "Process Cyan"},
       {{0.5, 0.2, 0.4}, {1, 0.2, 0.4}}, false},
      {"shorter list", {"Blue", "Red"}, kSuccess, {"Blue", "Red"}, {{0.5, 0.2}, {1, 0.2}}, false},
      {"only a spot ink left", {"none", "Red", "none"}, kFailure, {}, {}, false},
      {"empty list", {}, kFailure, {}, {}, false},
      {"only process inks", {"none", "none", "Process Cyan"}, kSuccess, {}, {{0.4, 0, 0, 0}, {0.4, 0, 0, 0}}, true},
      // The cyan tint sits at the first position of the old list.
      {"process ink replacing a spot ink", {"Process Cyan", "none", "Process Black"}, kSuccess, {},
       {{0.5, 0, 0, 0.4}, {1, 0, 0, 0.4}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDList kids = Children(group);
    ASSERT_EQ(Values(kids), (Tints{{0.5, 0.2, 0.4}, {1, 0.2, 0.4}}));
    const Snapshot before = TakeSnapshot(db);
    Change change;
    change.secondGiven = true;
    change.second = c.second;
    EXPECT_EQ(ChangeGroup(group, change), c.code);
    if (c.code != kSuccess) {
      EXPECT_TRUE(TakeSnapshot(db) == before) << "a refused change changed the document";
      continue;
    }
    if (!c.dissolves) {
      EXPECT_EQ(InkNames(InksOf(group)), c.inks);
      EXPECT_EQ(Children(group).Length(), kids.Length());
    } else {
      EXPECT_TRUE(Children(group).IsEmpty());
      for (UID kid : kids) {
        EXPECT_EQ(Get<IColorData>(kid)->GetColorSpace(), kCMYKColorSpace);
        EXPECT_EQ(Get<IPersistUIDData>(kid, kBaseUIDDataIID)->GetUID(), kInvalidUID);
        EXPECT_EQ(Get<IScript>(kid, kScriptIID)->GetObjectType(ScriptInfo::RequestContext{}), ScriptCodes::kColor);
      }
    }
    EXPECT_EQ(Values(kids), c.children);
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

// Inks replaced by colors: the children's tints carried into the colors' inks through
// the combined space the builder makes.
TEST_F(MixedInkGroupCmdTest, InksReplacedByColorsCarryTheTints) {
  NewColor("Gold", kCMYKColorSpace, {0, 0.2, 0.8, 0});
  NewColor("Pale", kRGBColorSpace, {0.8, 0.4, 0.2});
  NewColor("Moss", kLABColorSpace, {50, -20, 30});
  NewColor("Plum", kCMYKColorSpace, {0.5, 0.9, 0, 0});
  const UID halfRed = NewTint(Swatch("Red"), 50);
  named["Half Red"] = halfRed;
  named["Half Green"] = NewTint(Swatch("Green"), 50);
  named["Registration"] = NewColor("Reg", kCMYKColorSpace, {1, 1, 1, 1}, kRegistrationColorModel);
  UIDList made;
  ASSERT_EQ(NewGroup("G", {{"Blue", 50, 50, 1}, {"Red", 100, 0, 0}}, &made), kSuccess);
  SaveAndReopen("replace.vld");
  const UID group = Swatch("G");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> replace;
    ErrorCode code;
    Names inks;
    Tints children;
    int32 space;  // the children's space afterwards
  } cases[] = {
      {"a spot tint", {{"Blue", "Half Green"}}, kSuccess, {"Green", "Red"}, {{0.25, 1}, {0.5, 1}}, kMixedInkColorSpace},
      // Red's own tint leaves one ink: no group.
      {"a tint of the other ink", {{"Blue", "Half Red"}}, kFailure, {}, {}, 0},
      {"a CMYK color", {{"Red", "Gold"}}, kSuccess, {"Blue", "Process Magenta", "Process Yellow"},
       {{0.5, 0.2, 0.8}, {1, 0.2, 0.8}}, kMixedInkColorSpace},
      // The group's alternate space is CMYK: other colors reach it through their plates.
      {"an RGB color", {{"Red", "Pale"}}, kSuccess, {"Blue", "Process Cyan", "Process Magenta", "Process Yellow"}, {},
       kMixedInkColorSpace},
      {"a Lab color", {{"Red", "Moss"}}, kSuccess,
       {"Blue", "Process Cyan", "Process Magenta", "Process Yellow", "Process Black"}, {}, kMixedInkColorSpace},
      {"the ink's own color", {{"Red", ""}}, kSuccess, {"Blue", "Process Magenta", "Process Yellow"},
       {{0.5, 1, 1}, {1, 1, 1}}, kMixedInkColorSpace},
      {"a registration color", {{"Red", "Registration"}}, kFailure, {}, {}, 0},
      {"a dead swatch", {{"Red", "dead"}}, kFailure, {}, {}, 0},
      {"every ink a process color", {{"Blue", "Gold"}, {"Red", "Plum"}}, kSuccess, {}, {}, kCMYKColorSpace},
      // With no spot ink left and an RGB or Lab color among the replacements, the group
      // would dissolve into that space; but the builder answers a lone whole RGB or Lab
      // space as the combined space itself, which has no channel list: refused.
      {"every ink an RGB color", {{"Blue", "Pale"}, {"Red", ""}}, kFailure, {}, {}, 0},
      {"every ink a Lab color", {{"Blue", "Moss"}, {"Red", "Pale"}}, kFailure, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDList kids = Children(group);
    const Snapshot before = TakeSnapshot(db);
    Change change;
    change.replace = c.replace;
    EXPECT_EQ(ChangeGroup(group, change), c.code);
    if (c.code != kSuccess) {
      EXPECT_TRUE(TakeSnapshot(db) == before) << "a refused change changed the document";
      continue;
    }
    for (UID kid : kids) EXPECT_EQ(Get<IColorData>(kid)->GetColorSpace(), c.space);
    if (c.space == kMixedInkColorSpace) {
      EXPECT_EQ(InkNames(InksOf(group)), c.inks);
      if (!c.children.empty()) {
        EXPECT_EQ(Values(kids), c.children);
      }
      for (const auto& v : Values(kids)) EXPECT_EQ(v.size(), c.inks.size());
    } else {
      // Dissolved: each child a plain color of its own, out of the group.
      EXPECT_TRUE(Children(group).IsEmpty());
      for (const auto& v : Values(kids)) EXPECT_EQ(v.size(), 4u);
      for (UID kid : kids)
        EXPECT_EQ(Get<IScript>(kid, kScriptIID)->GetObjectType(ScriptInfo::RequestContext{}), ScriptCodes::kColor);
    }
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

// The renamed children are re-filed by name among the others (a swatch whose name falls
// between two of them, one past the old names) while the group and every child keep their
// display positions, also after the display order was rearranged.
TEST_F(MixedInkGroupCmdTest, ARenameKeepsDisplayPositionsAndRenamesTheChildren) {
  struct Case {
    const char* what;
    int32 odd;     // the child given a name of its own, -1 none
    int32 hidden;  // the child made invisible, -1 none
  } cases[] = {
      {"every child named after the group", -1, -1},
      {"a child with a name of its own", 1, -1},
      {"a hidden child", -1, 4},
  };
  int32 round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Groups of earlier rounds stay: each round has names of its own.
    const std::string tag = std::to_string(round++), from = "G" + tag, to = "Navy" + tag;
    NewColor("Lime" + tag, kCMYKColorSpace, {0.3, 0, 1, 0});
    NewColor(to + " Swatch 3a", kCMYKColorSpace, {1, 1, 0, 0});
    UIDList made;
    ASSERT_EQ(NewGroup(from, {{"Blue", 10, 10, 2}, {"Red", 50, 50, 5}}, &made), kSuccess);
    const UID group = made.First();
    const UIDList kids = Children(group);
    ASSERT_EQ(kids.Length(), 6);
    Names expected;
    for (int32 i = 0; i < kids.Length(); ++i) expected.push_back(to + " Swatch " + std::to_string(i + 1));
    if (c.odd >= 0) {
      Get<IRenderingObject>(kids[c.odd])->SetSwatchName(RvString("Odd" + tag, RvString::kNoTranslate));
      swatches->RemoveSwatch(kids[c.odd]);
      swatches->AddSwatch(kids[c.odd]);
      expected[static_cast<size_t>(c.odd)] = "Odd" + tag;
    }
    if (c.hidden >= 0) {
      swatches->RemoveSwatch(kids[c.hidden]);
      Get<IRenderingObject>(kids[c.hidden])->SetVisibility(kFalse);
      swatches->AddSwatch(kids[c.hidden]);
    }
    // Shown out of name order: the last child first, the group last.
    swatches->MoveSwatch(swatches->GetDisplayPosition(kids[5]), 0);
    swatches->MoveSwatch(swatches->GetDisplayPosition(group), swatches->CountDisplayed() - 1);
    SaveAndReopen(("rename" + tag + ".vld").c_str());
    std::vector<int32> positions;
    for (UID uid : kids) positions.push_back(swatches->GetDisplayPosition(uid));
    const int32 groupPosition = swatches->GetDisplayPosition(group);
    const Snapshot before = TakeSnapshot(db);
    Change change;
    change.name = to;
    ASSERT_EQ(ChangeGroup(group, change), kSuccess);
    EXPECT_EQ(Name(group), to);
    Names names;
    for (UID kid : kids) names.push_back(Name(kid));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(swatches->GetDisplayPosition(group), groupPosition);
    for (int32 i = 0; i < kids.Length(); ++i) EXPECT_EQ(swatches->GetDisplayPosition(kids[i]), positions[i]) << i;
    // Filed by the new names: the list answers each by name, in name order.
    for (UID uid : kids) EXPECT_EQ(Swatch(Name(uid)), uid) << Name(uid);
    Names order;
    for (int32 i = 0; i < swatches->CountNamedSwatches(); ++i) order.push_back(Name(swatches->GetNthNamedSwatch(i).GetUID()));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
    EXPECT_EQ(Values(kids)[0], (std::vector<double>{0.1, 0.5}));
    ExpectUndoRedo(before);
  }
}

// Members of a group keep names of their own and are re-filed at once; a tint, which
// carries its base's name, and a name already listed are not.
TEST_F(MixedInkGroupCmdTest, RenamedChildrenCanBeRefiledAtOnceButNotTints) {
  const UID group = WorkedExample();
  const UIDList kids = Children(group);
  const UID tint = NewTint(Swatch("Blue"), 40);
  auto text = [](const char* name) { return RvString(name, RvString::kNoTranslate); };
  struct Case {
    const char* what;
    std::vector<std::pair<UID, RvString>> renames;
    bool atOnce;
  } cases[] = {
      {"two children", {{kids[0], text("Navy Swatch 1")}, {kids[1], text("Navy Swatch 2")}}, true},
      {"a child and a tint", {{kids[0], text("Navy Swatch 1")}, {tint, text("Pale Blue")}}, false},
      {"a child to a listed name", {{kids[0], text("Navy Swatch 1")}, {kids[1], text("Red")}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Before the renames, and after them with the former names given.
    std::vector<RvString> former;
    for (const auto& rename : c.renames) former.push_back(Get<IRenderingObject>(rename.first)->GetSwatchName());
    EXPECT_EQ(swatchrenames::CanRefileAtOnce(swatches.get(), c.renames), c.atOnce);
    for (const auto& [uid, name] : c.renames) Get<IRenderingObject>(uid)->SetSwatchName(name);
    EXPECT_EQ(swatchrenames::CanRefileAtOnce(swatches.get(), c.renames, former), c.atOnce);
    for (size_t i = 0; i < former.size(); ++i) Get<IRenderingObject>(c.renames[i].first)->SetSwatchName(former[i]);
  }
}

TEST_F(MixedInkGroupCmdTest, ConversionMakesEveryChildAProcessColor) {
  const UID group = WorkedExample();
  const UIDList kids = Children(group);
  SaveAndReopen("convert.vld");
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "deleting the group" : "keeping the group");
    const Snapshot before = TakeSnapshot(db);
    Change change;
    change.process = true;
    change.remove = remove;
    ASSERT_EQ(ChangeGroup(group, change), kSuccess);
    for (UID kid : kids) {
      EXPECT_EQ(Get<IColorData>(kid)->GetColorSpace(), kCMYKColorSpace);
      EXPECT_EQ(ModelOf(kid), kProcessColorModel);
    }
    EXPECT_EQ(db->IsValidUID(group) && swatches->IndexOf(group) >= 0, !remove);
    ExpectUndoRedo(before);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  }
}

// A change that fails after it committed the group leaves nothing half changed.
TEST_F(MixedInkGroupCmdTest, AFailureAfterTheCommitIsRolledBack) {
  const UID group = WorkedExample();
  SaveAndReopen("rollback.vld");
  const Snapshot before = TakeSnapshot(db);
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kNestedDo, kFailure, kDeleteInkCmdBoss, 0});
  Change change;
  change.name = "Navy";
  change.secondGiven = true;
  change.second = {"Blue", "Green"};
  EXPECT_EQ(ChangeGroup(group, change), kFailure);
  EXPECT_TRUE(TakeSnapshot(db) == before) << "the group was left half changed";
  EXPECT_EQ(Name(group), "G");
}

TEST_F(MixedInkGroupCmdTest, TheCommandTakesOneGroup) {
  const UID group = WorkedExample();
  const Snapshot before = TakeSnapshot(db);
  for (const UIDList& items : {UIDList(db), UIDList(db, {group, group}), UIDList(db, Swatch("Blue"))}) {
    EXPECT_EQ(Run(kChangeMixedInkGroupCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(items); }),
              kFailure);
  }
  // A replacement ink that is no ink of the document.
  Change change;
  change.secondGiven = true;
  change.second = {"Blue", "Blue"};
  EXPECT_EQ(Run(kChangeMixedInkGroupCmdBoss, swatches.get(),
                [&](ICommand* cmd) {
                  cmd->SetItemList(UIDList(db, group));
                  InterfacePtr<IMixedInkGroupOptionCmdData>(cmd, kMixedInkGroupOptionCmdDataIID)
                      ->SetSecondList(UIDList(db, {Ink("Blue"), UID(0x7fff0)}));
                }),
            kFailure);
  EXPECT_TRUE(TakeSnapshot(db) == before);
}

}  // namespace
}  // namespace swatchtest
