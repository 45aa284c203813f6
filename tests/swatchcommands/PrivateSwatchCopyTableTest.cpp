// The copy of CopySwatches over its three steps (base colors, mixed-ink components, the
// other swatches), one table over the resolution's decision, the kind of conflict and a
// counterpart the transfer map already holds; the answers scripted in the alert queue, a
// code left set before every call. Then the reserved swatches of the source itself.
#include "swatchcommands/IPrivateSwatchCommands.h"
#include "swatchutils/SwatchTransferFixture.h"
#include "vellora/IComponentSwatchListData.h"
#include "vlhost/CommandManager.h"

namespace swatchtest {
namespace {

class PrivateSwatchCopyTableTest : public SwatchTransferFixture {
 protected:
  void SetUp() override {
    SwatchTransferFixture::SetUp();
    commands = Fetch<IPrivateSwatchCommands>();
    ASSERT_TRUE(commands);
  }
  void TearDown() override {
    commands = InterfacePtr<IPrivateSwatchCommands>();
    SwatchTransferFixture::TearDown();
  }
  UID Spot(const Doc& doc, const std::string& name, Q7Vector<RvReal> cmyk) {
    return In(doc, [&] { return NewColor(name, kCMYKColorSpace, std::move(cmyk), kSpotColorModel); });
  }
  std::vector<std::string> NamesIn(const Doc& doc, const UIDList& list) {
    std::vector<std::string> names;
    for (UID uid : list) names.push_back(uid == kInvalidUID ? "-" : NameIn(doc, uid));
    return names;
  }
  InterfacePtr<IPrivateSwatchCommands> commands;
};

using Names = std::vector<std::string>;

TEST_F(PrivateSwatchCopyTableTest, DecisionConflictKindAndMapHitPerStep) {
  // Here: a color of each conflict kind there, and mixed inks of each with Mate, which
  // has no counterpart there.
  const UID lone = Spot(here, "Lone", {0.1, 0.2, 0.3, 0});
  const UID sand = Spot(here, "Sand", {0, 0.1, 0.4, 0});
  const UID rust = Spot(here, "Rust", {0, 0.6, 0.9, 0.2});
  const UID ember = Spot(here, "205 C", {0, 0.9, 0.8, 0});
  const UID mate = Spot(here, "Mate", {0.3, 0, 0, 0.3});
  auto mixOf = [&](const char* name, UID color) {
    return NewMix(name, UIDList(db, {InkOf(color), InkOf(mate)}), {0.5, 0.5});
  };
  const UID mixLone = mixOf("MixLone", lone), mixSand = mixOf("MixSand", sand);
  const UID mixRust = mixOf("MixRust", rust), mixEmber = mixOf("MixEmber", ember);
  // Others: a mixed ink of a color-book name, and one that meets a process color's name.
  const UID bookMix = mixOf("120 CVC", lone);
  const UID seaMix = mixOf("Sea", lone);
  // There: Sand equal, Rust of other values, the book's name of 205 C and of 120 CVC, a
  // process Sea, and Other, the counterpart the caller's transfer names.
  const UID sandThere = Spot(there, "Sand", {0, 0.1, 0.4, 0});
  const UID rustThere = Spot(there, "Rust", {0, 0.5, 0.9, 0.2});
  const UID emberThere = Spot(there, "QT Ember Red 205 C", {0, 0.9, 0.8, 0});
  const UID sunThere = Spot(there, "QT Sun Yellow 120 CVC", {0, 0.1, 0.9, 0});
  In(there, [&] { return NewColor("Sea", kCMYKColorSpace, {0.5, 0.3, 0.1, 0}); });
  const UID otherThere = Spot(there, "Other", {0.2, 0.2, 0.2, 0.2});

  enum Step { kBase, kComponent, kOthers };
  struct Case {
    const char* what;
    Step step;
    UID source;            // the selected swatch
    UID resolved;          // the swatch whose counterpart is settled in the step
    bool mapped;           // the caller's transfer holds resolved -> Other
    std::vector<int16> buttons;  // 1 Yes, 2 No, 3 Cancel
    ErrorCode result;
    Names listed;
    const char* pair;      // the counterpart the transfer holds for resolved after the copy; null: not read
    int32 alerts;          // questions and the same-name warning
    bool made;             // the copy made or changed a swatch there
  };
  const Case cases[] = {
      // Base colors, asked (the duplicate's flags).
      {"base, no counterpart: copied", kBase, lone, lone, false, {}, kSuccess, {"Lone"}, "Lone", 0, true},
      {"base, no counterpart, mapped", kBase, lone, lone, true, {}, kSuccess, {"Other"}, "Other", 0, false},
      {"base, same name and color: kept", kBase, sand, sand, false, {}, kSuccess, {"Sand"}, "Sand", 0, false},
      {"base, same name and color, mapped", kBase, sand, sand, true, {}, kSuccess, {"Other"}, "Other", 0, false},
      {"base, other color, kept", kBase, rust, rust, false, {1}, kSuccess, {"Rust"}, "Rust", 1, false},
      {"base, other color, copied and warned", kBase, rust, rust, false, {2}, kSuccess, {"Rust 2"}, "Rust 2", 2, true},
      {"base, other color, cancelled", kBase, rust, rust, false, {3}, 2, {}, "-", 1, false},
      {"base, other color, mapped: not asked", kBase, rust, rust, true, {3}, kSuccess, {"Other"}, "Other", 0, false},
      {"base, book name, replaced", kBase, ember, ember, false, {1}, kSuccess, {"205 C"}, "205 C", 1, true},
      // The book's counterpart is reused and recorded, not listed.
      {"base, book name, reused", kBase, ember, ember, false, {2}, kSuccess, {}, "QT Ember Red 205 C", 1, false},
      {"base, book name, cancelled", kBase, ember, ember, false, {3}, 2, {}, "-", 1, false},
      {"base, book name, mapped: not asked", kBase, ember, ember, true, {3}, kSuccess, {"Other"}, "Other", 0, false},
      // Components, always asked; then the mixed ink itself, copied with the others.
      {"component, no counterpart", kComponent, mixLone, lone, false, {}, kSuccess, {"Lone", "Mate", "MixLone"}, "Lone", 0, true},
      {"component, no counterpart, mapped", kComponent, mixLone, lone, true, {}, kSuccess, {"Other", "Mate", "MixLone"}, "Other", 0, true},
      {"component, same name and color", kComponent, mixSand, sand, false, {}, kSuccess, {"Sand", "Mate", "MixSand"}, "Sand", 0, true},
      {"component, other color, kept", kComponent, mixRust, rust, false, {1}, kSuccess, {"Rust", "Mate", "MixRust"}, "Rust", 1, true},
      {"component, other color, copied", kComponent, mixRust, rust, false, {2}, kSuccess, {"Rust 2", "Mate", "MixRust"}, "Rust 2", 2, true},
      {"component, other color, cancelled", kComponent, mixRust, rust, false, {3}, 2, {}, "-", 1, false},
      {"component, other color, mapped", kComponent, mixRust, rust, true, {3}, kSuccess, {"Other", "Mate", "MixRust"}, "Other", 0, true},
      {"component, book name, replaced", kComponent, mixEmber, ember, false, {1}, kSuccess, {"205 C", "Mate", "MixEmber"}, "205 C", 1, true},
      // Unlike a base color, a reused component's counterpart is listed.
      {"component, book name, reused", kComponent, mixEmber, ember, false, {2}, kSuccess, {"QT Ember Red 205 C", "Mate", "MixEmber"}, "QT Ember Red 205 C", 1, true},
      {"component, book name, cancelled", kComponent, mixEmber, ember, false, {3}, 2, {}, "-", 1, false},
      {"component, book name, mapped", kComponent, mixEmber, ember, true, {3}, kSuccess, {"Other", "Mate", "MixEmber"}, "Other", 0, true},
      // Other swatches, after the components: the map is not read, a replacement is a copy.
      {"other, no counterpart", kOthers, mixLone, mixLone, false, {}, kSuccess, {"Lone", "Mate", "MixLone"}, nullptr, 0, true},
      {"other, another color's name: copied and warned", kOthers, seaMix, seaMix, false, {}, kSuccess, {"Lone", "Mate", "Sea 2"}, nullptr, 1, true},
      {"other, book name, replaced: copied", kOthers, bookMix, bookMix, false, {1}, kSuccess, {"Lone", "Mate", "120 CVC"}, nullptr, 1, true},
      {"other, book name, kept", kOthers, bookMix, bookMix, false, {2}, kSuccess, {"Lone", "Mate"}, "QT Sun Yellow 120 CVC", 1, true},
      {"other, book name, cancelled", kOthers, bookMix, bookMix, false, {3}, 2, {}, nullptr, 1, false},
      {"other, book name, mapped: still asked", kOthers, bookMix, bookMix, true, {2}, kSuccess, {"Lone", "Mate"}, nullptr, 1, true},
  };
  InterfacePtr<IUIDTransferMap> map(GetExecutionContextSession(), kUIDTransferMapIID);
  ASSERT_TRUE(map);
  auto& manager = vlhost::CommandManager::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlhost::AlertService::ClearRecord();
    vlhost::AlertService::ClearQueue();
    vlhost::AlertService::QueueAnswers(c.buttons);
    // The caller's transfer keeps the pairs readable after the call.
    map->BeginTransfer(db, there.db);
    if (c.mapped) map->AddMapping(db, there.db, c.resolved, otherThere);
    const int32 steps = manager.CountUndoSteps(there.db);
    const int32 count = there.swatches->CountSwatches();
    UIDList out(there.db);
    ErrorUtils::RvSetGlobalErrorCode(kFailure);  // left from before: not the copy's
    const ErrorCode code = commands->CopySwatches(UIDList(db, c.source), there.swatches.get(),
                                                  RvString("", RvString::kNoTranslate), &out, 0, kLoadSwatchCopy,
                                                  kTrue, 0);
    EXPECT_EQ(code, c.result);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.result);
    EXPECT_EQ(NamesIn(there, out), c.listed);
    if (c.pair) {
      const UID to = map->FindMapping(db, there.db, c.resolved);
      EXPECT_EQ(to == kInvalidUID ? "-" : NameIn(there, to), c.pair);
    }
    EXPECT_EQ(static_cast<int32>(fHost.GetAlertTexts().size()), c.alerts)
        << testing::PrintToString(fHost.GetAlertTexts());
    // Only the questions asked took answers.
    EXPECT_EQ(vlhost::AlertService::CountQueuedAnswers(), c.mapped && c.step != kOthers ? c.buttons.size() : 0u);
    map->EndTransfer();
    // One step when something was made; none after a cancel, which took back what the
    // earlier steps made, and none when every counterpart was there already.
    const int32 added = manager.CountUndoSteps(there.db) - steps;
    EXPECT_EQ(added, c.result == kSuccess && c.made ? 1 : 0);
    if (added == 1) {
      ASSERT_EQ(manager.Undo(there.db), kSuccess);
    }
    EXPECT_EQ(there.swatches->CountSwatches(), count);
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(FindIn(there, "Lone"), kInvalidUID);
    EXPECT_EQ(FindIn(there, "Mate"), kInvalidUID);
    EXPECT_EQ(FindIn(there, "QT Ember Red 205 C"), emberThere);
    EXPECT_EQ(FindIn(there, "Rust"), rustThere);
  }
  EXPECT_EQ(FindIn(there, "Sand"), sandThere);
  EXPECT_EQ(FindIn(there, "QT Sun Yellow 120 CVC"), sunThere);
}

// The source's None, Paper and Registration stay behind, matched by the source's own
// UIDs: a color whose UID is the target's Paper is copied.
TEST_F(PrivateSwatchCopyTableTest, ReservedSwatchesAreTheSourcesOwn) {
  const UID keep = Spot(here, "Keep", {0.4, 0.1, 0, 0});
  // There's Paper takes the UID of Keep here.
  UID paperThere = kInvalidUID;
  for (int32 i = 0; i < 8 && paperThere < keep; ++i)
    paperThere = In(there, [&] { return NewColor("Filler " + std::to_string(i), kCMYKColorSpace, {0, 0, 0, 0.1}); });
  ASSERT_EQ(paperThere, keep);
  Use(there);
  Get<IRenderingObject>(paperThere)->SetSwatchName(RvString("Paper", RvString::kNoTranslate));
  Get<IColorOverrides>(paperThere)->SetColorType(kPaperColorType);
  Use(here);
  ASSERT_EQ(there.swatches->GetPaperSwatchUID(), paperThere);
  const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
  Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
  const UID registration = NewColor("Registration", kCMYKColorSpace, {1, 1, 1, 1}, kRegistrationColorModel);
  Get<IColorOverrides>(registration)->SetColorType(kRegistrationColorType);
  const UID none = db->NewUID(kNoneSwatchBoss);
  Get<IRenderingObject>(none)->SetSwatchName(RvString("None", RvString::kNoTranslate));
  AddToList(UIDList(db, none));
  ASSERT_EQ(swatches->GetPaperSwatchUID(), paper);
  ASSERT_EQ(swatches->GetRegistrationSwatchUID(), registration);
  ASSERT_EQ(swatches->GetNoneSwatchUID(), none);
  UIDList out(there.db);
  ASSERT_EQ(commands->CopySwatches(UIDList(db, {paper, keep, registration, none}), there.swatches.get(),
                                   RvString("", RvString::kNoTranslate), &out, 0, kLoadSwatchCopy, kFalse,
                                   kResolveBaseColorsSilently),
            kSuccess);
  EXPECT_EQ(NamesIn(there, out), Names{"Keep"});
  EXPECT_NE(FindIn(there, "Keep"), kInvalidUID);
}

// Bases, and components, that run in a loop, as a damaged file may hold them: the copy
// fails before it starts and leaves the target as it was.
TEST_F(PrivateSwatchCopyTableTest, BasesInALoopFailTheCopy) {
  const UID gold = Spot(here, "Gold", {0, 0.2, 0.9, 0});
  const UID tint = NewTint(gold, 40);
  const UID other = NewTint(gold, 60);
  Get<IPersistUIDData>(tint, kBaseUIDDataIID)->SetUID(other);
  Get<IPersistUIDData>(other, kBaseUIDDataIID)->SetUID(tint);
  const UID mix = NewMix("Mix", UIDList(db, {InkOf(gold)}), {0.5});
  auto& manager = vlhost::CommandManager::Get();
  const UID self = NewMix("Self", UIDList(db, {InkOf(gold)}), {0.5});
  Get<IComponentSwatchListData>(self, kComponentSwatchListDataIID)->SetComponentSwatches(new UIDList(db, {gold, self}));
  for (const UIDList& sources : {UIDList(db, {gold, tint}), UIDList(db, {mix}), UIDList(db, {self})}) {
    if (sources.Contains(mix)) {
      Get<IComponentSwatchListData>(mix, kComponentSwatchListDataIID)->SetComponentSwatches(new UIDList(db, {gold, other}));
    }
    const int32 steps = manager.CountUndoSteps(there.db);
    const int32 count = there.swatches->CountSwatches();
    UIDList out(there.db);
    EXPECT_EQ(commands->CopySwatches(sources, there.swatches.get(), RvString("", RvString::kNoTranslate), &out, 0,
                                     kLoadSwatchCopy, kFalse, kResolveBaseColorsSilently),
              kFailure);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
    ErrorUtils::RvClearGlobalError();
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(manager.CountUndoSteps(there.db), steps);
    EXPECT_EQ(there.swatches->CountSwatches(), count);
  }
}

}  // namespace
}  // namespace swatchtest
