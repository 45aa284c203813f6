// Announces the delete-cleanup service; the work is done by what its boss carries.
#include "plugin/ImplementationFactory.h"
#include "scrap/ScrapIDs.h"
#include "vellora/IServiceProvider.h"
#include "vellora/RvString.h"

namespace {

class DeleteCleanupProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  void GetName(RvString& name) override { name.Clear(); }
  ServiceID GetServiceID() override { return kDeleteCleanupService; }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  int32 GetProviderKind() override { return 2; }
};

}  // namespace

QUIRE_IMPLEMENTATION(DeleteCleanupProvider, kDeleteCleanupProviderImpl);
