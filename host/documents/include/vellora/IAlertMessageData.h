// The message an alert command shows, with three flags the command reads.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

constexpr RvIID kAlertMessageDataIID{0x603};

class VL_API IAlertMessageData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kAlertMessageDataIID;

  virtual void SetMessage(const RvString& message, bool16 flag1, bool16 flag2, bool16 flag3) = 0;
  virtual const RvString& GetMessage() const = 0;
};
