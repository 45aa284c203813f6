// The global error state: a code, an optional message and an optional error-information
// object, one per thread.
#pragma once
#include "vellora/InterfacePtr.h"

class RvString;

class VL_API ErrorUtils {
 public:
  // Replaces the thread's error state. The message is copied; the error-information
  // object gets a reference while it is held.
  static void RvSetGlobalErrorCode(ErrorCode code, const RvString* message = nullptr,
                                   IRvUnknown* errorInfo = nullptr, const RvString* message2 = nullptr);
  static ErrorCode RvGetGlobalErrorCode();
  // The message set with the code, nil when none.
  static const RvString* RvGetGlobalErrorString();
  static const RvString* RvGetGlobalErrorString2();
  // The error-information object, without a reference; nil when none.
  static IRvUnknown* RvGetGlobalErrorInfo();
  static void RvClearGlobalError();
  // The text shown for a code, from the registered error-string services.
  static RvString RvGetErrorString(ErrorCode code);
  // A text from a string resource of a plug-in: entry code of resource resID.
  static RvString RvLoadErrorStringFromRsrc(PluginID plugin, int32 resID, int32 code);
};

// Saves the thread's error state, sets the code to 0, and restores the saved state.
class VL_API GlobalErrorStatePreserver {
 public:
  GlobalErrorStatePreserver();
  ~GlobalErrorStatePreserver();
  GlobalErrorStatePreserver(const GlobalErrorStatePreserver&) = delete;
  GlobalErrorStatePreserver& operator=(const GlobalErrorStatePreserver&) = delete;

 private:
  struct Saved;
  Saved* fSaved;
};
