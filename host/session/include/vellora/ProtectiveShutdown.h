// The emergency exit: when the host's state can no longer be trusted, log why, let
// every open database write its recovery data, and end the process with status 70.
#pragma once
#include "vellora/RvString.h"

class VL_API ProtectiveShutdown {
 public:
  static constexpr int kExitStatus = 70;

  // Does not return.
  [[noreturn]] explicit ProtectiveShutdown(const RvString& message);
  [[noreturn]] explicit ProtectiveShutdown(const char* message);
  // The same, ending with the status given (128 + the number of a signal that ended it).
  [[noreturn]] ProtectiveShutdown(const RvString& message, int exitStatus);

  // Work to do before the process ends (databases write their recovery data). Hooks run
  // newest first, each at most once; one that throws does not stop the others.
  using Hook = void (*)(void* user);
  static int32 AddHook(Hook hook, void* user);
  static void RemoveHook(int32 hookID);
};
