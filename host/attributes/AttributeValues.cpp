// The value implementations of attribute bosses.
#include "vellora/CRvUnknown.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IRvStream.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kRealAttrDataImpl{0xf1e00};

class RealAttrData : public CRvUnknown<IRealAttrData> {
 public:
  using CRvUnknown::CRvUnknown;
  RvReal Get() const override { return fValue; }
  void Set(RvReal value) override {
    if (value == fValue) return;
    PreDirty();
    fValue = value;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { stream->XferReal(fValue); }

 private:
  RvReal fValue = -1.0;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(RealAttrData, kRealAttrDataImpl);

}  // namespace
