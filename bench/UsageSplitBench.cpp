// The used/unused split of a document with n page items and n/10 swatches (n/20 colors
// and a tint of each), a color or a tint of every other color filling the items; n and then 2n in the same run, each on a
// fresh document. The split walks, per swatch, only what the index says refers to it, so
// "ratio_2n_over_n" stays near 2.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeClasses.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IHierarchy.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Render.h"

namespace {

// The constructor sets up one spread and picks a layer, dropping ready to false at the first step
// that fails. Split then returns 0 for such a fixture instead of timing it. Item relies on layer
// being valid, which the last line of the constructor checks.
struct Fixture : benchsupport::DocumentFixture {
  UID layer = kInvalidUID;

  Fixture() {
    if (!ready) return;
    vlhost::AddFirstSpread(db);
    vlhost::PageLocation where;
    ready = vlhost::FindPage(db, 0, where);
    if (!ready) return;
    InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(where.spread.GetUID(), kSpreadIID)));
    // Layer indexes start at zero, so with two layers this asks for index 1. A missing spread or
    // layer leaves top null, which gives an invalid layer and so a fixture that is not ready.
    InterfacePtr<IHierarchy> top(spread ? spread->QueryLayer(spread->GetNumLayers() - 1) : nullptr);
    layer = top ? ::GetUID(top.get()) : kInvalidUID;
    ready = layer.IsValid();
  }

  // The third component varies with i: 51 gives 51/255 = 0.2. Values repeat after 255 colors,
  // while the names "C0", "C1" and so on stay distinct.
  UID Color(int32 i) {
    InterfacePtr<ICommand> make = benchsupport::NewColorCommand(list.get(), ("C" + std::to_string(i)).c_str());
    InterfacePtr<IColorData>(make, kColorDataIID)->SetColorData(kRGBColorSpace, {0, 0, (i % 255) / 255.0});
    return benchsupport::Made(make.get());
  }
  // A tint uses the same command boss as a color and differs by its base UID and tint value. The
  // base must already exist, so Split makes the color first.
  UID Tint(UID base) {
    InterfacePtr<ICommand> tint = benchsupport::ListCommand(kNewColorCmdBoss, list.get());
    InterfacePtr<IPersistUIDData>(tint, kBaseUIDDataIID)->SetUID(base);
    InterfacePtr<IColorOverrides>(tint, kColorOverridesIID)->SetTint(40);
    return benchsupport::Made(tint.get());
  }
  // The fill is applied to the item list that the first command leaves behind, so that command has
  // to be processed before the attribute command is built. Failure of either one stops the loop in
  // Split.
  bool Item(UID fill) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd, kNewPageItemCmdDataIID);
    data->Set(db, kSplineItemBoss, {RvPoint(0, 0), RvPoint(10, 10)}, layer);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return false;
    InterfacePtr<IRvUnknown> attr(::CreateObject(kItemColorAttr0Boss, kRvUnknownIID));
    InterfacePtr<IUIDAttrData>(attr, kUIDAttrDataIID)->SetUID(fill);
    AttributeBossList attrs;
    attrs.ApplyAttribute(attr.get(), kInvalidClass);
    Utils<IPaintAttributeUtils> paint;
    InterfacePtr<ICommand> apply(paint ? paint->CreateApplyAttributeListCmd(attrs, cmd->GetItemListReference()) : nullptr);
    return apply && CmdUtils::ProcessCommand(apply.get()) == kSuccess;
  }

  // Untimed: the document; timed: one split of the whole list.
  double Split(int32 n) {
    if (!ready) return 0;
    {
      // The previous value is kept and put back after the build, so a caller that had already set
      // the flag finds it unchanged.
      const bool warming = benchsupport::WarmingUp();
      benchsupport::WarmingUp() = true;
      ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
      UIDList fills(db), swatches(db);
      // For n = 5000 this makes 250 colors and 250 tints. Every second pair supplies one fill, 125
      // in all: 63 colors (i = 0, 4, 8...) and 62 tints (i = 2, 6, 10...).
      for (int32 i = 0; i < n / 20; ++i) {
        const UID color = Color(i);
        const UID tint = Tint(color);
        swatches.Append(color);
        swatches.Append(tint);
        if (i % 2 == 0) fills.Append(i % 4 == 0 ? color : tint);
      }
      benchsupport::AddSwatches(list.get(), swatches);
      // With n below 20 no color is made and fills is empty; the loop is then skipped, which also
      // avoids a remainder by zero.
      bool made = !fills.IsEmpty();
      for (int32 i = 0; made && i < n; ++i) made = Item(fills[i % fills.Length()]);
      // The sequence is closed and the flag restored before made is tested, so a failed build
      // leaves neither behind.
      CmdUtils::EndCommandSequence(sequence);
      ErrorUtils::RvClearGlobalError();
      benchsupport::WarmingUp() = warming;
      if (!made) return 0;
    }
    Utils<ISwatchUtils> utils;
    if (!utils) return 0;
    UIDList used(db), unused(db);
    benchsupport::Measured step;
    utils->GetUsedAndUnusedSwatches(db, &used, &unused, kTrue, kTrue, 0);
    const double seconds = step.Stop();
    // For n = 5000 each list must hold at least 125 swatches, the number of distinct fills. A
    // split that put everything on one side yields 0 rather than a time.
    return used.Length() >= n / 40 && unused.Length() >= n / 40 ? seconds : 0;
  }
};

// A multiple of 40, so the counts derived from it double exactly: 250 colors and 125 fills here,
// 500 and 250 for 2n.
constexpr int32 kN = 5000;

void BM_UsedAndUnusedSplit(benchmark::State& state) {
  benchsupport::ReportRatio(state, &Fixture::Split, kN, 2 * kN, 3);
}
BENCHMARK(BM_UsedAndUnusedSplit)->Iterations(1)->Unit(benchmark::kMillisecond);
const benchsupport::RegisterStep kStep("BM_UsedAndUnusedSplit",
                                       [](int32 n) { return benchsupport::OnFixture(&Fixture::Split, n); },
                                       {kN, 2 * kN}, 2.2);

}  // namespace
