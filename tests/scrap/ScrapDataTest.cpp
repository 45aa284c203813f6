// The page-item scrap data and the page-item scrap handler on the session's scrap boss:
// what a new scrap holds, the list-active rule, dirty marks, the stored form (written,
// read back, damaged, in a saved file), the root node the handler makes and what
// clearing the scrap resets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ScrapTestSupport.h"
#include "scrap/IPageItemLayerData.h"
#include "scrap/IPageItemScrapData.h"
#include "scrap/ScrapIDs.h"
#include "vellora/IScrapData.h"
#include "vlhost/CommandManager.h"

namespace scraptest {
namespace {

// The handler and the scrap data are two interfaces of the one scrap boss, since data is queried
// from handler. What a test sets through data is therefore what handler->IsScrapEmpty and
// ClearScrap work on.
class ScrapDataTest : public ScrapFixture {
 protected:
  void SetUp() override {
    ScrapFixture::SetUp();
    handler = Handler();
    ASSERT_TRUE(handler);
    scrapDB = Scrap()->GetScrapDataBase();
    data = InterfacePtr<IPageItemScrapData>(handler, kPageItemScrapDataIID);
    ASSERT_TRUE(data);
  }

  // CreateItemListCopy hands its list to the caller, so the unique_ptr deletes it here. The UIDs
  // are returned by value and outlive that list.
  std::vector<UID> Items() {
    std::unique_ptr<UIDList> list(data->CreateItemListCopy());
    return list->GetUIDs();
  }

  InterfacePtr<IDataExchangeHandler> handler;
  IDataBase* scrapDB = nullptr;
  InterfacePtr<IPageItemScrapData> data;
};

TEST_F(ScrapDataTest, ANewScrapIsEmptyWithoutRootAndRepositionsOnPaste) {
  EXPECT_TRUE(data->IsEmpty());
  EXPECT_TRUE(handler->IsScrapEmpty());
  EXPECT_TRUE(data->GetRepositionOnPaste());
  EXPECT_FALSE(data->GetScrapFlag());
  EXPECT_EQ(data->GetRootNode(), UIDRef());
  EXPECT_EQ(data->GetOffset(), kZeroPoint);
  EXPECT_EQ(handler->GetScrapFlavor(), kPageItemFlavor);
  EXPECT_EQ(handler->GetHelperServiceID(), kPageItemDEHHelperService);
  // The scrap database's root is a document, and the scrap boss is its own object.
  EXPECT_EQ(scrapDB->GetClass(scrapDB->GetRootUID()), kDocBoss);
  EXPECT_EQ(Scrap()->GetScrapBoss().GetDataBase(), scrapDB);
  EXPECT_EQ(GetUID(handler.get()), Scrap()->GetScrapBoss().GetUID());
}

// Two things are followed through one sequence of calls: what the list holds and whether the call
// marks the data dirty. The two are independent, because a refused append still marks.
TEST_F(ScrapDataTest, TheListTakesAppendedItemsOnlyWhileActive) {
  DirtyRecord dirty;
  struct Step {
    const char* what;
    std::function<void()> run;
    std::vector<uint32> items;
    size_t dirtyMarks;
  };
  // UID 50 is paired with the database of a second document, so the list differs from the scrap's
  // items in its database and not only in its numbers.
  UIDList other(GetDataBase(NewDocument()), {UID{50}});
  // The rows run in order on the same data, and each relies on the state the row before left.
  // After the first clear the list is inactive, so 5 and 6 are dropped. Setting an empty list
  // activates it, so 7 stays. The foreign 50 is dropped, then 8 and 9 join to give 7, 8, 9. The
  // last clear makes it inactive again, so 10 is dropped. Moving a row changes the expected items
  // of those after it.
  const Step steps[] = {
      {"first clear", [&] { data->Clear(); }, {}, 1},
      {"second clear", [&] { data->Clear(); }, {}, 0},
      {"append while inactive", [&] { data->AppendItem(UID{5}); }, {}, 1},
      {"append list while inactive", [&] { data->AppendItems(UIDList(scrapDB, {UID{6}})); }, {}, 1},
      {"empty list makes it active", [&] { data->SetItemList(UIDList(scrapDB)); }, {}, 1},
      {"append while active", [&] { data->AppendItem(UID{7}); }, {7}, 1},
      {"list of another database", [&] { data->AppendItems(other); }, {7}, 1},
      {"list of its own database", [&] { data->AppendItems(UIDList(scrapDB, {UID{8}, UID{9}})); }, {7, 8, 9}, 1},
      {"clear makes it inactive", [&] { data->Clear(); }, {}, 1},
      {"append after clear", [&] { data->AppendItem(UID{10}); }, {}, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    (void)dirty.Take();
    step.run();
    std::vector<UID> expected;
    for (uint32 u : step.items) expected.push_back(UID{u});
    EXPECT_EQ(Items(), expected);
    const auto calls = dirty.Take();
    // SetItemList marks dirty and then clears, which marks again unless already cleared.
    EXPECT_GE(calls.size(), step.dirtyMarks);
    // The check above holds for any count when the expected number is 0, so the second clear needs
    // this one to prove that it marks nothing.
    if (step.dirtyMarks == 0) {
      EXPECT_TRUE(calls.empty());
    }
    for (const vlhost::PreDirtyCall& call : calls) {
      EXPECT_EQ(call.impl, kPageItemScrapDataImpl);
      EXPECT_FALSE(call.modified);
    }
  }
}

// The first two setters repeat the values a new scrap already has, so they make no mark. The
// offset and the transform do change and still make none, so a caller that needs them saved cannot
// count on these setters to mark the object.
TEST_F(ScrapDataTest, FlagsMarkOnlyWhenTheyChangeAndOffsetAndTransformNever) {
  DirtyRecord dirty;
  data->SetRepositionOnPaste(kTrue);
  data->SetScrapFlag(kFalse);
  data->SetOffset(RvPoint(3, 4));
  data->SetTransform(RvMatrix(2, 0, 0, 2, 5, 5));
  EXPECT_EQ(dirty.Count(), 0u);
  // Both values now differ from the ones held, which gives one mark each, two in all.
  data->SetRepositionOnPaste(kFalse);
  data->SetScrapFlag(kTrue);
  EXPECT_EQ(dirty.Count(), 2u);
  EXPECT_EQ(data->GetOffset(), RvPoint(3, 4));
  EXPECT_EQ(data->GetTransform(), RvMatrix(2, 0, 0, 2, 5, 5));
}

// The bytes are read into a second object rather than back into data, so a value that was not
// stored shows up as that object's default.
TEST_F(ScrapDataTest, TheStoredFormKeepsRootItemsFlagsAndOffsetButNotTheTransform) {
  const UID root = NewItem(scrapDB, kScrapRootNodeBoss);
  data->SetRootNode(UIDRef(scrapDB, root));
  data->SetItemList(UIDList(scrapDB, {UID{11}, UID{12}}));
  data->SetRepositionOnPaste(kFalse);
  data->SetScrapFlag(kTrue);
  data->SetOffset(RvPoint(1.5, -2));
  data->SetTransform(RvMatrix(2, 0, 0, 2, 0, 0));
  const std::vector<uint8> bytes = Written(data.get());

  // The new object lives in the same scrap database, so the UIDs read from the bytes can be
  // compared as references into scrapDB.
  InterfacePtr<IPageItemScrapData> copy = Instantiate<IPageItemScrapData>(scrapDB, scrapDB->NewUID(kRecordsBoss));
  ASSERT_TRUE(copy);
  EXPECT_EQ(ReadInto(copy.get(), bytes), kStreamOK);
  EXPECT_EQ(copy->GetRootNode(), UIDRef(scrapDB, root));
  std::unique_ptr<UIDList> items(copy->CreateItemListCopy());
  EXPECT_EQ(*items, UIDList(scrapDB, {UID{11}, UID{12}}));
  EXPECT_FALSE(copy->GetRepositionOnPaste());
  EXPECT_TRUE(copy->GetScrapFlag());
  EXPECT_EQ(copy->GetOffset(), RvPoint(1.5, -2));
  // The source held a scale of 2. The copy has the default matrix, so the transform is lost on a
  // write and read.
  EXPECT_EQ(copy->GetTransform(), RvMatrix());
  // Read items make an active list.
  copy->AppendItem(UID{13});
  items.reset(copy->CreateItemListCopy());
  EXPECT_EQ(items->Length(), 3);
}

// Root and items are set from another document and accepted by the setters. They are left out only
// when the data is written, so the reader finds a null root and no items.
TEST_F(ScrapDataTest, WhatBelongsToAnotherDatabaseIsNotWritten) {
  IDataBase* other = GetDataBase(NewDocument());
  const UID foreignRoot = NewItem(other, kScrapRootNodeBoss);
  data->SetRootNode(UIDRef(other, foreignRoot));
  data->SetItemList(UIDList(other, {UID{21}}));
  InterfacePtr<IPageItemScrapData> copy = Instantiate<IPageItemScrapData>(scrapDB, scrapDB->NewUID(kRecordsBoss));
  ASSERT_EQ(ReadInto(copy.get(), Written(data.get())), kStreamOK);
  EXPECT_EQ(copy->GetRootNode(), UIDRef());
  EXPECT_TRUE(copy->IsEmpty());
  copy->AppendItem(UID{22});  // a read of no items leaves the list inactive
  EXPECT_TRUE(copy->IsEmpty());
}

// The stored form starts with the root's UID and an item count, followed by the items. A reader
// must compare the count with the bytes that are left before it trusts it: in the second case a
// count of 2 is followed by one item only.
TEST_F(ScrapDataTest, DamagedStoredDataReadsAsNothingWithAnError) {
  struct Case {
    const char* what;
    std::vector<uint8> bytes;
  };
  const Case cases[] = {
      {"a count beyond the bytes", Bytes().Int32(0).Int32(0x7fffffff).Int32(5).Get()},
      {"a count one item too long", Bytes().Int32(0).Int32(2).Int32(5).Get()},
      {"cut in the header", Bytes().Int32(0).Get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InterfacePtr<IPageItemScrapData> copy = Instantiate<IPageItemScrapData>(scrapDB, scrapDB->NewUID(kRecordsBoss));
    EXPECT_NE(ReadInto(copy.get(), c.bytes), kStreamOK);
    EXPECT_TRUE(copy->IsEmpty());
  }
  // A negative count is no items, not damage.
  InterfacePtr<IPageItemScrapData> copy = Instantiate<IPageItemScrapData>(scrapDB, scrapDB->NewUID(kRecordsBoss));
  // The count of -3 takes no item bytes, so the reader goes on directly behind it. The first Bool
  // is the scrap flag, and the two Reals are the offset (1, 2).
  EXPECT_EQ(ReadInto(copy.get(), Bytes().Int32(0).Int32(-3).Bool(kTrue).Bool(kFalse).Real(1).Real(2).Get()), kStreamOK);
  EXPECT_TRUE(copy->IsEmpty());
  EXPECT_TRUE(copy->GetScrapFlag());
  EXPECT_EQ(copy->GetOffset(), RvPoint(1, 2));
}

// The scrap data sits on an ordinary object of a document here, not on the scrap boss, so its
// stored form goes through a real file.
TEST_F(ScrapDataTest, ADocumentKeepsScrapDataThroughSaveAndOpen) {
  IDataBase* db = GetDataBase(NewDocument());
  const UID holder = db->NewUID(kRecordsBoss);
  const UID root = NewItem(db, kScrapRootNodeBoss);
  {
    InterfacePtr<IPageItemScrapData> stored = Instantiate<IPageItemScrapData>(db, holder);
    stored->SetRootNode(UIDRef(db, root));
    stored->SetItemList(UIDList(db, {root}));
    stored->SetRepositionOnPaste(kFalse);
  }
  const fs::path path = folder / "scrapdata.vldb";
  ASSERT_EQ(db->SaveAs(VlFile(path), kTrue), kSuccess);
  IDataBase* opened = GetDataBase(OpenDocument(path));
  // The UIDs of holder and root are the same in the opened file, but the database is a new one.
  // The root and items read must therefore refer to opened and not to db.
  InterfacePtr<IPageItemScrapData> read = Instantiate<IPageItemScrapData>(opened, holder);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetRootNode(), UIDRef(opened, root));
  std::unique_ptr<UIDList> items(read->CreateItemListCopy());
  EXPECT_EQ(*items, UIDList(opened, {root}));
  EXPECT_FALSE(read->GetRepositionOnPaste());
}

// Each count covers the marks since the one before, so the three sets give 1, 0 and 1. Going back
// to a null root is a change like any other and marks too.
TEST_F(ScrapDataTest, SettingTheRootHoldsItAndTheSameRootChangesNothing) {
  const UID root = NewItem(scrapDB, kScrapRootNodeBoss);
  DirtyRecord dirty;
  data->SetRootNode(UIDRef(scrapDB, root));
  EXPECT_EQ(dirty.Count(), 1u);
  data->SetRootNode(UIDRef(scrapDB, root));
  EXPECT_EQ(dirty.Count(), 0u);
  // A root node that does not answer the held interface is still the root.
  EXPECT_EQ(data->GetRootNode(), UIDRef(scrapDB, root));
  data->SetRootNode(UIDRef());
  EXPECT_EQ(dirty.Count(), 1u);
  EXPECT_EQ(data->GetRootNode(), UIDRef());
}

// The handler stores the new root in the scrap data of its own boss, which is why data can report
// it without a further call.
TEST_F(ScrapDataTest, TheHandlerMakesTheRootInTheScrapDatabase) {
  handler->CreateScrapRoot();
  const UIDRef root = data->GetRootNode();
  ASSERT_TRUE(root.GetUID().IsValid());
  EXPECT_EQ(root.GetDataBase(), scrapDB);
  EXPECT_EQ(scrapDB->GetClass(root.GetUID()), kScrapRootNodeBoss);
  EXPECT_TRUE(handler->IsScrapEmpty());  // a root alone is no content
}

TEST_F(ScrapDataTest, AFailedRootCreationLeavesTheScrapAsItWas) {
  // CreateScrapRoot makes the node through this command, so a failure in the command's do step
  // reaches the handler.
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, kFailure, kNewPageItemCmdBoss, 0});
  handler->CreateScrapRoot();
  vlhost::CommandManager::Get().ClearInjectedFailures();
  // The global error outlives the failed command, so it is cleared here together with the
  // injection to keep both out of what follows.
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(data->GetRootNode(), UIDRef());
  // A null root in the data is not enough: a node could still be left in the database with nothing
  // pointing to it. Counting the class rules that out.
  int32 roots = CountOfClass(scrapDB, kScrapRootNodeBoss);
  EXPECT_EQ(roots, 0);
}

TEST_F(ScrapDataTest, ClearingTheScrapResetsItsRecordsAndKeepsTheRoot) {
  handler->CreateScrapRoot();
  const UIDRef root = data->GetRootNode();
  data->SetItemList(UIDList(scrapDB, {UID{30}}));
  InterfacePtr<IPageItemLayerData> layers(handler, kPageItemLayerDataIID);
  layers->SetFlag(kTrue);
  // The two points share one interface type and differ only by their IID, so each must be asked
  // for by its own ID.
  InterfacePtr<IScrapPointData> first(handler, kScrapPointDataIID), second(handler, kScrapPoint2DataIID);
  InterfacePtr<IScrapValueData> value(handler, kScrapValueDataIID);
  InterfacePtr<IScrapStateData> state(handler, kScrapStateDataIID);
  first->SetPoint(RvPoint(1, 1));
  second->SetPoint(RvPoint(2, 2));
  value->SetValue(3);
  state->SetValue(4);
  // The record has two fields with different rules on clearing. The count goes from 5 to 0, while
  // the kind stays at 6.
  state->GetRecord()->count = 5;
  state->GetRecord()->kind = 6;

  DirtyRecord dirty;
  handler->ClearScrap();
  EXPECT_TRUE(handler->IsScrapEmpty());
  EXPECT_FALSE(layers->GetFlag());
  EXPECT_EQ(first->GetPoint(), kZeroPoint);
  EXPECT_EQ(second->GetPoint(), kZeroPoint);
  EXPECT_EQ(value->GetValue(), 0);
  EXPECT_EQ(state->GetValue(), 0);
  EXPECT_EQ(state->GetRecord()->count, 0);
  EXPECT_EQ(state->GetRecord()->kind, 6);
  EXPECT_EQ(data->GetRootNode(), root);
  (void)dirty.Take();

  // Again: the scrap data is cleared already, the layer data marks itself every time.
  handler->ClearScrap();
  const auto calls = dirty.Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].impl, kPageItemLayerDataImpl);
}

// This boss has the handler and a point but no state record. Clearing must pass over what is not
// there and still reset the point from (7, 7) to zero.
TEST_F(ScrapDataTest, ClearingAScrapWithoutStateRecordSkipsIt) {
  const UID boss = scrapDB->NewUID(kScrapWithoutStateBoss);
  InterfacePtr<IDataExchangeHandler> bare = Instantiate<IDataExchangeHandler>(scrapDB, boss);
  ASSERT_TRUE(bare);
  InterfacePtr<IScrapPointData> point(bare, kScrapPointDataIID);
  point->SetPoint(RvPoint(7, 7));
  bare->ClearScrap();
  EXPECT_EQ(point->GetPoint(), kZeroPoint);
  EXPECT_TRUE(bare->IsScrapEmpty());
}

}  // namespace
}  // namespace scraptest
