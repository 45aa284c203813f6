// The stored form of the recovery list, "RecoveryData": what it holds, and the one
// symmetric routine that writes and reads it through a host stream.
#pragma once
#include "RecoveryEntry.h"
#include "vellora/Q7Vector.h"

class IRvStream;

// 'RCV5': the format's version is carried by the magic alone.
constexpr int32 kRecoveryDataMagic = 0x52435635;

struct RecoveryDataContent {
  // The application's two values, written for the host and ignored on reading.
  int32 applicationValueA = 0;
  int32 applicationValueB = 0;
  int16 runState = 0;
  int32 launchCount = 0;
  // Full path of the remembered file; empty when there is none.
  RvString rememberedPath;
  bool16 flag = kFalse;
  Q7Vector<RecoveryEntry> entries;
};

enum class RecoveryDataStatus : int32 {
  kRead = 0,
  kNotRecoveryData,  // another magic: another format, or no recovery data at all
  kDamaged,          // truncated or unreadable
  kTooManyEntries,   // a count that the remaining bytes cannot hold
  kBadRunState,
};

struct RecoveryDataReadResult {
  RecoveryDataStatus status = RecoveryDataStatus::kDamaged;
  // Entries dropped because they name a recovery command other than the one allowed.
  int32 refusedEntries = 0;
  bool ok() const { return status == RecoveryDataStatus::kRead; }
};

// Answers whether the stream took the whole content (its state stays below 2).
bool WriteRecoveryData(IRvStream* stream, const RecoveryDataContent& content);

// Reads a whole stored list. Only entries whose recovery command is allowedCmdClass are
// kept: the class comes from outside and is created at the next start-up. On any other
// failure content is left untouched.
RecoveryDataReadResult ReadRecoveryData(IRvStream* stream, const ClassID& allowedCmdClass,
                                        RecoveryDataContent& content);

// A sentence for the message log.
const char* DescribeRecoveryDataStatus(RecoveryDataStatus status);
