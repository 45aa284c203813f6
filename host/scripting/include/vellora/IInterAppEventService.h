// Events the application sends to other applications, such as the message after a save.
#pragma once
#include <string>

#include "vellora/IRvUnknown.h"

constexpr RvIID kInterAppEventServiceIID{0x20d01};

struct InterAppEventRecord {
  std::string eventName;  // UTF-8
  int32 version = 1;
  const char* creatorCode = nullptr;
  int32 flags = 0;
  std::string body;  // UTF-8
};

class VL_API IInterAppEventService : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kInterAppEventServiceIID;
  virtual ErrorCode SendEvent(const InterAppEventRecord& event) = 0;
};
