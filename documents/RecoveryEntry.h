// One document the recovery list can recover: where its data is and how to recover it.
#pragma once
#include "vellora/RvString.h"

class IRvStream;

struct RecoveryEntry {
  // The database's storage kind: below 1 nothing to recover, 2 a second file of its own.
  int32 kind = 0;
  // The database's recovery data was left by a writer that is gone.
  bool16 flag = kFalse;
  // The document's file; empty for a document never saved.
  RvString docPath;
  // The database's second file when kind is 2.
  RvString secondPath;
  // Set while the start-up recovery recovers this entry.
  bool16 inProgress = kFalse;
  // Recoveries of this entry that the end of the application interrupted.
  int32 failedAttempts = 0;
  ClassID recoverCmdClass = kInvalidClass;

  // The fields in stored order.
  void ReadWrite(IRvStream* stream);
  // The fewest bytes one stored entry takes: the bound of a stored count.
  static constexpr int32 kMinStoredBytes = 4 + 2 + 4 + 4 + 2 + 4 + 4;
};
