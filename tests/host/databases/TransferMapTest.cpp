// The session's UID transfer map: pairs per database pair, nested transfers, kInvalidUID
// targets, pairs that outlive a failed sequence, targets that an undo or a rollback
// deleted, and databases that close.
#include <gtest/gtest.h>

#include <vector>

#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ISession.h"
#include "vellora/IUIDTransferMap.h"
#include "vellora/ObjectModel.h"
#include "vellora/IDataBase.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Host.h"

namespace {

// Runs the session's map of transferred UIDs against three fresh databases through begin, add,
// find and end calls. Pairs are filed under a source and a target database, and running transfers
// form a stack whose top entry gives the current source and target. What a lookup answers depends
// on that stack, on undo and rollback in the target database, and on databases closing. The host
// is built before the databases, and databases still open are deleted after the test body.
class TransferMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fMap = InterfacePtr<IUIDTransferMap>(GetExecutionContextSession(), kUIDTransferMapIID);
    ASSERT_TRUE(fMap);
    for (IDataBase*& db : fDB) {
      db = DBUtils::CreateDataBase(2, kFalse);
      ASSERT_EQ(db->CreateNew(0), kSuccess);
    }
  }
  void TearDown() override {
    for (IDataBase* db : fDB) DBUtils::DeleteDataBase(db);
    // The error code is global and some tests set it, so it is cleared here to keep it from
    // reaching the next test.
    ErrorUtils::RvClearGlobalError();
  }
  void Close(int n) {
    DBUtils::DeleteDataBase(fDB[n]);
    // The emptied slot keeps TearDown from passing on a pointer to a database that is already
    // deleted.
    fDB[n] = nullptr;
  }

  vlhost::Host fHost;
  InterfacePtr<IUIDTransferMap> fMap;
  IDataBase* fDB[3] = {};
};

TEST_F(TransferMapTest, PairsBelongToTheirDataBasePair) {
  IDataBase *a = fDB[0], *b = fDB[1], *c = fDB[2];
  fMap->BeginTransfer(a, b);
  fMap->AddMapping(a, b, UID{1}, UID{10});
  // UID 1 now has one target per target database. The pair is accepted although only the transfer
  // from a to b was begun.
  fMap->AddMapping(a, c, UID{1}, UID{20});
  fMap->AddMapping(a, b, UID{2}, kInvalidUID);
  struct Case {
    IDataBase *source, *target;
    uint32 uid;
    uint32 expected;
    bool recorded;
  };
  // UID 2 and UID 3 both find 0, but only UID 2 has a record; HasMapping is what tells them apart.
  // The row from b to a shows that direction counts.
  const Case cases[] = {
      {a, b, 1, 10, true}, {a, c, 1, 20, true}, {b, a, 1, 0, false},
      {a, b, 2, 0, true},  // a kInvalidUID target is kept
      {a, b, 3, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "uid " << k.uid);
    EXPECT_EQ(fMap->FindMapping(k.source, k.target, UID{k.uid}), UID{k.expected});
    EXPECT_EQ(fMap->HasMapping(k.source, k.target, UID{k.uid}), k.recorded ? kTrue : kFalse);
  }
  // The other names answer the same.
  EXPECT_EQ(fMap->LookupUID(a, b, UID{1}), UID{10});
  ITransferUIDMap* other = fMap.get();
  // Replaces the kInvalidUID recorded for UID 2 above, so the later record wins.
  other->RecordTransferredUID(a, b, UID{2}, UID{12});
  EXPECT_EQ(other->FindTransferredUID(a, b, UID{2}), UID{12});
  fMap->EndTransfer();
}

TEST_F(TransferMapTest, TransfersNest) {
  IDataBase *a = fDB[0], *b = fDB[1], *c = fDB[2];
  EXPECT_EQ(fMap->GetSourceDataBase(), nullptr);
  fMap->BeginTransfer(a, b);
  fMap->AddMapping(a, b, UID{1}, UID{10});
  fMap->BeginTransfer(a, c);
  EXPECT_EQ(fMap->GetSourceDataBase(), a);
  EXPECT_EQ(fMap->GetTargetDataBase(), c);
  // Three transfers are open now, two of them for a and b. Ending the inner one must not drop the
  // pairs the outer one still needs.
  fMap->BeginTransfer(a, b);  // the same pair again, inside
  fMap->EndTransfer();
  EXPECT_EQ(fMap->GetTargetDataBase(), c);
  EXPECT_EQ(fMap->FindMapping(a, b, UID{1}), UID{10});  // the outer transfer still runs
  fMap->EndTransfer();
  EXPECT_EQ(fMap->GetTargetDataBase(), b);
  fMap->EndTransfer();
  EXPECT_EQ(fMap->GetSourceDataBase(), nullptr);
  EXPECT_EQ(fMap->FindMapping(a, b, UID{1}), kInvalidUID);  // its outermost transfer ended
  fMap->EndTransfer();  // one too many: nothing happens
  EXPECT_EQ(fMap->GetSourceDataBase(), nullptr);
}

TEST_F(TransferMapTest, PairsSurviveAFailedSequence) {
  IDataBase *a = fDB[0], *b = fDB[1];
  fMap->BeginTransfer(a, b);
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  fMap->AddMapping(a, b, UID{5}, UID{50});
  // The code set inside the sequence makes its end fail and return that code. The pair added in
  // the same sequence must not be taken back with it.
  ErrorUtils::RvSetGlobalErrorCode(kCancel);
  EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kCancel);
  EXPECT_EQ(fMap->FindMapping(a, b, UID{5}), UID{50});
  fMap->EndTransfer();
}

// A target a rollback or an undo deleted is not handed out; restored, it answers again.
TEST_F(TransferMapTest, ADeletedTargetAnswersLikeNoRecord) {
  IDataBase *a = fDB[0], *b = fDB[1];
  fMap->BeginTransfer(a, b);
  ICommandSequence* step = CmdUtils::BeginCommandSequence();
  // A real object is needed here, because undoing the step has to delete the target.
  const UID target = b->NewUID(kSplineItemBoss);
  fMap->AddMapping(a, b, UID{1}, target);
  ASSERT_EQ(CmdUtils::EndCommandSequence(step), kSuccess);
  EXPECT_EQ(fMap->FindMapping(a, b, UID{1}), target);
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(b), kSuccess);
  EXPECT_EQ(fMap->FindMapping(a, b, UID{1}), kInvalidUID);
  EXPECT_TRUE(fMap->HasMapping(a, b, UID{1}));  // still recorded
  ASSERT_EQ(vlhost::CommandManager::Get().Redo(b), kSuccess);
  EXPECT_EQ(fMap->FindMapping(a, b, UID{1}), target);

  step = CmdUtils::BeginCommandSequence();
  const UID rolledBack = b->NewUID(kSplineItemBoss);
  fMap->AddMapping(a, b, UID{2}, rolledBack);
  ErrorUtils::RvSetGlobalErrorCode(kFailure);
  EXPECT_EQ(CmdUtils::EndCommandSequence(step), kFailure);
  // Without this the failure would still be set during the calls that follow.
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(fMap->FindMapping(a, b, UID{2}), kInvalidUID);
  fMap->EndTransfer();
}

TEST_F(TransferMapTest, AClosingDataBaseTakesItsPairs) {
  IDataBase *a = fDB[0], *b = fDB[1], *c = fDB[2];
  fMap->BeginTransfer(b, c);
  fMap->BeginTransfer(a, b);
  for (auto [source, target] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
    fMap->AddMapping(source, target, UID{1}, UID{2});
  // The variable a keeps the old address after this, so the test must not call through it.
  Close(0);
  EXPECT_EQ(fMap->FindMapping(a, b, UID{1}), kInvalidUID);
  EXPECT_EQ(fMap->FindMapping(c, a, UID{1}), kInvalidUID);
  EXPECT_EQ(fMap->FindMapping(b, c, UID{1}), UID{2});
  // The transfer that named it answers no databases, and its end still matches it.
  EXPECT_EQ(fMap->GetSourceDataBase(), nullptr);
  // Closing a emptied the inner transfer's entry but left it on the stack. Had it been removed,
  // this call would end the transfer from b to c and the next two checks would fail.
  fMap->EndTransfer();
  EXPECT_EQ(fMap->GetSourceDataBase(), b);
  EXPECT_EQ(fMap->GetTargetDataBase(), c);
  fMap->EndTransfer();
}

}  // namespace
