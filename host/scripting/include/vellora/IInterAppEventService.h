// On the session: messages to other applications about what happened here (an
// application that follows saved documents hears of each save).
#pragma once
#include <string>

#include "vellora/IRvUnknown.h"

constexpr RvIID kInterAppEventServiceIID{0x20d01};

struct InterAppEventRecord {
  std::string eventName;  // UTF-8
  int32 first = 0;
  const char* creatorCode = nullptr;  // four characters and a NUL
  int32 second = 0;
  std::string body;  // UTF-8
};

class VL_API IInterAppEventService : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kInterAppEventServiceIID;
  // Answers 0 once the message is handed on.
  virtual ErrorCode SendEvent(const InterAppEventRecord& record) = 0;
};
