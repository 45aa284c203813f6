// The layout model through a running host: a document's spreads, the hierarchy of page
// items, paths and their attributes, arrowheads, saved to a file and opened again, and
// the stored forms read from damaged bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "vellora/ChangeRecords.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IArrowhead.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/ILayerEntry.h"
#include "vellora/ILayerLookupUtils.h"
#include "vellora/ICommandSequence.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPathGeometry.h"
#include "vellora/IPathItemMarker.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadList.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/ITargetItems.h"
#include "vellora/UIDList.h"
#include "vellora/LayoutIDs.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Boss.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Host.h"
#include "vlhost/Layers.h"
#include "vlhost/ObjectModel.h"
#include "support/DataBaseSnapshot.h"
#include "support/RecordsOracle.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;

constexpr ClassID kDocumentBoss{0xe01};
// These ids must match the implementations the host has registered. The stored-form tests hand
// them to Stream, which looks up the function that reads and writes each one's bytes.
constexpr ImplementationID kHierarchyImpl{0xf1203};
constexpr ImplementationID kPathGeometryImpl{0xf1208};
constexpr ImplementationID kGraphicAttributesImpl{0xf1207};

using DBPtr = quiretest::DBPtr;

// The cast trusts that iid names an interface of type T, so a caller passing its own iid must pair
// it with the right T, as with the two lists that share ISpreadUIDList. The result is empty when
// the object lacks the interface, and some tests check exactly that.
template <class T>
InterfacePtr<T> Get(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

// Builds a point from its anchor position only. It is still stored in full, so it takes the same
// 48 bytes as a curved point in the truncation arithmetic further down.
RvPathPoint Corner(RvReal x, RvReal y) { return RvPathPoint(RvPoint(x, y)); }

class LayoutModelTest : public ::testing::Test {
 protected:
  // The error state is global and not part of the fixture, so an error left by an earlier test is
  // cleared before the first command of this one runs.
  void SetUp() override {
    folder = host.GetProfileFolder() / "docs";
    fs::create_directories(folder);
    ErrorUtils::RvClearGlobalError();
  }

  // The document object is the first one made in the empty database. The other helpers and the
  // tests find it again through GetRootUID, so nothing may be created before it.
  static DBPtr NewDocument() {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    EXPECT_EQ(db->CreateNew(0), kSuccess);
    EXPECT_NE(db->NewUID(kDocumentBoss), kInvalidUID);
    return db;
  }
  // Takes over the database, saves it, closes it and opens the saved file as a new one. Interface
  // pointers into the old database have to be dropped before the call, since it is destroyed here;
  // UIDs stay usable and are how the tests find their objects again.
  DBPtr Reopen(DBPtr db, const char* name) {
    const fs::path path = folder / name;
    EXPECT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    // The old database goes before the file is opened, so what the test reads afterwards can only
    // have come from the file.
    db.reset();
    DBPtr opened(DBUtils::CreateDataBase(2, kTrue));
    EXPECT_EQ(opened->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    return opened;
  }

  // The list decides the class: the ordinary list gets a kSpreadBoss, any other list id a
  // kMasterSpreadBoss. The object is created first and then appended to that list on the root,
  // which makes it part of the document.
  static UID NewSpread(IDataBase* db, RvIID list = kSpreadUIDListIID) {
    const UID spread = db->NewUID(list == kSpreadUIDListIID ? kSpreadBoss : kMasterSpreadBoss);
    EXPECT_TRUE(Get<ISpreadUIDList>(db, db->GetRootUID(), list)->Append(spread));
    return spread;
  }
  // Creates the object loose and then hangs it at the end of the parent's child list. The parent
  // must have an IHierarchy, so spreads, spread layers and groups will do.
  static UID NewItem(IDataBase* db, ClassID cls, UID parent) {
    const UID item = db->NewUID(cls);
    EXPECT_TRUE(Get<IHierarchy>(db, parent)->AddChild(item));
    return item;
  }
  // The item starts with this one path at index 0; a test that needs more calls AddPath again, and
  // each further path takes the next index.
  static UID NewLine(IDataBase* db, UID parent, const Q7Vector<RvPathPoint>& points, bool16 closed = kFalse) {
    const UID line = NewItem(db, kSplineItemBoss, parent);
    Get<IPathGeometry>(db, line)->AddPath(points, closed);
    return line;
  }

  static std::vector<UID> Children(IDataBase* db, UID node) {
    std::vector<UID> found;
    InterfacePtr<IHierarchy> h = Get<IHierarchy>(db, node);
    for (int32 n = 0; n < h->GetChildCount(); ++n) found.push_back(h->GetChildUID(n));
    return found;
  }

  // A member, so the host is running before SetUp asks it for its folder and is still there when
  // the databases local to a test body are destroyed.
  vlhost::Host host;
  fs::path folder;
};

// --- the document's spreads and the tree of items, kept across a save ------------------

TEST_F(LayoutModelTest, ADocumentsSpreadsItemsAndPathsSurviveSavingAndOpening) {
  DBPtr db = NewDocument();
  const UID spread = NewSpread(db.get());
  const UID master = NewSpread(db.get(), kMasterSpreadUIDListIID);
  const UID group = NewItem(db.get(), kGroupItemBoss, spread);
  // The three positions are the left handle, the anchor and the right handle, in that order. They
  // all differ, so a mix-up in the stored order would show in the comparison after reopening.
  const RvPathPoint curved(RvPoint(1, 2), RvPoint(3, 4), RvPoint(5, 6));
  const UID line = NewLine(db.get(), group, {Corner(0, 0), curved, Corner(20, 0)});
  // A second, closed path beside the open one, so that both the number of paths and the closed
  // flag of each have to survive the save.
  Get<IPathGeometry>(db.get(), line)->AddPath({Corner(0, 0), Corner(5, 5), Corner(0, 5)}, kTrue);
  InterfacePtr<IItemGraphicAttributes> attrs = Get<IItemGraphicAttributes>(db.get(), line);
  attrs->SetStrokeWeight(2.5);
  attrs->SetStartArrowhead(kTriangleArrowheadBoss);
  attrs->SetEndArrowhead(kBarArrowheadBoss);
  // This pointer refers to an object of the database that Reopen is about to destroy, so it is let
  // go first. It is filled again from the reopened database below.
  attrs.reset();
  const UID onMaster = NewLine(db.get(), master, {Corner(1, 1), Corner(2, 2)});

  db = Reopen(std::move(db), "layout.vldoc");
  const UID root = db->GetRootUID();
  InterfacePtr<ISpreadUIDList> spreads = Get<ISpreadUIDList>(db.get(), root);
  ASSERT_TRUE(spreads);
  ASSERT_EQ(spreads->GetCount(), 1);
  EXPECT_EQ(spreads->GetNthUID(0), spread);
  InterfacePtr<ISpreadUIDList> masters = Get<ISpreadUIDList>(db.get(), root, kMasterSpreadUIDListIID);
  ASSERT_EQ(masters->GetCount(), 1);
  EXPECT_EQ(masters->GetNthUID(0), master);
  // The spread list answers the same spreads as references.
  InterfacePtr<ISpreadList> list = Get<ISpreadList>(db.get(), root);
  ASSERT_EQ(list->GetSpreadCount(), 1);
  EXPECT_EQ(list->GetNthSpreadUIDRef(0), UIDRef(db.get(), spread));
  // One past the last spread is not an error: the answer is a reference whose UID is invalid.
  EXPECT_EQ(list->GetNthSpreadUIDRef(1).GetUID(), kInvalidUID);

  EXPECT_EQ(Children(db.get(), spread), std::vector<UID>{group});
  EXPECT_EQ(Children(db.get(), group), std::vector<UID>{line});
  EXPECT_EQ(Children(db.get(), master), std::vector<UID>{onMaster});
  EXPECT_EQ(Get<IHierarchy>(db.get(), line)->GetParentUID(), group);
  EXPECT_EQ(Get<IHierarchy>(db.get(), group)->GetParentUID(), spread);
  // A spread is the top of its tree. It is listed by the document's spread list and not by a
  // hierarchy parent, so its parent UID is invalid.
  EXPECT_EQ(Get<IHierarchy>(db.get(), spread)->GetParentUID(), kInvalidUID);
  InterfacePtr<IHierarchy> parent(Get<IHierarchy>(db.get(), line)->QueryParent());
  EXPECT_EQ(GetUID(parent.get()), group);

  // Only path items carry the marker, the attributes and the paths.
  EXPECT_TRUE(Get<IPathItemMarker>(db.get(), line));
  EXPECT_FALSE(Get<IPathItemMarker>(db.get(), group));
  InterfacePtr<IPathGeometry> paths = Get<IPathGeometry>(db.get(), line);
  ASSERT_EQ(paths->GetNumPaths(), 2);
  ASSERT_EQ(paths->GetNumPoints(0), 3);
  EXPECT_EQ(paths->GetNthPoint(0, 1), curved);
  // Path 0 is open and has ends that can carry arrowheads; path 1 is closed and has none, although
  // both belong to the same item with the same attributes.
  EXPECT_TRUE(paths->TakesEndDecorations(0));
  EXPECT_FALSE(paths->TakesEndDecorations(1));
  EXPECT_TRUE(paths->IsPathClosed(1));
  attrs = Get<IItemGraphicAttributes>(db.get(), line);
  EXPECT_DOUBLE_EQ(attrs->GetStrokeWeight(), 2.5);
  EXPECT_EQ(attrs->GetStartArrowhead(), kTriangleArrowheadBoss);
  EXPECT_EQ(attrs->GetEndArrowhead(), kBarArrowheadBoss);
}

// --- a document's layers ----------------------------------------------------------------

// Layers keep their names, settings and spread layers across a save; their use is the
// page items on their spread layers; deleting one takes its spread layers and items with
// it as one undoable step, and neither an unknown layer nor the last one is deleted.
TEST_F(LayoutModelTest, ADocumentsLayersAreKeptCountedAndDeleted) {
  DBPtr db = NewDocument();
  const UID spread = NewSpread(db.get());
  // The spread has to exist already, because the test takes the layer's first spread layer a few
  // lines on, and that is the one made for this spread.
  const UID base = vlhost::AddDocumentLayer(db.get(), RvString("Base", RvString::kNoTranslate));
  const UID notes = vlhost::AddDocumentLayer(db.get(), RvString("Notes", RvString::kNoTranslate));
  ASSERT_NE(base, kInvalidUID);
  // Only one setting of one layer is changed. After reopening, Notes must be locked but still
  // visible, which shows that the two settings are kept apart.
  Get<ILayerEntry>(db.get(), notes)->SetEditable(kFalse);
  const UID spreadLayer = Get<ILayerEntry>(db.get(), base)->GetSpreadLayers().at(0);
  // The item is placed on Base's spread layer and not on the spread itself, since usage counts
  // what lies on a layer's spread layers. Base therefore has a usage of 1 and Notes of 0.
  NewItem(db.get(), kGroupItemBoss, spreadLayer);

  db = Reopen(std::move(db), "layers.vldoc");
  InterfacePtr<IDocumentLayers> layers = Get<IDocumentLayers>(db.get(), db->GetRootUID());
  ASSERT_TRUE(layers);
  ASSERT_EQ(layers->Count(), 2);
  EXPECT_EQ(layers->GetNthLayerUID(0), base);
  EXPECT_EQ(layers->IndexOfLayer(notes), 1);
  // A spread is a valid object of the document but not one of its layers, so the lookup answers
  // -1.
  EXPECT_EQ(layers->IndexOfLayer(spread), -1);
  EXPECT_EQ(layers->FindLayerByName(RvString("Notes", RvString::kNoTranslate)), notes);
  InterfacePtr<ILayerEntry> second(layers->QueryNthLayer(1));
  EXPECT_EQ(second->GetName(), RvString("Notes", RvString::kNoTranslate));
  EXPECT_TRUE(second->IsVisible());
  EXPECT_FALSE(second->IsEditable());
  second.reset();
  EXPECT_EQ(Get<ISpread>(db.get(), spread)->GetNumLayers(), 2);

  Utils<ILayerLookupUtils> utils;
  ASSERT_TRUE(utils);
  constexpr int32 kAny = ILayerLookupUtils::kAnyValue;
  EXPECT_EQ(utils->CountLayers(layers.get(), kAny, kAny, kAny, kAny, kTrue, kTrue, kAny), 2);
  EXPECT_EQ(utils->GetLayerUsage(UIDRef(db.get(), base)), 1);
  EXPECT_EQ(utils->GetLayerUsage(UIDRef(db.get(), notes)), 0);

  // Runs one delete command on the given UIDs. The result is saved before the global error is
  // cleared, so a refusal is reported to the caller but cannot spoil the next command.
  const auto remove = [&](std::initializer_list<UID> uids) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteLayerCmdBoss));
    command->SetItemList(UIDList(db.get(), uids));
    const ErrorCode result = CmdUtils::ProcessCommand(command.get());
    ErrorUtils::RvClearGlobalError();
    return result;
  };
  EXPECT_NE(remove({spread}), kSuccess) << "no layer of the document";
  // Deleting both layers at once would leave none, so the whole request is refused and not carried
  // out in part. Base is still there to be deleted on its own in the next call.
  EXPECT_NE(remove({base, notes}), kSuccess) << "a document keeps a layer";
  ASSERT_EQ(remove({base}), kSuccess);
  EXPECT_EQ(layers->Count(), 1);
  // The layer object and its spread layer are both gone from the database, not merely taken off
  // the lists.
  EXPECT_FALSE(db->IsValidUID(base));
  EXPECT_FALSE(db->IsValidUID(spreadLayer));
  EXPECT_EQ(Get<ISpread>(db.get(), spread)->GetNumLayers(), 1);
  EXPECT_NE(remove({notes}), kSuccess) << "the last layer";

  // A single undo must bring Base back even though a refused deletion of Notes came after it, so a
  // refused command may not leave an undo step of its own.
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db.get()), kSuccess);
  EXPECT_EQ(layers->Count(), 2);
  EXPECT_TRUE(db->IsValidUID(base));
  // The usage of 1 shows that the item came back with the layer and sits on its spread layer
  // again.
  EXPECT_EQ(utils->GetLayerUsage(UIDRef(db.get(), base)), 1);
  EXPECT_EQ(Get<ISpread>(db.get(), spread)->GetNumLayers(), 2);
}

// A layer holding a very deep tree is deleted without the walk's depth costing stack,
// and the undo brings the whole tree back.
TEST_F(LayoutModelTest, ALayerWithAVeryDeepTreeIsDeletedAndBroughtBack) {
  DBPtr db = NewDocument();
  NewSpread(db.get());
  const UID base = vlhost::AddDocumentLayer(db.get(), RvString("Base", RvString::kNoTranslate));
  // The second layer stays empty. It is there because a document's last layer cannot be deleted,
  // and Base would otherwise be refused.
  ASSERT_TRUE(vlhost::AddDocumentLayer(db.get(), RvString("Top", RvString::kNoTranslate)).IsValid());
  const UID spreadLayer = Get<ILayerEntry>(db.get(), base)->GetSpreadLayers().at(0);
  // Built from the bottom up, so that each addition finds its parent without ancestors.
  constexpr int32 kDepth = 100000;
  // The chain runs from the leaf to the top: chain[0] is the deepest group, chain[1] its parent,
  // and chain.back() the one hung on the spread layer at the end.
  std::vector<UID> chain{db->NewUID(kGroupItemBoss)};
  for (int32 n = 1; n < kDepth; ++n) {
    const UID parent = db->NewUID(kGroupItemBoss);
    ASSERT_TRUE(Get<IHierarchy>(db.get(), parent)->AddChild(chain.back()));
    chain.push_back(parent);
  }
  ASSERT_TRUE(Get<IHierarchy>(db.get(), spreadLayer)->AddChild(chain.back()));

  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteLayerCmdBoss));
  command->SetItemList(UIDList(db.get(), base));
  ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
  // Checking the spread layer, the deepest group and the topmost group shows that the deletion
  // went through the full depth and did not stop part of the way down.
  EXPECT_FALSE(db->IsValidUID(spreadLayer));
  EXPECT_FALSE(db->IsValidUID(chain.front()));
  EXPECT_FALSE(db->IsValidUID(chain.back()));
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db.get()), kSuccess);
  EXPECT_TRUE(db->IsValidUID(chain.front()));
  // Both ends of the chain are checked for their links: the leaf under chain[1] and the top group
  // under the spread layer, so the undo restores the parents as well as the objects.
  EXPECT_EQ(Get<IHierarchy>(db.get(), chain.front())->GetParentUID(), chain[1]);
  EXPECT_EQ(Get<IHierarchy>(db.get(), chain.back())->GetParentUID(), spreadLayer);
}

// A spread's page items come from its collector, for the one collection it gives.
TEST_F(LayoutModelTest, ASpreadsCollectorAppendsItsItemsInOrderWithinBounds) {
  DBPtr db = NewDocument();
  const UID spread = NewSpread(db.get());
  // Items on the spread itself and on a layer of it.
  std::vector<UID> items{NewItem(db.get(), kGroupItemBoss, spread)};
  const UID layer = NewItem(db.get(), kSpreadLayerBoss, spread);
  for (int i = 0; i < 2; ++i) items.push_back(NewItem(db.get(), kGroupItemBoss, layer));

  InterfacePtr<ITargetItems> target = Get<ITargetItems>(db.get(), spread);
  ASSERT_TRUE(target);
  // Four objects lie below the spread, but the layer only holds items and is not one itself, so
  // the count is 3.
  EXPECT_EQ(target->GetItemCount(), 3);
  EXPECT_FALSE(InterfacePtr<IItemCollector>(target->QueryItemCollector(kItemCollectorIID, kHierarchyIID)));
  InterfacePtr<IItemCollector> collector(target->QueryItemCollector(kItemCollectorIID, kSpreadPageItemsIID));
  ASSERT_TRUE(collector);

  struct Case {
    const char* name;
    int32 start, count;
    std::vector<UID> expected;
  };
  // A start below zero counts from the first item without shortening the count: start -5 with
  // count 1 still gives items[0]. A count running past the end is cut short, so start 2 with count
  // 100 gives only items[2].
  const Case cases[] = {
      {"all", 0, 3, items},
      {"from the second", 1, 3, {items[1], items[2]}},
      {"past the end", 2, 100, {items[2]}},
      {"negative start", -5, 1, {items[0]}},
      {"nothing asked", 0, 0, {}},
  };
  for (const Case& c : cases) {
    // The list already holds a UID that is none of the items. Finding it still in front afterwards
    // proves that the collector appends and does not clear the list.
    UIDList out(db.get(), {UID(999)});
    collector->CollectItems(c.start, c.count, out, 0);
    std::vector<UID> expected{UID(999)};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(out.GetUIDs(), expected) << c.name;
  }
  // A list of another database gets nothing.
  UIDList elsewhere(nullptr);
  collector->CollectItems(0, 3, elsewhere, 0);
  EXPECT_EQ(elsewhere.Length(), 0);
}

// The tree never loops and an item has one parent.
TEST_F(LayoutModelTest, AddingAChildIsRefusedWhereTheTreeWouldBreak) {
  DBPtr db = NewDocument();
  const UID spread = NewSpread(db.get());
  const UID outer = NewItem(db.get(), kGroupItemBoss, spread);
  const UID inner = NewItem(db.get(), kGroupItemBoss, outer);
  const UID loose = db->NewUID(kGroupItemBoss);
  const UID arrow = db->NewUID(kTriangleArrowheadBoss);  // no hierarchy

  struct Case {
    const char* name;
    UID parent, child;
  };
  // At this point spread holds outer, outer holds inner, and loose has no parent. Putting outer or
  // spread under inner would close a loop; putting inner under loose would give it a second
  // parent, as it must first be removed from outer.
  const Case refused[] = {
      {"itself", inner, inner},
      {"its parent", inner, outer},
      {"its grandparent", inner, spread},
      {"a child of another", loose, inner},
      {"an object without hierarchy", outer, arrow},
      {"no object", outer, UID(4242)},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(Get<IHierarchy>(db.get(), c.parent)->AddChild(c.child)) << c.name;
  }
  // A refusal must leave the lists as they were: inner still has no children, and outer still has
  // inner alone.
  EXPECT_EQ(Children(db.get(), inner), std::vector<UID>{});
  EXPECT_EQ(Children(db.get(), outer), std::vector<UID>{inner});

  // Taken out, an item is a root and can be placed again, here before the first child.
  InterfacePtr<IHierarchy> outerNode = Get<IHierarchy>(db.get(), outer);
  EXPECT_TRUE(outerNode->RemoveChild(inner));
  // The second removal finds nothing to take out and answers false, so the result tells whether
  // the child was really in the list.
  EXPECT_FALSE(outerNode->RemoveChild(inner));
  EXPECT_EQ(Get<IHierarchy>(db.get(), inner)->GetParentUID(), kInvalidUID);
  EXPECT_TRUE(outerNode->AddChild(loose));
  // Index 0 puts inner ahead of loose, which was added first, and so moves loose from index 0 to
  // 1.
  EXPECT_TRUE(outerNode->AddChild(inner, 0));
  EXPECT_EQ(Children(db.get(), outer), (std::vector<UID>{inner, loose}));
  EXPECT_EQ(outerNode->GetChildIndex(loose), 1);
}

// Changes to the model are undone with the step they were made in.
TEST_F(LayoutModelTest, ChangesInAnUndoStepAreUndone) {
  DBPtr db = NewDocument();
  const UID spread = NewSpread(db.get());
  const UID line = NewLine(db.get(), spread, {Corner(0, 0), Corner(10, 0)});
  // Building the document is dropped from the history, so the one step that can be undone is the
  // sequence below.
  vlhost::CommandManager::Get().ClearHistory(db.get());

  // The three changes touch a path, an attribute and a child list. Made between Begin and End,
  // they form one step, and a single undo has to take back all of them.
  ICommandSequence* step = CmdUtils::BeginCommandSequence();
  Get<IPathGeometry>(db.get(), line)->ReplacePoint(0, 1, Corner(7, 7));
  Get<IItemGraphicAttributes>(db.get(), line)->SetEndArrowhead(kCircleArrowheadBoss);
  const UID group = NewItem(db.get(), kGroupItemBoss, spread);
  ASSERT_EQ(CmdUtils::EndCommandSequence(step), kSuccess);

  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db.get()), kSuccess);
  EXPECT_EQ(Get<IPathGeometry>(db.get(), line)->GetNthPoint(0, 1), Corner(10, 0));
  EXPECT_EQ(Get<IItemGraphicAttributes>(db.get(), line)->GetEndArrowhead(), kInvalidClass);
  EXPECT_EQ(Children(db.get(), spread), std::vector<UID>{line});
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(db.get()), kSuccess);
  // The redo brings the group back under the same UID and in the same place, after the line.
  EXPECT_EQ(Children(db.get(), spread), (std::vector<UID>{line, group}));
}

// Each kind of change to a child list, journalled as it happens, is undone, redone and
// rolled back to the bytes that whole images give; the step keeps less, and the lists
// read back from the file as they were.
TEST_F(LayoutModelTest, ChildListChangesUndoRedoAndRollBackAsWholeImagesWould) {
  constexpr int kMany = 200;
  // The UIDs of one run's document. They are plain values, so they still name the same objects
  // once the document has been reopened.
  struct Tree {
    UID spread, group, other, loose;
    std::vector<UID> children;
  };
  struct Outcome : quiretest::JournalOutcome {
    std::vector<UID> group, other, reopenedGroup, reopenedOther;
  };
  // A case with fails set expects its step to be rolled back and to leave nothing to undo; the
  // others are undone and redone.
  struct Case {
    const char* title;
    std::function<void(IDataBase*, const Tree&)> change;
    bool fails = false;
  };
  auto& manager = vlhost::CommandManager::Get();
  const auto node = [](IDataBase* db, UID uid) { return Get<IHierarchy>(db, uid); };
  // Changes made straight on the interfaces need an open sequence to become one undo step. The
  // error is cleared afterwards because an injected failure would otherwise carry over into the
  // next run.
  const auto direct = [](IDataBase*, const std::function<void()>& body) {
    ICommandSequence* step = CmdUtils::BeginCommandSequence();
    body();
    CmdUtils::EndCommandSequence(step);
    ErrorUtils::RvClearGlobalError();
  };
  // Clearing the error after each command lets a sequence go on after one of its commands has
  // failed, which the case with a single failing command depends on.
  const auto newItem = [](IDataBase* db, UID parent) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData>(command, kNewPageItemCmdDataIID)->Set(db, kGroupItemBoss, {}, parent);
    CmdUtils::ProcessCommand(command.get());
    ErrorUtils::RvClearGlobalError();
  };
  const auto sequence = [](const std::function<void()>& body) {
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    body();
    CmdUtils::EndCommandSequence(seq);
    ErrorUtils::RvClearGlobalError();
  };
  const std::vector<Case> cases = {
      {"a new item appended by a command", [&](IDataBase* db, const Tree& t) { newItem(db, t.group); }},
      {"an item placed first",
       [&](IDataBase* db, const Tree& t) { direct(db, [&] { node(db, t.group)->AddChild(t.loose, 0); }); }},
      {"an item placed in the middle",
       [&](IDataBase* db, const Tree& t) { direct(db, [&] { node(db, t.group)->AddChild(t.loose, kMany / 2); }); }},
      {"the first, a middle and the last taken out",
       [&](IDataBase* db, const Tree& t) {
         direct(db, [&] {
           // The children are named by UID, taken from the list as it was built, so removing index
           // 0 does not disturb which items are meant by the old indices 100 and 199.
           for (UID child : {t.children.front(), t.children[kMany / 2], t.children.back()})
             node(db, t.group)->RemoveChild(child);
         });
       }},
      {"an item moved within its group",
       [&](IDataBase* db, const Tree& t) {
         direct(db, [&] {
           node(db, t.group)->RemoveChild(t.children[7]);
           // Index 150 counts in the list after the removal, which then has 199 entries. Old child
           // 150 has moved down to 149, so the item lands between old children 150 and 151.
           node(db, t.group)->AddChild(t.children[7], 150);
         });
       }},
      {"an item moved to another group",
       [&](IDataBase* db, const Tree& t) {
         direct(db, [&] {
           node(db, t.group)->RemoveChild(t.children[5]);
           node(db, t.other)->AddChild(t.children[5], 0);
         });
       }},
      {"commands in a sequence, one failing alone",
       [&](IDataBase* db, const Tree& t) {
         sequence([&] {
           newItem(db, t.group);
           // Set between two commands so that it strikes the second one. The item before it and
           // the one after it, in the other group, should stay, and the sequence still ends as one
           // step that can be undone.
           manager.InjectFailure({vlhost::FailurePoint::kNestedDo, kFailure, kNewPageItemCmdBoss});
           newItem(db, t.group);
           newItem(db, t.other);
         });
       }},
      {"a failing step is rolled back",
       [&](IDataBase* db, const Tree& t) {
         // This failure is aimed at the sequence as a whole and not at a command, so the addition
         // and both removals inside it have to be rolled back together.
         manager.InjectFailure({vlhost::FailurePoint::kSequence, kFailure, kInvalidClass});
         direct(db, [&] {
           node(db, t.group)->AddChild(t.loose, 3);
           node(db, t.group)->RemoveChild(t.children[9]);
           node(db, t.group)->RemoveChild(t.children[10]);
         });
       },
       true},
  };
  // Gives every run its own file name. Eight cases played twice write children0.vldoc to
  // children15.vldoc.
  int run = 0;
  // Plays one case on a fresh document, with change records on or off. Both runs build the
  // document in the same order, so their UIDs agree and the two outcomes can be compared directly.
  const auto play = [&](const Case& c, bool records) {
    vlhost::SetChangeRecordsEnabled(records);
    DBPtr db = NewDocument();
    Tree t;
    t.spread = NewSpread(db.get());
    t.group = NewItem(db.get(), kGroupItemBoss, t.spread);
    t.other = NewItem(db.get(), kGroupItemBoss, t.spread);
    for (int i = 0; i < kMany; ++i) t.children.push_back(NewItem(db.get(), kGroupItemBoss, t.group));
    t.loose = db->NewUID(kGroupItemBoss);
    // With the history emptied here, the undo steps and history bytes measured later belong to the
    // change alone.
    manager.ClearHistory(db.get());
    Outcome out;
    // The order matters: one snapshot before the change and one after it, then the lists and the
    // history size, and only then undo and redo, which would disturb these readings.
    out.before = quiretest::TakeSnapshot(db.get());
    c.change(db.get(), t);
    // A failure that was set but never struck is removed, so that it cannot hit the undo and redo
    // below or the next run.
    manager.ClearInjectedFailures();
    out.after = quiretest::TakeSnapshot(db.get());
    out.group = Children(db.get(), t.group);
    out.other = Children(db.get(), t.other);
    out.history = manager.UndoHistoryBytes(db.get());
    if (c.fails) {
      // The history was empty before the change, so a count of 0 means that the failed step left
      // nothing behind.
      EXPECT_EQ(manager.CountUndoSteps(db.get()), 0);
    } else {
      quiretest::UndoAndRedoAll(db.get(), out);
    }
    // Saved after the undo and redo, so the file should hold the changed lists again. For the
    // failing case it holds the lists as rolled back.
    db = Reopen(std::move(db), ("children" + std::to_string(run++) + ".vldoc").c_str());
    out.reopenedGroup = Children(db.get(), t.group);
    out.reopenedOther = Children(db.get(), t.other);
    return out;
  };
  quiretest::RecordsBackOn backOn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The run with whole images is the reference, and the run with records must match it. The
    // case's title is on the trace, so a mismatch inside a helper still names its case.
    const Outcome imaged = play(c, false);
    const Outcome recorded = play(c, true);
    quiretest::ExpectRecordsGiveWhatImagesGive(imaged, recorded, c.fails);
    EXPECT_EQ(recorded.group, imaged.group);
    EXPECT_EQ(recorded.reopenedGroup, recorded.group);
    EXPECT_EQ(recorded.reopenedOther, recorded.other);
  }
}

// --- path points and arrowheads -----------------------------------------------------------

TEST_F(LayoutModelTest, ModifyPointMovesOnePointOrTheAnchorWithItsHandles) {
  // The handles lie one unit to each side of the anchor, so the expected values show at once which
  // of the three points moved.
  const RvPathPoint start(RvPoint(-1, 0), RvPoint(0, 0), RvPoint(1, 0));
  struct Case {
    const char* name;
    int32 which, mode;
    RvPoint to;
    bool relative;
    RvPathPoint expected;
  };
  const RvPoint base(10, 10);
  // With handles following, the anchor's move by (5, 5) is added to both, so (-1, 0) becomes (4,
  // 5). A relative target is added to the base point and not to the handle's old place: (1, 2)
  // from (10, 10) gives (11, 12). An unknown selector changes nothing.
  const Case cases[] = {
      {"anchor alone", RvPathPoint::kAnchor, RvPathPoint::kMoveOnlyPoint, {5, 5}, false,
       {RvPoint(-1, 0), RvPoint(5, 5), RvPoint(1, 0)}},
      {"anchor with handles", RvPathPoint::kAnchor, RvPathPoint::kHandlesFollowAnchor, {5, 5}, false,
       {RvPoint(4, 5), RvPoint(5, 5), RvPoint(6, 5)}},
      {"left handle", RvPathPoint::kLeftDirection, RvPathPoint::kHandlesFollowAnchor, {-3, 1}, false,
       {RvPoint(-3, 1), RvPoint(0, 0), RvPoint(1, 0)}},
      {"right handle, relative", RvPathPoint::kRightDirection, 0, {1, 2}, true,
       {RvPoint(-1, 0), RvPoint(0, 0), RvPoint(11, 12)}},
      {"no such point", 7, 0, {9, 9}, false, start},
  };
  for (const Case& c : cases) {
    RvPathPoint p = start;
    p.ModifyPoint(c.which, c.to, c.mode, c.relative ? &base : nullptr);
    EXPECT_EQ(p, c.expected) << c.name;
  }
}

// Each arrowhead sets the end back toward its neighbour by its share of the stroke.
TEST_F(LayoutModelTest, ArrowheadsDisplaceTheDecoratedEndAlongThePath) {
  const RvPathPoint first(RvPoint(9, 9), RvPoint(10, 10), RvPoint(11, 11));
  const RvPathPoint second(RvPoint(28, 34));  // 30 points away along (0.6, 0.8)
  struct Case {
    const char* name;
    ClassID arrowhead;
    RvReal weight;
    int32 whichEnd;
    RvPoint anchor;  // expected
  };
  // The triangle moves the end by twice the stroke weight: 1.5 gives 3 points, so (10, 10) becomes
  // (11.8, 12.4), and the far end moves back from (28, 34) to (26.2, 31.6). The circle moves it by
  // one weight, 5 points to (13, 14), and the bar not at all. An end that is neither start nor end
  // answers the first point unchanged.
  const Case cases[] = {
      {"triangle at the start", kTriangleArrowheadBoss, 1.5, IArrowhead::kStartOfPath, {11.8, 12.4}},
      {"triangle at the end", kTriangleArrowheadBoss, 1.5, IArrowhead::kEndOfPath, {26.2, 31.6}},
      {"circle at the start", kCircleArrowheadBoss, 5, IArrowhead::kStartOfPath, {13, 14}},
      {"bar does not move", kBarArrowheadBoss, 5, IArrowhead::kEndOfPath, {28, 34}},
      {"no stroke", kTriangleArrowheadBoss, kNoStrokeWeight, IArrowhead::kStartOfPath, {10, 10}},
      {"unknown end", kTriangleArrowheadBoss, 1.5, 0, {10, 10}},
  };
  InterfacePtr<IItemGraphicAttributes> attrs(
      CreateObject<IItemGraphicAttributes>(kSplineItemBoss, kItemGraphicAttributesIID));
  ASSERT_TRUE(attrs);
  for (const Case& c : cases) {
    attrs->SetStrokeWeight(c.weight);
    InterfacePtr<IArrowhead> arrowhead(CreateObject<IArrowhead>(c.arrowhead));
    ASSERT_TRUE(arrowhead) << c.name;
    RvPathPoint q;
    arrowhead->GetDisplacedEndPoint(q, first, second, attrs.get(), c.whichEnd);
    // Compared with a tolerance, because the steps along (0.6, 0.8) are not exact in floating
    // point.
    EXPECT_TRUE(NearlyEqual(q.GetAnchor(), c.anchor)) << c.name << ": " << q.GetAnchor().X() << ", "
                                                      << q.GetAnchor().Y();
    // The handles are those of the end.
    const RvPathPoint& end = c.whichEnd == IArrowhead::kEndOfPath ? second : first;
    EXPECT_EQ(q.GetLeftDirection(), end.GetLeftDirection()) << c.name;
    EXPECT_EQ(q.GetRightDirection(), end.GetRightDirection()) << c.name;
  }
  // Coincident points give no direction to move in.
  InterfacePtr<IArrowhead> triangle(CreateObject<IArrowhead>(kTriangleArrowheadBoss));
  RvPathPoint q;
  // The last case left the stroke at 1.5, so the triangle would move the end here if it had a
  // direction. The unchanged point is therefore due to the coincident points and not to a missing
  // stroke.
  triangle->GetDisplacedEndPoint(q, first, first, attrs.get(), IArrowhead::kStartOfPath);
  EXPECT_EQ(q, first);
}

TEST_F(LayoutModelTest, TheAttributeUtilityReadsStrokeAndArrowheads) {
  Utils<IPaintAttributeFactory> utility;
  ASSERT_TRUE(utility);
  InterfacePtr<IItemGraphicAttributes> attrs(
      CreateObject<IItemGraphicAttributes>(kSplineItemBoss, kItemGraphicAttributesIID));
  RvReal w = 0;
  ClassID start, end;
  utility->GetStrokeValue(w, attrs.get());
  EXPECT_DOUBLE_EQ(w, 1.0);  // a new item's stroke
  utility->GetStartArrowhead(start, attrs.get());
  EXPECT_EQ(start, kInvalidClass);

  attrs->SetStartArrowhead(kCircleArrowheadBoss);
  attrs->SetEndArrowhead(kBarArrowheadBoss);
  // Any negative weight, however small, and a value that is not a number all read as the one
  // kNoStrokeWeight, so callers need to compare with a single value.
  for (RvReal unstroked : {-1.0, -0.25, std::nan("")}) {
    attrs->SetStrokeWeight(unstroked);
    utility->GetStrokeValue(w, attrs.get());
    EXPECT_DOUBLE_EQ(w, kNoStrokeWeight) << unstroked;
  }
  // An item without a stroke still reports the arrowheads set on it.
  utility->GetStartArrowhead(start, attrs.get());
  utility->GetEndArrowhead(end, attrs.get());
  EXPECT_EQ(start, kCircleArrowheadBoss);
  EXPECT_EQ(end, kBarArrowheadBoss);
  utility->GetStrokeValue(w, nullptr);
  EXPECT_DOUBLE_EQ(w, kNoStrokeWeight);
  // The variable still holds the bar from the call before, so with no attributes the utility has
  // to write the invalid class and not leave the output alone.
  utility->GetEndArrowhead(end, nullptr);
  EXPECT_EQ(end, kInvalidClass);
}

// --- stored forms from damaged bytes -------------------------------------------------------

class StoredLayoutTest : public LayoutModelTest {
 protected:
  // The implementation's stored bytes as an object of the class writes them.
  std::vector<uint8> Write(vlhost::Boss* boss, ImplementationID impl) {
    MemXferBytes bytes;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
    Stream(impl)(boss->GetImplementation(impl), out.get(), impl);
    return bytes.GetData();
  }
  // Reads bytes into a fresh object of the class; answers the boss and the stream error.
  vlhost::Boss* Read(ClassID cls, ImplementationID impl, const std::vector<uint8>& bytes, int32& error) {
    vlhost::Boss* boss = vlhost::Boss::Create(cls);
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
    Stream(impl)(boss->GetImplementation(impl), in.get(), impl);
    error = in->GetError();
    return boss;
  }
  ImplReadWriteFn Stream(ImplementationID impl) {
    const vlhost::ImplementationRecord* record = host.GetObjectModel().FindImplementation(impl);
    EXPECT_TRUE(record && record->StreamFunction());
    return record ? record->StreamFunction() : nullptr;
  }
};

// Every cut of a stored path geometry reads without harm and keeps whole paths only.
TEST_F(StoredLayoutTest, ATruncatedPathGeometryKeepsOnlyWholePaths) {
  vlhost::Boss* source = vlhost::Boss::Create(kSplineItemBoss);
  InterfacePtr<IPathGeometry> paths(source, kPathGeometryIID);
  paths->AddPath({Corner(0, 0), Corner(1, 1)}, kFalse);
  paths->AddPath({Corner(2, 2), Corner(3, 3), Corner(4, 4)}, kTrue);
  const std::vector<uint8> whole = Write(source, kPathGeometryImpl);
  paths.reset();
  source->Release();

  // The loop includes the full length, so the one cut that should read without error is tested
  // along with all the short ones.
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    int32 error = 0;
    vlhost::Boss* boss = Read(kSplineItemBoss, kPathGeometryImpl, {whole.begin(), whole.begin() + cut}, error);
    InterfacePtr<IPathGeometry> read(boss, kPathGeometryIID);
    // The first path is complete after the 4-byte path count, its 6-byte head and two points of 48
    // bytes, 106 bytes in all. From there one path is kept, and the second appears only when
    // nothing is missing.
    const int32 expectedPaths = cut == whole.size() ? 2 : (cut >= 4 + 6 + 2 * 48 ? 1 : 0);
    EXPECT_EQ(read->GetNumPaths(), expectedPaths) << "cut at " << cut;
    // Every short cut reports an error, even one that falls exactly on the end of the first path,
    // because the path count still promises two.
    EXPECT_EQ(error != kStreamOK, cut < whole.size()) << "cut at " << cut;
    if (expectedPaths > 0) {
      EXPECT_EQ(read->GetNthPoint(0, 1), Corner(1, 1));
    }
    read.reset();
    boss->Release();
  }
}

// Counts beyond the bytes are refused before anything is allocated.
TEST_F(StoredLayoutTest, HugeStoredCountsAreRefused) {
  struct Case {
    const char* name;
    ClassID cls;
    ImplementationID impl;
    std::vector<uint8> bytes;
  };
  // Counts are four bytes, lowest byte first, so ff ff ff 7f is 2147483647 and ff ff ff ff is -1.
  // The points case first gives a path count of 1 and two bytes for the path, and the children
  // case gives a parent of 0 before its count.
  const Case cases[] = {
      {"paths", kSplineItemBoss, kPathGeometryImpl, {0xff, 0xff, 0xff, 0x7f, 0, 0}},
      {"points", kSplineItemBoss, kPathGeometryImpl, {1, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}},
      {"negative paths", kSplineItemBoss, kPathGeometryImpl, {0xff, 0xff, 0xff, 0xff}},
      {"children", kGroupItemBoss, kHierarchyImpl, {0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int32 error = 0;
    vlhost::Boss* boss = Read(c.cls, c.impl, c.bytes, error);
    EXPECT_EQ(error, kStreamBadData) << c.name;
    InterfacePtr<IHierarchy> h(boss, kHierarchyIID);
    EXPECT_EQ(h->GetChildCount(), 0) << c.name;
    // The group has no path geometry, so this part runs only for the spline cases, while both
    // classes have a hierarchy to check.
    if (InterfacePtr<IPathGeometry> g(boss, kPathGeometryIID); g) {
      EXPECT_EQ(g->GetNumPaths(), 0) << c.name;
    }
    h.reset();
    boss->Release();
  }
}

// Stored values that the model never writes are read as what they can mean.
TEST_F(StoredLayoutTest, ImpossibleStoredValuesAreMadeSane) {
  // Children 5, 0, 5, 6: the invalid UID and the repeat go.
  int32 error = 0;
  // The bytes are the parent, 0, then a count of 4, then the four children. Dropping entries is
  // not treated as damage: the stream reports no error and the remaining children, 5 and 6, keep
  // their order.
  vlhost::Boss* group = Read(kGroupItemBoss, kHierarchyImpl,
                             {0, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0}, error);
  EXPECT_EQ(error, kStreamOK);
  InterfacePtr<IHierarchy> h(group, kHierarchyIID);
  ASSERT_EQ(h->GetChildCount(), 2);
  EXPECT_EQ(h->GetChildUID(0), UID(5));
  EXPECT_EQ(h->GetChildUID(1), UID(6));
  h.reset();
  group->Release();

  // A negative stroke weight reads as no stroke.
  std::vector<uint8> attrs(8 + 4 + 4, 0);
  const double negative = -7.0;
  std::memcpy(attrs.data(), &negative, sizeof negative);
  vlhost::Boss* line = Read(kSplineItemBoss, kGraphicAttributesImpl, attrs, error);
  EXPECT_EQ(error, kStreamOK);
  EXPECT_DOUBLE_EQ(InterfacePtr<IItemGraphicAttributes>(line, kItemGraphicAttributesIID)->GetStrokeWeight(),
                   kNoStrokeWeight);
  line->Release();
}

}  // namespace
