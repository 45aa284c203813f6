// The service providers on the unit bosses: through them the measurement system finds
// every unit, and the default ones go to the front of its list.
#include "plugin/ImplementationFactory.h"
#include "units/IMeasurementSystem.h"
#include "vellora/IServiceProvider.h"
#include "vellora/RvString.h"

namespace {

constexpr ImplementationID kDfltUnitOfMeasureServiceImpl{0x120c};
constexpr ImplementationID kUnitOfMeasureServiceImpl{0x120d};

// Unit providers alone answer 1 here; the value 2 is theirs too.
constexpr int32 kUnitProviderFlag = 1;
constexpr int32 kUnitProviderValue = 2;

template <bool16 kIsDefault>
class UnitProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  void GetName(RvString& name) override { name.SetCString("", RvString::kNoTranslate); }
  ServiceID GetServiceID() override { return kUnitOfMeasureService; }
  bool16 IsDefault() override { return kIsDefault; }
  int32 GetSecondaryFlag() override { return kUnitProviderFlag; }
  int32 GetProviderKind() override { return kUnitProviderValue; }
};

class DfltUnitOfMeasureService : public UnitProvider<kTrue> {
 public:
  using UnitProvider::UnitProvider;
};

class UnitOfMeasureService : public UnitProvider<kFalse> {
 public:
  using UnitProvider::UnitProvider;
};

}  // namespace

QUIRE_IMPLEMENTATION(DfltUnitOfMeasureService, kDfltUnitOfMeasureServiceImpl);
QUIRE_IMPLEMENTATION(UnitOfMeasureService, kUnitOfMeasureServiceImpl);
