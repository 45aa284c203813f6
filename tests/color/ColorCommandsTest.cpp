// The color commands: new colors of every kind, deleting colors with their inks and
// dependents, listing and unlisting swatches, the None swatch; undo, redo, failures
// rolled back whole.
#include "color/ColorTestSupport.h"
#include "documents/StoredFormSupport.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IComponentSwatchListData.h"

// The cases name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace colortest {
namespace {

using Names = std::vector<std::string>;

// Runs the color and swatch-list commands on the fixture's swatch list and checks what they leave
// in the database, comparing snapshots where a refusal must change nothing. Make leaves its color
// unlisted, whereas ColorFixture::NewColor gives one that the list finds by name; those calls are
// qualified because the struct NewColor hides the inherited name.
class ColorCommandsTest : public ColorFixture {
 protected:
  void SetUp() override {
    ColorFixture::SetUp();
  }

  struct NewColor {
    UID base = kInvalidUID;
    RvReal tint = -1;
    int32 space = kRGBColorSpace;
    Q7Vector<RvReal> values{0.2, 0.4, 0.6};
    int32 model = kProcessColorModel;
    int32 type = kNormalColorType;
    UIDList inkUIDs;
    std::string name = "Made";
  };
  // Fills the command's own data interfaces from c and runs it on the swatch list. made gets the
  // first item the command leaves, or kInvalidUID when there is none, so it is set on failure too.
  ErrorCode Make(const NewColor& c, UID& made) {
    UIDList items;
    const ErrorCode code = Run(
        kNewColorCmdBoss, swatches.get(),
        [&](ICommand* cmd) {
          if (c.base != kInvalidUID) InterfacePtr<IPersistUIDData>(cmd, kBaseUIDDataIID)->SetUID(c.base);
          InterfacePtr<IColorOverrides> overrides(cmd, kColorOverridesIID);
          overrides->SetTint(c.tint);
          overrides->SetColorType(c.type);
          InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(c.space, c.values);
          InterfacePtr<IInkData> inkData(cmd, kInkDataIID);
          inkData->SetColorModel(c.model);
          // An ink list is handed over just when a case names inks; otherwise the command must
          // find or make them, as the spot case expects of it.
          if (!c.inkUIDs.IsEmpty()) inkData->SetInkUIDs(c.inkUIDs);
          InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)
              ->SetSwatchName(RvString(c.name, RvString::kNoTranslate));
        },
        &items);
    made = items.IsEmpty() ? kInvalidUID : items.First();
    return code;
  }
  ErrorCode Delete(const UIDList& items) {
    return Run(kDeleteSwatchesCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(items); });
  }
};

TEST_F(ColorCommandsTest, EveryKindOfNewColorAndEveryRefusal) {
  const UID spotBase = ColorFixture::NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID spotInk = Get<IInkData>(spotBase)->GetInkUIDs().First();
  const UID cyan = AddInk("Process Cyan", -1, true);
  UID mixed = kInvalidUID, group = kInvalidUID;
  ASSERT_EQ(Make({.space = kMixedInkColorSpace, .values = {0.5, 0.3}, .model = kMixedInkColorModel,
                  .inkUIDs = UIDList(db, {cyan, spotInk}), .name = "Mix"},
                 mixed),
            kSuccess);
  ASSERT_EQ(Make({.space = kMixedInkColorSpace, .values = {0.5, 0.3}, .model = kMixedInkColorModel,
                  .type = kMixedInkGroupColorType, .inkUIDs = UIDList(db, {cyan, spotInk}), .name = "Group"},
                 group),
            kSuccess);
  const UID paper = ColorFixture::NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  // The type is set on the color directly, so that the tint made from it below can show that the
  // Paper type stays with its base: the tint's type is 0.
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);

  // model, type and tint are compared on success only; in a refused row they are just zeros.
  struct Case {
    const char* title;
    NewColor data;
    ErrorCode code;
    int32 model, type;
    RvReal tint;
  };
  // A color with a base takes its model from there: the tint of spotBase leaves its own model at
  // process and still comes out spot, and the group member comes out as a mixed ink. The group has
  // two inks, so {0.1, 0.9} fits and three values are refused. The mixed ink of cyan alone has one
  // ink and one value, so the counts agree and the lack of a spot ink is what refuses it; the last
  // row has two inks but one value.
  const std::vector<Case> cases = {
      {"process", {}, kSuccess, kProcessColorModel, kNormalColorType, -1},
      {"a type without a base is not copied", {.type = kBlackColorType}, kSuccess, kProcessColorModel, 0, -1},
      {"spot makes its ink", {.model = kSpotColorModel, .name = "Other"}, kSuccess, kSpotColorModel, 0, -1},
      {"tint of a spot", {.base = spotBase, .tint = 40}, kSuccess, kSpotColorModel, 0, 40},
      {"tint of a Paper base", {.base = paper, .tint = 40}, kSuccess, kProcessColorModel, 0, 40},
      {"tint of a mixed ink", {.base = mixed, .tint = 40}, kFailure, 0, 0, 0},
      {"group member", {.base = group, .space = kMixedInkColorSpace, .values = {0.1, 0.9}}, kSuccess,
       kMixedInkColorModel, 0, -1},
      {"member with a component too many", {.base = group, .space = kMixedInkColorSpace, .values = {0.1, 0.9, 0.2}},
       kFailure, 0, 0, 0},
      {"group of no mixed ink", {.model = kProcessColorModel, .type = kMixedInkGroupColorType}, kFailure, 0, 0, 0},
      {"mixed ink of process inks only",
       {.space = kMixedInkColorSpace, .values = {0.5}, .model = kMixedInkColorModel, .inkUIDs = UIDList(db, cyan)},
       kFailure, 0, 0, 0},
      {"mixed ink whose inks and components differ",
       {.space = kMixedInkColorSpace, .values = {0.5}, .model = kMixedInkColorModel,
        .inkUIDs = UIDList(db, {cyan, spotInk})},
       kFailure, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const Snapshot before = TakeSnapshot(db);
    UID made = kInvalidUID;
    EXPECT_EQ(Make(c.data, made), c.code);
    if (c.code != kSuccess) {
      EXPECT_TRUE(TakeSnapshot(db) == before) << "a failure is rolled back whole";
      continue;
    }
    ASSERT_TRUE(db->IsValidUID(made));
    EXPECT_EQ(Get<IInkData>(made)->GetColorModel(), c.model);
    EXPECT_EQ(Get<IColorOverrides>(made)->GetColorType(), c.type);
    EXPECT_NEAR(Get<IColorOverrides>(made)->GetTint(), c.tint, 1e-12);
    EXPECT_EQ(swatches->IndexOf(made), -1) << "made, not listed";
    ExpectUndoRedo(before);
  }
  // The mixed ink keeps its process ink, names the spot ink again and knows its component.
  const UIDList mixInks = Get<IInkData>(mixed)->GetInkUIDs();
  EXPECT_EQ(mixInks.First(), cyan);
  EXPECT_EQ(mixInks.At(1), spotInk);
  const UIDList* components = Get<IComponentSwatchListData>(mixed, kComponentSwatchListDataIID)->GetComponentSwatches();
  ASSERT_TRUE(components);
  EXPECT_EQ(*components, UIDList(db, spotBase));
  // The spot ink shows the color it was made from.
  const UID other = swatches->FindSwatchByName(RvString("Spot", RvString::kNoTranslate)).GetUID();
  // The ink is reached through spotBase, found again by name, not through the color called Other
  // in the table.
  InterfacePtr<IRvInkBossData> ink(Get<IRvInkBossData>(Get<IInkData>(other)->GetInkUIDs().First()));
  EXPECT_EQ(ink->GetDisplayRGB(), (Q7Vector<RvReal>{0, 0, 1}));
  // 0.001 is the lower bound of a computed neutral density, so a greater value shows more than the
  // floor.
  EXPECT_GT(ink->GetNeutralDensity(), 0.001);
}

TEST_F(ColorCommandsTest, ACommandAlreadyDoneChangesNothing) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewColorCmdBoss));
  InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(swatches.get());
  // The target is in place, so a missing one cannot be why no color is made; processing a finished
  // command still counts as a success.
  cmd->SetCommandState(ICommand::kDone);
  const Snapshot before = TakeSnapshot(db);
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_EQ(cmd->GetName().GetUTF8String(), "New color");
}

TEST_F(ColorCommandsTest, ABaseGoesOnlyWithItsNamedDependents) {
  const UID spot = ColorFixture::NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID ink = Get<IInkData>(spot)->GetInkUIDs().First();
  const UID tint = NewTint(spot, 50);
  // The usage utilities are told of the spot ink going: what is aliased to it lets go.
  const UID aliased = AddInk("Process Magenta", -1, true, ink);
  // A tint that no list holds is not looked for.
  UID unlisted = kInvalidUID;
  ASSERT_EQ(Make({.base = spot, .tint = 10}, unlisted), kSuccess);
  const Snapshot before = TakeSnapshot(db);
  // The listed tint is not among the items, and that blocks the base. The alias below is still
  // set, so the ink's users were not told of anything before the refusal.
  EXPECT_EQ(Delete(UIDList(db, spot)), kFailure);
  EXPECT_TRUE(TakeSnapshot(db) == before) << "refused whole";
  EXPECT_EQ(AliasOf(aliased), ink);

  EXPECT_EQ(Delete(UIDList(db, tint)), kSuccess) << "a tint goes alone";
  EXPECT_TRUE(db->IsValidUID(spot));
  EXPECT_TRUE(db->IsValidUID(ink));

  const UID tint2 = NewTint(spot, 20);
  const Snapshot withTint = TakeSnapshot(db);
  // Base and listed tint go in one command. The unlisted tint is not among the items and does not
  // stand in the way, though its base goes.
  EXPECT_EQ(Delete(UIDList(db, {spot, tint2})), kSuccess);
  EXPECT_FALSE(db->IsValidUID(spot));
  EXPECT_FALSE(db->IsValidUID(tint2));
  EXPECT_FALSE(db->IsValidUID(ink)) << "the spot ink went with its swatch";
  EXPECT_EQ(AliasOf(aliased), kInvalidUID);
  ExpectUndoRedo(withTint);
}

TEST_F(ColorCommandsTest, TwoSpotsOnOneInkNameItOnceAndOnlyAMixedInksSpotInkGoes) {
  const UID a = ColorFixture::NewColor("Ink", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID b = ColorFixture::NewColor("Ink", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID ink = Get<IInkData>(a)->GetInkUIDs().First();
  EXPECT_EQ(Get<IInkData>(b)->GetInkUIDs().First(), ink);
  EXPECT_EQ(Refs(ink), 2);
  // Both swatches lead to the same ink, which is entered once among those to delete, so its count
  // falls from 2 to 1 and not to 0.
  EXPECT_EQ(Delete(UIDList(db, {a, b})), kSuccess);
  EXPECT_EQ(Refs(ink), 1) << "one reference dropped for the one entry";

  // Sets the fixture up again, so the mixed-ink half counts references from its own start; a, b
  // and ink are not used past this point.
  SetUp();
  const UID cyan = AddInk("Process Cyan", -1, true);
  const UID spot = ColorFixture::NewColor("Spot", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID spotInk = Get<IInkData>(spot)->GetInkUIDs().First();
  UID mixed = kInvalidUID;
  ASSERT_EQ(Make({.space = kMixedInkColorSpace, .values = {0.5, 0.3}, .model = kMixedInkColorModel,
                  .inkUIDs = UIDList(db, {cyan, spotInk}), .name = "Mix"},
                 mixed),
            kSuccess);
  AddToList(UIDList(db, mixed));
  // One reference comes from the spot swatch and one from the mixed ink; deleting the mixed ink
  // gives back its own and leaves the spot swatch its ink.
  EXPECT_EQ(Refs(spotInk), 2);
  EXPECT_EQ(Delete(UIDList(db, mixed)), kSuccess);
  EXPECT_EQ(Refs(spotInk), 1);
  EXPECT_EQ(Refs(cyan), 1) << "process inks are not deleted with a mixed ink";
}

TEST_F(ColorCommandsTest, TheNoneSwatchLeavesTheListButNotTheDataBase) {
  UIDList made;
  ASSERT_EQ(Run(kNewNoneSwatchCmdBoss, swatches.get(), nullptr, &made), kSuccess);
  const UID none = made.First();
  AddToList(made);
  InterfacePtr<IRenderingObject> object(Get<IRenderingObject>(none));
  EXPECT_EQ(RvString(object->GetSwatchName()).GetUTF8String(), "None");
  EXPECT_EQ(RvString(object->GetSwatchUIName()).GetUTF8String(), "[None]");
  EXPECT_FALSE(object->GetCanDelete() || object->GetCanEdit());
  EXPECT_EQ(swatches->GetNoneSwatchUID(), none);
  const UID red = ColorFixture::NewColor("Red", kRGBColorSpace, {1, 0, 0});
  // The None swatch is marked as not deletable, yet the command succeeds: it is taken off the list
  // and its object kept, while red is deleted outright.
  EXPECT_EQ(Delete(UIDList(db, {none, red})), kSuccess);
  EXPECT_EQ(swatches->CountSwatches(), 0);
  EXPECT_TRUE(db->IsValidUID(none));
  EXPECT_FALSE(db->IsValidUID(red));
  UIDList second;
  // With None off the list, the command makes a new object and does not pick up the one still in
  // the database.
  ASSERT_EQ(Run(kNewNoneSwatchCmdBoss, swatches.get(), nullptr, &second), kSuccess);
  EXPECT_NE(second.First(), none);
}

TEST_F(ColorCommandsTest, AddingNothingStillRunsAndCommandsWithoutATargetFail) {
  const Snapshot before = TakeSnapshot(db);
  EXPECT_EQ(Run(kAddSwatchesCmdBoss, swatches.get(), nullptr), kSuccess);
  EXPECT_TRUE(TakeSnapshot(db) == before);
  for (ClassID cls : {kNewColorCmdBoss, kNewNoneSwatchCmdBoss, kAddInkCmdBoss, kDeleteInkCmdBoss})
    EXPECT_EQ(Run(cls, nullptr, [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, kInvalidUID)); }), kFailure)
        << ToString(cls);
  // One UID is given because an empty item list is a success when there is a target; here the
  // missing target is what must make the command fail.
  EXPECT_EQ(Run(kAddSwatchesCmdBoss, nullptr, [&](ICommand* cmd) { cmd->SetItemList(UIDList(db, UID(5))); }),
            kFailure);
  EXPECT_TRUE(TakeSnapshot(db) == before);
}

}  // namespace
}  // namespace colortest
