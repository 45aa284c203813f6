// What a plug-in is told when the application's session starts and when it ends. The
// host calls every boss whose service provider announces kStartupShutdownService.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kStartupShutdownServiceIID{0xfdf81};
constexpr ServiceID kStartupShutdownService{0xfc200};
// The host's provider announcing kStartupShutdownService, for a plug-in's boss definitions.
constexpr ImplementationID kStartupShutdownProviderImpl{0xf1501};

class VL_API IStartupShutdownService : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStartupShutdownServiceIID;
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;
};
