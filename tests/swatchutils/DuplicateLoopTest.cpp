// Swatches that refer to themselves in a loop, as only a damaged document holds them (a
// tint based on itself, a mixed ink among its own components, a group and its member, a
// color aliased to itself), duplicated into another document by every caller that copies
// what they rest on: each refuses, through the global error code, and makes nothing. The
// session's duplicate line does the same on such a file.
#include "documents/VelloraDocuments.h"
#include "support/RunVellora.h"
#include "swatchutils/SwatchLoops.h"
#include "swatchutils/SwatchTransferFixture.h"
#include "vellora/IComponentSwatchListData.h"
#include "vlhost/CommandManager.h"

namespace swatchtest {
namespace {

using quiretest::Outcome;
using velloratest::Lines;
using velloratest::Quoted;
using Names = std::vector<std::string>;

class DuplicateLoopTest : public SwatchTransferFixture {
 protected:
  UID Spot(const std::string& name, Q7Vector<RvReal> cmyk) {
    return NewColor(name, kCMYKColorSpace, std::move(cmyk), kSpotColorModel);
  }
  void SetComponents(UID swatch, const UIDList& components) {
    Get<IComponentSwatchListData>(swatch, kComponentSwatchListDataIID)->SetComponentSwatches(new UIDList(components));
  }

  struct Damage {
    const char* what;
    std::function<UID()> make;  // the damaged swatch, to be copied
  };
  std::vector<Damage> Damages() {
    return {
        {"a tint based on itself",
         [&] {
           const UID tint = NewTint(Spot("Gold", {0, 0.2, 0.9, 0}), 40);
           Get<IPersistUIDData>(tint, kBaseUIDDataIID)->SetUID(tint);
           return tint;
         }},
        {"two tints based on each other",
         [&] {
           const UID gold = Spot("Gold", {0, 0.2, 0.9, 0});
           const UID one = NewTint(gold, 40), two = NewTint(gold, 60);
           Get<IPersistUIDData>(one, kBaseUIDDataIID)->SetUID(two);
           Get<IPersistUIDData>(two, kBaseUIDDataIID)->SetUID(one);
           return one;
         }},
        {"a mixed ink among its own components",
         [&] {
           const UID gold = Spot("Gold", {0, 0.2, 0.9, 0});
           const UID self = NewMix("Self", UIDList(db, {InkOf(gold)}), {0.5});
           SetComponents(self, UIDList(db, {gold, self}));
           return self;
         }},
        {"a group among the components of its member",
         [&] {
           const UID gold = Spot("Gold", {0, 0.2, 0.9, 0});
           const UID group = NewMix("Group", UIDList(db, {InkOf(gold)}), {0.5}, true);
           const UID member = NewMember("Group 1", group, {0.3});
           SetComponents(group, UIDList(db, {gold, member}));
           return member;
         }},
        {"a color aliased to itself",
         [&] {
           const UID sky = NewColor("Sky", kRGBColorSpace, {0, 0.5, 1});
           Get<IRenderingObject>(sky)->SetSwatchAliasUID(sky);
           return sky;
         }},
    };
  }

  // What there holds, to be found unchanged.
  struct State {
    int32 swatches, inks, steps;
    bool operator==(const State&) const = default;
  };
  State StateThere() const {
    return {there.swatches->CountSwatches(), there.inks->CountInks(),
            vlhost::CommandManager::Get().CountUndoSteps(there.db)};
  }
};

TEST_F(DuplicateLoopTest, EveryCallerRefusesALoopAndMakesNothing) {
  struct Caller {
    const char* what;
    std::function<bool(UID)> copy;  // whether anything was answered as made
  };
  const Caller callers[] = {
      {"DuplicateSwatches",
       [&](UID uid) {
         return !utils
                     ->DuplicateSwatches(UIDList(db, uid), there.owner.get(), kFalse, kFalse, kFalse, 0,
                                         RvString("", RvString::kNoTranslate), kFalse, kFalse, 0)
                     .IsEmpty();
       }},
      {"CopySwatchToDatabase",
       [&](UID uid) {
         return utils->CopySwatchToDatabase(UIDRef(db, uid), there.owner.get(), kTrue, kFalse, 0).GetUID() !=
                kInvalidUID;
       }},
      {"DuplicateSwatches with a sound color beside it",
       [&](UID uid) {
         const UID teal = NewColor("Teal", kRGBColorSpace, {0, 0.5, 0.5});
         return !utils
                     ->DuplicateSwatches(UIDList(db, {teal, uid}), there.owner.get(), kFalse, kFalse, kFalse, 0,
                                         RvString("", RvString::kNoTranslate), kFalse, kFalse, 0)
                     .IsEmpty();
       }},
  };
  for (const Caller& caller : callers)
    for (const Damage& damage : Damages()) {
      const std::string what = std::string(caller.what) + ": " + damage.what;
      const UID damaged = damage.make();
      ASSERT_NE(damaged, kInvalidUID) << what;
      const State before = StateThere();
      ErrorUtils::RvClearGlobalError();
      EXPECT_FALSE(caller.copy(damaged)) << what;
      EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure) << what;
      ErrorUtils::RvClearGlobalError();
      EXPECT_EQ(StateThere(), before) << what;
    }
}

// The check follows every kind of reference a copy follows, and a long chain that closes
// no loop is walked without exhausting the stack.
TEST_F(DuplicateLoopTest, TheCheckFindsLoopsOnlyWhereThereAreLoops) {
  for (const Damage& damage : Damages()) EXPECT_TRUE(swatchutils::RefersInALoop(db, UIDList(db, damage.make()))) << damage.what;
  const UID gold = Spot("Chain", {0, 0.2, 0.9, 0});
  const UID mix = NewMix("Mix", UIDList(db, {InkOf(gold)}), {0.5});
  SetComponents(mix, UIDList(db, {gold, gold}));
  // Tints of tints, each on the one before, deeper than any stack would hold frames.
  UID last = NewTint(gold, 50);
  for (int32 i = 0; i < 200000; ++i) {
    const UID next = db->NewUID(kColorBoss);
    Get<IPersistUIDData>(next, kBaseUIDDataIID)->SetUID(last);
    last = next;
  }
  EXPECT_FALSE(swatchutils::RefersInALoop(db, UIDList(db, {gold, mix, last})));
  Get<IPersistUIDData>(NewTint(gold, 50), kBaseUIDDataIID)->SetUID(last);
  EXPECT_FALSE(swatchutils::RefersInALoop(db, UIDList(db, last)));
}

class VelloraDuplicateLoop : public SwatchUtilsFixture {
 protected:
  quiretest::ScratchFolder scratch;
};

// A file that holds a mixed ink among its own components: the duplicate line into another
// document refuses, says why, and the target is left as it was.
TEST_F(VelloraDuplicateLoop, TheDuplicateLineRefusesALoopInAFile) {
  UseFullDocument();
  const UID gold = NewColor("Gold", kCMYKColorSpace, {0, 0.2, 1, 0}, kSpotColorModel);
  const UID self = NewMix("Self", UIDList(db, {InkOf(gold)}), {0.5});
  ASSERT_NE(self, kInvalidUID);
  Get<IComponentSwatchListData>(self, kComponentSwatchListDataIID)->SetComponentSwatches(new UIDList(db, {gold, self}));
  const std::filesystem::path damaged = folder / "damaged.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(damaged), kFalse), kSuccess);
  List()->CloseAllDocs();

  const Outcome run = quiretest::RunVelloraSession(scratch, "open " + Quoted(damaged) +
                                                                "\n"
                                                                "new\n"
                                                                "swatch 1 duplicate Self to 2\n"
                                                                "swatch 2 list all\n"
                                                                "undo 2\n"
                                                                "swatch 1 duplicate Gold to 2\n");
  EXPECT_EQ(run.signal, 0) << run.err;
  // The refusal left no step to undo.
  EXPECT_EQ(Lines(run.err, "error"),
            (Names{"error 0x1: nothing was copied", "error 0x1: nothing to undo in document 2"}))
      << run.err;
  // Nothing of Self or of Gold, its component, arrived.
  EXPECT_EQ(run.out.find("Gold"), run.out.find("copy: Gold -> Gold") + 6) << run.out;
  EXPECT_EQ(run.out.find("Self"), std::string::npos) << run.out;
  EXPECT_EQ(Lines(run.out, "copy: "), (Names{"copy: Gold -> Gold"})) << run.out;
}

}  // namespace
}  // namespace swatchtest
