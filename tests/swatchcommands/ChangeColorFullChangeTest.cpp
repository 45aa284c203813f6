// The full color change's ink updates, its writing of the swatches and its rollback,
// through ChangeColorCmd processed by the command manager on a real document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "color/ColorTestSupport.h"
#include "color/IColorCmdDataFlags.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IValueNameCmdData.h"
#include "vlhost/CommandManager.h"

namespace {

using colortest::ColorFixture;
using colortest::TakeSnapshot;

constexpr ErrorCode kNotAllowed{0x1f07};

// What a change command carries; unset fields are left as the command boss has them.
struct Change {
  std::optional<int32> model{};
  std::vector<UID> inks{};
  std::optional<std::string> name{};
  std::optional<int32> space{};
  Q7Vector<RvReal> values{};
  std::optional<bool> visible{};
  std::optional<bool> keepAlias{};
  int32 valueName = 0;  // the naming option, 0 for none
};

class ChangeColorFullChangeTest : public ColorFixture {
 protected:
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    ColorFixture::TearDown();
  }

  ErrorCode Apply(const std::vector<UID>& items, const Change& c) {
    return Run(kChangeColorCmdBoss, swatches.get(), [&](ICommand* cmd) {
      if (c.model) InterfacePtr<IInkData>(cmd, kInkDataIID)->SetColorModel(*c.model);
      if (!c.inks.empty()) {
        UIDList inkList(db);
        for (UID ink : c.inks) inkList.Append(ink);
        InterfacePtr<IInkData>(cmd, kInkDataIID)->SetInkUIDs(inkList);
      }
      InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
      if (c.name) render->SetSwatchName(RvString(*c.name, RvString::kNoTranslate));
      if (c.visible) render->SetVisibility(*c.visible);
      if (c.space) InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorSpace(*c.space);
      if (!c.values.empty()) InterfacePtr<IColorData>(cmd, kColorDataIID)->SetComponents(c.values);
      if (c.keepAlias) InterfacePtr<IBooleanCmdData>(cmd, kBooleanCmdDataIID)->Set(*c.keepAlias);
      if (c.valueName) InterfacePtr<IValueNameCmdData>(cmd, kValueNameCmdDataIID)->SetValueNameOption(c.valueName);
      UIDList list(db);
      for (UID uid : items) list.Append(uid);
      cmd->SetItemList(list);
    });
  }

  std::vector<UID> ComponentsOf(UID swatch) const {
    InterfacePtr<IComponentSwatchListData> data(Get<IComponentSwatchListData>(swatch));
    const UIDList* list = data ? data->GetComponentSwatches() : nullptr;
    return list ? list->GetUIDs() : std::vector<UID>{};
  }
  UID MixedInk(const std::string& name, const std::vector<UID>& inkUIDs, Q7Vector<RvReal> tints) {
    UIDList made;
    Run(
        kNewColorCmdBoss, swatches.get(),
        [&](ICommand* cmd) {
          InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kMixedInkColorSpace, tints);
          InterfacePtr<IInkData> ink(cmd, kInkDataIID);
          ink->SetColorModel(kMixedInkColorModel);
          UIDList list(db);
          for (UID uid : inkUIDs) list.Append(uid);
          ink->SetInkUIDs(list);
          InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(RvString(name, RvString::kNoTranslate));
        },
        &made);
    AddToList(made);
    return made.IsEmpty() ? kInvalidUID : made.First();
  }
  // A new document's list gets its process inks when first asked.
  UID ProcessInk(int32 i) {
    static const char* const kNames[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};
    auto named = [&] { return inks->FindInkByName(RvString(kNames[i], RvString::kNoTranslate)).GetUID(); };
    if (named() == kInvalidUID) inks->CreateProcessInks();
    return named();
  }
};

// Each transition of a swatch's model: the inks the change makes or keeps, the swatch's
// inks and components afterwards, undone and redone byte for byte.
TEST_F(ChangeColorFullChangeTest, ModelTransitionsUpdateTheInks) {
  struct Case {
    const char* what;
    int32 from;  // 0 process, 1 spot, 3 mixed ink
    Change change;
    std::vector<std::string> inksAfter;  // of the swatch
    int32 modelAfter;
    int32 componentsAfter;
  };
  const std::vector<Case> cases = {
      {"spot renamed: its ink takes the name", 1, {.name = "Renamed"}, {"Renamed"}, kSpotColorModel, 0},
      {"spot recolored keeps its ink", 1, {.values = {0.5, 0.5, 0.5}}, {"Swatch"}, kSpotColorModel, 0},
      {"spot left as it is", 1, {.model = kSpotColorModel}, {"Swatch"}, kSpotColorModel, 0},
      {"process made spot: an ink of its name", 0, {.model = kSpotColorModel}, {"Swatch"}, kSpotColorModel, 0},
      {"process made spot under a new name", 0, {.model = kSpotColorModel, .name = "Fresh"}, {"Fresh"}, kSpotColorModel, 0},
      {"spot made process: no inks", 1, {.model = kProcessColorModel, .space = kCMYKColorSpace, .values = {0, 0, 0, 1}}, {}, kProcessColorModel, 0},
      {"process made registration: nothing", 0, {.model = kRegistrationColorModel}, {}, kRegistrationColorModel, 0},
      {"mixed ink made process: no inks", 3, {.model = kProcessColorModel, .space = kCMYKColorSpace, .values = {0, 0, 0, 1}}, {}, kProcessColorModel, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    UID swatch = kInvalidUID;
    if (c.from == kMixedInkColorModel) {
      const UID spot = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
      swatch = MixedInk("Swatch", {ProcessInk(0), InksOf(spot).First()}, {0.5, 0.5});
    } else {
      swatch = NewColor("Swatch", kRGBColorSpace, {1, 0, 0}, c.from);
    }
    ASSERT_NE(swatch, kInvalidUID);
    const colortest::Snapshot before = TakeSnapshot(db);
    ASSERT_EQ(Apply({swatch}, c.change), kSuccess);
    EXPECT_EQ(InkNames(InksOf(swatch)), c.inksAfter);
    EXPECT_EQ(ModelOf(swatch), c.modelAfter);
    EXPECT_EQ(static_cast<int32>(ComponentsOf(swatch).size()), c.componentsAfter);
    if (TakeSnapshot(db) == before) {
      // Nothing to change, nothing to undo.
      EXPECT_STREQ(c.what, "spot left as it is");
      continue;
    }
    ExpectUndoRedo(before);
  }
}

// A swatch made a mixed ink of a process ink and a spot ink of another name: the target
// list gets an ink of that name and the swatch lists its swatch as a component.
TEST_F(ChangeColorFullChangeTest, AMixedInkTakesTheRequestedInksAndTheirSwatches) {
  const UID spot = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
  const UID tealInk = InksOf(spot).First();
  const UID swatch = NewColor("Swatch", kRGBColorSpace, {1, 0, 0});
  const UID cyan = ProcessInk(0);
  const colortest::Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Apply({swatch}, {.model = kMixedInkColorModel,
                             .inks = {cyan, tealInk},
                             .space = kMixedInkColorSpace,
                             .values = {0.2, 0.8}}),
            kSuccess);
  EXPECT_EQ(InkNames(InksOf(swatch)), (std::vector<std::string>{"Process Cyan", "Teal"}));
  EXPECT_EQ(ComponentsOf(swatch), std::vector<UID>{spot});
  EXPECT_EQ(ModelOf(swatch), kMixedInkColorModel);
  ExpectUndoRedo(before);
}

// A spot ink whose swatch is renamed loses the alias ink unless the command keeps it; a
// spot made process frees every other ink aliased to its ink.
TEST_F(ChangeColorFullChangeTest, AliasInksFollowTheChange) {
  const UID target = AddInk("Target");
  const UID swatch = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID ink = InksOf(swatch).First();
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keep" : "drop");
    ASSERT_EQ(Run(kChangeInkCmdBoss, inks.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
                    data->CopyInkData(Get<IRvInkBossData>(ink).get());
                    data->SetAliasInkUID(target);
                    cmd->SetItemList(UIDList(db, ink));
                  }),
              kSuccess);
    ASSERT_EQ(Apply({swatch}, {.name = keep ? "Kept" : "Dropped", .keepAlias = keep}), kSuccess);
    EXPECT_EQ(AliasOf(ink), keep ? target : kInvalidUID);
  }

  const UID aliased = AddInk("Aliased", -1, false, ink);
  ASSERT_EQ(AliasOf(aliased), ink);
  const colortest::Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Apply({swatch}, {.model = kProcessColorModel, .space = kCMYKColorSpace, .values = {0, 0, 0, 1}}), kSuccess);
  EXPECT_EQ(AliasOf(aliased), kInvalidUID);
  EXPECT_EQ(inks->IndexOf(ink), -1) << "the freed spot ink is deleted";
  ExpectUndoRedo(before);
}

// Stage 4 on real swatches: a renamed swatch moves to its sorted place in the list and
// keeps its display position, a hidden one leaves the display, and a renamed process
// swatch made spot gets its ink under the new name.
TEST_F(ChangeColorFullChangeTest, TheListStaysSortedAndKeepsTheDisplayOrder) {
  const UID a = NewColor("A", kRGBColorSpace, {1, 0, 0});
  const UID b = NewColor("B", kRGBColorSpace, {0, 1, 0});
  NewColor("C", kRGBColorSpace, {0, 0, 1});
  const std::vector<std::string> displayed = DisplayNames();
  const colortest::Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Apply({a}, {.name = "Z"}), kSuccess);
  std::vector<std::string> expected = displayed;
  std::replace(expected.begin(), expected.end(), std::string("A"), std::string("Z"));
  EXPECT_EQ(DisplayNames(), expected);
  const std::vector<std::string> listed = ListNames();
  EXPECT_LT(std::find(listed.begin(), listed.end(), "C"), std::find(listed.begin(), listed.end(), "Z"));
  ExpectUndoRedo(before);

  ASSERT_EQ(Apply({b}, {.visible = false}), kSuccess);
  const std::vector<std::string> shown = DisplayNames();
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "B"), shown.end());
  InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(b));
  EXPECT_FALSE(object->GetVisibility());
}

// Many swatches renamed in one change end where renaming each in a change of its own puts
// them: the same names, list order, display order and stored list, undone and redone; with
// hidden swatches, names the list holds, display positions moved, a tint, a failure.
TEST_F(ChangeColorFullChangeTest, ManyRenamesInOneChangeFileAsOneAtATime) {
  struct Case {
    const char* what;
    std::vector<int32> renamed;  // indexes into kNames, in item order
    const char* to;
    int32 tintOf;  // index of a swatch given a tint, -1 for none
    ErrorCode expected;
  };
  static const char* const kNames[] = {"M", "C", "X", "A", "Q", "H", "T", "E", "K", "B"};  // H and T hidden
  const std::vector<Case> cases = {
      {"plain swatches to one name", {0, 3, 4, 7, 9}, "R", -1, kSuccess},
      {"to a name before them all", {2, 8, 1}, "0", -1, kSuccess},
      {"hidden ones among them", {5, 1, 6, 2}, "R", -1, kSuccess},
      {"to a name the list holds", {1, 2, 3}, "K", -1, kSuccess},
      {"a base with its tint", {3, 0, 4}, "R", 3, kSuccess},
      {"a reserved swatch stops the change", {0, 3, 4}, "R", -1, kNotAllowed},
  };
  // The swatches, their display order turned around, and a tint when asked.
  auto build = [&](const Case& c) {
    SetUp();
    std::vector<UID> made;
    for (int32 i = 0; i < static_cast<int32>(std::size(kNames)); ++i)
      made.push_back(NewColor(kNames[i], kRGBColorSpace, {0.1 * i, 0, 0}));
    EXPECT_EQ(Apply({made[5], made[6]}, {.visible = false}), kSuccess);
    if (c.tintOf >= 0) NewTint(made[static_cast<size_t>(c.tintOf)], 0.5);
    if (c.expected == kNotAllowed) Get<IColorOverrides>(made[4])->SetColorType(kBlackColorType);
    for (int32 i = 0; i + 1 < swatches->CountDisplayed(); i += 2) swatches->MoveSwatch(i, swatches->CountDisplayed() - 1);
    return made;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<UID> made = build(c);
    std::vector<UID> items;
    for (int32 i : c.renamed) items.push_back(made[static_cast<size_t>(i)]);
    const colortest::Snapshot before = TakeSnapshot(db);
    ASSERT_EQ(Apply(items, {.name = c.to}), c.expected);
    if (c.expected != kSuccess) {
      EXPECT_TRUE(TakeSnapshot(db) == before);
      continue;
    }
    std::vector<std::string> given;
    for (UID uid : items) given.push_back(Name(uid));
    const std::vector<std::string> listed = ListNames(), displayed = DisplayNames();
    const colortest::Snapshot together = TakeSnapshot(db);
    ExpectUndoRedo(before);

    made = build(c);
    for (size_t k = 0; k < items.size(); ++k)
      ASSERT_EQ(Apply({made[static_cast<size_t>(c.renamed[k])]}, {.name = given[k]}), kSuccess);
    EXPECT_EQ(ListNames(), listed);
    EXPECT_EQ(DisplayNames(), displayed);
    EXPECT_TRUE(TakeSnapshot(db) == together);

    // Both orders read back from the file.
    const std::filesystem::path path = folder / "renamed.vldb";
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    List()->CloseAllDocs();
    IDocument* reopened = OpenDocument(path);
    db = GetDataBase(reopened);
    swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(reopened->GetDocWorkSpace().GetUID(), kSwatchListIID));
    EXPECT_EQ(ListNames(), listed);
    EXPECT_EQ(DisplayNames(), displayed);
  }
}

// A failure in any stage, in a nested ink command or after the base's Do leaves the
// document as it was: no ink added, renamed or unaliased, no swatch written.
TEST_F(ChangeColorFullChangeTest, AFailedChangeLeavesTheDocumentAsItWas) {
  struct Case {
    const char* what;
    std::optional<vlhost::InjectedFailure> failure;
    int32 from;
    Change change;
    ErrorCode expected;
  };
  const std::vector<Case> cases = {
      {"add-ink command of a spot made from process",
       vlhost::InjectedFailure{vlhost::FailurePoint::kNestedDo, kFailure, kAddInkCmdBoss},
       kProcessColorModel,
       {.model = kSpotColorModel, .name = "New"},
       kFailure},
      {"change-ink command of a renamed spot",
       vlhost::InjectedFailure{vlhost::FailurePoint::kNestedDo, kFailure, kChangeInkCmdBoss},
       kSpotColorModel,
       {.name = "New"},
       kFailure},
      {"alias clearing of a spot made process",
       vlhost::InjectedFailure{vlhost::FailurePoint::kNestedDo, kFailure, kChangeInkCmdBoss},
       kSpotColorModel,
       {.model = kProcessColorModel, .space = kCMYKColorSpace, .values = {0, 0, 0, 1}},
       kFailure},
      {"the freed ink's deletion",
       vlhost::InjectedFailure{vlhost::FailurePoint::kNestedDo, kFailure, kDeleteInkCmdBoss},
       kSpotColorModel,
       {.model = kProcessColorModel, .space = kCMYKColorSpace, .values = {0, 0, 0, 1}},
       kFailure},
      {"after the swatches were written",
       vlhost::InjectedFailure{vlhost::FailurePoint::kSwatchCommandDo, kFailure, kChangeColorCmdBoss},
       kSpotColorModel,
       {.model = kProcessColorModel, .name = "New", .space = kCMYKColorSpace, .values = {0, 0, 0, 1}, .visible = false},
       kFailure},
      {"a spot's new values that do not fit their space",
       std::nullopt,
       kSpotColorModel,
       {.space = kCMYKColorSpace, .values = {0.1, 0.2}},
       kNotAllowed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const UID swatch = NewColor("Swatch", kRGBColorSpace, {1, 0, 0}, c.from);
    if (c.from == kSpotColorModel) AddInk("Aliased", -1, false, InksOf(swatch).First());
    const colortest::Snapshot before = TakeSnapshot(db);
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    if (c.failure) vlhost::CommandManager::Get().InjectFailure(*c.failure);
    EXPECT_EQ(Apply({swatch}, c.change), c.expected);
    vlhost::CommandManager::Get().ClearInjectedFailures();
    EXPECT_TRUE(TakeSnapshot(db) == before);
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps);
  }
}

// Renaming a reserved swatch is refused, and nothing of the change stays.
TEST_F(ChangeColorFullChangeTest, AReservedSwatchKeepsItsName) {
  const UID black = NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
  Get<IColorOverrides>(black)->SetColorType(kBlackColorType);
  const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
  const UID other = NewColor("Other", kRGBColorSpace, {1, 0, 0});
  const colortest::Snapshot before = TakeSnapshot(db);
  for (UID reserved : {black, paper}) {
    EXPECT_EQ(Apply({other, reserved}, {.name = "Renamed"}), kNotAllowed);
    EXPECT_TRUE(TakeSnapshot(db) == before);
  }
}

// A process swatch made a renamed spot reads back from the file with its new ink, in its
// sorted place.
TEST_F(ChangeColorFullChangeTest, AChangedSwatchReadsBackFromTheFile) {
  const UID swatch = NewColor("Swatch", kRGBColorSpace, {1, 0, 0});
  ASSERT_EQ(Apply({swatch}, {.model = kSpotColorModel, .name = "Spot"}), kSuccess);
  const std::vector<std::string> listed = ListNames();
  const std::filesystem::path path = folder / "changed.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  List()->CloseAllDocs();
  IDocument* reopened = OpenDocument(path);
  db = GetDataBase(reopened);
  const UID ws = reopened->GetDocWorkSpace().GetUID();
  swatches = InterfacePtr<ISwatchList>(At<ISwatchList>(ws, kSwatchListIID));
  inks = InterfacePtr<IInkList>(At<IInkList>(ws, kInkListIID));
  const UID found = swatches->FindSwatchByName(RvString("Spot", RvString::kNoTranslate)).GetUID();
  ASSERT_NE(found, kInvalidUID);
  EXPECT_EQ(ModelOf(found), kSpotColorModel);
  EXPECT_EQ(InkNames(InksOf(found)), std::vector<std::string>{"Spot"});
  EXPECT_GE(inks->IndexOf(InksOf(found).First()), 0);
  EXPECT_EQ(ListNames(), listed);
}

// Swatches named after their value: named so on request, following a new value when
// their name holds the old one, left alone otherwise.
TEST_F(ChangeColorFullChangeTest, AValueNameFollowsTheNewValues) {
  struct Case {
    const char* what;
    const char* name;
    int32 option;
    const char* after;
  };
  const Case cases[] = {
      {"named with the value", "Old", IValueNameCmdData::kNameWithValue, "R=0 G=255 B=0"},
      {"the old value name follows", "R=255 G=0 B=0", IValueNameCmdData::kUpdateValueNames, "R=0 G=255 B=0"},
      {"a made-unique old value name follows", "R=255 G=0 B=0 2", IValueNameCmdData::kUpdateValueNames,
       "R=0 G=255 B=0"},
      {"another name stays", "Old", IValueNameCmdData::kUpdateValueNames, "Old"},
      {"no option: the name stays", "R=255 G=0 B=0", 0, "R=255 G=0 B=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const UID swatch = NewColor(c.name, kRGBColorSpace, {1, 0, 0});
    ASSERT_EQ(Apply({swatch}, {.values = {0, 1, 0}, .valueName = c.option}), kSuccess);
    EXPECT_EQ(Name(swatch), c.after);
  }
}

}  // namespace
