// The full color change through the command manager on a real document, for what its
// first stages decide: values converted into another space (a grouped mixed ink with its
// group's inks), the 1e-8 tolerance, the inks a change frees and the ones it must keep,
// a tint among the items, and the rules for mixed inks; and a duplicate command failing
// inside its Do.
#include <gtest/gtest.h>

#include <functional>

#include "color/IColorCmdDataFlags.h"
#include "swatchcommands/ChangeColorCmd.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/SwatchUtilsFixture.h"
#include "vlhost/CommandManager.h"

namespace swatchtest {
namespace {

using colortest::TakeSnapshot;
using Fill = std::function<void(ICommand*)>;

Fill Model(int32 model) {
  return [model](ICommand* c) { InterfacePtr<IInkData>(c, kInkDataIID)->SetColorModel(model); };
}
Fill Space(int32 space, Q7Vector<RvReal> values = {}) {
  return [space, values](ICommand* c) {
    InterfacePtr<IColorData> color(c, kColorDataIID);
    if (values.empty()) color->SetColorSpace(space);
    else color->SetColorData(space, values);
  };
}
Fill Values(Q7Vector<RvReal> values) {
  return [values](ICommand* c) { InterfacePtr<IColorData>(c, kColorDataIID)->SetComponents(values); };
}
Fill Inks(UIDList inks) {
  return [inks](ICommand* c) { InterfacePtr<IInkData>(c, kInkDataIID)->SetInkUIDs(inks); };
}
Fill All(std::vector<Fill> fills) {
  return [fills](ICommand* c) {
    for (const Fill& f : fills) f(c);
  };
}

class ChangeColorPreparationTest : public SwatchUtilsFixture {
 protected:
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    SwatchUtilsFixture::TearDown();
  }

  ErrorCode Change(const std::vector<UID>& items, const Fill& fill) {
    return Run(kChangeColorCmdBoss, swatches.get(), [&](ICommand* cmd) {
      fill(cmd);
      UIDList list(db);
      for (UID uid : items) list.Append(uid);
      cmd->SetItemList(list);
    });
  }

  Q7Vector<RvReal> ValuesOf(UID swatch) const { return Get<IColorData>(swatch)->GetComponents(); }
  int32 SpaceOf(UID swatch) const { return Get<IColorData>(swatch)->GetColorSpace(); }
  UIDList InksOfSwatch(UID swatch) const { return Get<IInkData>(swatch)->GetInkUIDs(); }

  UID ProcessInk(int32 i) {
    static const char* const kNames[] = {"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"};
    auto named = [&] { return inks->FindInkByName(RvString(kNames[i], RvString::kNoTranslate)).GetUID(); };
    if (named() == kInvalidUID) inks->CreateProcessInks();
    return named();
  }

  bool Listed(UID ink) const {
    for (int32 i = 0; i < inks->CountInks(); ++i)
      if (inks->GetNthInk(i).GetUID() == ink) return true;
    return false;
  }
};

// A new space without values converts the item's own values, a grouped mixed ink through
// the inks of its group; values within 1e-8 of the item's are no change at all.
TEST_F(ChangeColorPreparationTest, ValuesConvertIntoTheNewSpaceAndTinyDifferencesAreNone) {
  const Q7Vector<RvReal> leafValues{0.6, 0.1, 0.9, 0.1};
  const UID leaf = NewColor("Leaf", kCMYKColorSpace, leafValues);
  const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
  UIDList groupInks(db, ProcessInk(0));
  groupInks.Append(InkOf(teal));
  const UID group = NewMix("Group", groupInks, {0.5, 0.5}, true);
  const UID member = NewMember("Member", group, {0.3, 0.8});
  ASSERT_NE(member, kInvalidUID);

  const Q7Vector<RvReal> leafRGB =
      colors->ConvertColor(document, leafValues, kCMYKColorSpace, kRGBColorSpace, nullptr, nullptr);
  const Q7Vector<RvReal> memberCMYK =
      colors->ConvertColor(document, {0.3, 0.8}, kMixedInkColorSpace, kCMYKColorSpace, &groupInks, inks.get());
  ASSERT_EQ(leafRGB.size(), 3u);
  ASSERT_EQ(memberCMYK.size(), 4u);

  const colortest::Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Change({leaf}, Space(kRGBColorSpace)), kSuccess);
  EXPECT_EQ(SpaceOf(leaf), kRGBColorSpace);
  EXPECT_EQ(ValuesOf(leaf), leafRGB);
  ExpectUndoRedo(before);

  ASSERT_EQ(Change({member}, All({Model(kProcessColorModel), Space(kCMYKColorSpace)})), kSuccess);
  EXPECT_EQ(SpaceOf(member), kCMYKColorSpace);
  EXPECT_EQ(ValuesOf(member), memberCMYK) << "mixed from the group's inks";

  struct Case {
    const char* what;
    double delta;
    bool changes;
  };
  const Case cases[] = {{"under 1e-8", 0.6e-8, false}, {"1e-8 and more", 1.5e-8, true}};
  for (const Case& c : cases) {
    const UID swatch = NewColor(c.what, kCMYKColorSpace, leafValues);
    Q7Vector<RvReal> near = leafValues;
    near[2] += c.delta;
    const colortest::Snapshot start = TakeSnapshot(db);
    ASSERT_EQ(Change({swatch}, Values(near)), kSuccess) << c.what;
    EXPECT_EQ(ValuesOf(swatch), c.changes ? near : leafValues) << c.what;
    EXPECT_EQ(TakeSnapshot(db) == start, !c.changes) << c.what;
  }
}

// One change of items of several spaces into one: each item's values convert from its own
// space, as each would alone.
TEST_F(ChangeColorPreparationTest, ItemsOfSeveralSpacesEachConvertFromTheirOwn) {
  struct Item {
    const char* name;
    int32 space;
    Q7Vector<RvReal> values;
  };
  const Item items[] = {{"Leaf", kCMYKColorSpace, {0.6, 0.1, 0.9, 0.1}},
                        {"Clay", kLABColorSpace, {50, 20, -30}},
                        {"Plum", kCMYKColorSpace, {0.2, 0.8, 0, 0.1}},
                        {"Sky", kLABColorSpace, {80, -10, -40}}};
  std::vector<UID> made;
  std::vector<Q7Vector<RvReal>> expected;
  for (const Item& item : items) {
    made.push_back(NewColor(item.name, item.space, item.values));
    expected.push_back(colors->ConvertColor(document, item.values, item.space, kRGBColorSpace, nullptr, nullptr));
  }
  const colortest::Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Change(made, Space(kRGBColorSpace)), kSuccess);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(SpaceOf(made[i]), kRGBColorSpace) << items[i].name;
    EXPECT_EQ(ValuesOf(made[i]), expected[i]) << items[i].name;
  }
  ExpectUndoRedo(before);
}

// The inks a full change frees are deleted after it, unless a swatch of the list still
// prints with them; a tint among the items refuses the change before anything is freed.
TEST_F(ChangeColorPreparationTest, FreedInksGoUnlessAnotherSwatchStillPrintsWithThem) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
  const UID goldInk = InkOf(gold), tealInk = InkOf(teal);
  UIDList mixInks(db, ProcessInk(0));
  mixInks.Append(tealInk);
  const UID mix = NewMix("Mix", mixInks, {0.5, 0.5});
  const UID lone = NewColor("Lone", kCMYKColorSpace, {0.1, 0.1, 0.1, 0}, kSpotColorModel);
  const UID loneInk = InkOf(lone);
  const UID tint = NewTint(gold, 40);
  ASSERT_TRUE(Listed(goldInk) && Listed(tealInk) && Listed(loneInk));
  const Fill toProcess = All({Model(kProcessColorModel), Space(kCMYKColorSpace, {0, 0, 0, 1})});

  // A tint as third item: 0x1f07, nothing changed, no ink gone.
  const colortest::Snapshot before = TakeSnapshot(db);
  EXPECT_EQ(Change({lone, gold, tint}, toProcess), kColorChangeNotAllowedError);
  EXPECT_TRUE(TakeSnapshot(db) == before);

  // The mixed ink made process frees Teal's ink, which the Teal swatch still prints with.
  ASSERT_EQ(Change({mix}, toProcess), kSuccess);
  EXPECT_TRUE(Listed(tealInk)) << "Teal's ink went with the mixed ink";
  EXPECT_EQ(InksOfSwatch(teal).First(), tealInk);
  ExpectUndoRedo(before);

  // A spot color made process frees its own ink: nothing else prints with it.
  ASSERT_EQ(Change({lone}, toProcess), kSuccess);
  EXPECT_FALSE(Listed(loneInk));
  EXPECT_TRUE(InksOfSwatch(lone).IsEmpty());

  // A swatch made a mixed ink by a change, then process again, frees Teal's ink once.
  const UID made = NewColor("Made", kCMYKColorSpace, {0.3, 0.3, 0.3, 0});
  ASSERT_EQ(Change({made}, All({Model(kMixedInkColorModel), Inks(mixInks), Space(kMixedInkColorSpace, {0.4, 0.6})})),
            kSuccess);
  ASSERT_EQ(Change({made}, toProcess), kSuccess);
  EXPECT_TRUE(Listed(tealInk)) << "Teal's ink went with the changed mixed ink";

  // Teal made process while another mixed ink still uses its ink keeps the ink; once
  // nothing prints with it, the next change frees it.
  const UID other = NewMix("Other", mixInks, {0.2, 0.4});
  ASSERT_NE(other, kInvalidUID);
  ASSERT_EQ(Change({teal}, toProcess), kSuccess);
  EXPECT_TRUE(Listed(tealInk)) << "the mixed ink Other prints with it";
  ASSERT_EQ(Change({other}, toProcess), kSuccess);
  EXPECT_FALSE(Listed(tealInk));
  EXPECT_TRUE(Listed(goldInk));
}

// Each rule a mixed ink must keep, refused with 0x1f07 and nothing changed.
TEST_F(ChangeColorPreparationTest, AMixedInkNeedsSpotInksOfPlainSwatchesANameAndAValueEach) {
  const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID process = NewColor("Process", kCMYKColorSpace, {0.2, 0.2, 0.2, 0});
  const UID unnamed = NewColor("", kCMYKColorSpace, {0.2, 0.3, 0.2, 0}, kProcessColorModel, false);
  const UID tealInk = InkOf(teal), goldInk = InkOf(gold);
  const UID cyan = ProcessInk(0), magenta = ProcessInk(1);
  auto list = [&](std::vector<UID> uids) {
    UIDList l(db);
    for (UID u : uids) l.Append(u);
    return l;
  };
  auto mixed = [&](std::vector<UID> inkUIDs, Q7Vector<RvReal> values) {
    return All({Model(kMixedInkColorModel), Inks(list(inkUIDs)), Space(kMixedInkColorSpace, values)});
  };
  struct Row {
    const char* what;
    UID item;
    Fill fill;
    ErrorCode result;
  };
  const std::vector<Row> rows = {
      {"a spot and a process ink", process, mixed({cyan, tealInk}, {0.5, 0.5}), kSuccess},
      {"process inks only", process, mixed({cyan, magenta}, {0.5, 0.5}), kColorChangeNotAllowedError},
      {"an ink of an alias swatch", process, mixed({cyan, goldInk}, {0.5, 0.5}), kColorChangeNotAllowedError},
      {"no name after the change", unnamed, mixed({cyan, tealInk}, {0.5, 0.5}), kColorChangeNotAllowedError},
      {"fewer values than inks", process, mixed({cyan, tealInk}, {0.5}), kColorChangeNotAllowedError},
      {"more values than inks", process, mixed({cyan, tealInk}, {0.5, 0.5, 0.5}), kColorChangeNotAllowedError},
      {"one ink", process, mixed({tealInk}, {0.5}), kColorChangeNotAllowedError},
  };
  // Gold stands for Teal from here on.
  ASSERT_EQ(Change({gold}, [&](ICommand* c) {
              InterfacePtr<IRenderingObject>(c, kRenderingObjectIID)->SetSwatchAliasUID(teal);
            }),
            kSuccess);
  ASSERT_EQ(utils->GetSwatchAliasUID(db, gold), teal);
  for (const Row& row : rows) {
    const colortest::Snapshot before = TakeSnapshot(db);
    EXPECT_EQ(Change({row.item}, row.fill), row.result) << row.what;
    if (row.result != kSuccess) {
      EXPECT_TRUE(TakeSnapshot(db) == before) << row.what;
    } else {
      EXPECT_EQ(Get<IInkData>(row.item)->GetColorModel(), kMixedInkColorModel) << row.what;
      ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess) << row.what;
    }
  }
}

// A duplicate command that fails inside its Do, after the copies are made: they are all
// rolled back, and no step is left.
TEST_F(ChangeColorPreparationTest, AFailedDuplicateCommandLeavesNoCopy) {
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  auto& manager = vlhost::CommandManager::Get();
  for (vlhost::FailurePoint point : {vlhost::FailurePoint::kSwatchCommandDo, vlhost::FailurePoint::kAnyDo}) {
    const colortest::Snapshot before = TakeSnapshot(db);
    const int32 steps = manager.CountUndoSteps(db);
    const int32 listed = swatches->CountSwatches();
    manager.InjectFailure({point, 0x1237, kDuplicateSwatchCmdBoss, 0});
    UIDList items(db, sky);
    items.Append(gold);
    EXPECT_EQ(Run(kDuplicateSwatchCmdBoss, swatches.get(), [&](ICommand* cmd) { cmd->SetItemList(items); }), 0x1237);
    manager.ClearInjectedFailures();
    EXPECT_TRUE(TakeSnapshot(db) == before) << static_cast<int32>(point);
    EXPECT_EQ(manager.CountUndoSteps(db), steps);
    EXPECT_EQ(swatches->CountSwatches(), listed);
  }
}

// A local color promoted by the swatch utilities goes through the change color command:
// named after its value, shown in the list, one undo step; a failing command leaves it
// local and the promotion says so.
TEST_F(ChangeColorPreparationTest, APromotedLocalColorIsNamedAndListedByTheChangeCommand) {
  const UID local = NewColor("", kRGBColorSpace, {1, 0, 0}, kProcessColorModel, false);
  ASSERT_FALSE(utils->IsGlobalSwatch(db, local));
  auto& manager = vlhost::CommandManager::Get();
  const colortest::Snapshot before = TakeSnapshot(db);
  const int32 steps = manager.CountUndoSteps(db);

  manager.InjectFailure({vlhost::FailurePoint::kAnyDo, 0x1238, kChangeColorCmdBoss, 0});
  UID out = UID(0x1234);
  EXPECT_FALSE(utils->PromoteLocalColor(swatches.get(), local, &out));
  manager.ClearInjectedFailures();
  EXPECT_EQ(out, kInvalidUID);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 0x1238);
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_EQ(manager.CountUndoSteps(db), steps);

  EXPECT_TRUE(utils->PromoteLocalColor(swatches.get(), local, &out));
  EXPECT_EQ(out, local);
  EXPECT_EQ(Name(local), "R=255 G=0 B=0");
  EXPECT_TRUE(utils->IsGlobalSwatch(db, local));
  EXPECT_GE(swatches->GetDisplayPosition(local), 0) << "shown in the list";
  EXPECT_EQ(manager.CountUndoSteps(db), steps + 1);
  ExpectUndoRedo(before);
}

// A base change that would make an item rest on itself is refused, nothing changed; a
// base outside the items is taken, one undo step.
TEST_F(ChangeColorPreparationTest, ABaseChangeNeverClosesALoopOfBases) {
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  const UID leaf = NewColor("Leaf", kCMYKColorSpace, {0.6, 0, 1, 0.1});
  const UID tint = NewTint(gold, 40);
  auto base = [](UID uid) {
    return [uid](ICommand* c) { InterfacePtr<IPersistUIDData>(c, kBaseUIDDataIID)->SetUID(uid); };
  };
  struct Row {
    const char* what;
    std::vector<UID> items;
    UID base;
    ErrorCode result;
  };
  const Row rows[] = {
      {"an item its own base", {gold, sky}, sky, kColorChangeNotAllowedError},
      {"an item the base of another", {sky, leaf}, leaf, kColorChangeNotAllowedError},
      {"a base resting on an item", {gold}, tint, kColorChangeNotAllowedError},
      {"a base outside the items", {sky, leaf}, gold, kSuccess},
  };
  for (const Row& row : rows) {
    const colortest::Snapshot before = TakeSnapshot(db);
    EXPECT_EQ(Change(row.items, base(row.base)), row.result) << row.what;
    if (row.result != kSuccess) {
      EXPECT_TRUE(TakeSnapshot(db) == before) << row.what;
      continue;
    }
    for (UID item : row.items) EXPECT_EQ(Get<IPersistUIDData>(item, kBaseUIDDataIID)->GetUID(), row.base) << row.what;
    ExpectUndoRedo(before);
  }
}

}  // namespace
}  // namespace swatchtest
