// The page-item clipboard commands through the command manager on real documents: copy
// to the scrap with its layer data, paste into a document with undo and redo, duplicate
// onto layers by name, clear with its container clean-up; failing sub-commands leave the
// document as it was. And the same through vellora's lines.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "ScrapTestSupport.h"
#include "scrap/ICopyCmdData.h"
#include "scrap/IPageItemLayerData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "support/DataBaseSnapshot.h"

#include "support/RunVellora.h"
#include "vellora/ICommandIntData.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/ILayerEntry.h"
#include "vellora/IPageItemGeometry.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ITransformUtils.h"
#include "vellora/IScrapSuite.h"
#include "vellora/ISelectionUtils.h"
#include "vellora/ISubCommandList.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Layers.h"

namespace {

using namespace scraptest;
using quiretest::Snapshot;
using quiretest::TakeSnapshot;

constexpr ClassID kCopyPageItemCmdBoss{0xf8f20};
constexpr ClassID kDeletePageItemCmdBoss{0xf8f21};

class ClipboardCommands : public ScrapFixture {
 protected:
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    ScrapFixture::TearDown();
  }

  static InterfacePtr<IPageItemScrapData> ScrapData() {
    return InterfacePtr<IPageItemScrapData>(Handler(), kPageItemScrapDataIID);
  }
  static InterfacePtr<IPageItemLayerData> LayerData() {
    return InterfacePtr<IPageItemLayerData>(Handler(), kPageItemLayerDataIID);
  }

  static UIDRef ScrapRoot() {
    InterfacePtr<IPageItemScrapData> scrap = ScrapData();
    if (!scrap->GetRootNode().GetUID().IsValid()) Handler()->CreateScrapRoot();
    return scrap->GetRootNode();
  }

  // Processes the copy command; its item list.
  static UIDList Copy(const UIDList& items, bool append = false) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCopyCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    InterfacePtr<IPrivateCopyCmdData> options(cmd, kPrivateCopyCmdDataIID);
    EXPECT_TRUE(data && options);
    data->Set(nullptr, new UIDList(items), ScrapRoot(), nullptr);
    options->SetAppendToScrap(append ? kTrue : kFalse);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    return cmd->GetItemListReference();
  }

  static ErrorCode Paste(IDataBase* db, UID parent, RvPoint by, UIDList& made) {
    std::unique_ptr<UIDList> items(ScrapData()->CreateItemListCopy());
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPasteCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    data->Set(nullptr, items.release(), UIDRef(db, parent), nullptr);
    data->SetOffset(by);
    const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
    made = cmd->GetItemListReference();
    return result;
  }

  static ErrorCode Clear(const UIDList& items, int32 mode) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    InterfacePtr<ICommandIntData> data(cmd, kCommandIntDataIID);
    data->Set(mode);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
  }

  static std::vector<UID> Children(IDataBase* db, UID uid) {
    std::vector<UID> out;
    InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(db, uid);
    for (int32 i = 0; node && i < node->GetChildCount(); ++i) out.push_back(node->GetChildUID(i));
    return out;
  }

  static RvRect PasteboardBox(IDataBase* db, UID uid) {
    InterfacePtr<IPageItemGeometry> geometry = Instantiate<IPageItemGeometry>(db, uid, kPageItemGeometryIID);
    return geometry ? geometry->GetBounds(InnerToPasteboardMatrix(geometry.get())) : kEmptyRect;
  }

  static RvPoint FirstAnchor(IDataBase* db, UID uid) {
    InterfacePtr<IPathGeometry> path = Instantiate<IPathGeometry>(db, uid, kPathGeometryIID);
    return path && path->GetNumPaths() > 0 ? path->GetNthPoint(0, 0).GetAnchor() : RvPoint(-1, -1);
  }
};

// A rectangle and a group holding one: both copied with their branches to the scrap,
// which names them with their layers; pasted moved, undone to the document as it was,
// redone to the same tree.
TEST_F(ClipboardCommands, CopyToTheScrapThenPasteUndoAndRedo) {
  IDataBase* db = NewPageDocument();
  ASSERT_TRUE(vlhost::AddDocumentLayer(db, RvString("Art", RvString::kNoTranslate)).IsValid());
  const UID layer = ItemLayer(db);
  const UID rect = NewItem(db, kSplineItemBoss, layer);
  const UID group = NewItem(db, kContainerItemBoss, layer);
  const UID inner = NewItem(db, kSplineItemBoss, group, {200, 200}, {220, 230});
  ASSERT_TRUE(rect.IsValid() && group.IsValid() && inner.IsValid());

  const UIDList copies = Copy(UIDList(db, {rect, group}));
  IDataBase* scrapDB = Scrap()->GetScrapDataBase();
  ASSERT_EQ(copies.Length(), 2);
  EXPECT_EQ(copies.GetDataBase(), scrapDB);
  std::unique_ptr<UIDList> onScrap(ScrapData()->CreateItemListCopy());
  EXPECT_EQ(*onScrap, copies);
  EXPECT_EQ(Children(scrapDB, ScrapRoot().GetUID()), (std::vector<UID>{copies.At(0), copies.At(1)}));
  ASSERT_EQ(Children(scrapDB, copies.At(1)).size(), 1u);
  EXPECT_EQ(scrapDB->GetClass(copies.At(1)), kContainerItemBoss);
  InterfacePtr<IPageItemLayerData> layers = LayerData();
  ASSERT_EQ(layers->GetLayerNameCount(), 1);
  RvString name;
  layers->GetLayerNameOfItem(copies.At(1), &name);
  InterfacePtr<IDocumentLayers> docLayers(Instantiate<IDocumentLayers>(db, db->GetRootUID(), kDocumentLayersIID));
  InterfacePtr<ILayerEntry> first(docLayers->QueryNthLayer(0));
  EXPECT_EQ(name, first->GetName());

  const Snapshot before = TakeSnapshot(db);
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
  UIDList pasted;
  ASSERT_EQ(Paste(db, layer, {5, 7}, pasted), kSuccess);
  ASSERT_EQ(pasted.Length(), 2);
  // Moved through their transforms: on the pasteboard, children along with their group.
  const RvRect rectBox = PasteboardBox(db, rect);
  EXPECT_EQ(PasteboardBox(db, pasted.At(0)), RvRect(rectBox.Left() + 5, rectBox.Top() + 7, rectBox.Right() + 5,
                                                     rectBox.Bottom() + 7));
  const std::vector<UID> pastedInner = Children(db, pasted.At(1));
  ASSERT_EQ(pastedInner.size(), 1u);
  EXPECT_EQ(PasteboardBox(db, pastedInner[0]).Left(), 205);
  EXPECT_EQ(Children(db, layer), (std::vector<UID>{rect, group, pasted.At(0), pasted.At(1)}));
  EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps + 1);
  const Snapshot after = TakeSnapshot(db);

  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(TakeSnapshot(db), before);
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db), kSuccess);
  EXPECT_EQ(TakeSnapshot(db), after);
}

// The record's searches over a paste's sub-commands: the one that pasted an item, the n-th
// of a class counted from the last, the items of all (the sources); the sub-commands name the paste as
// their parent, and a search for an item none made ends without looping.
TEST_F(ClipboardCommands, TheRecordFindsSubCommandsAndNeverLoops) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  Copy(UIDList(db, {NewItem(db, kSplineItemBoss, layer), NewItem(db, kSplineItemBoss, layer)}));
  std::unique_ptr<UIDList> items(ScrapData()->CreateItemListCopy());
  const UIDList sources = *items;
  const UID none{0x7fffff};
  InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteCmdBoss));
  InterfacePtr<ICopyCmdData> data(paste, kCopyCmdDataIID);
  data->Set(nullptr, items.release(), UIDRef(db, layer), nullptr);
  ASSERT_EQ(CmdUtils::ProcessCommand(paste.get()), kSuccess);
  const UIDList made = paste->GetItemListReference();
  ASSERT_EQ(made.Length(), 2);
  InterfacePtr<ISubCommandList> subs(paste, kSubCommandListIID);
  ASSERT_EQ(subs->Length(), 2);
  EXPECT_EQ(data->FindSubCommandForItem(sources.At(0)), subs->GetNthCommand(0));
  EXPECT_EQ(data->FindSubCommandForItem(sources.At(1)), subs->GetNthCommand(1));
  EXPECT_EQ(data->FindSubCommandForItem(none), nullptr);
  EXPECT_EQ(data->FindNthSubCommandOfClass(kCopyPageItemCmdBoss, 0, nullptr), subs->GetNthCommand(1));
  EXPECT_EQ(data->FindNthSubCommandOfClass(kCopyPageItemCmdBoss, 1, nullptr), subs->GetNthCommand(0));
  int32 counter = 1;
  EXPECT_EQ(data->FindNthSubCommandOfClass(kCopyPageItemCmdBoss, 1, &counter), subs->GetNthCommand(1));
  EXPECT_EQ(data->GetSubCommandItemList()->GetUIDs(), (std::vector<UID>{sources.At(1), sources.At(0)}));
  InterfacePtr<ICopyCmdData> subData(subs->GetNthCommand(0), kCopyCmdDataIID);
  EXPECT_EQ(subData->GetParentCommand(), static_cast<IRvUnknown*>(paste.get()));
  EXPECT_EQ(subData->FindSubCommandForItem(none), nullptr);

  InterfacePtr<ICommand> fresh(CmdUtils::CreateCommand(kPasteCmdBoss));
  InterfacePtr<ICopyCmdData> empty(fresh, kCopyCmdDataIID);
  ASSERT_NE(empty->GetSubCommandItemList(), nullptr);
  EXPECT_TRUE(empty->GetSubCommandItemList()->IsEmpty());
}

// A failing per-item copy: in a paste the document is exactly as before; in a copy the
// command ends with the error and the scrap keeps what it held.
TEST_F(ClipboardCommands, AFailingSubCommandLeavesEverythingAsBefore) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID a = NewItem(db, kSplineItemBoss, layer);
  const UID b = NewItem(db, kSplineItemBoss, layer);
  const UID frame = NewItem(db, kGraphicFrameBoss, layer);
  NewItem(db, kSplineItemBoss, frame);
  const UIDList held = Copy(UIDList(db, {a, b}));
  const Snapshot before = TakeSnapshot(db);
  const int32 steps = vlhost::CommandManager::Get().CountUndoSteps(db);
  struct Case {
    const char* what;
    ClassID cls;
    ClassID failing;
  };
  const Case cases[] = {
      {"paste", kPasteCmdBoss, kCopyPageItemCmdBoss},
      {"paste into", kPasteInsideCmdBoss, kCopyPageItemCmdBoss},
      {"duplicate", kDuplicateCmdBoss, kCopyPageItemCmdBoss},
      {"clear", kDeleteCmdBoss, kDeletePageItemCmdBoss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second sub-command fails (clear: its first, the only one its one batch makes).
    vlhost::CommandManager::Get().InjectFailure(
        {vlhost::FailurePoint::kNestedDo, kFailure, c.failing, c.cls == kDeleteCmdBoss ? 0 : 1});
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(c.cls));
    InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
    if (c.cls == kDeleteCmdBoss) {
      cmd->SetItemList(UIDList(db, {a, b}));
    } else {
      const bool fromScrap = c.cls != kDuplicateCmdBoss;
      data->Set(nullptr, fromScrap ? new UIDList(held) : new UIDList(db, {a, b}),
                UIDRef(db, c.cls == kPasteInsideCmdBoss ? frame : layer), nullptr);
    }
    EXPECT_NE(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    EXPECT_EQ(TakeSnapshot(db), before);
    EXPECT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), steps);
    vlhost::CommandManager::Get().ClearInjectedFailures();
  }

  // The first item's copy fails: the copy ends with its error.
  vlhost::CommandManager::Get().ClearInjectedFailures();
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kNestedDo, kFailure, kCopyPageItemCmdBoss, 0});
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCopyCmdBoss));
  InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
  data->Set(nullptr, new UIDList(db, {b, a}), ScrapRoot(), nullptr);
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kFailure);
  std::unique_ptr<UIDList> onScrap(ScrapData()->CreateItemListCopy());
  EXPECT_EQ(*onScrap, held);
}

// Appending to a scrap that was cleared: the scrap data and the layer data both gain the
// items, in step.
TEST_F(ClipboardCommands, AppendingToAClearedScrapKeepsTheScrapAndLayersInStep) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID a = NewItem(db, kSplineItemBoss, layer);
  const UID b = NewItem(db, kSplineItemBoss, layer);
  Copy(UIDList(db, a));
  Handler()->ClearScrap();
  const UIDList first = Copy(UIDList(db, a), true);
  const UIDList second = Copy(UIDList(db, b), true);
  std::unique_ptr<UIDList> onScrap(ScrapData()->CreateItemListCopy());
  std::unique_ptr<UIDList> inLayers(LayerData()->CreateItemListCopy());
  EXPECT_EQ(onScrap->GetUIDs(), (std::vector<UID>{first.At(0), second.At(0)}));
  EXPECT_EQ(inLayers->GetUIDs(), onScrap->GetUIDs());
  std::unique_ptr<Q7Vector<int32>> indices(LayerData()->CreateItemLayerIndexListCopy());
  EXPECT_EQ(indices->size(), 2u);
}

// Items on two layers get each its own layer's position and the layer names are the
// document's; copies of the scrap's own items appended within the scrap take the stored
// positions before them, and a position before the stored ones names no layer.
TEST_F(ClipboardCommands, TheCopyRecordsEachItemsLayer) {
  IDataBase* db = NewPageDocument();
  ASSERT_TRUE(vlhost::AddDocumentLayer(db, RvString("Back", RvString::kNoTranslate)).IsValid());
  const UID back = ItemLayer(db);
  ASSERT_TRUE(vlhost::AddDocumentLayer(db, RvString("Front", RvString::kNoTranslate)).IsValid());
  const UID front = ItemLayer(db);
  const UID a = NewItem(db, kSplineItemBoss, front);
  const UID b = NewItem(db, kSplineItemBoss, back);
  const UIDList copies = Copy(UIDList(db, {a, b}));
  std::unique_ptr<Q7Vector<int32>> indices(LayerData()->CreateItemLayerIndexListCopy());
  EXPECT_EQ(std::vector<int32>(indices->begin(), indices->end()), (std::vector<int32>{1, 0}));
  std::unique_ptr<Q7Vector<RvString>> names(LayerData()->CreateLayerNameListCopy());
  ASSERT_EQ(names->size(), 2u);
  EXPECT_EQ((*names)[0], "Back");
  EXPECT_EQ((*names)[1], "Front");

  // Three copies of the scrap's first item appended: old count 2, new count 3.
  IDataBase* scrapDB = Scrap()->GetScrapDataBase();
  Copy(UIDList(scrapDB, {copies.At(0), copies.At(0), copies.At(0)}), true);
  indices.reset(LayerData()->CreateItemLayerIndexListCopy());
  EXPECT_EQ(std::vector<int32>(indices->begin(), indices->end()), (std::vector<int32>{1, 0, -1, 1, 0}));
  std::unique_ptr<UIDList> onScrap(ScrapData()->CreateItemListCopy());
  EXPECT_EQ(onScrap->Length(), 5);
}

// Clear: the items go in batches of one class; a group the clear empties goes (modes 0
// and 1), a group left with one child is dissolved (mode 1 only), nested containers
// included; undo brings everything back.
TEST_F(ClipboardCommands, ClearRemovesItemsAndCleansUpTheirGroups) {
  struct Case {
    int32 mode;
    bool removeBoth;
    bool groupGoes;
    bool childLifted;
  };
  const Case cases[] = {
      {0, true, true, false},   {1, true, true, false}, {2, true, false, false},
      {0, false, false, false}, {1, false, true, true}, {2, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.removeBoth ? " both" : " one"));
    IDataBase* db = NewPageDocument();
    const UID layer = ItemLayer(db);
    const UID outer = NewItem(db, kContainerItemBoss, layer);
    const UID group = NewItem(db, kContainerItemBoss, outer);
    const UID x = NewItem(db, kSplineItemBoss, group);
    const UID y = NewItem(db, kSplineItemBoss, group);
    const Snapshot before = TakeSnapshot(db);
    const UIDList doomed = c.removeBoth ? UIDList(db, {x, y}) : UIDList(db, {x});
    ASSERT_EQ(Clear(doomed, c.mode), kSuccess);
    EXPECT_FALSE(db->IsValidUID(x));
    EXPECT_EQ(db->IsValidUID(y), !c.removeBoth);
    EXPECT_EQ(db->IsValidUID(group), !c.groupGoes);
    if (c.childLifted) {
      EXPECT_EQ(Children(db, outer), std::vector<UID>{y});
    }
    ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
    EXPECT_EQ(TakeSnapshot(db), before);
  }
}

// The host's tolerated error 0x2c01 from one container's deletion leaves that container
// and goes on with the next.
TEST_F(ClipboardCommands, ATolerableErrorEndsNoCleanUp) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID first = NewItem(db, kContainerItemBoss, layer);
  const UID second = NewItem(db, kContainerItemBoss, layer);
  const UID a = NewItem(db, kSplineItemBoss, first);
  const UID b = NewItem(db, kSplineItemBoss, second);
  // The containers are cleaned up from the last listed item's up: b's first.
  vlhost::CommandManager::Get().InjectFailure(
      {vlhost::FailurePoint::kNestedDo, ErrorCode(0x2c01), kDeleteItemCmdBoss, 0});
  ASSERT_EQ(Clear(UIDList(db, {b, a}), 0), kSuccess);
  EXPECT_FALSE(db->IsValidUID(a));
  EXPECT_FALSE(db->IsValidUID(b));
  EXPECT_EQ(db->IsValidUID(first) + db->IsValidUID(second), 1);
}

// Duplicating places each duplicate on the layer its source's layer data names, making
// a layer that is missing; undo takes the duplicate and the layer away.
TEST_F(ClipboardCommands, DuplicateGoesOntoItsLayerByNameMakingAMissingOne) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID a = NewItem(db, kSplineItemBoss, layer);
  const Snapshot before = TakeSnapshot(db);
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateCmdBoss));
  InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
  InterfacePtr<IPageItemLayerData> layers(cmd, kPageItemLayerDataIID);
  ASSERT_TRUE(data && layers);
  layers->SetItemList(UIDList(db, a));
  layers->SetLayerNames({RvString("Notes", RvString::kNoTranslate)});
  layers->SetItemLayerIndices({0});
  data->Set(nullptr, new UIDList(db, a), UIDRef(db, layer), nullptr);
  data->SetOffset({3, 4});
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  const UIDList made = cmd->GetItemListReference();
  ASSERT_EQ(made.Length(), 1);
  InterfacePtr<IDocumentLayers> docLayers(Instantiate<IDocumentLayers>(db, db->GetRootUID(), kDocumentLayersIID));
  const UID notes = docLayers->FindLayerByName(RvString("Notes", RvString::kNoTranslate));
  ASSERT_TRUE(notes.IsValid());
  InterfacePtr<ILayerEntry> entry = Instantiate<ILayerEntry>(db, notes, kLayerEntryIID);
  InterfacePtr<IHierarchy> copy = Instantiate<IHierarchy>(db, made.At(0));
  ASSERT_EQ(entry->GetSpreadLayers().size(), 1u);
  EXPECT_EQ(copy->GetParentUID(), entry->GetSpreadLayers()[0]);
  EXPECT_EQ(PasteboardBox(db, made.At(0)).Left(), PasteboardBox(db, a).Left() + 3);
  copy.reset();
  entry.reset();
  docLayers.reset();
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(TakeSnapshot(db), before);
}

// Paste into: the pasted item becomes the frame's content in place of the one it had,
// centred in the frame when it lay outside it; undo brings the former content back.
TEST_F(ClipboardCommands, PasteIntoReplacesTheFramesContentAndCentresIt) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID frame = NewItem(db, kGraphicFrameBoss, layer, {100, 100}, {150, 150});
  const UID former = NewItem(db, kSplineItemBoss, frame, {110, 110}, {120, 120});
  const UID source = NewItem(db, kSplineItemBoss, layer, {300, 300}, {320, 310});
  Copy(UIDList(db, source));
  const Snapshot before = TakeSnapshot(db);
  std::unique_ptr<UIDList> items(ScrapData()->CreateItemListCopy());
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPasteInsideCmdBoss));
  InterfacePtr<ICopyCmdData> data(cmd, kCopyCmdDataIID);
  ASSERT_TRUE(data);
  data->Set(nullptr, items.release(), UIDRef(db, frame), nullptr);
  ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  const UIDList made = cmd->GetItemListReference();
  ASSERT_EQ(made.Length(), 1);
  EXPECT_FALSE(db->IsValidUID(former));
  EXPECT_EQ(Children(db, frame), std::vector<UID>{made.At(0)});
  // Centred through its transform: its paths stay as copied.
  EXPECT_EQ(PasteboardBox(db, made.At(0)), RvRect(115, 120, 135, 130));
  EXPECT_EQ(FirstAnchor(db, made.At(0)).X(), 300);
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(TakeSnapshot(db), before);
}

// The selection's scrap suite: a cut puts the selected items on the scrap and takes them
// away; a paste puts them back beside where the selection is and selects them.
TEST_F(ClipboardCommands, TheSelectionCutsAndPastesThroughTheCommands) {
  IDataBase* db = NewPageDocument();
  const UID layer = ItemLayer(db);
  const UID keep = NewItem(db, kSplineItemBoss, layer);
  const UID a = NewItem(db, kSplineItemBoss, layer);
  Utils<ISelectionUtils> utils;
  ISelection* selection = utils->GetActiveSelection();
  InterfacePtr<IScrapSuite> suite(static_cast<IScrapSuite*>(utils->QuerySuite(kScrapSuiteIID)));
  ASSERT_TRUE(selection && suite);
  EXPECT_FALSE(suite->CanCopy());
  selection->SelectItems(UIDList(db, a));
  ASSERT_TRUE(suite->CanCut());
  ASSERT_EQ(suite->Cut(), kSuccess);
  EXPECT_FALSE(db->IsValidUID(a));
  std::unique_ptr<UIDList> onScrap(ScrapData()->CreateItemListCopy());
  EXPECT_EQ(onScrap->Length(), 1);
  EXPECT_FALSE(suite->CanPaste());
  selection->SelectItems(UIDList(db, keep));
  ASSERT_TRUE(suite->CanPaste());
  ASSERT_EQ(suite->PasteAt(RvPoint(0, 30)), kSuccess);
  ASSERT_EQ(selection->GetItems().Length(), 1);
  const UID pasted = selection->GetItems().First();
  EXPECT_EQ(Children(db, layer), (std::vector<UID>{keep, pasted}));
  EXPECT_EQ(PasteboardBox(db, pasted).Top(), PasteboardBox(db, keep).Top() + 30);
  selection->Deselect();
}

// The lines: a rectangle and a group with a child copied onto the scrap, pasted moved,
// listed, duplicated, cleared and undone, saved and opened again.
TEST(ClipboardLines, CopyPasteDuplicateAndClearPrintWhatTheyMadeOrRemoved) {
  const quiretest::ScratchFolder folder;
  const std::string profile = (folder.Path() / "profile").string();
  const std::string script =
      "new\n"
      "item 1 new rect 1 10 20 100 50\n"
      "layer 1 add Notes\n"
      "layer 1 list\n"
      "item 1 new group 1 0 0 1 1 layer=Notes\n"
      "item 1 list\n";
  const auto made = quiretest::RunVelloraWithInput({"--profile", profile, "--answer", "2", "session"}, script);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(made.out, found,
                                std::regex("item (0x[0-9a-f]+): rect\n(?:.*\n){2}item (0x[0-9a-f]+): group\n")))
      << made.out;
  const std::string rect = found[1].str(), group = found[2].str();
  const std::string saved = (folder.Path() / "pasted.vldb").string();
  const std::string more = script + "item 1 new rect 1 5 5 10 10 in=" + group + "\n" + "item 1 copy " + rect + " " +
                           group +
                           "\n"
                           "item 1 paste by=5,5\n"
                           "item 1 duplicate " +
                           rect +
                           " by=1,1\n"
                           "item 1 clear " +
                           rect +
                           "\n"
                           "undo 1\n"
                           "saveas 1 " +
                           saved +
                           "\n"
                           "close 1\n"
                           "open " +
                           saved +
                           "\n"
                           "item 2 list\n"
                           "item 2 copy " +
                           rect + " 0x1\n";
  const auto run = quiretest::RunVelloraWithInput({"--profile", profile, "--answer", "2", "session"}, more);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  // The reopened document holds what the lines left: the pasted group with its child.
  const size_t reopened = run.out.find("doc 2: pasted.vldb\n");
  ASSERT_NE(reopened, std::string::npos) << run.out;
  EXPECT_TRUE(
      std::regex_search(run.out.substr(reopened),
                        std::regex("0x[0-9a-f]+ group Notes 10,10 10x10\n  0x[0-9a-f]+ rect Notes 10,10 10x10\n")))
      << run.out;
  EXPECT_NE(run.err.find("document 2 has no page item 0x1"), std::string::npos) << run.err;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("layer 0x[0-9a-f]+: \"Notes\"\n"))) << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex(rect + " rect - 10,20 100x50\n" + group + " group Notes -\n")))
      << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("copy: " + rect + " -> 0x[0-9a-f]+\ncopy: " + group +
                                                    " -> 0x[0-9a-f]+\npasted: 0x[0-9a-f]+ 0x[0-9a-f]+\n"
                                                    "duplicated: 0x[0-9a-f]+\nremoved: " +
                                                    rect + "\nundone: Clear\n")))
      << run.out;
}

}  // namespace
