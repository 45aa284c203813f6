// The scrap utilities on real databases: whole-object copies with what they own, pairs of
// the session's transfer map reused and forgotten after undo and rollback, page items
// copied interface by interface (exclusions, deferred interfaces, a global error), what
// the target's content manager learns, sources that cannot be copied, base UIDs that two
// objects name, data copied through memory, and the scrap's owner value.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScrapTestSupport.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/IUIDCheckStreamData.h"
#include "plugin/ImplementationFactory.h"
#include "plugin/PlugInIDs.h"
#include "scrap/IPersistUIDData.h"
#include "scrap/IUIDRefCount.h"
#include "scrap/ScrapIDs.h"
#include "vellora/ICreateObjectCmdData.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IPathGeometry.h"
#include "vellora/IUIDTransferMap.h"
#include "vlhost/CommandManager.h"

namespace scraptest {
namespace {

// Test implementations that note the order in which copies write them.
std::vector<uint32> gWriteLog;

// The number is also listed in kCopyDefinitions, where 0xf9bf5 is bound to 0xf9bf2.
// Instantiate<ITestValue> on an order boss therefore reaches ValueB, and the three other logged
// values of that boss are seen through the write log alone.
constexpr RvIID kValueIID{0xf9bf5};
class ITestValue : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kValueIID;
  virtual int32 Get() const = 0;
  virtual void Set(int32 v) = 0;
};
// One body serves four implementations that differ by number, so an entry in gWriteLog tells which
// interface of an object was streamed.
template <uint32 kImpl>
class LoggedValue final : public CRvUnknown<ITestValue> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 Get() const override { return fValue; }
  void Set(int32 v) override {
    // Announced before the field changes, under the same number the class is registered with.
    PreDirty(ImplementationID{kImpl});
    fValue = v;
  }
  // Both directions of a copy pass through here. Logging just the writing side gives one entry for
  // each interface written at the source and none for reading it back into the target.
  void ReadWrite(IRvStream* s, const ImplementationID&) {
    if (s->IsWriting()) gWriteLog.push_back(kImpl);
    s->XferInt32(fValue);
  }

 private:
  int32 fValue = 0;
};
using ValueA = LoggedValue<0xf9bf1>;
using ValueB = LoggedValue<0xf9bf2>;
using ValueC = LoggedValue<0xf9bf3>;
using ValueD = LoggedValue<0xf9bf4>;
// The registered number must equal the template argument: the boss definitions bind by the
// registered one, while PreDirty and the log report kImpl.
QUIRE_PERSISTENT_IMPLEMENTATION(ValueA, ImplementationID{0xf9bf1});
QUIRE_PERSISTENT_IMPLEMENTATION(ValueB, ImplementationID{0xf9bf2});
QUIRE_PERSISTENT_IMPLEMENTATION(ValueC, ImplementationID{0xf9bf3});
QUIRE_PERSISTENT_IMPLEMENTATION(ValueD, ImplementationID{0xf9bf4});

// Shares its number with ValueD's implementation without a clash, since one is a ClassID and the
// other an ImplementationID.
constexpr ClassID kOrderBoss{0xf9bf4};
// 0x8c42 before 0x8c0f, the hierarchy (never copied), a value of its own, 0x20535, and an
// interface whose implementation does not stream.
const char* kCopyDefinitions = R"(
boss 0xf9bf4 kTestOrderBoss {
  0x8c42  -> 0xf9bf1
  0x2c04  -> 0xf1203
  0xf9bf5 -> 0xf9bf2
  0x8c0f  -> 0xf9bf3
  0x20535 -> 0xf9bf4
  0x1634c -> 0x7508
}
extend 0x401 {
  0x8c42  -> 0xf9bf1
  0xf9bf5 -> 0xf9bf2
  0x8c0f  -> 0xf9bf3
  0x20535 -> 0xf9bf4
  0x1634c -> 0x7508
}
)";

// Gives each test two one-page documents, a as the usual source and b as the usual target, and the
// session's transfer map. Tests that look at recorded pairs open and close the transfer
// themselves.
class ScrapUtilsTest : public ScrapFixture {
 protected:
  void SetUp() override {
    ScrapFixture::SetUp();
    std::vector<std::string> errors;
    // Loaded before the documents are made, so that objects created later have the test
    // interfaces, including those added to the existing class 0x401.
    ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(kCopyDefinitions, kTestPlugin, "copytest.bosses", errors));
    a = NewPageDocument();
    b = NewPageDocument();
    map = InterfacePtr<IUIDTransferMap>(GetExecutionContextSession(), kUIDTransferMapIID);
    // The log is a global that outlives a fixture, so entries from an earlier test or from making
    // the documents are dropped here.
    gWriteLog.clear();
  }
  // Injected failures and the global error are not fixture members. A test that leaves early
  // through a failed ASSERT would otherwise hand them on to the next one, so they are cleared here
  // before the documents go.
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    ErrorUtils::RvClearGlobalError();
    ScrapFixture::TearDown();
  }

  // Reads the first path alone. An item without path geometry, or with no paths, gives an empty
  // vector; the loop condition tests the pointer first, so a null one is not followed.
  static std::vector<RvPathPoint> PathOf(IDataBase* db, UID item) {
    InterfacePtr<IPathGeometry> path = Instantiate<IPathGeometry>(db, item, kPathGeometryIID);
    std::vector<RvPathPoint> points;
    for (int32 i = 0; path && path->GetNumPaths() > 0 && i < path->GetNumPoints(0); ++i)
      points.push_back(path->GetNthPoint(0, i));
    return points;
  }
  static InterfacePtr<IHierarchy> Tree(IDataBase* db, UID uid) { return Instantiate<IHierarchy>(db, uid, kHierarchyIID); }

  Utils<IScrapUtils> utils;
  IDataBase* a = nullptr;
  IDataBase* b = nullptr;
  InterfacePtr<IUIDTransferMap> map;
};

TEST_F(ScrapUtilsTest, AWholeCopyTakesWhatTheObjectOwns) {
  ASSERT_TRUE(utils);
  const UID group = NewItem(a, kGroupItemBoss, ItemLayer(a));
  const UID child = NewItem(a, kSplineItemBoss, group, {5, 5}, {50, 40});
  ASSERT_TRUE(child.IsValid());
  // Taken before the copy, because b may already hold splines; one more afterwards means that the
  // child came along exactly once.
  const int32 before = CountOfClass(b, kSplineItemBoss);
  // The pair recorded for the group within this transfer is what lets the child's parent reference
  // be turned into the group's copy.
  map->BeginTransfer(a, b);
  const UID copy = utils->CopyPersistentObject(UIDRef(a, group), b, nullptr);
  map->EndTransfer();
  ASSERT_TRUE(copy.IsValid());
  EXPECT_EQ(b->GetClass(copy), kGroupItemBoss);
  InterfacePtr<IHierarchy> tree = Tree(b, copy);
  ASSERT_EQ(tree->GetChildCount(), 1);
  const UID childCopy = tree->GetChildUID(0);
  EXPECT_EQ(b->GetClass(childCopy), kSplineItemBoss);
  EXPECT_EQ(CountOfClass(b, kSplineItemBoss), before + 1);
  EXPECT_EQ(PathOf(b, childCopy), PathOf(a, child));
  EXPECT_EQ(Tree(b, childCopy)->GetParentUID(), copy);  // the reference follows the map
  EXPECT_EQ(tree->GetParentUID(), kInvalidUID);         // a's layer is nothing in b
}

// The value changes from 1 to 2 between two copies in one transfer. Getting the same UID shows
// that the pair was reused, and reading 2 in b shows that the second call wrote the data again
// instead of just returning the recorded UID.
TEST_F(ScrapUtilsTest, ARecordedPairIsReusedAndWrittenAgain) {
  const UID item = NewItem(a, kOrderBoss);
  InterfacePtr<ITestValue> value = Instantiate<ITestValue>(a, item);
  value->Set(1);
  map->BeginTransfer(a, b);
  const UID first = utils->CopyPersistentObject(UIDRef(a, item), b, nullptr);
  // Counted after the first copy, so an equal count later means that the second call made no
  // object.
  const int32 objects = CountOfClass(b, kOrderBoss);
  value->Set(2);
  const UID second = utils->CopyPersistentObject(UIDRef(a, item), b, nullptr);
  // Asked before EndTransfer, while the transfer that recorded the pair is still open.
  EXPECT_EQ(map->FindMapping(a, b, item), first);
  map->EndTransfer();
  EXPECT_EQ(first, second);
  EXPECT_EQ(CountOfClass(b, kOrderBoss), objects);
  EXPECT_EQ(Instantiate<ITestValue>(b, second)->Get(), 2);
}

TEST_F(ScrapUtilsTest, ACopyUndoneOrRolledBackIsForgottenByTheMap) {
  const UID item = NewItem(a, kSplineItemBoss, ItemLayer(a));
  vlhost::CommandManager& commands = vlhost::CommandManager::Get();
  map->BeginTransfer(a, b);
  // The sequence makes the copy one step, so a single Undo on b takes back whatever commands it
  // needed.
  ICommandSequence* step = CmdUtils::BeginCommandSequence();
  const UID copy = utils->CopyPersistentObject(UIDRef(a, item), b, nullptr);
  ASSERT_EQ(CmdUtils::EndCommandSequence(step), kSuccess);
  ASSERT_TRUE(b->IsValidUID(copy));
  EXPECT_EQ(map->FindMapping(a, b, item), copy);

  ASSERT_EQ(commands.Undo(b), kSuccess);
  EXPECT_FALSE(b->IsValidUID(copy));
  EXPECT_EQ(map->FindMapping(a, b, item), kInvalidUID);
  ASSERT_EQ(commands.Redo(b), kSuccess);
  EXPECT_EQ(map->FindMapping(a, b, item), copy);  // restored, it answers again
  // Undone a second time so that the next copy starts with a pair whose target is deleted, which
  // is the state where a stale map entry would be handed out.
  ASSERT_EQ(commands.Undo(b), kSuccess);

  // A copy made again in the same transfer is a new object, not the deleted UID.
  const UID again = utils->CopyPersistentObject(UIDRef(a, item), b, nullptr);
  EXPECT_TRUE(b->IsValidUID(again));
  EXPECT_NE(again, copy);

  // A sequence that fails is rolled back, and its copy goes from the map too.
  commands.InjectFailure({vlhost::FailurePoint::kSequence, kFailure, kInvalidClass, 0});
  // Made before the sequence begins, so the rollback takes back the copy and leaves its source
  // alone.
  const UID other = NewItem(a, kSplineItemBoss, ItemLayer(a));
  step = CmdUtils::BeginCommandSequence();
  const UID rolledBack = utils->CopyPersistentObject(UIDRef(a, other), b, nullptr);
  EXPECT_NE(CmdUtils::EndCommandSequence(step), kSuccess);
  commands.ClearInjectedFailures();
  // The failed sequence may leave an error set, and the checks and EndTransfer below should not
  // run under it.
  ErrorUtils::RvClearGlobalError();
  EXPECT_FALSE(b->IsValidUID(rolledBack));
  EXPECT_EQ(map->FindMapping(a, b, other), kInvalidUID);
  map->EndTransfer();
}

// For kOrderBoss the definition lists 0xf9bf1, 0xf9bf2, 0xf9bf3, 0xf9bf4. The two ordinary ones go
// out in listed order, 0xf9bf2 then 0xf9bf4; the deferred ones follow, 0xf9bf3 for 0x8c0f and last
// 0xf9bf1 for 0x8c42, although that one is listed first. A container drops 0xf9bf4, which leaves
// 0xf9bf2, 0xf9bf3, 0xf9bf1.
TEST_F(ScrapUtilsTest, APageItemIsCopiedWithoutItsExclusionsAndTheDeferredLast) {
  struct Case {
    const char* what;
    ClassID cls;
    std::vector<uint32> written;
  };
  const Case cases[] = {
      {"0x8c0f then 0x8c42 after all others", kOrderBoss, {0xf9bf2, 0xf9bf4, 0xf9bf3, 0xf9bf1}},
      {"a container leaves out 0x20535", kContainerItemBoss, {0xf9bf2, 0xf9bf3, 0xf9bf1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UID item = NewItem(a, c.cls, ItemLayer(a));
    ASSERT_TRUE(item.IsValid());
    // Differs from the initial 0, so reading 41 from the copy proves that the data arrived and not
    // merely that the interface exists.
    Instantiate<ITestValue>(a, item)->Set(41);
    NewItem(a, kSplineItemBoss, item);  // a child: the hierarchy is not copied
    // Drops the previous case's entries and whatever making the items logged, leaving the copy's
    // own writes to compare.
    gWriteLog.clear();
    const UID copy = utils->CopyPageItem(UIDRef(a, item), b, nullptr);
    ASSERT_TRUE(copy.IsValid());
    std::vector<uint32> expected = c.written;
    EXPECT_EQ(gWriteLog, expected);
    EXPECT_EQ(Instantiate<ITestValue>(b, copy)->Get(), 41);
    EXPECT_EQ(Tree(b, copy)->GetChildCount(), 0);
    // The source sits in a's layer and has a child; the copy has neither parent nor child, so the
    // caller must place it in a tree itself.
    EXPECT_EQ(Tree(b, copy)->GetParentUID(), kInvalidUID);
  }
}

// The error is set before the copy starts, yet one interface is still written: 0xf9bf2, the first
// that is not deferred. The look at the error comes after that write and ends the copy, leaving a
// valid but partly filled object in b.
TEST_F(ScrapUtilsTest, AGlobalErrorStopsAPageItemCopyAfterTheFirstWrite) {
  const UID item = NewItem(a, kOrderBoss, ItemLayer(a));
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  const UID copy = utils->CopyPageItem(UIDRef(a, item), b, nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);  // left for the caller
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(b->IsValidUID(copy));
  EXPECT_EQ(gWriteLog, (std::vector<uint32>{0xf9bf2}));
}

// Only an interface that was written is followed by a look at the global error: one whose
// implementation does not stream, listed first, does not stop the copy.
TEST_F(ScrapUtilsTest, AnInterfaceThatDoesNotStreamIsPassedWithoutALookAtTheError) {
  std::vector<std::string> errors;
  ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(R"(
boss 0xf9bf6 kTestUnstreamedFirstBoss {
  0x1634c -> 0x7508
  0x2c04  -> 0xf1203
  0xf9bf5 -> 0xf9bf2
  0x8c0f  -> 0xf9bf3
}
)", kTestPlugin, "unstreamed.bosses", errors));
  const UID item = NewItem(a, ClassID{0xf9bf6}, ItemLayer(a));
  ASSERT_TRUE(item.IsValid());
  gWriteLog.clear();
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  const UID copy = utils->CopyPageItem(UIDRef(a, item), b, nullptr);
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(b->IsValidUID(copy));
  // Had the error been looked at after 0x1634c, which is listed first, the log would be empty. It
  // holds 0xf9bf2 because that is the first write, and 0xf9bf3 is missing because the copy stopped
  // there.
  EXPECT_EQ(gWriteLog, (std::vector<uint32>{0xf9bf2}));
}

TEST_F(ScrapUtilsTest, TheTargetsContentManagerNamesThePlugInsWhoseDataArrived) {
  // The access interface sits on the database's root object; a database without a content manager
  // gives a null pointer, which the callers assert against.
  auto manager = [](IDataBase* db) {
    InterfacePtr<IContentMgrAccess> access =
        Instantiate<IContentMgrAccess>(db, db->GetRootUID(), kContentMgrAccessIID);
    return InterfacePtr<IContentMgr>(access ? access->QueryContentMgr() : nullptr);
  };
  using Copy = UID (IScrapUtils::*)(const UIDRef&, IDataBase*, IRvUnknown*);
  // A pointer to member runs both kinds of copy through the same checks.
  for (Copy copy : {&IScrapUtils::CopyPersistentObject, &IScrapUtils::CopyPageItem}) {
    // A new target for each pass, since the first copy would already have taught a shared one the
    // names that must be unknown beforehand.
    IDataBase* target = GetDataBase(NewDocument());
    InterfacePtr<IContentMgrAccess> access =
        Instantiate<IContentMgrAccess>(target, target->GetRootUID(), kContentMgrAccessIID);
    ASSERT_TRUE(access && access->CreateContentMgr(target));
    const UID object = a->NewUID(kRecordsBoss);
    Instantiate<IUIDRefCount>(a, object)->Increment();
    PluginID plugin;
    InterfacePtr<IContentMgr> before = manager(target);
    ASSERT_TRUE(before);
    // Without this check the success after the copy could come from an entry that was there from
    // the start.
    EXPECT_NE(before->GetImplementationPlugin(kUIDRefCountImpl, plugin), kSuccess);
    EXPECT_NE(before->GetClassPlugin(kRecordsBoss, plugin), kSuccess);
    ASSERT_TRUE((utils.get()->*copy)(UIDRef(a, object), target, nullptr).IsValid());
    InterfacePtr<IContentMgr> after = manager(target);
    ASSERT_TRUE(after);
    ASSERT_EQ(after->GetImplementationPlugin(kUIDRefCountImpl, plugin), kSuccess);
    // The implementation belongs to kQuirePluginID although the boss using it was loaded under
    // kTestPlugin, so the two must be recorded separately.
    EXPECT_EQ(plugin, kQuirePluginID);
    EXPECT_EQ(after->GetClassPlugin(kRecordsBoss, plugin), kSuccess);
  }
}

TEST_F(ScrapUtilsTest, WhatCannotBeCopiedGivesNoObjectNoPairAndNoStream) {
  const UID item = NewItem(a, kSplineItemBoss, ItemLayer(a));
  const UID dead = NewItem(a, kSplineItemBoss);
  ASSERT_EQ(a->DeleteUID(dead), kSuccess);
  struct Case {
    const char* what;
    UIDRef source;
    bool failCreation;
  };
  const Case cases[] = {
      {"no UID", UIDRef(a, kInvalidUID), false},
      {"no database", UIDRef(nullptr, item), false},
      {"a deleted object", UIDRef(a, dead), false},
      {"a creation that makes nothing", UIDRef(a, item), true},
  };
  // Opened so that HasMapping below asks about a live transfer in which a pair could have been
  // recorded.
  map->BeginTransfer(a, b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool pageItem : {false, true}) {
      // Injected anew for each call, because the failures are cleared after every copy.
      if (c.failCreation)
        vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, kFailure, kCreateObjectCmdBoss, 0});
      // The bound is compared afterwards to catch an object that was made in b even though the
      // call returned kInvalidUID.
      const uint32 bound = b->GetUIDBound();
      const UID result = pageItem ? utils->CopyPageItem(c.source, b, nullptr) : utils->CopyPersistentObject(c.source, b, nullptr);
      vlhost::CommandManager::Get().ClearInjectedFailures();
      ErrorUtils::RvClearGlobalError();
      EXPECT_EQ(result, kInvalidUID);
      EXPECT_FALSE(map->HasMapping(c.source.GetDataBase(), b, c.source.GetUID()));
      // A failed creation gave a UID that was rolled back; nothing else was made.
      EXPECT_LE(b->GetUIDBound(), bound + (c.failCreation ? 1u : 0u));
      // Matters when the bound has grown: the UID there must not be live. With an unchanged bound
      // the second operand is false, and the check passes whatever that UID is.
      EXPECT_FALSE(b->IsValidUID(UID{b->GetUIDBound()}) && b->GetUIDBound() > bound);
    }
  }
  map->EndTransfer();
}

// The caller opens no transfer here, so the list copies have to work without one.
TEST_F(ScrapUtilsTest, ListCopiesAppendOneResultPerSourceEntry) {
  const UID first = NewItem(a, kSplineItemBoss, ItemLayer(a));
  const UID second = NewItem(a, kSplineItemBoss, ItemLayer(a));
  for (bool pageItems : {false, true}) {
    // The entry already present shows that results are appended: an empty source leaves the length
    // at 1, and three source entries then make it 4.
    UIDList destination(b, {UID{0x7777}});
    UIDList none(a);
    (pageItems ? utils->CopyPageItems(none, destination, nullptr) : utils->CopyPersistentObjects(none, destination, nullptr));
    EXPECT_EQ(destination.Length(), 1);
    const UIDList source(a, {first, kInvalidUID, second});
    (pageItems ? utils->CopyPageItems(source, destination, nullptr)
               : utils->CopyPersistentObjects(source, destination, nullptr));
    ASSERT_EQ(destination.Length(), 4);
    EXPECT_EQ(destination.At(0), UID{0x7777});
    EXPECT_EQ(b->GetClass(destination.At(1)), kSplineItemBoss);
    // The invalid source keeps its place as kInvalidUID, so result i still belongs to source i,
    // and the entry after it is copied as usual.
    EXPECT_EQ(destination.At(2), kInvalidUID);
    EXPECT_EQ(b->GetClass(destination.At(3)), kSplineItemBoss);
  }
}

// Two objects name one base without owning it: copied together, they make one base copy
// that both name; neither database has anything owned twice.
TEST_F(ScrapUtilsTest, ABaseThatTwoObjectsNameIsCopiedOnceAndOwnedByNone) {
  const UID base = a->NewUID(kBaseBoss);
  UIDList tints(a);
  for (int i = 0; i < 2; ++i) {
    const UID tint = a->NewUID(kTintBoss);
    // The tint stores the base's UID as a plain reference, which a copy into another database has
    // to translate.
    Instantiate<IPersistUIDData>(a, tint)->SetUID(base);
    tints.Append(tint);
  }
  UIDList copies(b);
  map->BeginTransfer(a, b);
  utils->CopyPersistentObjects(tints, copies, nullptr);
  map->EndTransfer();
  ASSERT_EQ(copies.Length(), 2);
  EXPECT_EQ(CountOfClass(b, kBaseBoss), 1);
  const UID baseCopy = Instantiate<IPersistUIDData>(b, copies.At(0))->GetUID();
  EXPECT_EQ(b->GetClass(baseCopy), kBaseBoss);
  EXPECT_EQ(Instantiate<IPersistUIDData>(b, copies.At(1))->GetUID(), baseCopy);

  // Within one database the named base stays the one it is.
  const UID duplicate = utils->CopyPersistentObject(UIDRef(a, tints.At(0)), a, nullptr);
  EXPECT_EQ(Instantiate<IPersistUIDData>(a, duplicate)->GetUID(), base);
  EXPECT_EQ(CountOfClass(a, kBaseBoss), 1);

  // Each tint is handed to a checking stream that counts UIDs. By now a holds three tints, the two
  // originals and the duplicate, and b holds two copies, so a base treated as owned would be met
  // more than once.
  for (IDataBase* db : {a, b}) {
    InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kUIDCheckStreamBoss, kRvStreamIID));
    InterfacePtr<IUIDCheckStreamData> data(stream, UseDefaultIID());
    ASSERT_TRUE(data);
    data->SetDataBase(db);
    ASSERT_TRUE(stream->Open());
    for (UID uid = db->GetFirstUID(); uid.IsValid(); uid = db->GetNextUID(uid))
      if (db->GetClass(uid) == kTintBoss) {
        // A separate variable goes to the stream, so uid stays unchanged for GetNextUID.
        UID owner = uid;
        stream->XferObject(owner);
      }
    stream->Flush();
    EXPECT_EQ(data->CountOwnedUIDs(), 0);
    EXPECT_EQ(data->CountReferencedUIDs(), 0);
  }
}

TEST_F(ScrapUtilsTest, DataIsCopiedFromOneObjectIntoAnotherThroughMemory) {
  // This object is created outside any database, while the destination is stored in b; the data
  // passes between them as bytes.
  InterfacePtr<IRvUnknown> source(CreateObject(kRecordsBoss, kRvUnknownIID));
  InterfacePtr<IPersistUIDData>(source, kBaseUIDDataIID)->SetUID(UID{42});
  InterfacePtr<IUIDRefCount>(source, kSwatchLockCountIID)->Increment();
  const UID stored = b->NewUID(kRecordsBoss);
  InterfacePtr<IRvUnknown> destination(b->Instantiate(stored, kRvUnknownIID));
  // Its constructor discards earlier PreDirty calls, so it has to be made after the destination is
  // set up and right before the copy.
  DirtyRecord dirty;
  utils->CopyPersistentData(source.get(), destination.get(), 1);
  // No object with UID 42 is made here; the number arrives unchanged.
  EXPECT_EQ(InterfacePtr<IPersistUIDData>(destination, kBaseUIDDataIID)->GetUID(), UID{42});
  EXPECT_EQ(InterfacePtr<IUIDRefCount>(destination, kSwatchLockCountIID)->GetCount(), 1);
  EXPECT_FALSE(dirty.Take().empty());  // marked, so the database keeps what arrived
  EXPECT_TRUE(b->IsDirty(stored, kPersistUIDDataImpl));
  // Nothing to copy from, or into: nothing happens.
  utils->CopyPersistentData(nullptr, destination.get(), 1);
  utils->CopyPersistentData(source.get(), nullptr, 1);
  // Still 1 after both null calls, so the destination was neither reset nor counted up again.
  EXPECT_EQ(InterfacePtr<IUIDRefCount>(destination, kSwatchLockCountIID)->GetCount(), 1);
}

TEST_F(ScrapUtilsTest, TheScrapOwnerValueIsZeroWhileTheScrapHoldsNone) {
  InterfacePtr<IScrapController> scrap = Scrap();
  struct Case {
    bool holds;
    int32 value;
    int32 asked;
    bool expected;
  };
  // With nothing held, the scrap answers as if its value were 0: asking 0 matches and asking 3
  // does not. After SetValue(3) the answers swap.
  const Case cases[] = {{false, 0, 0, true}, {false, 0, 3, false}, {true, 3, 3, true}, {true, 3, 0, false}};
  for (const Case& c : cases) {
    if (c.holds)
      scrap->SetValue(c.value);
    else
      scrap->ClearValue();
    EXPECT_EQ(utils->IsScrapOwnerValue(c.asked) != kFalse, c.expected) << c.value << " " << c.asked;
  }
}

}  // namespace
}  // namespace scraptest
