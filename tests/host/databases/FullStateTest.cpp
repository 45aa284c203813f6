// A record with a second stream function: the database stores what its read/write gives,
// and a step's images of the live object keep the complete state for undo and redo.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace {

namespace fs = std::filesystem;

// Tests undo and redo of an object whose stored form is smaller than its whole state. Two stream
// functions are registered for it: ReadWrite passes fStored alone, Complete passes fStored and
// then fKept. A test brackets a change with BeginStep and EndStep and gives the resulting change
// set to Undo or Redo while the object stays open. The fixture makes a new database with one
// object for each test and lets go of the object before the database.
constexpr PluginID kFullStatePlugin{0xf2f3e};
constexpr RvIID kPairIID{0xfd90f};
constexpr ImplementationID kPairImpl{0xf2f3f};
constexpr ClassID kPairBoss{0xfa03f};

class IPair : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPairIID;
  virtual int32 Stored() const = 0;
  virtual int32 Kept() const = 0;
  virtual void Set(int32 stored, int32 kept) = 0;
};

// One value stored, one only in the complete state; a new object keeps -1.
class Pair final : public CRvUnknown<IPair> {
 public:
  explicit Pair(IRvUnknown* boss) : CRvUnknown(boss) {}
  int32 Stored() const override { return fStored; }
  int32 Kept() const override { return fKept; }
  void Set(int32 stored, int32 kept) override {
    PreDirty();
    fStored = stored;
    fKept = kept;
  }
  // Leaves fKept out, so a value set there does not survive closing and opening the file.
  void ReadWrite(IRvStream* s, ImplementationID) { s->XferInt32(fStored); }
  // Static, because the registry takes a plain function that gets the object as a void pointer;
  // the cast relies on that object being a Pair. One order of calls serves writing and reading:
  // after Set(2, 20) the image is 2, then 20, and it must be read back in that order.
  static void Complete(void* object, IRvStream* s, const ImplementationID& impl) {
    auto* self = static_cast<Pair*>(object);
    self->ReadWrite(s, impl);
    s->XferInt32(self->fKept);
  }

 private:
  int32 fStored = -1;
  int32 fKept = -1;
};

class FullStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(
        "implementation 0xf2f3f TestPair\nboss 0xfa03f kTestPairBoss {\n  0xfd90f -> 0xf2f3f\n}\n", kFullStatePlugin,
        "fullstate.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    // The storing function and the complete one are separate arguments, in this order. Swapped,
    // the file would hold both values and the undo images only one.
    registry->InstallImplementation(kFullStatePlugin, kPairImpl, &ImplementationCallbacks<Pair>::Create,
                                    &ImplementationCallbacks<Pair>::Destroy, &ImplementationCallbacks<Pair>::SizeOf,
                                    &ImplementationCallbacks<Pair>::ReadWrite, &Pair::Complete, nullptr);
    folder = host.GetProfileFolder() / "docs";
    fs::create_directories(folder);
    db.reset(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    uid = db->NewUID(kPairBoss);
    // The tests compare the global error with kSuccess at their end, so anything left over from
    // the setup must not count.
    ErrorUtils::RvClearGlobalError();
  }
  // The interface pointer belongs to an object in db, so it is released while the database still
  // exists.
  void TearDown() override {
    pair.reset();
    db.reset();
  }
  InterfacePtr<IPair> Open() const { return InterfacePtr<IPair>(static_cast<IPair*>(db->Instantiate(uid, kPairIID))); }

  // The database comes from CreateDataBase and goes back through DeleteDataBase; a plain delete
  // would bypass that pair.
  struct Deleter {
    void operator()(IDataBase* d) const { DBUtils::DeleteDataBase(d); }
  };
  // Declared first and therefore destroyed last, after the database and the objects that run
  // inside it.
  vlhost::Host host;
  fs::path folder;
  std::unique_ptr<IDataBase, Deleter> db;
  UID uid;
  InterfacePtr<IPair> pair;
};

TEST_F(FullStateTest, UndoAndRedoBringTheCompleteStateOfALiveObjectBack) {
  pair = Open();
  // Nothing has been saved at this point, so the 10 that the undo must bring back can come only
  // from an image of the live object.
  pair->Set(1, 10);
  vlhost::DataBaseJournal* journal = vlhost::GetJournal(db.get());
  ASSERT_TRUE(journal);
  journal->BeginStep();
  pair->Set(2, 20);
  std::shared_ptr<vlhost::ChangeSet> step = journal->EndStep();
  ASSERT_TRUE(step);

  journal->Undo(*step);
  // Asked through the pointer opened before the step: the undo has to reach the live object, not
  // just one opened later.
  EXPECT_EQ(pair->Stored(), 1);
  EXPECT_EQ(pair->Kept(), 10);
  journal->Redo(*step);
  EXPECT_EQ(pair->Stored(), 2);
  EXPECT_EQ(pair->Kept(), 20);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << "the images read without damage";

  // The file holds the stored form only.
  ASSERT_EQ(db->SaveAs(VlFile(folder / "pair.vldoc"), kFalse), kSuccess);
  // Both are dropped so that the next Open reads the file and not the object still in memory,
  // which holds 20.
  pair.reset();
  db.reset(DBUtils::CreateDataBase(2, kTrue));
  ASSERT_EQ(db->Open(VlFile(folder / "pair.vldoc"), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  pair = Open();
  EXPECT_EQ(pair->Stored(), 2);
  // The object held 20 when it was saved, but the new Pair starts at -1 and ReadWrite replaces
  // only fStored.
  EXPECT_EQ(pair->Kept(), -1);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
}

// A step's before-image may be the previous step's after-image; it must still be the
// object as the step found it, whatever changed it in between.
TEST_F(FullStateTest, EachStepUndoesToTheStateItFound) {
  pair = Open();
  pair->Set(1, 10);
  vlhost::DataBaseJournal* journal = vlhost::GetJournal(db.get());
  ASSERT_TRUE(journal);
  auto step = [&](int32 stored, int32 kept) {
    journal->BeginStep();
    pair->Set(stored, kept);
    return journal->EndStep();
  };
  auto expect = [&](int32 stored, int32 kept, const char* when) {
    EXPECT_EQ(pair->Stored(), stored) << when;
    EXPECT_EQ(pair->Kept(), kept) << when;
  };

  std::shared_ptr<vlhost::ChangeSet> a = step(2, 20);
  std::shared_ptr<vlhost::ChangeSet> b = step(3, 30);
  ASSERT_TRUE(a && b);
  // Undone newest first: b found 2, 20 and a found 1, 10. The redo below goes the other way,
  // oldest first.
  journal->Undo(*b);
  expect(2, 20, "b undone");
  journal->Undo(*a);
  expect(1, 10, "a undone");
  journal->Redo(*a);
  journal->Redo(*b);
  expect(3, 30, "both redone");

  // Changed outside any step since b.
  pair->Set(4, 40);
  // Here b's after-image is 3, 30 but the object holds 4, 40. Reusing that image as c's
  // before-image would make the undo restore 3, 30.
  std::shared_ptr<vlhost::ChangeSet> c = step(5, 50);
  ASSERT_TRUE(c);
  journal->Undo(*c);
  expect(4, 40, "c undone after a change outside the steps");

  // Undoing brings back another state than the last step's after-image.
  std::shared_ptr<vlhost::ChangeSet> d = step(6, 60);
  ASSERT_TRUE(d);
  journal->Undo(*d);
  // d's after-image is 6, 60, yet its undo left 4, 40, and that is the state e finds. A
  // before-image carried over from d would show up below as 6, 60.
  std::shared_ptr<vlhost::ChangeSet> e = step(7, 70);
  ASSERT_TRUE(e);
  journal->Undo(*e);
  expect(4, 40, "e undone after d was undone");
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
}

TEST_F(FullStateTest, TheRegistryAnswersTheStoringFunction) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  // Although two functions are registered, the registry answers with the storing one; the complete
  // one is found through the host's own record.
  EXPECT_EQ(registry->GetStreamFunction(kPairImpl), &ImplementationCallbacks<Pair>::ReadWrite);
  const vlhost::ImplementationRecord* record = host.GetObjectModel().FindImplementation(kPairImpl);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->FullStateFunction(), &Pair::Complete);
}

}  // namespace
