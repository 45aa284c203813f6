// The ink list and the ink commands: reference counts, process-ink positions, sorting
// and filtering, orders made room for and renumbered, aliases; with undo and redo.
#include "color/ColorTestSupport.h"
#include "support/RecordsOracle.h"
#include "vellora/ChangeRecords.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IWorkspacePrefs.h"

namespace colortest {
namespace {

using Names = std::vector<std::string>;

class InkTest : public ColorFixture {
 protected:
  // Writes to the ink's stored data directly, without a command, so a test can set up states such
  // as equal or negative orders.
  void SetInk(UID ink, const std::function<void(IRvInkBossData*)>& change) {
    InterfacePtr<IRvInkBossData> data(Get<IRvInkBossData>(ink));
    change(data.get());
  }
  // Each entry of the list drops one reference, so an ink named twice loses two. An ink leaves the
  // file only when no reference is left.
  ErrorCode DeleteInks(const UIDList& list) {
    return Run(kDeleteInkCmdBoss, inks.get(), [&](ICommand* cmd) { cmd->SetItemList(list); });
  }
  // Reads the order numbers in list position, not sorted. An ink appended with order 2 therefore
  // shows its 2 at the end of the result.
  std::vector<int32> Orders() const {
    std::vector<int32> orders;
    for (int32 i = 0; i < inks->CountInks(); ++i) orders.push_back(Order(inks->GetNthInk(i).GetUID()));
    return orders;
  }
};

TEST_F(InkTest, ProcessInksTakeTheirPlacesWhenTheListIsLongEnough) {
  struct Case {
    const char* title;
    std::vector<std::pair<std::string, bool>> adds;  // name, process
    Names list;
  };
  // A process ink is put at its fixed index if the list reaches that far, else at the end; inks
  // already listed are not rearranged. In the last case yellow and black are appended, magenta
  // goes in at index 1 between them, and cyan goes in at 0. That gives cyan, yellow, magenta,
  // black.
  const std::vector<Case> cases = {
      {"cyan goes first", {{"Spot", false}, {"Process Cyan", true}}, {"Process Cyan", "Spot"}},
      {"magenta into an empty list is appended", {{"Process Magenta", true}}, {"Process Magenta"}},
      {"black into two is appended", {{"A", false}, {"B", false}, {"Process Black", true}},
       {"A", "B", "Process Black"}},
      {"the name alone is no process ink", {{"Spot", false}, {"Process Cyan", false}}, {"Spot", "Process Cyan"}},
      {"the four in order", {{"Process Yellow", true}, {"Process Black", true}, {"Process Magenta", true},
                             {"Process Cyan", true}},
       {"Process Cyan", "Process Yellow", "Process Magenta", "Process Black"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The fixture is set up again for each case, since inks left from the case before would shift
    // the positions.
    SetUp();
    for (const auto& [name, process] : c.adds) AddInk(name, -1, process);
    EXPECT_EQ(InkListNames(), c.list);
  }
  SetUp();
  inks->CreateProcessInks();
  // The second call finds the four by name and adds a reference to each instead of listing them
  // again, so cyan ends with a count of two.
  inks->CreateProcessInks();
  EXPECT_EQ(InkListNames(), (Names{"Process Cyan", "Process Magenta", "Process Yellow", "Process Black"}));
  EXPECT_EQ(Refs(inks->GetNthInk(0).GetUID()), 2);
  EXPECT_NEAR(Get<IRvInkBossData>(inks->GetNthInk(1).GetUID())->GetNeutralDensity(), 0.76, 1e-12);
}

TEST_F(InkTest, ReferencesComeAndGoWithoutDirtyingForUnlistedInks) {
  const UID ink = AddInk("Spot");
  EXPECT_EQ(Refs(ink), 1);
  // Adding a listed name gives back the ink already there and raises its count; no second ink is
  // made.
  EXPECT_EQ(AddInk("Spot"), ink);
  EXPECT_EQ(Refs(ink), 2);
  EXPECT_EQ(inks->CountInks(), 1);
  // With a count of two, the first removal only lowers it to one and the ink stays at index 0. The
  // second lowers it to zero and takes the ink off the list.
  inks->RemoveInk(ink);
  EXPECT_EQ(Refs(ink), 1);
  EXPECT_EQ(inks->IndexOf(ink), 0);
  inks->RemoveInk(ink);
  EXPECT_EQ(inks->IndexOf(ink), -1);
  const Snapshot before = TakeSnapshot(db);
  // The ink is no longer listed, so a third removal must leave the document's contents unchanged.
  inks->RemoveInk(ink);
  EXPECT_TRUE(TakeSnapshot(db) == before);
  EXPECT_EQ(inks->FindInkByName(RvString("", RvString::kNoTranslate)), UIDRef::gNull);
}

TEST_F(InkTest, SortingIsStableAndFiltersDropWhatTheirBitsName) {
  const UID a = AddInk("A"), b = AddInk("B"), c = AddInk("C"), d = AddInk("D");
  SetInk(a, [](IRvInkBossData* x) { x->SetInkOrder(2); });
  SetInk(b, [](IRvInkBossData* x) { x->SetInkOrder(-1); });
  SetInk(c, [](IRvInkBossData* x) { x->SetInkOrder(0); });
  SetInk(d, [](IRvInkBossData* x) { x->SetInkOrder(2); });
  // The orders are A 2, B -1, C 0 and D 2. A and D tie and keep their list order, so A comes
  // before D.
  EXPECT_EQ(InkNames(inks->GetSortedFilteredInks(0)), (Names{"B", "C", "A", "D"}));
  // From here each ink carries one trait a filter looks at: A is not output, B is a process ink, C
  // has an alias and D has ink flag 3.
  SetInk(a, [](IRvInkBossData* x) { x->SetOutputFlag(kFalse); });
  SetInk(b, [](IRvInkBossData* x) { x->SetProcessInk(kTrue); });
  SetInk(c, [&](IRvInkBossData* x) { x->SetAliasInkUID(d); });
  SetInk(d, [](IRvInkBossData* x) { x->SetInkFlag3(kTrue); });
  struct Case {
    int32 flags;
    Names names;
  };
  // The filters work on the sorted list B, C, A, D, and combined bits drop whatever any of them
  // names: output only removes A, no aliased removes C, leaving B and D. The row without process
  // inks leaves out D as well as B, although D has only ink flag 3 set.
  for (const Case& k : std::vector<Case>{{kInkFilterOutputOnly, {"B", "C", "D"}},
                                         {kInkFilterNoProcess, {"C", "A"}},
                                         {kInkFilterNoAliased, {"B", "A", "D"}},
                                         {kInkFilterNoInkFlag3, {"B", "C", "A"}},
                                         {kInkFilterOutputOnly | kInkFilterNoAliased, {"B", "D"}}})
    EXPECT_EQ(InkNames(inks->GetSortedFilteredInks(k.flags)), k.names) << k.flags;
}

TEST_F(InkTest, AddingAtAnOrderMakesRoomAndUndoesWhole) {
  struct Case {
    int32 order;
    std::vector<int32> orders;  // of the list's inks after, the new one last
  };
  // Five inks hold orders 0 to 4. Order -1 means the next free number, 5, and 7 is brought down to
  // 5 so that no gap opens. For order 2, the inks at 2, 3 and 4 move up to 3, 4 and 5. The new ink
  // stays last in the list whatever its order.
  for (const Case& c : std::vector<Case>{{-1, {0, 1, 2, 3, 4, 5}}, {7, {0, 1, 2, 3, 4, 5}}, {2, {0, 1, 3, 4, 5, 2}},
                                         {0, {1, 2, 3, 4, 5, 0}}}) {
    SCOPED_TRACE(c.order);
    SetUp();
    for (const char* name : {"A", "B", "C", "D", "E"}) AddInk(name);
    EXPECT_EQ(Orders(), (std::vector<int32>{0, 1, 2, 3, 4}));
    const Snapshot before = TakeSnapshot(db);
    AddInk("New", c.order);
    EXPECT_EQ(Orders(), c.orders);
    // The shifted orders belong to the same step as the new ink, so undoing the add must restore
    // them too.
    ExpectUndoRedo(before);
  }
}

TEST_F(InkTest, ANewSpotInkOfADocumentTakesTheWorkspaceDefaults) {
  InterfacePtr<IWorkspacePrefs> prefs(Get<IWorkspacePrefs>(workspace));
  ASSERT_TRUE(prefs);
  // The defaults have to be in place before the ink is added, because they are copied into a new
  // spot ink. A process ink does not take them: its ink real 2 stays at 1.0.
  prefs->SetDefaultInkReal2(0.25);
  prefs->SetDefaultInkReal3(3.5);
  const UID spot = AddInk("Spot");
  const UID process = AddInk("Process Cyan", -1, true);
  EXPECT_EQ(Get<IRvInkBossData>(spot)->GetInkReal2(), 0.25);
  EXPECT_EQ(Get<IRvInkBossData>(spot)->GetInkReal3(), 3.5);
  EXPECT_EQ(Get<IRvInkBossData>(process)->GetInkReal2(), 1.0);
}

TEST_F(InkTest, AnEmptyNameAddsNothingAndFails) {
  UIDList made;
  // No setup function is passed, so the command's ink name stays empty. Even on failure it returns
  // one entry, an invalid UID, and callers must check that entry rather than the length.
  EXPECT_EQ(Run(kAddInkCmdBoss, inks.get(), nullptr, &made), kFailure);
  EXPECT_EQ(made.Length(), 1);
  EXPECT_EQ(made.First(), kInvalidUID);
  EXPECT_EQ(inks->CountInks(), 0);
}

TEST_F(InkTest, DeletingRenumbersTheRestAndDropsTheInksNoReferenceHolds) {
  std::vector<UID> five;
  for (const char* name : {"A", "B", "C", "D", "E"}) five.push_back(AddInk(name));
  const Snapshot before = TakeSnapshot(db);
  // B and D leave, which would leave the orders 0, 2 and 4; the command closes the gaps to 0, 1
  // and 2.
  EXPECT_EQ(DeleteInks(UIDList(db, {five[1], five[3]})), kSuccess);
  EXPECT_EQ(InkListNames(), (Names{"A", "C", "E"}));
  EXPECT_EQ(Orders(), (std::vector<int32>{0, 1, 2}));
  EXPECT_FALSE(db->IsValidUID(five[1]));
  ExpectUndoRedo(before);
}

TEST_F(InkTest, AnInkNamedTwiceDropsTwoReferencesAndItsAliasOnce) {
  const UID target = AddInk("Target");
  const UID ink = AddInk("Twice", -1, false, target);
  // The name is already listed, so this only adds a reference. The call passes no alias, and the
  // target's count stays at two: one for its own entry and one for the alias.
  AddInk("Twice");
  EXPECT_EQ(Refs(ink), 2);
  EXPECT_EQ(Refs(target), 2);
  // Both references of the ink go, but its alias is released once, when the ink itself goes. The
  // target falls from two to one; a release per entry would take it to zero and delete it too.
  EXPECT_EQ(DeleteInks(UIDList(db, {ink, ink})), kSuccess);
  EXPECT_FALSE(db->IsValidUID(ink));
  EXPECT_EQ(Refs(target), 1);
  EXPECT_EQ(InkListNames(), (Names{"Target"}));
}

TEST_F(InkTest, AnAliasedInkSurvivesItsDeletionUnrenumbered) {
  const UID a = AddInk("A");
  const UID b = AddInk("B");
  AddInk("C", -1, false, a);
  EXPECT_EQ(Refs(a), 2);
  // A holds two references, its own entry and the alias of C. The deletion takes one, so A stays
  // in the file, no order falls free and B keeps order 1.
  EXPECT_EQ(DeleteInks(UIDList(db, a)), kSuccess);
  EXPECT_TRUE(db->IsValidUID(a));
  EXPECT_EQ(Refs(a), 1);
  EXPECT_EQ(Order(b), 1);
}

TEST_F(InkTest, ChangingAnAliasMovesItsReference) {
  const UID a = AddInk("A");
  const UID b = AddInk("B");
  const UID c = AddInk("C", -1, false, a);
  // The count of B falls to zero and it leaves the list, yet removing it directly does not delete
  // it from the file. The change below must therefore list it again.
  inks->RemoveInk(b);  // B now lives only as a possible alias
  EXPECT_EQ(inks->IndexOf(b), -1);
  const Snapshot before = TakeSnapshot(db);
  ASSERT_EQ(Run(kChangeInkCmdBoss, inks.get(),
                [&](ICommand* cmd) {
                  InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
                  // The command carries a full set of ink data, so the current values are copied
                  // in first and only the alias is replaced. Without the copy the ink's other
                  // fields would be lost.
                  data->CopyInkData(Get<IRvInkBossData>(c).get());
                  data->SetAliasInkUID(b);
                  cmd->SetItemList(UIDList(db, c));
                }),
            kSuccess);
  // The old alias falls from two references to one, and the new one rises from zero to one.
  EXPECT_EQ(Refs(a), 1);
  EXPECT_EQ(Refs(b), 1);
  EXPECT_GE(inks->IndexOf(b), 0);
  ExpectUndoRedo(before);
}

TEST_F(InkTest, InksAndTheirListReadBackFromTheFile) {
  inks->CreateProcessInks();
  // The spot ink goes to the end of the list but takes order 1, so list position and order number
  // differ and both must survive the file.
  AddInk("Spot", 1);
  const Names names = InkListNames();
  const std::vector<int32> orders = Orders();
  const std::filesystem::path path = folder / "inks.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  // The document is closed so that the second reading comes from the file. The fixture's database
  // and ink list belong to the closed document and must be set again before a helper uses them.
  List()->CloseAllDocs();
  IDocument* reopened = OpenDocument(path);
  db = GetDataBase(reopened);
  inks = InterfacePtr<IInkList>(At<IInkList>(reopened->GetDocWorkSpace().GetUID(), kInkListIID));
  EXPECT_EQ(InkListNames(), names);
  EXPECT_EQ(Orders(), orders);
  EXPECT_EQ(Refs(inks->GetNthInk(0).GetUID()), 1);
}

// Each kind of change to the list, journalled as it happens, is undone, redone and rolled
// back to the bytes that whole images of the list give, and the step keeps less.
TEST_F(InkTest, ListChangesUndoRedoAndRollBackAsWholeImagesWould) {
  // The cases pick inks by index, as far as listed[50], so this must stay above that.
  constexpr int kListed = 60;
  struct Outcome : quiretest::JournalOutcome {
    Names names, reopened;
  };
  // A case marked as failing must leave no undo step; the others are undone and redone in full.
  struct Case {
    const char* title;
    std::function<void(const std::vector<UID>&)> change;
    bool fails = false;
  };
  // Groups several commands into one undo step. The error a failing nested command leaves is
  // cleared, so it does not carry over into the next run.
  const auto sequence = [](const std::function<void()>& body) {
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    body();
    CmdUtils::EndCommandSequence(seq);
    ErrorUtils::RvClearGlobalError();
  };
  // Calls made straight on the ink list are not commands. The sequence around them makes them a
  // step that can be undone.
  const auto direct = [](IDataBase*, const std::function<void()>& body) {
    ICommandSequence* step = CmdUtils::BeginCommandSequence();
    body();
    CmdUtils::EndCommandSequence(step);
  };
  auto& manager = vlhost::CommandManager::Get();
  const std::vector<Case> cases = {
      {"a new ink is appended", [&](const auto&) { AddInk("New"); }},
      {"a process ink goes to its place", [&](const auto&) { AddInk("Process Cyan", -1, true); }},
      {"an ink at an order makes room", [&](const auto&) { AddInk("New", 3); }},
      {"a listed name takes a reference", [&](const auto&) { AddInk("Ink 7"); }},
      {"a deleted ink leaves and the rest renumber",
       [&](const auto& listed) { DeleteInks(UIDList(db, listed[10])); }},
      {"an alias moves its reference",
       [&](const auto& listed) {
         // Ink 40 is taken off the list first, so the alias change has to list it again as well as
         // give it a reference.
         direct(db, [&] { inks->RemoveInk(listed[40]); });
         Run(kChangeInkCmdBoss, inks.get(), [&](ICommand* cmd) {
           InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
           data->CopyInkData(Get<IRvInkBossData>(listed[5]).get());
           data->SetAliasInkUID(listed[40]);
           cmd->SetItemList(UIDList(db, listed[5]));
         });
       }},
      {"direct removes and a re-entry move an ink to the end",
       [&](const auto& listed) {
         // Ink 0 leaves the front and comes back at the end, because re-entry appends. The last
         // call names a UID that is not listed and must add nothing to the step.
         direct(db, [&] {
           inks->RemoveInk(listed[0]);
           inks->RemoveInk(listed[30]);
           inks->AddInk(listed[0]);
           inks->RemoveInk(UID(999999));
         });
       }},
      {"a sequence of adds and deletes",
       [&](const auto& listed) {
         sequence([&] {
           AddInk("X");
           DeleteInks(UIDList(db, {listed[2], listed[50]}));
           AddInk("Process Black", -1, true);
           AddInk("Y", 0);
         });
       }},
      {"a failing nested add is rolled back alone",
       [&](const auto&) {
         sequence([&] {
           AddInk("Kept");
           // The failure is set between the first and second add, so it hits the add of Dropped.
           // It is a nested failure because the sequence encloses the command.
           manager.InjectFailure({vlhost::FailurePoint::kNestedDo, kFailure, kAddInkCmdBoss});
           AddInk("Dropped", 1);
           AddInk("Also kept", 2);
         });
       }},
      {"a failing delete is rolled back",
       [&](const auto& listed) {
         // This delete runs outside any sequence, so it is the outermost command; its failure
         // rolls everything back and leaves no step.
         manager.InjectFailure({vlhost::FailurePoint::kOutermostDo, kFailure, kDeleteInkCmdBoss});
         DeleteInks(UIDList(db, {listed[1], listed[20]}));
       },
       true},
  };
  const auto run = [&](const Case& c, bool records) {
    // The mode is chosen before the document is set up, so the sixty inks and the change are
    // handled the same way.
    vlhost::SetChangeRecordsEnabled(records);
    SetUp();
    std::vector<UID> listed;
    for (int i = 0; i < kListed; ++i) listed.push_back(AddInk("Ink " + std::to_string(i)));
    // Drops the steps that built the list, so the history bytes and the step count measure the
    // change alone.
    manager.ClearHistory(db);
    Outcome out;
    out.before = TakeSnapshot(db);
    c.change(listed);
    // A failure that was not used up must not reach the undo, the reopening or the next run.
    manager.ClearInjectedFailures();
    out.after = TakeSnapshot(db);
    out.names = InkListNames();
    // The size is read before undo and redo run, while the history holds just what the change
    // recorded.
    out.history = manager.UndoHistoryBytes(db);
    if (c.fails) {
      EXPECT_EQ(manager.CountUndoSteps(db), 0);
    } else {
      quiretest::UndoAndRedoAll(db, out);
    }
    // Inks removed from the list directly stay in the file.
    SaveAndReopen("records.vldb", Left::kUnlistedObjects);
    out.reopened = InkListNames();
    return out;
  };
  quiretest::RecordsBackOn backOn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The same change runs on two fresh documents. The run with whole images is the reference, and
    // the run with records must match its names, in memory and after reopening.
    const Outcome imaged = run(c, false);
    const Outcome recorded = run(c, true);
    quiretest::ExpectRecordsGiveWhatImagesGive(imaged, recorded, c.fails);
    EXPECT_EQ(recorded.names, imaged.names);
    EXPECT_EQ(recorded.reopened, recorded.names);
  }
}

// A stored list may name an ink twice; removing takes its first entry, and undo puts
// that entry back where it was.
TEST_F(InkTest, AnInkAStoredListNamesTwiceLeavesByItsFirstEntry) {
  const UID a = AddInk("A");
  const UID b = AddInk("B");
  // AddInk never lists a name twice, so the stored form is written by hand: the count, then the
  // references to A, B and A.
  MemXferBytes bytes;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
    int32 n = 3;
    out->XferInt32(n);
    for (UID uid : {a, b, a}) out->XferObject(uid);
  }
  {
    const std::vector<uint8> data = bytes.GetData();
    // The stream reads from the vector's memory, so the vector has to outlive it; both end with
    // this block.
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
    inks->ReadWrite(in.get(), kInvalidImpl);
  }
  ASSERT_EQ(InkListNames(), (Names{"A", "B", "A"}));
  EXPECT_EQ(inks->IndexOf(a), 0);
  auto& manager = vlhost::CommandManager::Get();
  manager.ClearHistory(db);
  ICommandSequence* step = CmdUtils::BeginCommandSequence();
  // The entry at index 0 goes, and the remaining A is then found at index 1, behind B.
  inks->RemoveInk(a);
  ASSERT_EQ(CmdUtils::EndCommandSequence(step), kSuccess);
  EXPECT_EQ(InkListNames(), (Names{"B", "A"}));
  EXPECT_EQ(inks->IndexOf(a), 1);
  // The entry has to return to index 0. Appending it would give B, A, A instead of A, B, A.
  ASSERT_EQ(manager.Undo(db), kSuccess);
  EXPECT_EQ(InkListNames(), (Names{"A", "B", "A"}));
  EXPECT_EQ(inks->IndexOf(a), 0);
  ASSERT_EQ(manager.Redo(db), kSuccess);
  EXPECT_EQ(InkListNames(), (Names{"B", "A"}));
  step = CmdUtils::BeginCommandSequence();
  inks->RemoveInk(a);
  ASSERT_EQ(CmdUtils::EndCommandSequence(step), kSuccess);
  EXPECT_EQ(InkListNames(), (Names{"B"}));
  EXPECT_EQ(inks->IndexOf(a), -1);
  // The two removals are separate steps and are undone last first: B alone, then B and A, then A,
  // B and A.
  ASSERT_EQ(manager.Undo(db), kSuccess);
  EXPECT_EQ(InkListNames(), (Names{"B", "A"}));
  ASSERT_EQ(manager.Undo(db), kSuccess);
  EXPECT_EQ(InkListNames(), (Names{"A", "B", "A"}));
}

// Looking an ink up by name answers for the list as it stands after renames, deletions,
// undo and redo, also when the renamed ink was saved and dropped from memory meanwhile.
TEST_F(InkTest, FindingByNameFollowsRenamesAndTheirUndo) {
  const UID a = AddInk("A");
  const UID b = AddInk("B");
  AddInk("C");
  // The lookup comes before any rename, so every later step meets an index that already exists and
  // has to follow the change.
  EXPECT_EQ(inks->FindInkByName(RvString("B")).GetUID(), b);  // the index is built here
  const auto rename = [&](UID ink, const char* name) {
    return Run(kChangeInkCmdBoss, inks.get(), [&](ICommand* cmd) {
      InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
      data->CopyInkData(Get<IRvInkBossData>(ink).get());
      data->SetInkName(RvString(name));
      cmd->SetItemList(UIDList(db, ink));
    });
  };
  auto& manager = vlhost::CommandManager::Get();
  const auto save = [&] { ASSERT_EQ(db->SaveAs(VlFile(folder / "renamed.vldb"), kFalse), kSuccess); };
  // An invalid UID in the expected pairs means that the name must no longer be found.
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::pair<const char*, UID>> expected;
  };
  // The steps build on each other and cannot be reordered. Once B is renamed to A, two inks share
  // the name and the earlier one in the list answers. Deleting it lets the later one answer, and
  // undoing the deletion turns the answer back.
  const Step steps[] = {
      {"renamed", [&] { ASSERT_EQ(rename(b, "X"), kSuccess); }, {{"X", b}, {"B", kInvalidUID}}},
      {"undone", [&] { ASSERT_EQ(manager.Undo(db), kSuccess); }, {{"B", b}, {"X", kInvalidUID}}},
      {"redone", [&] { ASSERT_EQ(manager.Redo(db), kSuccess); }, {{"X", b}, {"B", kInvalidUID}}},
      {"saved, then undone", [&] { save(); ASSERT_EQ(manager.Undo(db), kSuccess); }, {{"B", b}, {"X", kInvalidUID}}},
      {"a later ink renamed to an earlier one's name", [&] { ASSERT_EQ(rename(b, "A"), kSuccess); },
       {{"A", a}, {"B", kInvalidUID}}},
      {"the earlier one deleted", [&] { ASSERT_EQ(DeleteInks(UIDList(db, a)), kSuccess); }, {{"A", b}}},
      {"its deletion undone", [&] { ASSERT_EQ(manager.Undo(db), kSuccess); }, {{"A", a}}},
      {"a failing rename", [&] {
         // The rename fails as an outermost command, so the old name must still find the ink and
         // the new name must find nothing.
         manager.InjectFailure({vlhost::FailurePoint::kOutermostDo, kFailure, kChangeInkCmdBoss});
         ErrorCode result = Run(kChangeInkCmdBoss, inks.get(), [&](ICommand* cmd) {
           InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
           data->CopyInkData(Get<IRvInkBossData>(a).get());
           data->SetInkName(RvString("Y"));
           cmd->SetItemList(UIDList(db, a));
         });
         EXPECT_NE(result, kSuccess);
         ErrorUtils::RvClearGlobalError();
       },
       {{"A", a}, {"Y", kInvalidUID}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    for (const auto& [name, ink] : step.expected) EXPECT_EQ(inks->FindInkByName(RvString(name)).GetUID(), ink) << name;
  }
}

}  // namespace
}  // namespace colortest
