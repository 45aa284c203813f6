// Deleting and merging swatches through the facade on real documents: mixed-ink groups
// and their members going together, uses handed to the replacement or Black, the
// interactive mode's questions and hook, merges as one recorded undo step, and failures
// that leave the document and its history as they were.
#include <functional>
#include <string>
#include <vector>

#include "facade/FacadeFixture.h"
#include "vellora/CAlert.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IScript.h"
#include "vellora/ISpread.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ActionRecording.h"
#include "vlhost/AlertService.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Render.h"
#include "vlhost/SessionData.h"

namespace facadetest {
namespace {

// The method ID that the merge test expects on the recorded atom, written as a number so that a
// changed ID makes the test fail.
constexpr ScriptID kMergeMethod{0x16363};
constexpr ScriptID kWith = MakeScriptID("with");
// Values for the mode argument of DeleteSwatches: 1 replaces uses without a question, 0 may show
// the alias alert and may call the replacement hook.
constexpr int16 kAtOnce = 1;
constexpr int16 kInteractive = 0;

using Specifiers = std::vector<std::pair<ScriptID, std::string>>;
using quiretest::Snapshot;
using quiretest::TakeSnapshot;

// Works on one document at a time. Fresh replaces the document and reassigns the UID members
// below, so a UID taken before a call to Fresh must not be used after it.
class FacadeDeleteMergeTest : public FacadeFixture {
 protected:
  void SetUp() override {
    // The application's lists, which new documents copy.
    ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
    // The base fixture is set up once the session database is open, and TearDown closes in the
    // reverse order. A fatal failure in here, also inside Fresh, makes the framework skip the test
    // body.
    FacadeFixture::SetUp();
    Fresh();
  }
  void TearDown() override {
    // A test that stops early at an ASSERT can leave an injected failure armed, so it is cleared
    // before the base fixture takes the document down.
    vlhost::CommandManager::Get().ClearInjectedFailures();
    FacadeFixture::TearDown();
    vlhost::CloseSessionDataBase();
  }

  // A document as a session makes it, with its reserved swatches, a spot color X filling
  // an item, a process color R and R's 50 % tint.
  void Fresh() {
    // A session's documents take their reserved swatches from the application's list.
    InterfacePtr<IRvUnknown> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<ISwatchList> application(workspace, kSwatchListIID);
    ASSERT_TRUE(application);
    // Fresh runs several times within some tests and the application's list outlives the
    // documents, so the list is filled just when it is empty.
    if (application->CountSwatches() == 0) application->InitializeList();
    UseFullDocument();
    // None and Paper are made by hand if the new document came without them; the tests rely on
    // both as swatches that cannot be deleted.
    if (swatches->GetNoneSwatchUID() == kInvalidUID) {
      UIDList none;
      ASSERT_EQ(Run(kNewNoneSwatchCmdBoss, swatches.get(), nullptr, &none), kSuccess);
      AddToList(none);
    }
    if (swatches->GetPaperSwatchUID() == kInvalidUID) {
      // Paper starts as an ordinary CMYK color and becomes the reserved swatch by its color type
      // and its cleared delete flag. Both are set before InitializeList runs, and Black's UID is
      // read after it.
      const UID paper = NewColor("Paper", kCMYKColorSpace, {0, 0, 0, 0});
      Get<IColorOverrides>(paper)->SetColorType(kPaperColorType);
      Get<IRenderingObject>(paper)->SetCanDelete(kFalse);
      swatches->InitializeList();
    }
    black = swatches->GetBlackSwatchUID();
    ASSERT_NE(black, kInvalidUID);
    // X is the one swatch here with a use on the page: the item is filled with it, while R and its
    // tint R50 stay unused until a test uses them.
    x = NewColor("X", kRGBColorSpace, {0, 0, 1}, kSpotColorModel);
    r = NewColor("R", kRGBColorSpace, {1, 0, 0});
    r50 = NewTint(r, 50);
    item = NewPageItem();
    FillItem(item, x);
  }

  // The ink of one spot color aliased to another's, through the change-ink command.
  void AliasInk(UID ink, UID to) {
    // The command's data starts as a copy of the ink's present data, so the alias is the one field
    // that changes. The alias is set after the copy, which would otherwise write the old value
    // over it. The ink passed first is the one aliased; the second is just its target.
    InterfacePtr<IRvInkBossData> current(Get<IRvInkBossData>(ink));
    ASSERT_EQ(Run(kChangeInkCmdBoss, inks.get(),
                  [&](ICommand* cmd) {
                    InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
                    data->CopyInkData(current.get());
                    data->SetAliasInkUID(to);
                    cmd->SetItemList(UIDList(db, ink));
                  }),
              kSuccess);
  }
  // Tells membership of the document's swatch list, not whether the object still exists in the
  // database.
  bool Listed(UID uid) const { return swatches->IndexOf(uid) >= 0; }
  // Joins the names in list order with single spaces, so comparing the result checks the order as
  // well; an empty list gives an empty string. The names are read from the objects, so deleted
  // swatches have to be brought back before they are labelled.
  std::string Labels(const UIDList& list) const {
    std::string out;
    for (UID uid : list) out += (out.empty() ? "" : " ") + Name(uid);
    return out;
  }
  // Name first, then display position, in the order the recorded atom is compared with. The
  // position is the one at the time of the call, so call this before a merge changes the list.
  Specifiers SpecifiersOf(UID uid) const {
    return {{ScriptObjectSpecifier::kByName, Name(uid)},
            {ScriptObjectSpecifier::kByIndex, std::to_string(swatches->GetDisplayPosition(uid))}};
  }
  std::string Workspace() const {
    RvString name;
    document->GetName(name);
    return "document \"" + name.GetUTF8String() + "\"";
  }

  UID black = kInvalidUID, x = kInvalidUID, r = kInvalidUID, r50 = kInvalidUID, item = kInvalidUID;
};

// Checks come first: what cannot be deleted is refused with its code, changing nothing.
TEST_F(FacadeDeleteMergeTest, DeleteRefusesWhatCannotGo) {
  struct Case {
    const char* what;
    std::function<UIDList()> asked;
    bool vetoed;
    bool withList;
    ErrorCode result;
    std::string left;  // the caller's list afterwards
  };
  // The first three cases share a result code but differ in what is left: undeletable swatches are
  // dropped from the caller's list although the call is refused, while the veto of the root and
  // the missing swatch list leave it untouched, as "R X" and "R".
  const Case cases[] = {
      {"nothing asked", [this] { return UIDList(db); }, false, true, kNoDeletableSwatchesError, ""},
      {"only reserved swatches",
       [this] { return UIDList(db, {swatches->GetNoneSwatchUID(), swatches->GetPaperSwatchUID(), black}); }, false,
       true, kNoDeletableSwatchesError, ""},
      {"the root forbids removals", [this] { return UIDList(db, {r, x}); }, true, true, kNoDeletableSwatchesError,
       "R X"},
      {"no swatch list to delete from", [this] { return UIDList(db, {r}); }, false, false, kFailure, "R"},
  };
  for (const Case& c : cases) {
    // The permission is global to the host, so it is given back at the end of the pass. The checks
    // in between are EXPECTs, which do not leave the loop on failure.
    vlhost::SwatchRemovalAllowed() = !c.vetoed;
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    UIDList asked = c.asked();
    for (int16 mode : {kAtOnce, kInteractive}) {
      // The call edits the list in place, so both modes start from their own copy; otherwise the
      // second would see what the first had left.
      UIDList list = asked;
      EXPECT_EQ(facade->DeleteSwatches(c.withList ? swatches.get() : nullptr, &list, nullptr, mode, 0), c.result)
          << c.what << " mode " << mode;
      EXPECT_EQ(Labels(list), c.left) << c.what;
    }
    EXPECT_TRUE(TakeSnapshot(db) == before) << c.what;
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps) << c.what;
    vlhost::SwatchRemovalAllowed() = true;
  }
  // A null list pointer is answered like an empty list, with the same code.
  EXPECT_EQ(facade->DeleteSwatches(swatches.get(), nullptr, nullptr, kAtOnce, 0), kNoDeletableSwatchesError);
}

// Mode 1: uses go to the replacement given, else to Black; one undo step each.
TEST_F(FacadeDeleteMergeTest, DeletingAtOnceHandsUsesToTheReplacementOrBlack) {
  // The two flags give three forms of the replacement argument: a pointer to R, a pointer to
  // kInvalidUID, and a null pointer. The last two must both end in Black.
  struct Case {
    const char* what;
    bool givePointer;
    bool giveR;
    const char* fill;
  };
  const Case cases[] = {
      {"a replacement", true, true, "R"},
      {"an invalid replacement", true, false, "Black"},
      {"no replacement at all", false, false, "Black"},
  };
  for (const Case& c : cases) {
    // The deletion removes X, so every case gets a new document. This must come before r and x are
    // read, because Fresh assigns them again.
    Fresh();
    const Snapshot before = TakeSnapshot(db);
    const UID replacement = c.giveR ? r : kInvalidUID;
    UIDList list(db, x);
    ASSERT_EQ(facade->DeleteSwatches(swatches.get(), &list, c.givePointer ? &replacement : nullptr, kAtOnce, 0),
              kSuccess)
        << c.what;
    EXPECT_FALSE(Listed(x)) << c.what;
    EXPECT_EQ(Name(FillOf(item)), c.fill) << c.what;
    EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "Delete Swatch") << c.what;
    ExpectUndoRedo(before);
  }
}

// A group goes with all its members, last member first after what was asked; a group
// whose members all go goes too; some members leave it standing.
TEST_F(FacadeDeleteMergeTest, GroupsAndTheirMembersGoTogether) {
  const UID cyan = AddInk("Process Cyan", 0, true);
  // The group mixes cyan with X's ink, and its three members differ in their ink amounts alone.
  const UID group = NewMix("G", UIDList(db, {cyan, InkOf(x)}), {0.5, 0.5}, true);
  const UID m1 = NewMember("M1", group, {0.1, 0.1});
  const UID m2 = NewMember("M2", group, {0.2, 0.2});
  const UID m3 = NewMember("M3", group, {0.3, 0.3});
  UIDList members(db);
  utils->GetMixedInkGroupMembers(swatches.get(), UIDRef(db, group), &members);
  // The expected lists below depend on this order, since companions are appended from the last
  // member to the first.
  ASSERT_EQ(Labels(members), "M1 M2 M3");
  struct Case {
    const char* what;
    UIDList asked;
    std::string deleted;  // the caller's list afterwards
    bool groupStays;
  };
  // Asking for R and G appends the members backwards, giving R G M3 M2 M1. With M2 and G asked
  // for, M2 is already in the list, so just M3 and M1 follow. M3 M1 M2 covers the whole group, so
  // G is appended; M1 M3 leaves M2 behind, so G stays and nothing is added.
  const Case cases[] = {
      {"the group", UIDList(db, {r, group}), "R G M3 M2 M1", false},
      {"the group and one member", UIDList(db, {m2, group}), "M2 G M3 M1", false},
      {"every member", UIDList(db, {m3, m1, m2}), "M3 M1 M2 G", false},
      {"some members", UIDList(db, {m1, m3}), "M1 M3", true},
  };
  for (const Case& c : cases) {
    const Snapshot before = TakeSnapshot(db);
    // The facade writes the companions it adds into this list, which is how the test learns what
    // was deleted.
    UIDList list = c.asked;
    ASSERT_EQ(facade->DeleteSwatches(swatches.get(), &list, nullptr, kAtOnce, 0), kSuccess) << c.what;
    for (UID uid : list) EXPECT_FALSE(Listed(uid)) << c.what << ": " << uid.Get();
    EXPECT_EQ(Listed(group), c.groupStays) << c.what;
    // Named once the undo has brought them back.
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_EQ(Labels(list), c.deleted) << c.what;
    EXPECT_TRUE(TakeSnapshot(db) == before) << c.what;
  }
}

// The interactive mode deletes at once what nothing uses, asks about ink aliases only
// when a spot color in use takes part in them, and leaves a deletion in use to the
// replacement hook or, without one, to Black.
TEST_F(FacadeDeleteMergeTest, InteractiveDeletionAsksOnlyWhenItMust) {
  struct Case {
    const char* what;
    // A function and not a ready list, because it builds its swatches in the document that Fresh
    // makes for the case.
    std::function<UIDList()> setUp;  // the swatches to delete
    bool hookTakesOver;
    // Counts the alert's buttons from 1, so 1 is OK and 2 is Cancel.
    int16 answer;  // to the alias question, 0 when none is expected
    ErrorCode result;
    bool deleted;
    // Also true where the hook is called but declines, after which the uses go to Black.
    bool hookCalled;
    const char* fill;  // of the item X filled
  };
  const Case cases[] = {
      {"an unused color: deleted without replacement, nothing asked",
       [this] { return UIDList(db, NewColor("Lone", kRGBColorSpace, {1, 0, 1})); }, true, 0,
       kSuccess, true, false, "X"},
      {"X in use, no hook taking over: uses go to Black", [this] { return UIDList(db, x); }, false, 0, kSuccess, true,
       true, "Black"},
      {"X in use: the hook takes over and its answer is the result", [this] { return UIDList(db, x); }, true, 0, 7,
       false, true, "X"},
      {"an unused spot whose ink a staying mixed ink prints with counts as in use",
       [this] {
         const UID y = NewColor("Y", kRGBColorSpace, {0, 1, 0}, kSpotColorModel);
         // The mix is not among the swatches to delete, so it would still need Y's ink. That alone
         // sends the deletion to the hook, though no item is filled with Y.
         NewMix("Mix", UIDList(db, {AddInk("Process Cyan", 0, true), InkOf(y)}), {0.5, 0.5});
         return UIDList(db, y);
       },
       true, 0, 7, false, true, "X"},
      {"X in use with an aliased ink, Cancel: nothing goes",
       [this] {
         const UID y = NewColor("Y", kRGBColorSpace, {0, 1, 0}, kSpotColorModel);
         // Here X's ink is the target of the alias; in the OK case further down it is the aliased
         // ink itself. The question comes up for either direction.
         AliasInk(InkOf(y), InkOf(x));
         return UIDList(db, x);
       },
       false, 2, kNoDeletableSwatchesError, false, false, "X"},
      {"X in use with an aliased ink, OK: uses go to Black",
       [this] {
         const UID y = NewColor("Y", kRGBColorSpace, {0, 1, 0}, kSpotColorModel);
         AliasInk(InkOf(x), InkOf(y));
         return UIDList(db, x);
       },
       false, 1, kSuccess, true, true, "Black"},
      {"a tint of an aliased spot in use: its ink is not deleted, nothing asked",
       [this] {
         const UID y = NewColor("Y", kRGBColorSpace, {0, 1, 0}, kSpotColorModel);
         AliasInk(InkOf(y), InkOf(x));
         const UID x40 = NewTint(x, 40);
         // The item moves from X to the tint, and the tint alone is deleted. X and its ink stay,
         // so the alias is not affected and the fill goes to Black.
         FillItem(item, x40);
         return UIDList(db, x40);
       },
       false, 0, kSuccess, true, true, "Black"},
      {"an unused spot whose ink is aliased to another: nothing asked",
       [this] {
         const UID y = NewColor("Y", kRGBColorSpace, {0, 1, 0}, kSpotColorModel);
         const UID z = NewColor("Z", kRGBColorSpace, {1, 1, 0}, kSpotColorModel);
         // Z takes part in an alias just as X does above, but nothing uses Z, so it goes without
         // question, hook or replacement.
         AliasInk(InkOf(z), InkOf(y));
         return UIDList(db, z);
       },
       false, 0, kSuccess, true, false, "X"},
  };
  for (const Case& c : cases) {
    Fresh();
    const UIDList asked = c.setUp();
    // One entry for each call of the hook, with kInvalidUID standing for a null pointer. Empty
    // means the hook was not called, and more than one entry would fail the comparison with a
    // single Black.
    std::vector<UID> hookReplacements;
    int16 dialogOption = 3;
    bool optionSeen = false;
    vlhost::SwatchReplacementHook() = [&](UIDList* list, int16* option, ISwatchList* in, const UID* replacement,
                                          ErrorCode* outError) {
      hookReplacements.push_back(replacement ? *replacement : kInvalidUID);
      // Checks that the hook gets the caller's dialog option and swatch list, and a list as long
      // as the one asked for.
      optionSeen = option && *option == dialogOption && in == swatches.get() && list && list->Length() == asked.Length();
      // Returning false hands the deletion back to the facade, which replaces with Black.
      // Returning true ends it there with outError as the result; as this hook deletes nothing
      // itself, X stays listed and in use.
      if (!c.hookTakesOver) return false;
      *outError = 7;
      return true;
    };
    vlhost::AlertService::ClearRecord();
    // An answer is queued just for the cases that expect the question; for the others the count of
    // alerts below must be zero.
    if (c.answer) fHost.QueueAlertAnswers({c.answer});
    // Taken after setUp, so the swatches and aliases made for the case belong to the state that
    // must be kept.
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    UIDList list = asked;
    EXPECT_EQ(facade->DeleteSwatches(swatches.get(), &list, nullptr, kInteractive, dialogOption), c.result) << c.what;
    EXPECT_EQ(!Listed(asked.First()), c.deleted) << c.what;
    EXPECT_EQ(Name(FillOf(item)), c.fill) << c.what;
    EXPECT_EQ(!hookReplacements.empty(), c.hookCalled) << c.what;
    if (!hookReplacements.empty()) {
      // The caller passed no replacement, yet the hook is offered Black, the swatch the facade
      // would use itself.
      EXPECT_EQ(hookReplacements, std::vector<UID>{black}) << c.what;
      EXPECT_TRUE(optionSeen) << c.what << ": the hook gets the list, the dialog option and the swatch list";
    }
    const std::vector<vlhost::AlertRecord> shown = fHost.GetAlerts();
    // Fatal on a wrong count, because the first record is read right after it.
    ASSERT_EQ(shown.size(), c.answer ? 1u : 0u) << c.what;
    if (c.answer) {
      EXPECT_EQ(shown[0].labels, (std::vector<std::string>{"OK", "Cancel", ""})) << c.what;
      EXPECT_EQ(shown[0].defaultButton, 1) << c.what;
      EXPECT_EQ(shown[0].cancelButton, 4) << c.what;
      EXPECT_NE(shown[0].text.find("aliased"), std::string::npos) << shown[0].text;
    }
    // Covers Cancel as well as the hook taking over: neither may change the document or add an
    // undo step.
    if (!c.deleted) {
      EXPECT_TRUE(TakeSnapshot(db) == before) << c.what;
      EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps) << c.what;
    }
    // The hook refers to locals of this pass, so it is removed before they go out of scope.
    vlhost::SwatchReplacementHook() = nullptr;
  }
}

// A merge: its sources' uses go to the target, one "Merge Swatches" step, one recorded
// event naming the target and, under 'with', the sources.
TEST_F(FacadeDeleteMergeTest, MergeIsOneRecordedUndoStep) {
  const UID blue = NewColor("Blue", kRGBColorSpace, {0, 0, 1});
  const UID teal = NewColor("Teal", kRGBColorSpace, {0, 1, 1});
  const UID other = NewPageItem();
  // The two sources fill different items, so the merge has to move the uses of both and not just
  // of the first.
  FillItem(other, teal);
  FillItem(item, blue);
  // The target's specifiers and the text for the sources are built before the merge, while Blue
  // and Teal still have a place in the list.
  const Specifiers target = SpecifiersOf(r);
  // The sources as the journal keeps them: described as they were, not held.
  const std::string with = "[{type: 'colr', name: \"Blue\", indx: \"" +
                           std::to_string(swatches->GetDisplayPosition(blue)) +
                           "\"}, {type: 'colr', name: \"Teal\", indx: \"" +
                           std::to_string(swatches->GetDisplayPosition(teal)) + "\"}]";
  // Switched on after the swatches and fills are made, so the merge is the one operation the event
  // count below is about.
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  const Snapshot before = TakeSnapshot(db);
  UIDList sources(db, {blue, teal});
  ASSERT_EQ(facade->MergeSwatches(swatches.get(), &sources, r), kSuccess);
  EXPECT_FALSE(Listed(blue));
  EXPECT_FALSE(Listed(teal));
  EXPECT_EQ(Name(FillOf(item)), "R");
  EXPECT_EQ(Name(FillOf(other)), "R");
  EXPECT_EQ(vlhost::CommandManager::Get().GetUndoStep(db).name.GetUTF8String(), "Merge Swatches");

  const auto& events = vlhost::RecordedEvents();
  ASSERT_EQ(events.size(), 1u) << "the deletion's own atom is not journaled";
  ASSERT_EQ(events[0].atoms.size(), 1u);
  const vlhost::RecordedAtom& atom = events[0].atoms[0];
  EXPECT_EQ(atom.method, kMergeMethod);
  EXPECT_EQ(atom.bindPolicy, 0);
  EXPECT_EQ(atom.workspace, Workspace());
  // One object is addressed, by two specifiers: its name and its index.
  EXPECT_EQ(atom.specifiers, std::vector<Specifiers>{target});
  ASSERT_EQ(atom.parameters.size(), 1u);
  EXPECT_EQ(atom.parameters[0].first, kWith);
  EXPECT_EQ(atom.parameters[0].second.Describe(), with);
  ExpectUndoRedo(before);
}

// What cannot be merged is refused before any context; a deletion that fails inside the
// merge leaves the document, its history and the journal as they were, with the global
// error code set to the result.
TEST_F(FacadeDeleteMergeTest, FailedMergesChangeNothing) {
  const UID cyan = AddInk("Process Cyan", 0, true);
  const UID group = NewMix("G", UIDList(db, {cyan, InkOf(x)}), {0.5, 0.5}, true);
  // A gradient that runs between R and X, used below as a source of another kind than the color it
  // is merged into.
  const UID gradient = NewGradient("Grad", {r, x});
  const UID locked = NewColor("Locked", kRGBColorSpace, {1, 1, 0});
  // An ordinary color made undeletable by its flag, so it passes as mergeable and is refused
  // later, with the code of the deletion.
  Get<IRenderingObject>(locked)->SetCanDelete(kFalse);
  struct Case {
    const char* what;
    UIDList sources;
    UID target;
    bool vetoed;
    vlhost::InjectedFailure failure;  // commandClass kInvalidClass and code 0: none
    ErrorCode result;
    std::string left;  // the sources afterwards
  };
  // The code tells how far a merge got. Pairs that do not fit give kSwatchesNotMergeableError and
  // an emptied source list. The locked color is also dropped from the list, but with the
  // deletion's code. The veto, the target among its own sources and the failing command leave the
  // sources as they were given.
  const Case cases[] = {
      {"into a mixed-ink group", UIDList(db, {r}), group, false, {vlhost::FailurePoint::kAnyDo, 0}, kSwatchesNotMergeableError, ""},
      {"reserved swatches and another kind", UIDList(db, {black, swatches->GetPaperSwatchUID(), gradient}), r, false,
       {vlhost::FailurePoint::kAnyDo, 0}, kSwatchesNotMergeableError, ""},
      {"the target's own base", UIDList(db, {r}), r50, false, {vlhost::FailurePoint::kAnyDo, 0},
       kSwatchesNotMergeableError, ""},
      {"a source that cannot be deleted", UIDList(db, {locked}), r, false, {vlhost::FailurePoint::kAnyDo, 0},
       kNoDeletableSwatchesError, ""},
      {"the root forbids removals: the forwarded deletion refuses", UIDList(db, {x}), r, true,
       {vlhost::FailurePoint::kAnyDo, 0}, kNoDeletableSwatchesError, "X"},
      {"the target among the sources", UIDList(db, {x, r}), r, false, {vlhost::FailurePoint::kAnyDo, 0}, kFailure,
       "X R"},
      {"a command of the deletion fails", UIDList(db, {x}), r, false, {vlhost::FailurePoint::kNestedDo, 0x1234}, 0x1234,
       "X"},
  };
  vlhost::GetActionRecordingSettings().shouldRecord = true;
  for (const Case& c : cases) {
    vlhost::SwatchRemovalAllowed() = !c.vetoed;
    if (c.failure.code != 0) vlhost::CommandManager::Get().InjectFailure(c.failure);
    const Snapshot before = TakeSnapshot(db);
    const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
    // Cleared first, so that the code read after the merge was set by this merge and not by an
    // earlier case.
    ErrorUtils::RvClearGlobalError();
    UIDList sources = c.sources;
    EXPECT_EQ(facade->MergeSwatches(swatches.get(), &sources, c.target), c.result) << c.what;
    EXPECT_EQ(Labels(sources), c.left) << c.what;
    // A merge refused as not mergeable stops before any context is opened, so nothing is expected
    // of the global code there.
    if (c.result != kSwatchesNotMergeableError) {
      EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.result) << c.what;
    }
    // The cases share one document, which works because no refused or failed merge may leave a
    // trace in it.
    EXPECT_TRUE(TakeSnapshot(db) == before) << c.what;
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps) << c.what;
    EXPECT_TRUE(vlhost::RecordedEvents().empty()) << c.what;
    // Failure, veto and error code are global state, so they are reset before the next case takes
    // its snapshot.
    vlhost::CommandManager::Get().ClearInjectedFailures();
    vlhost::SwatchRemovalAllowed() = true;
    ErrorUtils::RvClearGlobalError();
  }
}

// Recording off performs the same change; a direct deletion, recorded or not, journals
// nothing (its atom goes with its context).
TEST_F(FacadeDeleteMergeTest, DirectDeletionsJournalNothingAndRecordingChangesNothing) {
  for (bool record : {false, true}) {
    Fresh();
    // Events gathered in an earlier pass would otherwise count in the checks of this one.
    vlhost::ClearRecordedEvents();
    vlhost::GetActionRecordingSettings().shouldRecord = record;
    const UID replacement = r;
    UIDList list(db, x);
    ASSERT_EQ(facade->DeleteSwatches(swatches.get(), &list, &replacement, kAtOnce, 0), kSuccess);
    // Nothing uses the tint R50, so the interactive mode deletes it without a question and no
    // answer is queued.
    UIDList interactive(db, r50);
    ASSERT_EQ(facade->DeleteSwatches(swatches.get(), &interactive, nullptr, kInteractive, 0), kSuccess);
    // Checked before the merge, so that the single event expected further down can come from the
    // merge alone.
    EXPECT_TRUE(vlhost::RecordedEvents().empty()) << record;
    UIDList sources(db, r);
    const UID gray = NewColor("Gray", kRGBColorSpace, {0.5, 0.5, 0.5});
    ASSERT_EQ(facade->MergeSwatches(swatches.get(), &sources, gray), kSuccess);
    EXPECT_EQ(vlhost::RecordedEvents().size(), record ? 1u : 0u);
    EXPECT_EQ(Name(FillOf(item)), "Gray") << "X's uses went to R, then R's to Gray";
    EXPECT_FALSE(Listed(x) || Listed(r) || Listed(r50)) << record;
  }
}

}  // namespace
}  // namespace facadetest
