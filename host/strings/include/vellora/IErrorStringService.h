// A service that renders error codes as texts for the user.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvString.h"

constexpr RvIID kErrorStringServiceIID{0xfd100};
// The service ID under which error-string providers register with the session.
constexpr ServiceID kErrorStringService{0xfc100};

class VL_API IErrorStringService : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kErrorStringServiceIID;
  // errorData is the error-information object set with the code, nil when none.
  virtual bool16 HasUserErrorString(ErrorCode code, IRvUnknown* errorData) = 0;
  virtual RvString GetUserErrorString(ErrorCode code, IRvUnknown* errorData) = 0;
  virtual bool16 HasUserErrorDescription(ErrorCode code, IRvUnknown* errorData) = 0;
  virtual RvString GetUserErrorDescription(ErrorCode code, IRvUnknown* errorData) = 0;
};
