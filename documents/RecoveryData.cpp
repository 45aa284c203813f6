// The stored form of the recovery list, written and read by one routine.
#include "RecoveryData.h"

#include "vellora/IRvStream.h"

namespace {

bool Usable(IRvStream* stream) { return stream->GetStreamState() < kStreamStateBad; }

// The run states the list knows: nothing recorded, recovering, recovered, confirmed.
bool IsKnownRunState(int16 state) { return state >= 0 && state <= 3; }

// The whole list in stored order; reading stops at the first thing that is wrong.
RecoveryDataStatus XferContent(IRvStream* stream, RecoveryDataContent& content) {
  // Writing sends this value out and reading overwrites it, so the comparison below can only fail
  // on reading.
  int32 magic = kRecoveryDataMagic;
  stream->XferInt32(magic);
  // Tested before the magic, so a stream that ends early counts as damaged and not as another
  // format.
  if (!Usable(stream)) return RecoveryDataStatus::kDamaged;
  if (magic != kRecoveryDataMagic) return RecoveryDataStatus::kNotRecoveryData;

  stream->XferInt32(content.applicationValueA);
  stream->XferInt32(content.applicationValueB);
  stream->XferInt16(content.runState);
  stream->XferInt32(content.launchCount);
  content.rememberedPath.ReadWrite(stream);
  stream->XferBool(content.flag);
  if (!Usable(stream)) return RecoveryDataStatus::kDamaged;
  // Applies to writing too: a run state of 4 makes the write fail after the head has already gone
  // out.
  if (!IsKnownRunState(content.runState)) return RecoveryDataStatus::kBadRunState;

  int32 count = static_cast<int32>(content.entries.size());
  // The minimum is 24 bytes an entry, so a stored count of 10 needs at least 240 more bytes.
  stream->XferCount(count, RecoveryEntry::kMinStoredBytes);
  // Asked before the general state test, which would otherwise report a bad count as plain damage.
  if (stream->GetError() == kStreamBadData) return RecoveryDataStatus::kTooManyEntries;
  if (!Usable(stream)) return RecoveryDataStatus::kDamaged;

  if (stream->IsWriting()) {
    for (RecoveryEntry& entry : content.entries) entry.ReadWrite(stream);
    return Usable(stream) ? RecoveryDataStatus::kRead : RecoveryDataStatus::kDamaged;
  }
  // One by one, so that what is held never outgrows what was really read.
  content.entries.clear();
  for (int32 i = 0; i < count; ++i) {
    RecoveryEntry entry;
    entry.ReadWrite(stream);
    if (!Usable(stream)) return RecoveryDataStatus::kDamaged;
    content.entries.push_back(std::move(entry));
  }
  return RecoveryDataStatus::kRead;
}

}  // namespace

// The order of these calls is the file format. Changing it calls for a new magic, and a changed
// field also alters kMinStoredBytes.
void RecoveryEntry::ReadWrite(IRvStream* stream) {
  stream->XferInt32(kind);
  stream->XferBool(flag);
  docPath.ReadWrite(stream);
  secondPath.ReadWrite(stream);
  stream->XferBool(inProgress);
  stream->XferInt32(failedAttempts);
  stream->XferID(recoverCmdClass);
}

bool WriteRecoveryData(IRvStream* stream, const RecoveryDataContent& content) {
  if (!stream || !stream->IsWriting() || !Usable(stream)) return false;
  // The shared routine takes content it may modify, so writing works on a copy.
  RecoveryDataContent written = content;
  return XferContent(stream, written) == RecoveryDataStatus::kRead && Usable(stream);
}

// Reads into a local content, filters its entries and moves it to the caller only at the end. A
// null, writing or already bad stream answers the default status, kDamaged.
RecoveryDataReadResult ReadRecoveryData(IRvStream* stream, const ClassID& allowedCmdClass,
                                        RecoveryDataContent& content) {
  RecoveryDataReadResult result;
  if (!stream || !stream->IsReading() || !Usable(stream)) return result;
  RecoveryDataContent read;
  result.status = XferContent(stream, read);
  if (!result.ok()) return result;

  Q7Vector<RecoveryEntry> kept;
  kept.reserve(read.entries.size());
  for (RecoveryEntry& entry : read.entries) {
    // With no allowed class every entry is refused; otherwise entries whose own class is invalid
    // would match. Of three entries, one naming another class, two are kept, refusedEntries is 1
    // and the status stays kRead.
    if (entry.recoverCmdClass == allowedCmdClass && allowedCmdClass != kInvalidClass)
      kept.push_back(std::move(entry));
    else
      ++result.refusedEntries;
  }
  read.entries = std::move(kept);
  content = std::move(read);
  return result;
}

const char* DescribeRecoveryDataStatus(RecoveryDataStatus status) {
  switch (status) {
    case RecoveryDataStatus::kRead:
      return "The recovery data was read.";
    case RecoveryDataStatus::kNotRecoveryData:
      return "The recovery data file is not in this version's format and was ignored.";
    case RecoveryDataStatus::kDamaged:
      return "The recovery data file is truncated or damaged and was ignored.";
    case RecoveryDataStatus::kTooManyEntries:
      return "The recovery data file counts more entries than it holds and was ignored.";
    case RecoveryDataStatus::kBadRunState:
      return "The recovery data file holds an unknown run state and was ignored.";
  }
  // Reached only by a value outside the enumeration, since each named status returns above.
  return "The recovery data file was ignored.";
}
