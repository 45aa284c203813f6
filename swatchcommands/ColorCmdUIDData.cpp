// The base-UID data of color command bosses: setting it records the base in the
// command's change mask.
#include "color/IColorCmdDataFlags.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IPersistUIDData.h"
#include "vellora/CRvUnknown.h"
#include "vellora/InterfacePtr.h"

namespace {

constexpr ImplementationID kColorCmdUIDDataImpl{0x1f5d};

class ColorCmdUIDData : public CRvUnknown<IPersistUIDData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetUID(const UID& uid) override {
    fUID = uid;
    InterfacePtr<IColorCmdDataFlags> flags(this, kColorCmdDataFlagsIID);
    if (flags) flags->AddFlags(kColorCmdFlagBaseUID);
  }
  UID GetUID() const override { return fUID; }
  // Command data is never stored.
  void ReadWrite(IRvStream*, const ImplementationID&) override {}

 private:
  UID fUID = kInvalidUID;
};

}  // namespace

QUIRE_IMPLEMENTATION(ColorCmdUIDData, kColorCmdUIDDataImpl);
