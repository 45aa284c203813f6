// Arbitrary bytes as the recovery list's data file: reading answers an error or a list
// that writes back to the same bytes' meaning, without a crash, a hang or an allocation
// beyond the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "documents/RecoveryData.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Host.h"

namespace {

vlhost::Host* gHost = nullptr;

RecoveryDataReadResult Read(const void* data, size_t size, RecoveryDataContent& content) {
  InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamRead(data, static_cast<int64>(size)));
  if (!stream) std::abort();
  return ReadRecoveryData(stream.get(), kRecoverDocumentCmdBoss, content);
}

std::string Write(const RecoveryDataContent& content) {
  MemXferBytes bytes;
  InterfacePtr<IRvStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
  if (!stream || !WriteRecoveryData(stream.get(), content)) std::abort();
  stream->Close();
  std::string out(static_cast<size_t>(bytes.GetLength()), '\0');
  bytes.Seek(0, StreamSeek::kFromStart);
  bytes.Read(out.data(), bytes.GetLength());
  return out;
}

bool Same(const RecoveryEntry& a, const RecoveryEntry& b) {
  return a.kind == b.kind && (a.flag != 0) == (b.flag != 0) && a.docPath == b.docPath &&
         a.secondPath == b.secondPath && (a.inProgress != 0) == (b.inProgress != 0) &&
         a.failedAttempts == b.failedAttempts && a.recoverCmdClass == b.recoverCmdClass;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = new vlhost::Host();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecoveryDataContent first;
  if (!Read(data, size, first).ok()) return 0;
  // What was read writes back and reads again as the same list.
  const std::string again = Write(first);
  RecoveryDataContent second;
  const RecoveryDataReadResult result = Read(again.data(), again.size(), second);
  if (!result.ok() || result.refusedEntries != 0) std::abort();
  if (first.runState != second.runState || first.launchCount != second.launchCount ||
      first.rememberedPath != second.rememberedPath || (first.flag != 0) != (second.flag != 0) ||
      first.entries.size() != second.entries.size())
    std::abort();
  for (size_t i = 0; i < first.entries.size(); ++i)
    if (!Same(first.entries[i], second.entries[i])) std::abort();
  return 0;
}
