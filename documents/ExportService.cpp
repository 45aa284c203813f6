// Announces the export service for the provider boss that carries it.
#include "plugin/ImplementationFactory.h"
#include "vellora/IExportProvider.h"
#include "vellora/IServiceProvider.h"

namespace {

constexpr ImplementationID kExportServiceImpl{0x16329};

class ExportService : public CServiceProvider {
 public:
  explicit ExportService(IRvUnknown* boss) : CServiceProvider(boss) {}

  ServiceID GetServiceID() override { return kExportService; }
  bool16 IsDefault() override { return kFalse; }
  int32 GetSecondaryFlag() override { return 0; }
  int32 GetProviderKind() override { return 2; }
};
QUIRE_IMPLEMENTATION(ExportService, kExportServiceImpl);

}  // namespace
