// Five values on a stream boss; the check tracker leaves its ID lists' addresses here.
#include "conversion/IGatherIDStreamData.h"
#include "plugin/ImplementationFactory.h"
#include "vellora/CRvUnknown.h"

namespace {

constexpr ImplementationID kGatherIDStreamDataImpl{0x1f1};

class GatherIDStreamData : public CRvUnknown<IGatherIDStreamData> {
 public:
  using CRvUnknown::CRvUnknown;

  void SetValue1(int32 value) override { fValue1 = value; }
  int32 GetValue1() const override { return fValue1; }
  uintptr_t GetValue2() const override { return fValues[0]; }
  uintptr_t GetValue3() const override { return fValues[1]; }
  uintptr_t GetValue4() const override { return fValues[2]; }
  uintptr_t GetValue5() const override { return fValues[3]; }
  void SetValue2(uintptr_t value) override { fValues[0] = value; }
  void SetValue3(uintptr_t value) override { fValues[1] = value; }
  void SetValue4(uintptr_t value) override { fValues[2] = value; }
  void SetValue5(uintptr_t value) override { fValues[3] = value; }

 private:
  int32 fValue1 = 0;
  uintptr_t fValues[4] = {0, 0, 0, 0};
};
QUIRE_IMPLEMENTATION(GatherIDStreamData, kGatherIDStreamDataImpl);

}  // namespace
