// Changing and replacing swatches through the swatch utilities of the loaded plug-in:
// aliases made and cleared with the inks that follow, tints re-based, spot inks merged,
// each checked with undo and redo as one step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwatchUtilsFixture.h"
#include "swatchcommands/CopyAndMoveIDs.h"
#include "swatchutils/SwatchLocks.h"
#include "vlhost/CommandManager.h"

namespace {

using swatchtest::SwatchUtilsFixture;

// Runs the swatch utilities' alias, re-base, merge and replace calls, and the duplicate command,
// on one document, then reads the result back from the swatches and inks. The SetSwatchAlias,
// RebaseDependentSwatches and MergeSpotInks calls are judged by what they leave behind: the stored
// UIDs, the global error code and the number of undo steps. A test takes its snapshot after its
// set-up and before the call, and hands it to ExpectUndoRedo, which undoes and redoes the change,
// so later checks start from the changed document.
class SwatchReplaceTest : public SwatchUtilsFixture {
 protected:
  // These readers use the interface without a null check, so the UID must belong to an object that
  // has it: a swatch for Alias, Visible, Base and Model, an ink for InkAlias.
  UID Alias(UID swatch) const { return Get<IRenderingObject>(swatch)->GetSwatchAliasUID(); }
  bool Visible(UID swatch) const { return Get<IRenderingObject>(swatch)->GetVisibility() != kFalse; }
  UID Base(UID swatch) const { return Get<IPersistUIDData>(swatch, kBaseUIDDataIID)->GetUID(); }
  UID InkAlias(UID ink) const { return Get<IRvInkBossData>(ink)->GetAliasInkUID(); }
  int32 Model(UID swatch) const { return Get<IInkData>(swatch)->GetColorModel(); }
  int32 Steps() const { return manager.CountUndoSteps(db); }

  // Locked as page items lock a swatch: through a change-color command.
  void Lock(UID swatch) {
    // A fatal assertion returns from Lock alone, not from the test that called it.
    ASSERT_EQ(Run(kChangeColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
                    // The new state is written to the command's own render data; the swatch itself
                    // is named only by the item list.
                    render->SetCanDelete(kFalse);
                    render->SetSpecialEditInfo(kLockedColorEditInfo);
                    cmd->SetItemList(UIDList(db, swatch));
                  }),
              kSuccess);
  }

  vlhost::CommandManager& manager = vlhost::CommandManager::Get();
};

// -- Aliases ------------------------------------------------------------------------------

TEST_F(SwatchReplaceTest, AnAliasHidesTheSwatchAndItsSpotInkFollowsAsOneStep) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 0.5}, kSpotColorModel);
  // Both inks are looked up before the alias is set, so the later check compares against the inks
  // as they were created.
  const UID blueInk = InkOf(blue), navyInk = InkOf(navy);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  const int32 steps = Steps();

  utils->SetSwatchAlias(swatches.get(), blue, navy);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(Alias(blue), navy);
  EXPECT_FALSE(Visible(blue));
  EXPECT_EQ(InkAlias(blueInk), navyInk);
  // Hiding the swatch and aliasing its ink must share one step, so a single undo takes back both.
  EXPECT_EQ(Steps(), steps + 1);
  ExpectUndoRedo(before);

  // Cleared: shown again; the ink keeps the alias it was given.
  const colortest::Snapshot aliased = colortest::TakeSnapshot(db);
  utils->SetSwatchAlias(swatches.get(), blue, kInvalidUID);
  EXPECT_EQ(Alias(blue), kInvalidUID);
  EXPECT_TRUE(Visible(blue));
  ExpectUndoRedo(aliased);
}

TEST_F(SwatchReplaceTest, AnAliasIsNotSetWhileAnErrorIsPendingNorWhenItWouldLoop) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 0.5});
  const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5});
  // Builds the chain Blue to Navy to Teal. Teal is its end, so aliasing Teal to Navy would give
  // Teal, Navy, Teal, and aliasing it to Blue would give Teal, Blue, Navy, Teal.
  utils->SetSwatchAlias(swatches.get(), blue, navy);
  utils->SetSwatchAlias(swatches.get(), navy, teal);
  ASSERT_EQ(Alias(navy), teal);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  const int32 steps = Steps();

  struct Case {
    const char* what;
    UID swatch, alias;
    ErrorCode pending;
  };
  const Case cases[] = {
      {"an error pending", teal, blue, kFailure},
      {"the swatch itself", teal, teal, kSuccess},
      {"its alias's alias", teal, blue, kSuccess},
      {"its own alias", teal, navy, kSuccess},
  };
  for (const Case& c : cases) {
    if (c.pending != kSuccess) ErrorUtils::RvSetGlobalErrorCode(c.pending);
    utils->SetSwatchAlias(swatches.get(), c.swatch, c.alias);
    // Cleared after each call, so the error set for one case can't reach the next.
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(Steps(), steps) << c.what;
    EXPECT_TRUE(colortest::TakeSnapshot(db) == before) << c.what;
  }
}

// -- Re-basing ----------------------------------------------------------------------------

TEST_F(SwatchReplaceTest, TintsMoveToTheNewBaseInOneCommand) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 0.5});
  const UID half = NewTint(blue, 50), quarter = NewTint(blue, 25);
  // This tint is on Navy from the start and must still be there after the move.
  const UID other = NewTint(navy, 30);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);

  utils->RebaseDependentSwatches(swatches.get(), Ref(blue), navy);
  EXPECT_EQ(Base(half), navy);
  EXPECT_EQ(Base(quarter), navy);
  EXPECT_EQ(Base(other), navy);
  EXPECT_TRUE(utils->GetDependentSwatches(db, blue).IsEmpty());
  // Called without a count, unlike the merges below: both tints go back to Blue with one undo.
  ExpectUndoRedo(before);

  // A tint, or a swatch without tints, has nothing to move.
  const colortest::Snapshot moved = colortest::TakeSnapshot(db);
  const int32 steps = Steps();
  // Half is itself a tint with none based on it, and Blue has just lost both of its own, so
  // neither call may add a step.
  for (UID swatch : {half, blue}) {
    utils->RebaseDependentSwatches(swatches.get(), Ref(swatch), navy);
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(colortest::TakeSnapshot(db) == moved);
  }
}

// -- Merging spot inks -------------------------------------------------------------------

TEST_F(SwatchReplaceTest, MergedSpotInksPointAtTheNewInkWhichTakesTheOldInksAlias) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 0.5}, kSpotColorModel);
  const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5}, kSpotColorModel);
  const UID blueInk = InkOf(blue), navyInk = InkOf(navy), tealInk = InkOf(teal);
  // Two inks stand for Blue's ink, which itself stands for Teal's.
  const UID deep = AddInk("Deep Blue", -1, false, blueInk);
  const UID pale = AddInk("Pale Blue", -1, false, blueInk);
  ASSERT_TRUE(deep != kInvalidUID && pale != kInvalidUID);
  ASSERT_EQ(Run(kChangeInkCmdBoss, inks.get(),
                [&](ICommand* cmd) {
                  InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
                  // The present data is copied first and the alias set after it, so the copy can't
                  // overwrite the new alias.
                  data->CopyInkData(Get<IRvInkBossData>(blueInk).get());
                  data->SetAliasInkUID(tealInk);
                  cmd->SetItemList(UIDList(db, blueInk));
                }),
            kSuccess);
  const std::string blueInkName = InkName(blueInk);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  const int32 steps = Steps();

  // Before the call Deep and Pale point at Blue's ink, and that at Teal's. Afterwards Deep and
  // Pale point at Navy's ink, and both Navy's and Blue's point at Teal's.
  utils->MergeSpotInks(inks.get(), Ref(blue), navy);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(InkAlias(navyInk), tealInk);
  EXPECT_EQ(InkAlias(deep), navyInk);
  EXPECT_EQ(InkAlias(pale), navyInk);
  EXPECT_EQ(InkAlias(blueInk), tealInk) << "the old ink keeps its data";
  EXPECT_EQ(InkName(blueInk), blueInkName);
  EXPECT_EQ(InkName(navyInk), "Navy");
  // The new ink's change, then one for each ink that pointed at the old one.
  EXPECT_EQ(Steps(), steps + 3);
  ExpectUndoRedo(before, 3);
}

TEST_F(SwatchReplaceTest, AProcessSwatchMergedIntoASpotBecomesSpotWithItsStateKept) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 0.5}, kSpotColorModel);
  // Locked before the snapshot, so the lock is not among the steps undone below, and the kept
  // state differs from that of an unlocked swatch.
  Lock(blue);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);

  utils->MergeSpotInks(swatches.get(), Ref(blue), navy);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(Model(blue), kSpotColorModel);
  EXPECT_FALSE(Get<IRenderingObject>(blue)->GetCanDelete());
  EXPECT_EQ(Get<IRenderingObject>(blue)->GetSpecialEditInfo(), kLockedColorEditInfo);
  // The model change gave it an ink of its own, which then stands for the new swatch's.
  const UID blueInk = InkOf(blue);
  ASSERT_NE(blueInk, kInvalidUID);
  EXPECT_EQ(InkAlias(blueInk), InkOf(navy));
  // Two steps: the model change, then the alias of the new ink.
  ExpectUndoRedo(before, 2);
}

// -- Replacing ------------------------------------------------------------------------------

TEST_F(SwatchReplaceTest, OnlyTheAlternateBookColorConflictIsReplaced) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 0.5});
  const colortest::Snapshot before = colortest::TakeSnapshot(db);
  const int32 steps = Steps();
  // Six kinds with two answers make twelve calls. The step count and snapshot are compared once
  // after them, so a change by any one call would still show.
  for (int32 kind : {0, 1, 2, 3, 6, 8}) {
    for (int32 answer : {0, 5}) {
      EXPECT_EQ(utils->ReplaceSwatch(Ref(navy), swatches.get(), Ref(blue), answer, kind), kInvalidUID) << kind;
      EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << kind;
    }
  }
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(colortest::TakeSnapshot(db) == before);
}

// -- The render-object services --------------------------------------------------------

TEST_F(SwatchReplaceTest, ADuplicatedAliasStandsForTheSameSwatchAsItsSource) {
  const UID navy = NewColor("Navy", kRGBColorSpace, {0, 0, 0.5}, kSpotColorModel);
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
  // Sky is a process color beside the spot color Blue, so a copy is checked both with and without
  // a spot ink to follow.
  const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
  utils->SetSwatchAlias(swatches.get(), blue, navy);
  utils->SetSwatchAlias(swatches.get(), sky, navy);
  ASSERT_EQ(Alias(blue), navy);
  const colortest::Snapshot before = colortest::TakeSnapshot(db);

  UIDList copies;
  ASSERT_EQ(Run(kDuplicateSwatchCmdBoss, swatches.get(),
                [&](ICommand* cmd) {
                  UIDList items(db);
                  // The order matters: copies[0] is later taken as the copy of Blue, the one whose
                  // ink is checked.
                  for (UID uid : {blue, sky}) items.Append(uid);
                  cmd->SetItemList(items);
                },
                &copies),
            kSuccess);
  ASSERT_EQ(copies.Length(), 2);
  for (UID copy : copies) {
    ASSERT_NE(copy, kInvalidUID);
    // The copy points straight at Navy, not at the swatch it was copied from.
    EXPECT_EQ(Alias(copy), navy) << Name(copy);
    EXPECT_FALSE(Visible(copy)) << Name(copy);
  }
  EXPECT_EQ(InkAlias(InkOf(copies[0])), InkOf(navy)) << "the spot copy's ink";
  ExpectUndoRedo(before);
}

}  // namespace
