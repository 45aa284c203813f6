// The session's view of the calling thread's global error state.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"

constexpr RvIID kGlobalErrorStateIID{0x143};

class VL_API IGlobalErrorState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGlobalErrorStateIID;
  virtual ErrorCode GetErrorCode() const = 0;
  // The message set with the code; when none was set, the code's error string
  // (ErrorUtils::RvGetErrorString). Null while the code is 0.
  virtual RvString GetErrorMessage() const = 0;
  // The second message set with the code, null when none.
  virtual RvString GetErrorMessage2() const = 0;
  // The error-information object with a reference added; nil when none.
  virtual IRvUnknown* QueryErrorInfo() const = 0;
  virtual void SetError(ErrorCode code, const RvString* message = nullptr, IRvUnknown* errorInfo = nullptr,
                        const RvString* message2 = nullptr) = 0;
  virtual void ClearError() = 0;
};
