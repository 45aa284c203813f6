// The content trackers on stream bosses and the content manager's access on the root.
#include <gtest/gtest.h>

#include "ContentMgrTestSupport.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IGatherIDStreamData.h"
#include "documents/IDocument.h"
#include "host/databases/DataBaseTestObjects.h"
#include "vellora/DBUtils.h"
#include "vellora/IContentIteratorRegister.h"
#include "vellora/IContentTracker.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "support/SaveInPlace.h"

namespace {

using namespace contenttest;

constexpr ClassID kDBWriteStreamBoss{0xf8405};
constexpr ClassID kCheckContentStreamBoss{0xf9700};

class ContentTrackerTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    dbtest::InstallTestObjects(fHost.GetHost());
    fDB = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(fDB->CreateNew(0), kSuccess);
    fRoot = fDB->NewUID(kDocBoss);
  }
  void TearDown() override { DBUtils::DeleteDataBase(fDB); }

  InterfacePtr<IContentMgrAccess> Access() {
    return InterfacePtr<IContentMgrAccess>(static_cast<IContentMgrAccess*>(fDB->Instantiate(fRoot, kContentMgrAccessIID)));
  }
  InterfacePtr<IContentMgr> Manager() { return InterfacePtr<IContentMgr>(Access()->QueryContentMgr()); }

  IDataBase* fDB = nullptr;
  UID fRoot;
};

TEST_F(ContentTrackerTest, TheAccessFindsTheFirstContentManagerAndKeepsIt) {
  InterfacePtr<IContentMgrAccess> access = Access();
  ASSERT_TRUE(access);
  EXPECT_EQ(access->GetContentMgrRef(), UIDRef(fDB, kInvalidUID));
  EXPECT_EQ(access->QueryContentMgr(), nullptr);
  // One made without the access is found too: the database has a new object.
  const UID direct = fDB->NewUID(kContentMgrBoss);
  EXPECT_EQ(access->GetContentMgrRef(), UIDRef(fDB, direct));
  ASSERT_TRUE(access->CreateContentMgr(fDB));
  ASSERT_TRUE(access->CreateContentMgr(fDB));
  UID first = kInvalidUID;
  for (UID uid = fDB->GetFirstUID(); uid.IsValid(); uid = fDB->GetNextUID(uid))
    if (fDB->GetClass(uid) == kContentMgrBoss && !first.IsValid()) first = uid;
  EXPECT_EQ(access->GetContentMgrRef(), UIDRef(fDB, first));
  InterfacePtr<IContentMgr> a(access->QueryContentMgr());
  InterfacePtr<IContentMgr> b(access->QueryContentMgr());
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(::GetUID(a.get()), first);
  EXPECT_FALSE(access->CreateContentMgr(nullptr));
}

TEST_F(ContentTrackerTest, TheDatabaseTrackerRecordsClassesAtOnceAndImplementationsWhenTracked) {
  ASSERT_TRUE(Access()->CreateContentMgr(fDB));
  InterfacePtr<IContentMgr> mgr = Manager();
  ASSERT_TRUE(mgr);
  InterfacePtr<IContentTracker> tracker(CreateObject<IContentTracker>(kDBWriteStreamBoss));
  ASSERT_TRUE(tracker);
  PluginID out;

  tracker->BeginTracking(fDB, kInvalidUID);
  tracker->TrackImplementation(dbtest::kValueImpl);  // nothing encloses it
  EXPECT_EQ(mgr->GetImplementationPlugin(dbtest::kValueImpl, out), kSuccess);
  tracker->BeginClass(dbtest::kItemBoss);
  EXPECT_EQ(mgr->GetClassPlugin(dbtest::kItemBoss, out), kSuccess);
  tracker->BeginImplementation(dbtest::kListImpl);
  EXPECT_EQ(mgr->GetImplementationPlugin(dbtest::kListImpl, out), kContentIDNotFoundError);
  tracker->TrackImplementation(dbtest::kListImpl);
  EXPECT_EQ(mgr->GetImplementationPlugin(dbtest::kListImpl, out), kSuccess);
  tracker->EndItem();
  tracker->EndItem();
  tracker->EndTracking();
  tracker->EndItem();  // one end too many leaves the tracker idle

  // Started with the content manager's own UID, nothing is recorded.
  tracker->BeginTracking(fDB, ::GetUID(mgr.get()));
  tracker->BeginClass(dbtest::kLabeledItemBoss);
  tracker->EndItem();
  tracker->EndTracking();
  EXPECT_EQ(mgr->GetClassPlugin(dbtest::kLabeledItemBoss, out), kContentIDNotFoundError);

  // Without a content manager it tracks nothing and fails nothing.
  IDataBase* bare = DBUtils::CreateDataBase(1, kFalse);
  ASSERT_EQ(bare->CreateNew(0), kSuccess);
  bare->NewUID(kDocBoss);
  tracker->BeginTracking(bare, kInvalidUID);
  tracker->BeginClass(dbtest::kItemBoss);
  tracker->TrackImplementation(dbtest::kValueImpl);
  tracker->EndItem();
  tracker->EndTracking();
  DBUtils::DeleteDataBase(bare);
}

TEST_F(ContentTrackerTest, WritingAnObjectRecordsItsClassAndImplementations) {
  ASSERT_TRUE(Access()->CreateContentMgr(fDB));
  ASSERT_EQ(fDB->BeginTransaction(), kSuccess);
  const UID item = fDB->NewUID(dbtest::kLabeledItemBoss);
  dbtest::Get<dbtest::ILabel>(fDB, item)->Set("written");
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(fDB, item, dbtest::kLabelImpl));
    ASSERT_TRUE(out);
    ImplementationID impl = dbtest::kLabelImpl;
    out->XferID(impl);
    out->Close();
  }
  InterfacePtr<IContentMgr> mgr = Manager();
  PluginID out;
  EXPECT_EQ(mgr->GetImplementationPlugin(dbtest::kLabelImpl, out), kSuccess);
  EXPECT_EQ(out, dbtest::kTestPlugin);
  EXPECT_EQ(fDB->EndTransaction(), kSuccess);
}

// A save tracks once around the objects it writes: what it has recorded is forgotten
// when it ends, so the next save records the content again.
TEST_F(ContentTrackerTest, EverySaveRecordsTheContentItWrites) {
  ASSERT_TRUE(Access()->CreateContentMgr(fDB));
  std::vector<UID> items;
  for (int32 n = 0; n < 3; ++n) {
    items.push_back(fDB->NewUID(dbtest::kItemBoss));
    dbtest::Get<dbtest::IValue>(fDB, items.back())->Set(n);
  }
  const VlFile file(fHost.GetProfileFolder() / "tracked.vldb");
  ASSERT_EQ(fDB->SaveAs(file, kFalse), kSuccess);
  for (int32 round = 0; round < 2; ++round) {
    Manager()->ClearUsedFlags();
    for (UID item : items) dbtest::Get<dbtest::IValue>(fDB, item)->Set(10 + round);
    ASSERT_EQ(quiretest::SaveInPlace(fDB), kSuccess) << round;
    Manager()->RemoveUnusedPlugins();
    PluginID out;
    EXPECT_EQ(Manager()->GetClassPlugin(dbtest::kItemBoss, out), kSuccess) << round;
    EXPECT_EQ(Manager()->GetImplementationPlugin(dbtest::kValueImpl, out), kSuccess) << round;
  }
}

// Nested inside a tracking, the content manager's own data still records nothing, and
// what follows it records again.
TEST_F(ContentTrackerTest, ANestedTrackingOfTheContentManagerRecordsNothing) {
  ASSERT_TRUE(Access()->CreateContentMgr(fDB));
  InterfacePtr<IContentMgr> mgr = Manager();
  InterfacePtr<IContentTracker> tracker(CreateObject<IContentTracker>(kDBWriteStreamBoss));
  ASSERT_TRUE(tracker);
  PluginID out;
  tracker->BeginTracking(fDB, kInvalidUID);
  tracker->BeginTracking(fDB, ::GetUID(mgr.get()));
  tracker->BeginClass(dbtest::kLabeledItemBoss);
  tracker->EndItem();
  tracker->EndTracking();
  EXPECT_EQ(mgr->GetClassPlugin(dbtest::kLabeledItemBoss, out), kContentMapEmptyError);
  tracker->BeginTracking(fDB, kInvalidUID);
  tracker->BeginClass(dbtest::kItemBoss);
  tracker->EndItem();
  tracker->EndTracking();
  EXPECT_EQ(mgr->GetClassPlugin(dbtest::kItemBoss, out), kSuccess);
  tracker->EndTracking();
}

TEST_F(ContentTrackerTest, TheCheckTrackerGathersEachIDOnceAndHandsItsListsOver) {
  InterfacePtr<IContentTracker> tracker(CreateObject<IContentTracker>(kCheckContentStreamBoss));
  ASSERT_TRUE(tracker);
  InterfacePtr<IGatherIDStreamData> data(tracker, kGatherIDStreamDataIID);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetValue2(), 0u);

  tracker->BeginTracking(nullptr, kInvalidUID);
  tracker->TrackImplementation(dbtest::kValueImpl);
  tracker->BeginClass(dbtest::kItemBoss);
  tracker->TrackImplementation(dbtest::kValueImpl);
  tracker->TrackImplementation(dbtest::kListImpl);
  tracker->TrackClass(dbtest::kItemBoss);
  tracker->TrackClass(ClassID{0xf9fff});  // unknown: not listed, still enclosed
  tracker->BeginImplementation(dbtest::kListImpl);
  tracker->TrackClass(dbtest::kLabeledItemBoss);
  tracker->EndItem();
  tracker->EndItem();
  tracker->EndTracking();

  auto list = [](uintptr_t address) { return *reinterpret_cast<const GatheredIDList*>(address); };
  EXPECT_EQ(list(data->GetValue2()), (GatheredIDList{dbtest::kValueImpl.Get(), dbtest::kListImpl.Get()}));
  EXPECT_EQ(list(data->GetValue3()), (GatheredIDList{dbtest::kItemBoss.Get(), dbtest::kLabeledItemBoss.Get()}));
  EXPECT_EQ(list(data->GetValue4()), (GatheredIDList{dbtest::kListImpl.Get()}));
  EXPECT_EQ(list(data->GetValue5()), (GatheredIDList{dbtest::kItemBoss.Get()}));
  // The addresses are those of the tracker's own lists: full pointer width.
  EXPECT_EQ(sizeof(data->GetValue2()), sizeof(void*));
}

TEST_F(ContentTrackerTest, ItemsNestedDeeperThanFourEncloseWhatIsTrackedInsideThem) {
  InterfacePtr<IContentTracker> tracker(CreateObject<IContentTracker>(kCheckContentStreamBoss));
  ASSERT_TRUE(tracker);
  InterfacePtr<IGatherIDStreamData> data(tracker, kGatherIDStreamDataIID);
  ASSERT_TRUE(data);
  // Six open items: the last two lie past the four the stack keeps without allocating, and
  // each end uncovers the item below, across that boundary too.
  tracker->BeginTracking(nullptr, kInvalidUID);
  tracker->BeginClass(dbtest::kItemBoss);
  tracker->BeginImplementation(dbtest::kValueImpl);
  tracker->BeginClass(dbtest::kLabeledItemBoss);
  tracker->BeginImplementation(dbtest::kListImpl);
  tracker->BeginClass(dbtest::kItemBoss);
  tracker->TrackClass(dbtest::kLabeledItemBoss);  // in kItemBoss, the sixth
  tracker->EndItem();
  tracker->TrackClass(dbtest::kItemBoss);  // in kListImpl, the fifth
  tracker->EndItem();
  tracker->TrackImplementation(dbtest::kValueImpl);  // in kLabeledItemBoss, the fourth
  tracker->EndItem();
  tracker->TrackClass(dbtest::kItemBoss);  // in kValueImpl, the third
  tracker->EndItem();
  tracker->EndItem();
  tracker->EndTracking();

  auto list = [](uintptr_t address) { return *reinterpret_cast<const GatheredIDList*>(address); };
  EXPECT_EQ(list(data->GetValue4()), (GatheredIDList{dbtest::kListImpl.Get(), dbtest::kValueImpl.Get()}));
  EXPECT_EQ(list(data->GetValue5()), (GatheredIDList{dbtest::kItemBoss.Get(), dbtest::kLabeledItemBoss.Get()}));
}

TEST_F(ContentTrackerTest, ThePlugInsRegisterServesTheUnitSettings) {
  InterfacePtr<IContentIteratorRegister> reg(GetExecutionContextSession(), kContentIteratorRegisterIID);
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->GetClassIDCount(), 0);
  ASSERT_EQ(reg->GetImplementationIDCount(), 1);
  ImplementationID impl;
  reg->GetNthImplementationID(0, impl);
  EXPECT_EQ(impl, ImplementationID{0x1202});
  reg->GetNthImplementationID(1, impl);
  EXPECT_EQ(impl, kInvalidImpl);
  MemXferBytes bytes;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
  std::unique_ptr<CContentIterator> writer(reg->NewNthImplementationWriteIterator(0, VersionID(1, 0), out.get()));
  EXPECT_TRUE(writer);
}

}  // namespace
