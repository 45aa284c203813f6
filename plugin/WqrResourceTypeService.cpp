// A service provider that only announces the resource-type service; the host or another
// plug-in finds it by that service ID.
#include "plugin/ImplementationFactory.h"
#include "plugin/PlugInIDs.h"
#include "vellora/IServiceProvider.h"

namespace {

class WqrResourceTypeService : public CServiceProvider {
 public:
  explicit WqrResourceTypeService(IRvUnknown* boss) : CServiceProvider(boss) {}
  void GetName(RvString&) override {}
  ServiceID GetServiceID() override { return kWqrResourceTypeService; }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
};

}  // namespace

QUIRE_IMPLEMENTATION(WqrResourceTypeService, kWqrResourceTypeServiceImpl);
