// The host's color management on the utilities boss: the current context.
#pragma once
#include "vellora/IColorManagementContext.h"

constexpr RvIID kColorManagementUtilsIID{0x5a03};

class VL_API IColorManagementUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorManagementUtilsIID;
  // The current context with one reference for the caller; nil while there is none.
  virtual IColorManagementContext* QueryColorManagementContext() = 0;

  // The names other callers use.
  IColorManagement* QueryColorManagement() { return QueryColorManagementContext(); }
  IColorManagement* GetColorManagement() { return QueryColorManagementContext(); }
};
