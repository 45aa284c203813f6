// The full color change's ink stage, its writing of the swatches and its rollback, each
// driven on a change command made from its boss, over the real swatches and inks of a
// document. The records the stages read are those of the swatches as they stand, with
// the new state each case asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "color/ColorTestSupport.h"
#include "color/IColorCmdDataFlags.h"
#include "swatchcommands/ChangeColorCmd.h"
#include "vellora/IBooleanCmdData.h"
#include "vellora/IComponentSwatchListData.h"

namespace {

using colortest::ColorFixture;

class ChangeColorStagesTest : public ColorFixture {
 public:
  // A change command on the document's lists with the items and their records as they
  // stand: every new field equal to the old one.
  InterfacePtr<ICommand> Command(const std::vector<UID>& items) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(swatches.get());
    UIDList list(db);
    for (UID uid : items) list.Append(uid);
    cmd->SetItemList(list);
    ChangeColorCmd& c = Of(cmd.get());
    const int32 n = static_cast<int32>(items.size());
    c.oldInkLists = new SwatchUIDListTable(db, n);
    c.oldComponentLists = new SwatchUIDListTable(db, n);
    c.newInkLists = new SwatchUIDListTable(db, n);
    c.newComponentLists = new SwatchUIDListTable(db, n);
    for (UID uid : items) {
      InterfacePtr<IColorData> color(Get<IColorData>(uid));
      InterfacePtr<IColorData> alt(Get<IColorData>(uid, kAltColorDataIID));
      InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(uid));
      InterfacePtr<IInkData> ink(Get<IInkData>(uid));
      InterfacePtr<IPersistUIDData> base(Get<IPersistUIDData>(uid, kBaseUIDDataIID));
      InterfacePtr<IComponentSwatchListData> components(Get<IComponentSwatchListData>(uid));
      c.oldColorSpaces.push_back(color->GetColorSpace());
      c.oldColorValues.push_back(color->GetComponents());
      c.oldAltColorSpaces.push_back(alt->GetColorSpace());
      c.oldAltColorValues.push_back(alt->GetComponents());
      c.oldVisibilities.push_back(object->GetVisibility());
      c.oldCanEdits.push_back(object->GetCanEdit());
      c.oldCanDeletes.push_back(object->GetCanDelete());
      c.oldSpecialEditInfos.push_back(object->GetSpecialEditInfo());
      c.oldSwatchNames.push_back(object->GetSwatchName());
      c.oldCreatorIDs.push_back(object->GetCreatorID());
      c.oldBaseUIDs.push_back(base->GetUID());
      const bool hasBase = base->GetUID() != kInvalidUID;
      c.oldColorModels.push_back(hasBase ? kNoColorModel : ink->GetColorModel());
      c.oldInkLists->Append(hasBase ? UIDList(db) : ink->GetInkUIDs());
      const UIDList* held = components ? components->GetComponentSwatches() : nullptr;
      c.oldComponentLists->Append(held ? *held : UIDList(db));
      c.newColorSpaces.push_back(color->GetColorSpace());
      c.newColorValues.push_back(color->GetComponents());
      c.newAltColorSpaces.push_back(alt->GetColorSpace());
      c.newAltColorValues.push_back(alt->GetComponents());
      c.takesNewValues.push_back(kFalse);
      c.nameChanges.push_back(kFalse);
      c.newSwatchNames.push_back(RvString());
      c.colorSpaceStale.push_back(kFalse);
      c.mixedInkModelChanges.push_back(kFalse);
    }
    c.mode = kChangeColorFull;
    return cmd;
  }
  static ChangeColorCmd& Of(ICommand* cmd) { return *static_cast<ChangeColorCmd*>(cmd); }

  void SetModel(ICommand* cmd, int32 model) { InterfacePtr<IInkData>(cmd, kInkDataIID)->SetColorModel(model); }
  void SetInks(ICommand* cmd, const std::vector<UID>& inkUIDs) {
    UIDList list(db);
    for (UID uid : inkUIDs) list.Append(uid);
    InterfacePtr<IInkData>(cmd, kInkDataIID)->SetInkUIDs(list);
  }
  void Rename(ICommand* cmd, int32 i, const std::string& name) {
    Of(cmd).nameChanges[i] = kTrue;
    Of(cmd).newSwatchNames[i] = RvString(name, RvString::kNoTranslate);
    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(Of(cmd).newSwatchNames[i]);
  }
  void Recolor(ICommand* cmd, int32 i, int32 space, Q7Vector<RvReal> values) {
    Of(cmd).takesNewValues[i] = kTrue;
    Of(cmd).newColorSpaces[i] = space;
    Of(cmd).newColorValues[i] = std::move(values);
  }

  void SetAlias(UID ink, UID alias) {
    ASSERT_EQ(Run(kChangeInkCmdBoss, inks.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
                    data->CopyInkData(Get<IRvInkBossData>(ink).get());
                    data->SetAliasInkUID(alias);
                    cmd->SetItemList(UIDList(db, ink));
                  }),
              kSuccess);
  }
  std::vector<UID> ComponentsOf(UID swatch) const {
    InterfacePtr<IComponentSwatchListData> data(Get<IComponentSwatchListData>(swatch));
    const UIDList* list = data ? data->GetComponentSwatches() : nullptr;
    return list ? list->GetUIDs() : std::vector<UID>{};
  }
  // A new document's list gets its process inks when first asked.
  UID ProcessInk(int32 i) {
    static const char* const kNames[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};
    if (InkNamed(kNames[i]) == kInvalidUID) inks->CreateProcessInks();
    return InkNamed(kNames[i]);
  }
  UID InkNamed(const std::string& name) const {
    return inks->FindInkByName(RvString(name, RvString::kNoTranslate)).GetUID();
  }
};

// The ink stage's transitions, a row each: the ink commands it runs on the document's
// inks and the ink and component lists it records for the swatch.
TEST_F(ChangeColorStagesTest, TheInkStageFollowsTheModelTransition) {
  struct Case {
    const char* what;
    int32 from;
    std::function<void(ChangeColorStagesTest&, ICommand*)> change;
    std::optional<std::vector<std::string>> recordedInks;  // nullopt: no lists recorded
    std::vector<std::string> swatchInksAfter;              // the swatch's own, as the stage leaves them
    const char* inkName;                                   // the name of the swatch's first ink after, "" for none
  };
  const std::vector<Case> cases = {
      {"spot renamed: its ink takes the name", kSpotColorModel,
       [](ChangeColorStagesTest& t, ICommand* c) { t.Rename(c, 0, "Renamed"); }, std::nullopt, {"Renamed"},
       "Renamed"},
      {"spot recolored: its ink stays", kSpotColorModel,
       [](ChangeColorStagesTest& t, ICommand* c) { t.Recolor(c, 0, kRGBColorSpace, {0, 1, 0}); }, std::nullopt,
       {"Swatch"}, "Swatch"},
      {"spot left as it is", kSpotColorModel, [](ChangeColorStagesTest& t, ICommand* c) { t.SetModel(c, 1); },
       std::nullopt, {"Swatch"}, "Swatch"},
      {"process made spot: a new ink of its name", kProcessColorModel,
       [](ChangeColorStagesTest& t, ICommand* c) { t.SetModel(c, kSpotColorModel); },
       std::vector<std::string>{"Swatch"}, {}, ""},
      {"process made spot under a new name", kProcessColorModel,
       [](ChangeColorStagesTest& t, ICommand* c) {
         t.SetModel(c, kSpotColorModel);
         t.Rename(c, 0, "Fresh");
       },
       std::vector<std::string>{"Fresh"}, {}, ""},
      {"spot made process: empty lists", kSpotColorModel,
       [](ChangeColorStagesTest& t, ICommand* c) { t.SetModel(c, kProcessColorModel); },
       std::vector<std::string>{}, {"Swatch"}, "Swatch"},
      {"process made registration: nothing", kProcessColorModel,
       [](ChangeColorStagesTest& t, ICommand* c) { t.SetModel(c, kRegistrationColorModel); }, std::nullopt, {}, ""},
      {"process made a mixed ink of a process and a spot ink", kProcessColorModel,
       [](ChangeColorStagesTest& t, ICommand* c) {
         t.SetModel(c, kMixedInkColorModel);
         t.SetInks(c, {t.ProcessInk(0), t.InkNamed("Teal")});
       },
       std::vector<std::string>{"Process Cyan", "Teal"}, {}, ""},
      {"process made mixed ink without inks or group: nothing", kProcessColorModel,
       [](ChangeColorStagesTest& t, ICommand* c) { t.SetModel(c, kMixedInkColorModel); }, std::nullopt, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
    const UID swatch = NewColor("Swatch", kRGBColorSpace, {1, 0, 0}, c.from);
    InterfacePtr<ICommand> cmd = Command({swatch});
    c.change(*this, cmd.get());
    ChangeColorCmd& change = Of(cmd.get());
    ASSERT_EQ(change.UpdateInksForFullChange(db, cmd->GetItemListReference()), kSuccess);
    ASSERT_EQ(change.newListIndices.size(), 1u);
    if (!c.recordedInks) {
      EXPECT_EQ(change.newListIndices[0], -1);
      EXPECT_EQ(change.newInkLists->GetCount(), 0);
    } else {
      ASSERT_EQ(change.newListIndices[0], 0);
      EXPECT_EQ(InkNames(change.newInkLists->GetList(0)), *c.recordedInks);
      const UIDList components = change.newComponentLists->GetList(0);
      // Only the spot ink of a mixed ink brings its swatch.
      EXPECT_EQ(components.GetUIDs(), c.recordedInks->size() == 2u ? std::vector<UID>{teal} : std::vector<UID>{});
    }
    EXPECT_EQ(InkNames(InksOf(swatch)), c.swatchInksAfter);
    if (*c.inkName) {
      EXPECT_EQ(InkName(InksOf(swatch).First()), c.inkName);
    }
    ErrorUtils::RvClearGlobalError();
  }
}

// A renamed spot ink drops its alias ink unless the command keeps it; a spot made
// process frees every other ink aliased to its ink and leaves process inks alone.
TEST_F(ChangeColorStagesTest, AliasInksFollowTheChange) {
  const UID target = AddInk("Target");
  const UID swatch = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID ink = InksOf(swatch).First();
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "dropped");
    SetAlias(ink, target);
    InterfacePtr<ICommand> cmd = Command({swatch});
    Rename(cmd.get(), 0, keep ? "Kept" : "Dropped");
    InterfacePtr<IBooleanCmdData>(cmd, kBooleanCmdDataIID)->Set(keep);
    ASSERT_EQ(Of(cmd.get()).UpdateInksForFullChange(db, cmd->GetItemListReference()), kSuccess);
    EXPECT_EQ(AliasOf(ink), keep ? target : kInvalidUID);
    EXPECT_EQ(InkName(ink), keep ? "Kept" : "Dropped");
  }

  const UID aliased = AddInk("Aliased", -1, false, ink);
  ASSERT_EQ(AliasOf(aliased), ink);
  SetAlias(ProcessInk(0), ink);
  InterfacePtr<ICommand> cmd = Command({swatch});
  SetModel(cmd.get(), kProcessColorModel);
  ASSERT_EQ(Of(cmd.get()).UpdateInksForFullChange(db, cmd->GetItemListReference()), kSuccess);
  EXPECT_EQ(AliasOf(aliased), kInvalidUID);
  EXPECT_EQ(AliasOf(ProcessInk(0)), ink) << "process inks are passed over";
}

// New values whose count does not fit their space are refused before an ink reads them.
TEST_F(ChangeColorStagesTest, ASpotInkIsNotMadeFromValuesThatDoNotFitTheirSpace) {
  const UID swatch = NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID ink = InksOf(swatch).First();
  for (int32 space : {kRGBColorSpace, kCMYKColorSpace, kLABColorSpace}) {
    SCOPED_TRACE(space);
    InterfacePtr<ICommand> cmd = Command({swatch});
    Recolor(cmd.get(), 0, space, {0.1, 0.2});
    Rename(cmd.get(), 0, "Other");
    EXPECT_EQ(Of(cmd.get()).UpdateInksForFullChange(db, cmd->GetItemListReference()), ErrorCode{0x1f07});
    EXPECT_EQ(InkName(ink), "Spot");
    ErrorUtils::RvClearGlobalError();
  }
}

// Writing the swatches: the recorded values go in, a renamed swatch is re-filed in name
// order at its display position, a hidden one leaves the display; the rollback writes
// the old state back and the list is as it was.
TEST_F(ChangeColorStagesTest, TheSwatchesAreWrittenAndRolledBack) {
  const UID a = NewColor("A", kRGBColorSpace, {1, 0, 0});
  const UID b = NewColor("B", kRGBColorSpace, {0, 1, 0});
  NewColor("C", kRGBColorSpace, {0, 0, 1});
  const std::vector<std::string> listed = ListNames();
  const std::vector<std::string> displayed = DisplayNames();

  InterfacePtr<ICommand> cmd = Command({a, b});
  Rename(cmd.get(), 0, "Z");
  Recolor(cmd.get(), 0, kCMYKColorSpace, {0, 0, 0, 1});
  InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
  render->SetVisibility(kFalse);  // raises its bit: both items are hidden
  render->SetCreatorID(0x1234);
  ChangeColorCmd& change = Of(cmd.get());
  change.newListIndices = {-1, -1};
  ASSERT_EQ(change.ApplyChange(swatches.get(), cmd->GetItemListReference()), kSuccess);

  EXPECT_EQ(Name(a), "Z");
  InterfacePtr<IColorData> color(Get<IColorData>(a));
  EXPECT_EQ(color->GetColorSpace(), kCMYKColorSpace);
  InterfacePtr<IRenderingObject> objectA(Get<IRenderingObject>(a)), objectB(Get<IRenderingObject>(b));
  EXPECT_FALSE(objectA->GetVisibility());
  EXPECT_FALSE(objectB->GetVisibility());
  EXPECT_EQ(objectB->GetCreatorID(), 0x1234);
  EXPECT_EQ(change.nameChangedSwatches, std::vector<UID>{a});
  const std::vector<std::string> shown = DisplayNames();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "B") + std::count(shown.begin(), shown.end(), "Z"), 0);

  ASSERT_EQ(change.RollBackFullChange(swatches.get(), cmd->GetItemListReference()), kSuccess);
  EXPECT_EQ(Name(a), "A");
  EXPECT_EQ(color->GetColorSpace(), kRGBColorSpace);
  EXPECT_TRUE(objectA->GetVisibility());
  EXPECT_NE(objectB->GetCreatorID(), 0x1234);
  EXPECT_EQ(ListNames(), listed);
  // Shown again, they come back at the end of the display order (the host's rollback of
  // a failed command puts the order itself back).
  std::vector<std::string> shownAgain = DisplayNames(), before = displayed;
  std::sort(shownAgain.begin(), shownAgain.end());
  std::sort(before.begin(), before.end());
  EXPECT_EQ(shownAgain, before);
}

// A renamed swatch that stays shown keeps its display position while it moves to its
// sorted place; a reserved swatch's new name is set and refused, later items untouched.
TEST_F(ChangeColorStagesTest, ARenamedSwatchKeepsItsDisplayPosition) {
  const UID a = NewColor("A", kRGBColorSpace, {1, 0, 0});
  NewColor("C", kRGBColorSpace, {0, 0, 1});
  const std::vector<std::string> displayed = DisplayNames();
  InterfacePtr<ICommand> cmd = Command({a});
  Rename(cmd.get(), 0, "Z");
  Of(cmd.get()).newListIndices = {-1};
  ASSERT_EQ(Of(cmd.get()).ApplyFullChange(swatches.get(), cmd->GetItemListReference()), kSuccess);
  std::vector<std::string> expected = displayed;
  std::replace(expected.begin(), expected.end(), std::string("A"), std::string("Z"));
  EXPECT_EQ(DisplayNames(), expected);
  const std::vector<std::string> listed = ListNames();
  EXPECT_LT(std::find(listed.begin(), listed.end(), "C"), std::find(listed.begin(), listed.end(), "Z"));

  const UID black = NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
  Get<IColorOverrides>(black)->SetColorType(kBlackColorType);
  const UID later = NewColor("Later", kRGBColorSpace, {0, 1, 0});
  InterfacePtr<ICommand> reserved = Command({black, later});
  Rename(reserved.get(), 0, "Renamed");
  Rename(reserved.get(), 1, "Renamed");
  Of(reserved.get()).newListIndices = {-1, -1};
  EXPECT_EQ(Of(reserved.get()).ApplyFullChange(swatches.get(), reserved->GetItemListReference()), ErrorCode{0x1f07});
  EXPECT_EQ(Name(later), "Later");
}

}  // namespace
