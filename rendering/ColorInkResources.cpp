// The inks a color swatch's color uses, added to a collector: the process inks its CMYK
// values use (all four for other spaces), a spot color's ink, a mixed ink's inks.
#include <string>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IInkData.h"
#include "color/IInkResourceData.h"
#include "color/IRvInkBossData.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/IInkResources.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"

namespace {

constexpr ImplementationID kColorInkResourcesImpl{0x1f2c};

void MarkProcess(IInkResourceData* collector, int32 colorant) {
  switch (colorant) {
    case 0:
      collector->MarkProcessCyanUsed();
      break;
    case 1:
      collector->MarkProcessMagentaUsed();
      break;
    case 2:
      collector->MarkProcessYellowUsed();
      break;
    case 3:
      collector->MarkProcessBlackUsed();
      break;
    default:
      break;
  }
}

int32 ProcessColorant(const RvString& name) {
  const std::string text = name.GetUTF8String();
  if (text == "Process Cyan") return 0;
  if (text == "Process Magenta") return 1;
  if (text == "Process Yellow") return 2;
  if (text == "Process Black") return 3;
  return -1;
}

class ColorInkResources : public CRvUnknown<IInkResources> {
 public:
  using CRvUnknown::CRvUnknown;

  void CollectInks(IInkResourceData* collector) override {
    Utils<IColorSystemUtils> colors;
    if (!collector || !colors) return;
    // A tint answers for the color it tints.
    InterfacePtr<IInkData> inks(static_cast<IInkData*>(colors->QueryRootColorInterfaceOf(this, kInkDataIID)));
    // Without ink data there is no model to go by: nothing is added.
    if (!inks) return;
    switch (inks->GetColorModel()) {
      case kProcessColorModel:
        CollectProcess(collector, inks.get());
        return;
      case kSpotColorModel: {
        const UIDList list = inks->GetInkUIDs();
        collector->CollectInks(list.IsEmpty() ? UIDRef(list.GetDataBase(), kInvalidUID) : list.GetRef(0));
        return;
      }
      case kMixedInkColorModel:
        CollectMixed(collector, inks->GetInkUIDs());
        return;
      default:
        // Registration, and a color without a model, use no ink of their own.
        return;
    }
  }

 private:
  static void CollectProcess(IInkResourceData* collector, IInkData* inks) {
    if (collector->AllProcessInksUsed()) return;
    InterfacePtr<IColorData> color(static_cast<IColorData*>(inks->QueryInterface(kColorDataIID)));
    if (color && color->GetColorSpace() == kCMYKColorSpace) {
      for (int32 i = 0; i < 4 && i < color->CountComponents(); ++i)
        if (color->GetNthComponent(i) > 1e-8) MarkProcess(collector, i);
      return;
    }
    for (int32 i = 0; i < 4; ++i) MarkProcess(collector, i);
  }

  // Every ink counts, also one at 0 %.
  static void CollectMixed(IInkResourceData* collector, const UIDList& list) {
    IDataBase* db = list.GetDataBase();
    if (!db) return;
    for (int32 i = 0; i < list.Length(); ++i) {
      InterfacePtr<IRvInkBossData> ink(static_cast<IRvInkBossData*>(db->Instantiate(list[i], kInkBossDataIID)));
      if (!ink) continue;
      if (!ink->IsProcessInk()) collector->CollectInks(list.GetRef(i));
      else MarkProcess(collector, ProcessColorant(ink->GetInkName()));
    }
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(ColorInkResources, kColorInkResourcesImpl);
