// A change played once with change records and once with whole images: both must leave,
// undo, redo and roll back the database alike, and records must keep less.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>

#include "support/DataBaseSnapshot.h"
#include "vellora/ChangeRecords.h"
#include "vlhost/CommandManager.h"

namespace quiretest {

struct JournalOutcome {
  Snapshot before, after, undone, redone;
  std::size_t history = 0;  // the bytes the undo history keeps
};

// Undoes every step of the database, then redoes them all, with a snapshot after each.
inline void UndoAndRedoAll(IDataBase* db, JournalOutcome& out) {
  auto& manager = vlhost::CommandManager::Get();
  while (manager.CountUndoSteps(db) > 0) EXPECT_EQ(manager.Undo(db), kSuccess);
  out.undone = TakeSnapshot(db);
  while (manager.CountRedoSteps(db) > 0) EXPECT_EQ(manager.Redo(db), kSuccess);
  out.redone = TakeSnapshot(db);
}

// Records on again however the test ends.
struct RecordsBackOn {
  ~RecordsBackOn() { vlhost::SetChangeRecordsEnabled(true); }
};

inline void ExpectRecordsGiveWhatImagesGive(const JournalOutcome& imaged, const JournalOutcome& recorded, bool fails) {
  EXPECT_TRUE(recorded.before == imaged.before);
  EXPECT_TRUE(recorded.after == imaged.after);
  if (fails) {
    EXPECT_TRUE(recorded.after == recorded.before) << "rollback";
    return;
  }
  EXPECT_FALSE(recorded.after == recorded.before);
  EXPECT_TRUE(recorded.undone == recorded.before) << "undo";
  EXPECT_TRUE(recorded.redone == recorded.after) << "redo";
  EXPECT_TRUE(imaged.undone == imaged.before) << "undo with images";
  EXPECT_LT(recorded.history, imaged.history);
}

}  // namespace quiretest
