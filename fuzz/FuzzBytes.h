// The fuzzer's input read as a sequence of choices (past its end every choice is 0), and
// commands run on what it picks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ITargetUIDData.h"

namespace fuzzsupport {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
  bool Done() const { return fAt >= fSize; }
  uint8_t Next() { return fAt < fSize ? fData[fAt++] : 0; }
  // A real that is mostly in range, sometimes far out of it or not finite.
  double Real(double scale) {
    const uint8_t b = Next();
    if (b == 0xff) return std::numeric_limits<double>::quiet_NaN();
    if (b == 0xfe) return std::numeric_limits<double>::infinity();
    if (b == 0xfd) return -1e9;
    return (b / 250.0) * scale * 1.2 - scale * 0.1;
  }

 private:
  const uint8_t* fData;
  size_t fSize;
  size_t fAt = 0;
};

// The command of class cls aimed at target, filled by fill: the first item it made or
// changed, or kInvalidUID when it failed. The global error is cleared either way.
inline UID RunCommand(ClassID cls, IRvUnknown* target, const std::function<void(ICommand*)>& fill) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
  if (!cmd) return kInvalidUID;
  InterfacePtr<ITargetUIDData> data(cmd, kTargetUIDDataIID);
  if (data) data->Set(target);
  fill(cmd.get());
  const bool ok = CmdUtils::ProcessCommand(cmd.get()) == kSuccess;
  ErrorUtils::RvClearGlobalError();
  const UIDList* items = cmd->GetItemList();
  return ok && items && items->Length() > 0 ? items->First() : kInvalidUID;
}

}  // namespace fuzzsupport
