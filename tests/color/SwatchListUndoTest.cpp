// Undo, redo and rollback of every kind of change of the swatch list and a UI color list,
// journaled as change records, against the same changes with records off (the whole-image
// path); a saved list reads back the same; one change keeps a step as small for a large
// list as for a small one.
#include <functional>

#include "color/ColorTestSupport.h"
#include "color/CommandTargets.h"
#include "color/SwatchRenames.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/ChangeRecords.h"
#include "vellora/Command.h"
#include "vlhost/ObjectModel.h"

namespace colortest {
namespace {

// What the command below does, and whether it then fails.
std::function<void()> gEdit;
// Raised only for the run that has to be rolled back. Do() checks it after gEdit has run, so the
// command fails with its changes already made and the rollback has something to take back.
bool gFailAfterEdit = false;

// Runs gEdit as a command on the database of its targe
class ListEditCmd final : public Command {
 public:
  using Command::Command;

 protected:
  // The target is the whole database rather than one list, since an edit may change the swatch
  // list, the UI color list and the color objects in the same step.
  void SetUpTarget() override { TargetTheDataBase(*this); }
  void Do() override {
    if (gEdit) gEdit();
    // Failure is signalled through the global error code. RunEdit sees it as the result of Run,
    // which Play expects to differ from kSuccess.
    if (gFailAfterEdit) ErrorUtils::RvSetGlobalErrorCode(kFailure);
  }
};

// This ID has to match the one the boss definition below gives for 0x1001; otherwise the boss
// would not lead to this class.
QUIRE_IMPLEMENTATION(ListEditCmd, ImplementationID{0xf3b40});

// The same number opens the boss text below, and RunEdit starts the command by it, so the two must
// change together.
constexpr ClassID kListEditCmdBoss{0xfac40};
const char* kEditDefinitions = R"(
boss 0xfac40 kListEditCmdBoss {
  0x1001 -> 0xf3b40
  0x1004 -> 0xf0610
}
)";

using Names = std::vector<std::string>;

// What the lists answer: every order and cache the interface shows.
struct ListView {
  // These hold UIDs by position, so two views are equal only if the orders match too, not just the
  // sets of swatches.
  std::vector<UID> list, display, uiColors;
  Names names;
  int32 named = 0;
  std::vector<UID> reserved;
  bool operator==(const ListView&) const = default;
};

// Edits reach the command through the globals above, because Run creates it from a class ID and
// leaves no place to pass a closure. Whatever an edit does, including commands it runs itself, is
// expected to form one undo step: Play takes it back with a single Undo.
class SwatchListUndoTest : public ColorFixture {
 protected:
  // Besides the test framework, Play and stepBytes call this directly to get a new document in the
  // middle of a test, so it has to bear repeated calls on one fixture object.
  void SetUp() override {
    ColorFixture::SetUp();
    // Once per host: the cases below start again on new documents of the same host.
    if (fDefined) return;
    // Set before loading, so a failed load is reported once and not tried again by later calls.
    // The framework builds a new fixture object for each test, which starts with the flag false.
    fDefined = true;
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost.GetHost().GetObjectModel().LoadDefinitions(kEditDefinitions, PluginID(0xf9bf8), "edit.bosses",
                                                                 errors));
  }
  void TearDown() override {
    // The switch and the two globals outlive the fixture. A test that stops early must not leave
    // records off for the next one, nor leave gEdit holding a closure over a fixture that is gone.
    vlhost::SetChangeRecordsEnabled(true);
    gEdit = nullptr;
    gFailAfterEdit = false;
    ColorFixture::TearDown();
  }

  ListView View() const {
    ListView view;
    for (int32 i = 0; i < swatches->CountSwatches(); ++i) view.list.push_back(swatches->GetNthSwatch(i).GetUID());
    for (int32 i = 0; i < swatches->CountDisplayed(); ++i)
      view.display.push_back(swatches->GetNthDisplayedSwatch(i).GetUID());
    for (int32 i = 0; i < uiColors->CountSwatches(); ++i) view.uiColors.push_back(uiColors->GetNthSwatch(i).GetUID());
    view.names = ListNames();
    view.named = swatches->CountNamedSwatches();
    view.reserved = {swatches->GetBlackSwatchUID(), swatches->GetPaperSwatchUID(),
                     swatches->GetRegistrationSwatchUID(), swatches->GetNoneSwatchUID()};
    return view;
  }

  ErrorCode RunEdit(const std::function<void()>& edit, bool fail = false) {
    gEdit = edit;
    gFailAfterEdit = fail;
    const ErrorCode code = Run(kListEditCmdBoss, swatches.get(), nullptr);
    // Cleared at once, since edits capture the fixture or locals of a test by reference and must
    // not run after those are gone.
    gEdit = nullptr;
    gFailAfterEdit = false;
    return code;
  }

  // A color made but not listed.
  UID Unlisted(const std::string& name, bool visible = true) {
    UIDList made;
    EXPECT_EQ(Run(
                  kNewColorCmdBoss, swatches.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, {0.2, 0.4, 0.6});
                    InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
                    render->SetSwatchName(RvString(name, RvString::kNoTranslate));
                    if (!visible) render->SetVisibility(kFalse);
                  },
                  &made),
              kSuccess);
    // The check above does not stop the function, so a failed command ends here with an empty list
    // and yields kInvalidUID instead of reading a first element.
    return made.IsEmpty() ? kInvalidUID : made.First();
  }
  UID Named(const std::string& name) const {
    return swatches->FindSwatchByName(RvString(name, RvString::kNoTranslate)).GetUID();
  }
  // Writes the name straight to the swatch and does not tell the list. A caller has to take the
  // swatch out before and add it again after, as the re-filing case does.
  void Rename(UID uid, const std::string& name) {
    Get<IRenderingObject>(uid)->SetSwatchName(RvString(name, RvString::kNoTranslate));
  }

  // A list with every kind of entry: reserved swatches, equal names, a tint, hidden and
  // unnamed swatches, a moved display order; and three UI colors.
  void Fill() {
    const UID black = NewColor("Black", kCMYKColorSpace, {0, 0, 0, 1});
    Get<IColorOverrides>(black)->SetColorType(kBlackColorType);
    const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
    Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
    for (const char* name : {"Teal", "Amber", "Same", "Same", "Moss", "Coral"}) NewColor(name, kRGBColorSpace, {0.1, 0.2, 0.3});
    NewColor("Hidden", kRGBColorSpace, {0.1, 0.2, 0.3}, kProcessColorModel, false);
    NewTint(Named("Amber"), 40);
    NewColor("", kRGBColorSpace, {0.5, 0.5, 0.5});
    NewColor("", kRGBColorSpace, {0.6, 0.5, 0.5});
    swatches->MoveSwatch(0, 4);
    for (RvReal red : {0.1, 0.5, 0.9})
      ASSERT_EQ(Run(kNewUIColorCmdBoss, uiColors.get(),
                    [&](ICommand* cmd) {
                      InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, {red, 0.0, 0.0});
                    }),
                kSuccess);
    // Runs last, after the color types of Black and Paper were written directly to their objects
    // and after all entries are in place.
    swatches->InitializeList();
  }

  bool fDefined = false;

  struct States {
    Snapshot before, done, undone, redone, rolledBack;
    ListView viewBefore, viewDone, viewUndone, viewRedone, viewRolledBack;
  };

  // The case on a fresh document: done, undone, redone; then done again in a command
  // that fails afterwards, and rolled back.
  States Play(const std::function<void()>& edit, bool records) {
    // Each play starts from its own new document, so nothing of an earlier case or mode carries
    // over.
    States s;
    SetUp();
    Fill();
    // Switched only after Fill, so both modes start from a list built the same way and differ only
    // in how the edit, its undo and its redo are kept.
    vlhost::SetChangeRecordsEnabled(records);
    auto& manager = vlhost::CommandManager::Get();
    s.before = TakeSnapshot(db);
    s.viewBefore = View();
    EXPECT_EQ(RunEdit(edit), kSuccess);
    s.done = TakeSnapshot(db);
    s.viewDone = View();
    EXPECT_EQ(manager.Undo(db), kSuccess);
    s.undone = TakeSnapshot(db);
    s.viewUndone = View();
    EXPECT_EQ(manager.Redo(db), kSuccess);
    s.redone = TakeSnapshot(db);
    s.viewRedone = View();
    // Takes the redone edit back first, so the failing run starts from the state in s.before and
    // its rollback can be compared with that.
    EXPECT_EQ(manager.Undo(db), kSuccess);
    EXPECT_NE(RunEdit(edit, true), kSuccess);
    s.rolledBack = TakeSnapshot(db);
    s.viewRolledBack = View();
    vlhost::SetChangeRecordsEnabled(true);
    return s;
  }
};

TEST_F(SwatchListUndoTest, EveryListChangeUndoesRedoesAndRollsBackAsWholeImagesWould) {
  using Edit = std::function<void()>;
  struct Case {
    const char* title;
    Edit edit;
  };
  // Each edit runs four times, twice in each of two plays on different documents. It must
  // therefore look up its UIDs when it runs; a UID captured while this table is built would belong
  // to another document.
  const std::vector<Case> cases = {
      {"add a named swatch", [this] { swatches->AddSwatch(Unlisted("Blue")); }},
      {"add a hidden and an unnamed one",
       [this] {
         swatches->AddSwatch(Unlisted("Gold", false));
         swatches->AddSwatch(Unlisted(""));
       }},
      {"add one listed already", [this] { swatches->AddSwatch(Named("Teal")); }},
      {"add many in one add command",
       [this] {
         UIDList many(db);
         // Only Aqua is hidden: the empty name's first character is the terminating null, which
         // differs from 'A'. Zinc comes twice, Same joins two swatches of that name from Fill, and
         // Moss, appended next, is listed already.
         for (const char* name : {"Zinc", "Same", "", "Aqua", "Zinc"}) many.Append(Unlisted(name, name[0] != 'A'));
         many.Append(Named("Moss"));
         AddToList(many);
       }},
      {"remove a shown swatch", [this] { swatches->RemoveSwatch(Named("Coral")); }},
      {"remove a reserved swatch", [this] { swatches->RemoveSwatch(Named("Black")); }},
      {"remove several, some unlisted",
       [this] {
         UIDList some(db);
         some.Append(Named("Same"));
         some.Append(Unlisted("Nowhere"));
         some.Append(swatches->GetNthSwatch(swatches->CountSwatches() - 1).GetUID());
         some.Append(Named("Paper"));
         // Nothing has been removed yet, so this lookup is made on the same list as the first one
         // and repeats its UID; the removal has to cope with a duplicate as well as with the
         // unlisted Nowhere.
         some.Append(Named("Same"));
         swatches->RemoveSwatches(some);
       }},
      {"move in the display order",
       [this] {
         swatches->MoveSwatch(0, swatches->CountDisplayed() - 1);
         swatches->MoveSwatch(3, 1);
       }},
      {"reset the display order", [this] { swatches->ResetDisplayOrder(); }},
      {"refile renamed swatches at once",
       [this] {
         const std::vector<std::pair<UID, RvString>> renames = {
             {Named("Moss"), RvString("Apricot", RvString::kNoTranslate)},
             {Named("Teal"), RvString("Umber", RvString::kNoTranslate)}};
         // Asked while the swatches still carry their old names. A failed assertion leaves only
         // this lambda, but the test still counts as failed.
         ASSERT_TRUE(swatchrenames::CanRefileAtOnce(swatches.get(), renames));
         std::vector<swatchrenames::Renamed> renamed;
         for (const auto& [uid, name] : renames) {
           Get<IRenderingObject>(uid)->SetSwatchName(name);
           // Stores a pointer to the name inside renames, so that vector must stay alive and
           // unchanged until RefileAtOnce returns.
           renamed.push_back({uid, &name});
         }
         swatchrenames::RefileAtOnce(swatches.get(), renamed);
       }},
      {"re-file one renamed swatch by removing and adding it",
       [this] {
         const UID coral = Named("Coral");
         // The swatch leaves the list while it still has the name it was listed under, and comes
         // back only once it has the new one.
         swatches->RemoveSwatch(coral);
         Rename(coral, "Azure");
         swatches->AddSwatch(coral);
       }},
      {"UI colors: add through the command, move and remove",
       [this] {
         Run(kNewUIColorCmdBoss, uiColors.get(), [&](ICommand* cmd) {
           InterfacePtr<IColorData>(cmd, kColorDataIID)->SetColorData(kRGBColorSpace, {0.0, 1.0, 0.0});
         });
         // Fill made three UI colors and the command adds a fourth, so 3 is the last index.
         uiColors->MoveSwatch(0, 3);
         uiColors->RemoveSwatch(uiColors->GetNthSwatch(1).GetUID());
       }},
      {"UI colors: one listed twice, then removed once",
       [this] {
         const UID first = uiColors->GetNthSwatch(0).GetUID();
         uiColors->AddSwatch(first);
         uiColors->MoveSwatch(3, 1);
         uiColors->RemoveSwatch(first);
         UIDList both(db);
         both.Append(first);
         both.Append(first);
         // Passes the same UID twice, after one entry has already been removed singly; the color
         // is then added again, so the step also holds an addition after removals.
         uiColors->RemoveSwatches(both);
         uiColors->AddSwatch(first);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Snapshots of the two plays are compared with each other below, though they come from
    // different documents. That works only while Fill and the edit create the same objects in the
    // same order on each run.
    const States imaged = Play(c.edit, false);
    const States recorded = Play(c.edit, true);
    // Guards against a case that changes nothing and would pass every comparison below without
    // testing anything. Adding a swatch already listed is the one case allowed to leave the view
    // as it was.
    EXPECT_FALSE(recorded.viewDone == recorded.viewBefore && c.title != std::string("add one listed already"))
        << "the case changes the lists";
    EXPECT_TRUE(recorded.undone == recorded.before) << "undo";
    EXPECT_TRUE(recorded.redone == recorded.done) << "redo";
    EXPECT_TRUE(recorded.rolledBack == recorded.before) << "rollback";
    EXPECT_EQ(recorded.viewUndone, recorded.viewBefore);
    EXPECT_EQ(recorded.viewRedone, recorded.viewDone);
    EXPECT_EQ(recorded.viewRolledBack, recorded.viewBefore);
    // The same as whole images give, in bytes and as the lists answer.
    EXPECT_TRUE(recorded.done == imaged.done);
    EXPECT_TRUE(recorded.undone == imaged.undone);
    EXPECT_TRUE(recorded.redone == imaged.redone);
    EXPECT_TRUE(recorded.rolledBack == imaged.rolledBack);
    EXPECT_EQ(recorded.viewDone, imaged.viewDone);
    EXPECT_EQ(recorded.viewUndone, imaged.viewUndone);
    EXPECT_EQ(recorded.viewRedone, imaged.viewRedone);
    EXPECT_EQ(recorded.viewRolledBack, imaged.viewRolledBack);
  }
}

TEST_F(SwatchListUndoTest, UndoingManyStepsInTurnAndRedoingThemEndsWhereEachStood) {
  Fill();
  auto& manager = vlhost::CommandManager::Get();
  // Entry 0 is the filled list and entry i the state after i steps, so six steps give seven
  // states.
  std::vector<Snapshot> states{TakeSnapshot(db)};
  std::vector<ListView> views{View()};
  const std::vector<std::function<void()>> steps = {
      [&] { swatches->AddSwatch(Unlisted("Rust")); },
      [&] { swatches->MoveSwatch(2, 0); },
      [&] { swatches->RemoveSwatch(Named("Amber")); },
      [&] { swatches->ResetDisplayOrder(); },
      [&] { swatches->AddSwatch(Unlisted("Amber")); },
      [&] { uiColors->MoveSwatch(2, 0); },
  };
  for (const auto& step : steps) {
    ASSERT_EQ(RunEdit(step), kSuccess);
    states.push_back(TakeSnapshot(db));
    views.push_back(View());
  }
  // The test compares before it decrements, so the unsigned index stops at 0 without wrapping.
  // With six steps the first pass has i = 5: it undoes the last step and expects the state after
  // five.
  for (size_t i = steps.size(); i-- > 0;) {
    ASSERT_EQ(manager.Undo(db), kSuccess);
    EXPECT_TRUE(TakeSnapshot(db) == states[i]) << i;
    EXPECT_EQ(View(), views[i]) << i;
  }
  for (size_t i = 1; i <= steps.size(); ++i) {
    ASSERT_EQ(manager.Redo(db), kSuccess);
    EXPECT_TRUE(TakeSnapshot(db) == states[i]) << i;
    EXPECT_EQ(View(), views[i]) << i;
  }
}

TEST_F(SwatchListUndoTest, ASavedListReopensWithTheSameOrdersAfterUndoAndRedo) {
  Fill();
  auto& manager = vlhost::CommandManager::Get();
  ASSERT_EQ(RunEdit([&] { swatches->RemoveSwatch(Named("Teal")); }), kSuccess);
  ASSERT_EQ(RunEdit([&] { swatches->MoveSwatch(1, 3); }), kSuccess);
  ASSERT_EQ(manager.Undo(db), kSuccess);
  ASSERT_EQ(manager.Undo(db), kSuccess);
  // Two undos and one redo leave Teal removed and the move still undone, so the list is saved in
  // the middle of its history.
  ASSERT_EQ(manager.Redo(db), kSuccess);
  const ListView view = View();
  // Teal, removed from the list directly, stays in the file.
  SaveAndReopen("undone.vldb", Left::kUnlistedObjects);
  EXPECT_EQ(View(), view);
}

TEST_F(SwatchListUndoTest, OneChangeOfALargeListKeepsAStepAsSmallAsOfASmallList) {
  auto& manager = vlhost::CommandManager::Get();
  auto stepBytes = [&](int32 listed) {
    SetUp();
    UIDList many(db);
    for (int32 i = 0; i < listed; ++i) many.Append(Unlisted("S" + std::to_string(i)));
    AddToList(many);
    const UID one = Unlisted("Extra");
    // Drops the steps that built the list and made Extra, so the bytes counted belong to the
    // single addition that follows.
    manager.ClearHistory(db);
    EXPECT_EQ(RunEdit([&] { swatches->AddSwatch(one); }), kSuccess);
    return manager.UndoHistoryBytes(db);
  };
  const std::size_t small = stepBytes(20), large = stepBytes(1000);
  // Whole images of the list would hold two copies of 980 more entries.
  EXPECT_LT(large, small + 400) << small << " " << large;
}

}  // namespace
}  // namespace colortest
