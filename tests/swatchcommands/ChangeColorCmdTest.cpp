// The change-color command through the command manager: the mode it picks, the tint,
// base and alias changes with undo and redo, and what a full change refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "color/ColorIDs.h"
#include "color/ColorTestSupport.h"
#include "color/IColorCmdDataFlags.h"
#include "swatchcommands/ChangeColorCmd.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IValueNameCmdData.h"
#include "vlhost/Scripting.h"

namespace {

using colortest::ColorFixture;
using colortest::TakeSnapshot;

// Tests the change-color command in two ways. Change runs it through the command manager, so
// results are read back from the database and undo, redo and injected failures apply. NewChange
// and Validate instead build a command and call its stages directly, which shows the chosen mode,
// the planned names and the refusals without executing it. Most cases are rows of a table whose
// fill function sets data on a fresh command. The stages have a fixed order: begin with the item
// count, prepare, then validate.
class ChangeColorCmdTest : public ColorFixture {
 protected:
  // Sets only the target list. The items are left out because the stages called directly take them
  // as arguments.
  InterfacePtr<ICommand> NewChange() {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeColorCmdBoss));
    InterfacePtr<ITargetUIDData>(cmd, kTargetUIDDataIID)->Set(swatches.get());
    return cmd;
  }
  // The returned pointer is borrowed: it is usable only while the caller's InterfacePtr holds the
  // command.
  static ChangeColorCmd* Of(ICommand* cmd) { return dynamic_cast<ChangeColorCmd*>(cmd); }

  // The item list is set after fill has run, so items always wins over a list that fill might set.
  ErrorCode Change(const UIDList& items, const std::function<void(ICommand*)>& fill) {
    return Run(kChangeColorCmdBoss, swatches.get(), [&](ICommand* cmd) {
      fill(cmd);
      cmd->SetItemList(items);
    });
  }

  // Stages 1 and 2 of a full change on a command filled by fill, changing nothing.
  ErrorCode Validate(const UIDList& items, const std::function<void(ICommand*)>& fill) {
    InterfacePtr<ICommand> cmd(NewChange());
    fill(cmd.get());
    ChangeColorCmd* change = Of(cmd.get());
    // The count has to match the items given to the next stage, which plans names per item.
    change->BeginFullChange(db, items.Length());
    const ErrorCode prepared = change->PrepareFullChange(db, items);
    // A preparation error is returned as it is, and validation does not run on a change that was
    // not prepared.
    return prepared != kSuccess ? prepared : change->ValidateFullChange(items);
  }

  // Reads the swatch stored in the database, not the command's data of the same interface.
  RvReal Tint(UID uid) const { return Get<IColorOverrides>(uid)->GetTint(); }
  UID Base(UID uid) const { return Get<IPersistUIDData>(uid, kBaseUIDDataIID)->GetUID(); }

  vlhost::CommandManager& manager = vlhost::CommandManager::Get();
};

// Only the choice of mode is tested: the item list is empty and no command runs. A usable tint
// wins over a base, a valid base gives base mode, and an alias counts only when it is set alone.
TEST_F(ChangeColorCmdTest, TheModeFollowsWhatTheCallerSet) {
  const UID base = NewColor("Base", kRGBColorSpace, {0, 0, 255});
  struct Row {
    const char* what;
    std::function<void(ICommand*)> fill;
    ChangeColorMode mode;
  };
  // The tint is captured by value because the returned function runs later, after this call's
  // parameter is gone.
  auto tint = [](RvReal t) { return [t](ICommand* c) { InterfacePtr<IColorOverrides>(c, kColorOverridesIID)->SetTint(t); }; };
  // The tint rows mark the lower limit: -1e-9 is taken as zero and still selects tint mode, while
  // -0.5 and a value that is not a number count as no tint and fall through to a full change.
  const std::vector<Row> rows = {
      {"nothing set", [](ICommand*) {}, kChangeColorFull},
      {"tint 0", tint(0.0), kChangeColorTint},
      {"tint -1e-9", tint(-1e-9), kChangeColorTint},
      {"tint -0.5", tint(-0.5), kChangeColorFull},
      {"tint that is not a number", tint(std::nan("")), kChangeColorFull},
      {"tint and base",
       [&](ICommand* c) {
         tint(30.0)(c);
         InterfacePtr<IPersistUIDData>(c, kBaseUIDDataIID)->SetUID(base);
       },
       kChangeColorTint},
      {"base", [&](ICommand* c) { InterfacePtr<IPersistUIDData>(c, kBaseUIDDataIID)->SetUID(base); }, kChangeColorBase},
      {"invalid base", [](ICommand* c) { InterfacePtr<IPersistUIDData>(c, kBaseUIDDataIID)->SetUID(kInvalidUID); },
       kChangeColorFull},
      {"alias alone", [&](ICommand* c) { InterfacePtr<IRenderingObject>(c, kRenderingObjectIID)->SetSwatchAliasUID(base); },
       kChangeColorAlias},
      {"alias and visibility",
       [&](ICommand* c) {
         // Setting the visibility as well is enough to leave alias mode, even though the alias is
         // valid.
         InterfacePtr<IRenderingObject> render(c, kRenderingObjectIID);
         render->SetSwatchAliasUID(base);
         render->SetVisibility(kTrue);
       },
       kChangeColorFull},
  };
  for (const Row& row : rows) {
    // A new command per row keeps data set by one row from influencing the mode of the next.
    InterfacePtr<ICommand> cmd(NewChange());
    row.fill(cmd.get());
    EXPECT_EQ(Of(cmd.get())->ChooseMode(UIDList(db)), row.mode) << row.what;
  }
}

// The steps build on each other: the tint ends on red at 30 percent, and blue ends aliased to
// navy. Each undo is followed by a redo, so the next step starts from the changed state.
TEST_F(ChangeColorCmdTest, TintBaseAndAliasChangesUndoAndRedo) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 255}, kSpotColorModel);
  const UID red = NewColor("Red", kRGBColorSpace, {255, 0, 0});
  const UID tint = NewTint(blue, 50.0);
  const UIDList tints(db, tint);

  ASSERT_EQ(Change(tints, [](ICommand* c) { InterfacePtr<IColorOverrides>(c, kColorOverridesIID)->SetTint(30.0); }),
            kSuccess);
  EXPECT_DOUBLE_EQ(Tint(tint), 30.0);
  // Undo must bring back 50, the value the swatch was created with, and not some default.
  ASSERT_EQ(manager.Undo(db), kSuccess);
  EXPECT_DOUBLE_EQ(Tint(tint), 50.0);
  ASSERT_EQ(manager.Redo(db), kSuccess);
  EXPECT_DOUBLE_EQ(Tint(tint), 30.0);

  // A swatch without a base is not a tint: its tint stays.
  const RvReal redTint = Tint(red);
  // The command still succeeds: an item that cannot take the tint is passed over, not reported as
  // an error.
  ASSERT_EQ(Change(UIDList(db, red), [](ICommand* c) { InterfacePtr<IColorOverrides>(c, kColorOverridesIID)->SetTint(10.0); }),
            kSuccess);
  EXPECT_DOUBLE_EQ(Tint(red), redTint);

  // Taken before the base change, since a swatch that was removed and added again could land
  // elsewhere in the order.
  const int32 position = swatches->GetDisplayPosition(tint);
  ASSERT_EQ(Change(tints, [&](ICommand* c) { InterfacePtr<IPersistUIDData>(c, kBaseUIDDataIID)->SetUID(red); }), kSuccess);
  EXPECT_EQ(Base(tint), red);
  EXPECT_EQ(swatches->GetDisplayPosition(tint), position) << "the display order stays";
  ASSERT_EQ(manager.Undo(db), kSuccess);
  EXPECT_EQ(Base(tint), blue);
  ASSERT_EQ(manager.Redo(db), kSuccess);
  EXPECT_EQ(Base(tint), red);

  // An alias hides the swatch and its spot ink takes the alias's ink.
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 128}, kSpotColorModel);
  // Both ink UIDs are read before the alias is set, so the later checks look at the same two ink
  // objects throughout.
  const UID navyInk = Get<IInkData>(navy)->GetInkUIDs()[0];
  const UID blueInk = Get<IInkData>(blue)->GetInkUIDs()[0];
  ASSERT_EQ(Change(UIDList(db, blue),
                   [&](ICommand* c) { InterfacePtr<IRenderingObject>(c, kRenderingObjectIID)->SetSwatchAliasUID(navy); }),
            kSuccess);
  EXPECT_EQ(Get<IRenderingObject>(blue)->GetSwatchAliasUID(), navy);
  EXPECT_FALSE(Get<IRenderingObject>(blue)->GetVisibility());
  // The alias lives in two places, the swatch and its ink, and undo has to clear both.
  EXPECT_EQ(Get<IRvInkBossData>(blueInk)->GetAliasInkUID(), navyInk);
  ASSERT_EQ(manager.Undo(db), kSuccess);
  EXPECT_EQ(Get<IRenderingObject>(blue)->GetSwatchAliasUID(), kInvalidUID);
  EXPECT_TRUE(Get<IRenderingObject>(blue)->GetVisibility());
  EXPECT_EQ(Get<IRvInkBossData>(blueInk)->GetAliasInkUID(), kInvalidUID);
  ASSERT_EQ(manager.Redo(db), kSuccess);
  EXPECT_EQ(Get<IRvInkBossData>(blueInk)->GetAliasInkUID(), navyInk);
}

// Each row makes one command fail and expects the whole change to be rolled back, including ink
// changes that had already succeeded.
TEST_F(ChangeColorCmdTest, AFailingInkChangeOrChangeLeavesTheDocumentAsItWas) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 255}, kSpotColorModel);
  const UID green = NewColor("Green", kRGBColorSpace, {0, 255, 0}, kSpotColorModel);
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 128}, kSpotColorModel);
  const UID tint = NewTint(blue, 50.0);
  struct Row {
    const char* what;
    ClassID failing;
    // Number of matching commands let through before one fails. With blue and green as items, 0
    // fails at the first ink change and 1 at the second, when the first ink has already changed.
    int32 skip;
    UIDList items;
    std::function<void(ICommand*)> fill;
  };
  auto alias = [&](ICommand* c) { InterfacePtr<IRenderingObject>(c, kRenderingObjectIID)->SetSwatchAliasUID(navy); };
  const std::vector<Row> rows = {
      {"the first ink change", kChangeInkCmdBoss, 0, UIDList(db, {blue, green}), alias},
      {"the second ink change", kChangeInkCmdBoss, 1, UIDList(db, {blue, green}), alias},
      {"the alias change itself", kChangeColorCmdBoss, 0, UIDList(db, {blue, green}), alias},
      {"a tint change", kChangeColorCmdBoss, 0, UIDList(db, tint),
       [](ICommand* c) { InterfacePtr<IColorOverrides>(c, kColorOverridesIID)->SetTint(10.0); }},
      {"a base change", kChangeColorCmdBoss, 0, UIDList(db, tint),
       [&](ICommand* c) { InterfacePtr<IPersistUIDData>(c, kBaseUIDDataIID)->SetUID(green); }},
  };
  for (const Row& row : rows) {
    // Taken anew for each row, so a row that did alter the document does not make the following
    // rows fail as well.
    const colortest::Snapshot before = TakeSnapshot(db);
    vlhost::InjectedFailure failure;
    failure.commandClass = row.failing;
    failure.skip = row.skip;
    manager.InjectFailure(failure);
    EXPECT_EQ(Change(row.items, row.fill), kFailure) << row.what;
    // The check above is an EXPECT, which carries on after a mismatch, so the injected failure is
    // cleared in either case and cannot reach the next row.
    manager.ClearInjectedFailures();
    EXPECT_TRUE(TakeSnapshot(db) == before) << row.what;
  }
}

TEST_F(ChangeColorCmdTest, NoSwatchListOrItemsOfAnotherDatabaseChangeNothing) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 255});
  const UID tint = NewTint(blue, 50.0);
  auto setTint = [](ICommand* c) { InterfacePtr<IColorOverrides>(c, kColorOverridesIID)->SetTint(30.0); };
  const colortest::Snapshot before = TakeSnapshot(db);

  IDocument* other = NewDocument();
  IDataBase* otherDB = GetDataBase(other);
  // The UID number is that of the real tint, but the list ties it to the other database, and that
  // alone must make the command fail.
  EXPECT_EQ(Change(UIDList(otherDB, tint), setTint), kFailure) << "items of another database";
  // Calls Run directly because Change always passes the swatch list as target.
  EXPECT_EQ(Run(kChangeColorCmdBoss, nullptr, [&](ICommand* c) {
              setTint(c);
              c->SetItemList(UIDList(db, tint));
            }),
            kFailure)
      << "no target";
  // The valid tint comes first in the list. The snapshot below shows that it was not changed
  // before the bad item was found.
  EXPECT_EQ(Change(UIDList(db, {tint, UID(0xfffff)}), setTint), kFailure) << "an item that is no swatch";
  EXPECT_TRUE(TakeSnapshot(db) == before);
}

// Covers the rules of a full change one row at a time. The commands are never executed, so all
// rows can share the same three swatches.
TEST_F(ChangeColorCmdTest, ValidationCountsEveryBrokenRule) {
  const UID process = NewColor("Process", kCMYKColorSpace, {0, 0, 0, 100});
  const UID spot = NewColor("Spot", kRGBColorSpace, {0, 0, 255}, kSpotColorModel);
  const UID tint = NewTint(spot, 40.0);
  const UID spotInk = Get<IInkData>(spot)->GetInkUIDs()[0];
  auto model = [](int32 m) {
    return [m](ICommand* c) { InterfacePtr<IInkData>(c, kInkDataIID)->SetColorModel(m); };
  };
  auto color = [](int32 space, Q7Vector<RvReal> values) {
    return [space, values](ICommand* c) { InterfacePtr<IColorData>(c, kColorDataIID)->SetColorData(space, values); };
  };
  // Runs a before b, so a value that both of them set ends up as b left it.
  auto both = [](std::function<void(ICommand*)> a, std::function<void(ICommand*)> b) {
    return [a, b](ICommand* c) {
      a(c);
      b(c);
    };
  };
  struct Row {
    const char* what;
    UID item;
    std::function<void(ICommand*)> fill;
    ErrorCode result;
  };
  const std::vector<Row> rows = {
      {"a new name", process, [](ICommand* c) {
         InterfacePtr<IRenderingObject>(c, kRenderingObjectIID)->SetSwatchName(RvString("Other", RvString::kNoTranslate));
       }, kSuccess},
      {"a tint", tint, [](ICommand*) {}, kColorChangeNotAllowedError},
      {"process to spot with its own values", process, model(kSpotColorModel), kSuccess},
      {"process to spot with a given ink", process,
       both(model(kSpotColorModel), [&](ICommand* c) { InterfacePtr<IInkData>(c, kInkDataIID)->SetInkUIDs(UIDList(db, spotInk)); }),
       kColorChangeNotAllowedError},
      {"process to spot with CMYK and three components", process,
       both(model(kSpotColorModel), color(kRGBColorSpace + 1, {1, 2, 3})), kColorChangeNotAllowedError},
      {"a mixed-ink alternate color", process,
       [](ICommand* c) { InterfacePtr<IColorData>(c, kAltColorDataIID)->SetColorData(kMixedInkColorSpace, {50, 50}); },
       kColorChangeNotAllowedError},
      {"spot to mixed ink with one ink", spot, both(model(kMixedInkColorModel), color(kMixedInkColorSpace, {50})),
       kColorChangeNotAllowedError},
      {"a spot swatch's new values", spot, color(kRGBColorSpace, {0, 255, 0}), kSuccess},
      {"a process swatch's new values", process, color(kRGBColorSpace, {0, 255, 0}), kSuccess},
      {"a process swatch's RGB values two", process, color(kRGBColorSpace, {0, 255}), kColorChangeNotAllowedError},
      {"a process swatch's CMYK values three", process, color(kCMYKColorSpace, {0, 10, 20}),
       kColorChangeNotAllowedError},
  };
  for (const Row& row : rows) {
    const colortest::Snapshot before = TakeSnapshot(db);
    EXPECT_EQ(Validate(UIDList(db, row.item), row.fill), row.result) << row.what;
    // Also compared after the rows that succeed, since planning an allowed change must not write
    // to the database either.
    EXPECT_TRUE(TakeSnapshot(db) == before) << row.what << ": the first two stages change nothing";
  }
  // The rules are applied to items: the mixed-ink model, set here without inks or values, breaks
  // none when the list is empty.
  EXPECT_EQ(Validate(UIDList(db), model(kMixedInkColorModel)), kSuccess) << "no items";
}

TEST_F(ChangeColorCmdTest, ReservedSwatchesKeepTheirNamesAndOnlyPaperAndBlackBecomeEditable) {
  struct Row {
    int32 type;
    bool editable;
  };
  const std::vector<Row> rows = {{kPaperColorType, true},
                                 {kBlackColorType, true},
                                 {kRegistrationColorType, false},
                                 {kProcessInkColorType, false}};
  for (const Row& row : rows) {
    // The type number keeps the four names distinct, since the swatches of earlier rows are still
    // in the database.
    const UID reserved = NewColor("Reserved " + std::to_string(row.type), kCMYKColorSpace, {0, 0, 0, 100});
    // The type is written straight to the swatch, which turns an ordinary color into a reserved
    // one for this test.
    Get<IColorOverrides>(reserved)->SetColorType(row.type);
    const UIDList items(db, reserved);
    auto render = [](ICommand* c) { return InterfacePtr<IRenderingObject>(c, kRenderingObjectIID); };
    // Sets both flags to what a reserved swatch accepts. Cases below call this first and then
    // override one setting, so each refusal has a single cause; the other order would undo the
    // override.
    auto keep = [&](ICommand* c) {
      render(c)->SetCanDelete(kFalse);
      render(c)->SetCanEdit(kFalse);
    };
    // The command's boss says deletable and editable until told otherwise, and the rules
    // read those values set or not: with nothing set no reserved swatch changes.
    EXPECT_EQ(Validate(items, [](ICommand*) {}), kColorChangeNotAllowedError) << row.type;
    EXPECT_EQ(Validate(items, keep), kSuccess) << row.type;
    EXPECT_EQ(Validate(items, [&](ICommand* c) {
                keep(c);
                render(c)->SetSwatchName(RvString("New", RvString::kNoTranslate));
              }),
              kColorChangeNotAllowedError)
        << row.type;
    // Becoming deletable is refused for all four types, whereas becoming editable depends on the
    // row.
    EXPECT_EQ(Validate(items, [&](ICommand* c) {
                keep(c);
                render(c)->SetCanDelete(kTrue);
              }),
              kColorChangeNotAllowedError)
        << row.type;
    EXPECT_EQ(Validate(items, [&](ICommand* c) {
                keep(c);
                render(c)->SetCanEdit(kTrue);
              }),
              row.editable ? kSuccess : kColorChangeNotAllowedError)
        << row.type;
  }
}

// Preparation alone settles the names, and nothing is written. Each row therefore starts from the
// same three names: A, B and Taken.
TEST_F(ChangeColorCmdTest, SeveralItemsGivenOneFreeNameGetUniqueNames) {
  const UID a = NewColor("A", kRGBColorSpace, {0, 0, 255});
  const UID b = NewColor("B", kRGBColorSpace, {0, 255, 0});
  const UID c = NewColor("Taken", kRGBColorSpace, {255, 0, 0});
  struct Row {
    UIDList items;
    const char* name;
    std::vector<std::string> names;
  };
  // In the first row, b gets "Free 2" although "Free" is not in the database yet, so names planned
  // for earlier items count as taken. In the last row the item already has the requested name, and
  // the empty entry stands for no new name.
  const std::vector<Row> rows = {
      {UIDList(db, {a, b}), "Free", {"Free", "Free 2"}},
      {UIDList(db, {a}), "Taken", {"Taken 2"}},
      {UIDList(db, {a}), "A", {""}},
  };
  (void)c;
  for (const Row& row : rows) {
    InterfacePtr<ICommand> cmd(NewChange());
    InterfacePtr<IRenderingObject>(cmd, kRenderingObjectIID)->SetSwatchName(RvString(row.name, RvString::kNoTranslate));
    ChangeColorCmd* change = Of(cmd.get());
    change->BeginFullChange(db, row.items.Length());
    ASSERT_EQ(change->PrepareFullChange(db, row.items), kSuccess);
    std::vector<std::string> got;
    // The planned names are in item order, and empty entries are kept so that positions still
    // match the items.
    for (const RvString& name : change->newSwatchNames) got.push_back(name.GetUTF8String());
    EXPECT_EQ(got, row.names) << row.name;
  }
}

TEST_F(ChangeColorCmdTest, ValueNamesAndScriptsDecideTheNameWithoutANewOne) {
  // Both swatches have the same color values, so any difference between their rows comes from the
  // name alone.
  const UID named = NewColor("R=255 G=0 B=0", kRGBColorSpace, {1, 0, 0});
  const UID other = NewColor("Red", kRGBColorSpace, {1, 0, 0});
  struct Row {
    const char* what;
    UID item;
    bool script;
    std::function<void(ICommand*)> fill;
    // Kept apart from the name because a rename to an empty name is possible: the row hidden by a
    // script expects kTrue together with "".
    bool16 renames;
    std::string name;
  };
  auto spot = [](int32 option) {
    return [option](ICommand* c) {
      InterfacePtr<IInkData>(c, kInkDataIID)->SetColorModel(kSpotColorModel);
      // Option 0 is not written, so that row tests a command on which the option was never set.
      if (option) InterfacePtr<IValueNameCmdData>(c, kValueNameCmdDataIID)->SetValueNameOption(option);
    };
  };
  auto hide = [](ICommand* c) { InterfacePtr<IRenderingObject>(c, kRenderingObjectIID)->SetVisibility(kFalse); };
  const std::vector<Row> rows = {
      {"named after its value, made spot, value names followed", named, false, spot(1), kTrue, "New Color Swatch"},
      {"named after its value, made spot, value names kept", named, false, spot(0), kFalse, ""},
      {"named after its value, made spot, named with value", named, false, spot(2), kFalse, ""},
      {"not named after its value", other, false, spot(1), kFalse, ""},
      {"hidden by a script", other, true, hide, kTrue, ""},
      {"hidden, no script", other, false, hide, kFalse, ""},
  };
  for (const Row& row : rows) {
    // Set in every row, to false as well, because the setting lies outside the command and would
    // otherwise carry over from the row before.
    vlhost::GetScriptHostSettings().scriptRunning = row.script;
    InterfacePtr<ICommand> cmd(NewChange());
    row.fill(cmd.get());
    ChangeColorCmd* change = Of(cmd.get());
    change->BeginFullChange(db, 1);
    ASSERT_EQ(change->PrepareFullChange(db, UIDList(db, row.item)), kSuccess) << row.what;
    // One item was prepared, so index 0 is its entry in both parallel lists.
    EXPECT_EQ(change->nameChanges[0], row.renames) << row.what;
    EXPECT_EQ(change->newSwatchNames[0].GetUTF8String(), row.name) << row.what;
  }
  // The last row already leaves this false. The explicit reset keeps that so when a row with a
  // script is added at the end.
  vlhost::GetScriptHostSettings().scriptRunning = false;
}

}  // namespace
