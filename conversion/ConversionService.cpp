// The service provider under which the session's service registry lists conversion
// providers.
#include "plugin/ImplementationFactory.h"
#include "vellora/IConversionProvider.h"
#include "vellora/IServiceProvider.h"
#include "vellora/RvString.h"

namespace {

constexpr ImplementationID kConversionServiceImpl{0x186};
constexpr int32 kConversionProviderKind = 2;

class ConversionService : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;

  void GetName(RvString& name) override { name.Clear(); }
  ServiceID GetServiceID() override { return kConversionProviderService; }
  int32 GetProviderKind() override { return kConversionProviderKind; }
};

}  // namespace

QUIRE_IMPLEMENTATION(ConversionService, kConversionServiceImpl);
