// Command data of the deferred alert: which kind of alert it shows.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kAlertTypeDataIID{0x16138};

class VL_API IAlertTypeData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kAlertTypeDataIID;
  enum AlertType : int32 { kWarningAlert = 0, kInformationAlert = 1, kErrorAlert = 2 };
  // A type outside the three shows a warning.
  virtual void SetAlertType(int32 type) = 0;
  // kWarningAlert until set.
  virtual int32 GetAlertType() const = 0;
};
