// Multi-state objects on real documents: their states through the state commands with
// undo and redo, saved and opened again, copied and pasted with every state; and the
// Clear command's batches by state, its state pass and its alert, with a recording delete
// command that sees each batch and the state active while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScrapTestSupport.h"
#include "scrap/ICopyCmdData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "support/DataBaseSnapshot.h"
#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IMultiStateObject.h"
#include "vellora/IPageItemCopyCommands.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ImplementationCallbacks.h"
#include "vlhost/AlertService.h"
#include "vlhost/CommandManager.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Scripting.h"

namespace {

using namespace scraptest;
using quiretest::Snapshot;
using quiretest::TakeSnapshot;

constexpr ClassID kDeletePageItemCmdBoss{0xf8f21};
constexpr ClassID kRecordingItemBoss{0xf9bf8};
constexpr ClassID kRecordingDeleteCmdBoss{0xf9bf9};
constexpr ImplementationID kRecordingCopyCommandsImpl{0xf9bf8};
constexpr ImplementationID kRecordingDeleteCmdImpl{0xf9bf9};

// What each delete command was given, and the state its items' owner had active then.
struct Batch {
  std::vector<UID> items;
  int32 active;
  bool operator==(const Batch&) const = default;
};
std::vector<Batch>& Batches() {
  static std::vector<Batch> batches;
  return batches;
}

// Records its batch, then deletes it through the items' own delete command.
class RecordingDeleteCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Delete", RvString::kNoTranslate); }
  void SetUpTarget() override { SetTarget(GetItemListReference().GetDataBase()); }
  void Do() override {
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    InterfacePtr<IHierarchy> first = Instantiate<IHierarchy>(db, items.First());
    InterfacePtr<IMultiStateObject> owner = Instantiate<IMultiStateObject>(db, first->GetParentUID());
    Batches().push_back({items.GetUIDs(), owner ? owner->GetActiveState() : -1});
    first.reset();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
    cmd->SetItemList(items);
    CmdUtils::ProcessCommand(cmd.get());
  }
};

class RecordingCopyCommands : public CRvUnknown<IPageItemCopyCommands> {
 public:
  using CRvUnknown::CRvUnknown;
  ICommand* CreateCopyCommand(ICommand*, IDataBase*, const UID&, const RvPoint*, bool16) override { return nullptr; }
  ICommand* CreatePasteCommand(ICommand*, IDataBase*, const UID&, const RvPoint*, bool16) override { return nullptr; }
  ICommand* CreateDeleteCommand(bool16) override { return CmdUtils::CreateCommand(kRecordingDeleteCmdBoss); }
  bool16 HasLinkedItems() const override { return kFalse; }
  UIDList GetLinkedItems() const override { return UIDList(::GetDataBase(this)); }
};

const char* kRecordingDefinitions = R"(
boss 0xf9bf8 kRecordingItemBoss {
  0x2c04 -> 0xf1203
  0x16cf -> 0xf1208
  0x2c0a -> 0xf9bf8
}
boss 0xf9bf9 kRecordingDeleteCmdBoss {
  0x1001 -> 0xf9bf9
}
)";

template <class T>
vlhost::ImplementationRecord RecordOf(ImplementationID id) {
  return {kTestPlugin, id, &ImplementationCallbacks<T>::Create, &ImplementationCallbacks<T>::Destroy,
          &ImplementationCallbacks<T>::SizeOf};
}

class MultiStateClear : public ScrapFixture {
 protected:
  void SetUp() override {
    ScrapFixture::SetUp();
    auto& model = fHost->GetObjectModel();
    model.Install(RecordOf<RecordingCopyCommands>(kRecordingCopyCommandsImpl));
    model.Install(RecordOf<RecordingDeleteCmd>(kRecordingDeleteCmdImpl));
    std::vector<std::string> errors;
    ASSERT_TRUE(model.LoadDefinitions(kRecordingDefinitions, kTestPlugin, "recording.bosses", errors));
    Batches().clear();
    vlhost::AlertService::ClearRecord();
  }
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    vlhost::CommandManager::Get().RunScheduled();
    ScrapFixture::TearDown();
  }

  static int32 ObjectCount(IDataBase* db) {
    int32 count = 0;
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) ++count;
    return count;
  }
  static InterfacePtr<IMultiStateObject> States(IDataBase* db, UID uid) {
    return Instantiate<IMultiStateObject>(db, uid);
  }
  // A multi-state object on the page's layer with the states 0 .. count - 1.
  static UID NewMultiState(IDataBase* db, int32 count, ClassID cls = kMultiStateItemBoss) {
    const UID mso = NewItem(db, cls, ItemLayer(db));
    for (int32 n = 1; n < count; ++n) EXPECT_EQ(StateCommand(kAddStateCmdBoss, db, {mso}, -1), kSuccess);
    return mso;
  }
  static ErrorCode StateCommand(ClassID cls, IDataBase* db, const std::vector<UID>& items, int32 state) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<IStateCmdData> data(cmd, kStateCmdDataIID);
    if (!data) return kFailure;
    data->SetState(state);
    UIDList list(db);
    for (UID uid : items) list.Append(uid);
    cmd->SetItemList(list);
    return CmdUtils::ProcessCommand(cmd.get());
  }
  // A new item of the class placed into the state of the owner.
  static UID NewInState(IDataBase* db, UID owner, int32 state, ClassID cls = kSplineItemBoss) {
    const UID item = NewItem(db, cls, owner);
    EXPECT_EQ(StateCommand(kMoveToStateCmdBoss, db, {owner, item}, state), kSuccess);
    return item;
  }
  static std::vector<int32> StateValues(IDataBase* db, UID owner) {
    std::vector<int32> out;
    InterfacePtr<IMultiStateObject> states = States(db, owner);
    for (int32 n = 0; states && n < states->GetStateCount(); ++n) out.push_back(states->GetNthState(n));
    return out;
  }
  static std::vector<UID> ItemsOf(IDataBase* db, UID owner, int32 state) {
    std::vector<UID> out;
    InterfacePtr<IMultiStateObject> states = States(db, owner);
    for (int32 n = 0; states && n < states->GetItemCount(state); ++n) out.push_back(states->GetNthItem(state, n));
    return out;
  }
  static ErrorCode Clear(const UIDList& items, int32 mode = 1) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    InterfacePtr<ICommandIntData> data(cmd, kCommandIntDataIID);
    data->Set(mode);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
  }
  // The alerts the clears scheduled, which the host showed once each clear was over.
  static int32 ScheduledAlerts() {
    vlhost::CommandManager::Get().RunScheduled();
    int32 count = 0;
    for (const vlhost::AlertRecord& record : vlhost::AlertService::GetRecord())
      if (record.text.find("DeletedMSOInfoAlert") != std::string::npos) {
        // The deferred alert shows the type the clear gave it.
        EXPECT_EQ(record.kind, CAlert::kInformationAlert);
        ++count;
      }
    vlhost::AlertService::ClearRecord();
    return count;
  }
  // Undo gives the document before, redo the document after.
  static void ExpectUndoAndRedo(IDataBase* db, const Snapshot& before) {
    const Snapshot after = TakeSnapshot(db);
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_EQ(TakeSnapshot(db), before);
    ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
    EXPECT_EQ(TakeSnapshot(db), after);
  }
};

// The hierarchy shows the active state's items; every state keeps its own. The states,
// the active one and their items survive a save and an open; the commands are undone and
// redone.
TEST_F(MultiStateClear, StatesKeepTheirItemsThroughCommandsAndAFile) {
  IDataBase* db = NewPageDocument();
  const UID mso = NewMultiState(db, 3);
  ASSERT_EQ(StateValues(db, mso), (std::vector<int32>{0, 1, 2}));
  const UID a = NewInState(db, mso, 0);
  const UID b = NewInState(db, mso, 2, kOvalItemBoss);
  const UID c = NewInState(db, mso, 2);
  InterfacePtr<IMultiStateObject> states = States(db, mso);
  InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(db, mso);
  EXPECT_EQ(node->GetChildCount(), 1);
  EXPECT_EQ(node->GetChildUID(0), a);
  states->SetActiveState(2, 0);
  EXPECT_EQ(node->GetChildCount(), 2);
  EXPECT_EQ(states->GetStateOfItem(c), 2);
  states->SetActiveState(7, 0);
  EXPECT_EQ(states->GetActiveState(), 2);
  EXPECT_EQ(Instantiate<IHierarchy>(db, b)->GetParentUID(), mso);

  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(StateCommand(kDeleteStateCmdBoss, db, {mso}, 2), kSuccess);
  EXPECT_EQ(StateValues(db, mso), (std::vector<int32>{0, 1}));
  EXPECT_FALSE(db->IsValidUID(b));
  EXPECT_FALSE(db->IsValidUID(c));
  states.reset();
  node.reset();
  ExpectUndoAndRedo(db, before);
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);

  const fs::path path = folder / "states.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(path), kTrue), kSuccess);
  IDataBase* opened = GetDataBase(OpenDocument(path));
  EXPECT_EQ(StateValues(opened, mso), (std::vector<int32>{0, 1, 2}));
  EXPECT_EQ(ItemsOf(opened, mso, 2), (std::vector<UID>{b, c}));
  EXPECT_EQ(States(opened, mso)->GetActiveState(), 2);
  EXPECT_EQ(opened->GetClass(b), kOvalItemBoss);
}

// A copy to the scrap and a paste bring every state with its items, the same state
// active; a clear of the pasted object takes every state's items with it.
TEST_F(MultiStateClear, CopyPasteAndClearTakeEveryState) {
  IDataBase* db = NewPageDocument();
  const UID mso = NewMultiState(db, 2);
  NewInState(db, mso, 0);
  const UID group = NewInState(db, mso, 1, kContainerItemBoss);
  NewItem(db, kSplineItemBoss, group);
  InterfacePtr<ICommand> copy(CmdUtils::CreateCommand(kCopyCmdBoss));
  InterfacePtr<ICopyCmdData> data(copy, kCopyCmdDataIID);
  InterfacePtr<IPageItemScrapData> scrap(Handler(), kPageItemScrapDataIID);
  if (!scrap->GetRootNode().GetUID().IsValid()) Handler()->CreateScrapRoot();
  data->Set(nullptr, new UIDList(db, mso), scrap->GetRootNode(), nullptr);
  ASSERT_EQ(CmdUtils::ProcessCommand(copy.get()), kSuccess);
  std::unique_ptr<UIDList> onScrap(scrap->CreateItemListCopy());
  IDataBase* scrapDB = onScrap->GetDataBase();
  ASSERT_EQ(onScrap->Length(), 1);
  EXPECT_EQ(StateValues(scrapDB, onScrap->First()), (std::vector<int32>{0, 1}));
  ASSERT_EQ(ItemsOf(scrapDB, onScrap->First(), 1).size(), 1u);

  const int32 before = ObjectCount(db);
  InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteCmdBoss));
  InterfacePtr<ICopyCmdData> pasteData(paste, kCopyCmdDataIID);
  pasteData->Set(nullptr, onScrap.release(), UIDRef(db, ItemLayer(db)), nullptr);
  ASSERT_EQ(CmdUtils::ProcessCommand(paste.get()), kSuccess);
  const UID pasted = paste->GetItemListReference().First();
  EXPECT_EQ(StateValues(db, pasted), (std::vector<int32>{0, 1}));
  const std::vector<UID> inner = ItemsOf(db, pasted, 1);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(Instantiate<IHierarchy>(db, inner[0])->GetChildCount(), 1);
  EXPECT_EQ(ObjectCount(db), before + 4);

  ASSERT_EQ(Clear(UIDList(db, pasted)), kSuccess);
  EXPECT_EQ(ObjectCount(db), before);
}

// Items of one class in one state go together, with that state active; other states
// and other classes go separately, the last listed item's batch first; the active state
// is back afterwards.
TEST_F(MultiStateClear, BatchesGoByClassAndStateWithTheirStateActive) {
  IDataBase* db = NewPageDocument();
  const UID mso = NewMultiState(db, 3);
  const UID a = NewInState(db, mso, 1, kRecordingItemBoss);
  const UID b = NewInState(db, mso, 2, kRecordingItemBoss);
  const UID c = NewInState(db, mso, 1, kRecordingItemBoss);
  NewInState(db, mso, 1);
  NewInState(db, mso, 2);
  NewInState(db, mso, 0);
  const UID d = NewItem(db, kRecordingItemBoss, ItemLayer(db));
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Clear(UIDList(db, {a, d, b, c})), kSuccess);
  EXPECT_EQ(Batches(), (std::vector<Batch>{{{c, a}, 1}, {{b}, 2}, {{d}, -1}}));
  EXPECT_EQ(States(db, mso)->GetActiveState(), 0);
  EXPECT_EQ(StateValues(db, mso), (std::vector<int32>{0, 1, 2}));
  ExpectUndoAndRedo(db, before);
}

// The state pass: each emptied state goes once, neighbours included, however the
// removals shift the others; an emptied state 0 takes the whole object; an object left
// with no state goes; one left with one state is worth one alert for the whole clear.
TEST_F(MultiStateClear, TheStatePassRemovesEachEmptiedStateOnce) {
  struct Case {
    const char* name;
    std::vector<int32> emptied;
    std::vector<int32> left;  // empty: the object goes
    int32 alerts;
    bool script = false;  // a script request runs the clear
  };
  const Case cases[] = {
      {"neighbours", {1, 2}, {0, 3}, 0},
      {"all but zero", {1, 2, 3}, {0}, 1},
      {"zero", {0, 2}, {}, 0},
      // A script keeps the states it empties and is not alerted; state 0 still takes
      // the whole object.
      {"all but zero, by a script", {1, 2, 3}, {0, 1, 2, 3}, 0, true},
      {"zero, by a script", {0, 2}, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlhost::GetScriptHostSettings().scriptRunning = c.script;
    IDataBase* db = NewPageDocument();
    const UID mso = NewMultiState(db, 4);
    // Two objects alike, so that one clear may leave two with one state.
    const UID twin = NewMultiState(db, 4);
    std::vector<UID> doomed;
    for (UID owner : {mso, twin})
      for (int32 s = 0; s < 4; ++s) {
        const UID item = NewInState(db, owner, s);
        if (std::find(c.emptied.begin(), c.emptied.end(), s) != c.emptied.end()) doomed.push_back(item);
      }
    const Snapshot before = TakeSnapshot(db);
    UIDList list(db);
    for (UID uid : doomed) list.Append(uid);
    ASSERT_EQ(Clear(list), kSuccess);
    vlhost::GetScriptHostSettings().scriptRunning = false;
    for (UID owner : {mso, twin}) {
      EXPECT_EQ(db->IsValidUID(owner), !c.left.empty());
      if (!c.left.empty()) {
        EXPECT_EQ(StateValues(db, owner), c.left);
      }
    }
    EXPECT_EQ(ScheduledAlerts(), c.alerts);
    ExpectUndoAndRedo(db, before);
    vlhost::CommandManager::Get().RunScheduled();
  }
}

// A failing state command or batch leaves the document exactly as it was.
TEST_F(MultiStateClear, AFailingSubCommandLeavesTheDocumentAsItWas) {
  for (ClassID failing : {kDeleteStateCmdBoss, kDeletePageItemCmdBoss}) {
    IDataBase* db = NewPageDocument();
    const UID mso = NewMultiState(db, 3);
    const UID a = NewInState(db, mso, 1);
    const UID b = NewInState(db, mso, 2);
    NewInState(db, mso, 0);
    const Snapshot before = TakeSnapshot(db);
    vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kNestedDo, kFailure, failing, 0});
    EXPECT_NE(Clear(UIDList(db, {a, b})), kSuccess);
    vlhost::CommandManager::Get().ClearInjectedFailures();
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(TakeSnapshot(db), before);
    EXPECT_EQ(ScheduledAlerts(), 0);
  }
}

// Groups nested deep in a state: the group the clear empties goes, not dissolved in a
// state (mode 1) when one child is left; a deep branch goes whole without recursion.
TEST_F(MultiStateClear, GroupsNestedInStatesAndDeepBranches) {
  IDataBase* db = NewPageDocument();
  const UID mso = NewMultiState(db, 2);
  NewInState(db, mso, 0);
  const UID group = NewInState(db, mso, 1, kContainerItemBoss);
  const UID x = NewItem(db, kSplineItemBoss, group);
  const UID y = NewItem(db, kSplineItemBoss, group);
  ASSERT_EQ(Clear(UIDList(db, x)), kSuccess);
  EXPECT_TRUE(db->IsValidUID(group));
  EXPECT_EQ(ItemsOf(db, mso, 1), std::vector<UID>{group});
  ASSERT_EQ(Clear(UIDList(db, y)), kSuccess);
  EXPECT_FALSE(db->IsValidUID(group));
  EXPECT_EQ(StateValues(db, mso), std::vector<int32>{0});

  constexpr int32 kDepth = 4000;
  UID parent = NewInState(db, mso, 0, kContainerItemBoss);
  const UID top = parent;
  for (int32 n = 0; n < kDepth; ++n) parent = NewItem(db, kContainerItemBoss, parent);
  const int32 count = ObjectCount(db);
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Clear(UIDList(db, top)), kSuccess);
  EXPECT_EQ(ObjectCount(db), count - kDepth - 1);
  ExpectUndoAndRedo(db, before);
}

}  // namespace

namespace {

// The active state through its command: one undo step, stored with the object; a value
// that names no state is refused. Every hierarchy answers for its tree and branch: an item
// of a state that is not shown has the spread above it, and the object's branch holds
// every state's items.
TEST_F(MultiStateClear, TheActiveStateChangesInOneStepAndTheBranchHoldsEveryState) {
  IDataBase* db = NewPageDocument();
  const UID mso = NewMultiState(db, 3);
  const UID a = NewInState(db, mso, 0);
  const UID group = NewInState(db, mso, 2, kContainerItemBoss);
  const UID deep = NewItem(db, kSplineItemBoss, group);
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
  ASSERT_EQ(StateCommand(kSetActiveStateCmdBoss, db, {mso}, 2), kSuccess);
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps + 1);
  EXPECT_EQ(States(db, mso)->GetActiveState(), 2);
  EXPECT_EQ(Instantiate<IHierarchy>(db, mso)->GetChildUID(0), group);
  EXPECT_NE(StateCommand(kSetActiveStateCmdBoss, db, {mso}, 7), kSuccess);
  ErrorUtils::RvSetGlobalErrorCode(kSuccess);
  EXPECT_EQ(States(db, mso)->GetActiveState(), 2);
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(States(db, mso)->GetActiveState(), 0);
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(States(db, mso)->GetActiveState(), 2);

  vlhost::PageLocation where;
  ASSERT_TRUE(vlhost::FindPage(db, 0, where));
  ASSERT_EQ(StateCommand(kSetActiveStateCmdBoss, db, {mso}, 0), kSuccess);
  InterfacePtr<IHierarchy> hidden = Instantiate<IHierarchy>(db, deep);
  InterfacePtr<IHierarchy> root(hidden->QueryRoot());
  EXPECT_EQ(GetUID(root.get()), where.spread.GetUID());
  EXPECT_EQ(hidden->GetRootUID(), where.spread.GetUID());
  InterfacePtr<IHierarchy> owner = Instantiate<IHierarchy>(db, mso);
  EXPECT_EQ(owner->GetRootUID(), where.spread.GetUID());
  UIDList paths(db);
  owner->CollectObjectsWith(&paths, kPathGeometryIID);
  EXPECT_EQ(paths, UIDList(db, {mso, a, deep}));
  hidden.reset();
  root.reset();
  owner.reset();

  ASSERT_EQ(StateCommand(kSetActiveStateCmdBoss, db, {mso}, 2), kSuccess);
  const fs::path path = folder / "active.vldoc";
  ASSERT_EQ(db->SaveAs(VlFile(path), kTrue), kSuccess);
  IDataBase* opened = GetDataBase(OpenDocument(path));
  EXPECT_EQ(States(opened, mso)->GetActiveState(), 2);
}

}  // namespace
