// The user's side of applying a color swatch: once it was applied to a paint target of
// the selection, which tint goes with it.
#include "color/ColorIDs.h"
#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/ApplyHooks.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IGraphicAttributeSuite.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPaintState.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IRenderingObjectUI.h"
#include "vellora/ISelectionUtils.h"
#include "vellora/ObjectModel.h"

namespace {

using namespace applyhooks;

// Picks the tint that follows an applied swatch and applies it to the active selection.
// GetApplyTint gathers the selection's tint and the paint state, and Decide settles whether a tint
// is applied and which one. A tint of -1 stands for no tint, so applying it differs from leaving
// the tint alone, which Decide reports by returning false. The swatch being applied is the
// object's own, found by its UID.
constexpr ImplementationID kColorRenderingObjUIImpl{0x1f47};

// The tint of a swatch itself, -1 for a plain color or one without overrides.
RvReal OwnTint(IDataBase* db, UID swatch) {
  InterfacePtr<IColorOverrides> overrides(Instantiate<IColorOverrides>(db, swatch, kColorOverridesIID));
  return overrides ? overrides->GetTint() : -1;
}

class ColorRenderingObjUI : public CRvUnknown<IRenderingObjectUI> {
 public:
  using CRvUnknown::CRvUnknown;

  void Op3() override {}
  bool16 Op4() override { return kTrue; }
  bool16 Op5() override { return kTrue; }
  int32 Op7() override { return 0; }
  int32 Op8() override { return 0; }

  void GetApplyTint(const UID& previousSwatch, int32 target, bool16 useSelectionTint) override {
    Utils<ISelectionUtils> selections;
    ISelection* selection = selections ? selections->GetActiveSelection() : nullptr;
    if (!selection) return;
    InterfacePtr<IGraphicAttributeSuite> suite(selection, kGraphicAttributeSuiteIID);
    if (!suite) return;
    IDataBase* db = selection->GetDataBase();
    Utils<IPaintAttributeUtils> utils;
    InterfacePtr<IPaintState> state(utils ? utils->QueryPaintState(db, kPaintStateIID) : nullptr);
    // Any target other than 1 is treated as target 0, here and when the attribute is made below.
    const ClassID tintClass = target == 1 ? kItemTintAttr1Boss : kItemTintAttr0Boss;
    // The one tint value of the selection, -1 when it has none or several.
    RvReal selectionTint = -1, oneValue = -1;
    bool oneTint = false;
    if (suite->CountValues(tintClass) == 1) {
      InterfacePtr<IRealAttrData> value(static_cast<IRealAttrData*>(suite->QueryValue(0, tintClass, kRealAttrDataIID)));
      if (value) {
        oneTint = true;
        // The value is kept twice because Decide needs to know it even when the caller does not
        // want it used. With a single tint of 40 and useSelectionTint off, selectionTint stays -1
        // and oneValue is 40.
        if (useSelectionTint) selectionTint = value->GetValue();
        oneValue = value->GetValue();
      }
    }
    RvReal apply = -1;
    if (!Decide(db, state.get(), previousSwatch, useSelectionTint, selectionTint, oneTint, oneValue, apply)) return;
    Utils<IPaintAttributeFactory> factory;
    InterfacePtr<IRvUnknown> tint(factory ? factory->NewTintPercent(apply, target == 1 ? kFalse : kTrue) : nullptr);
    if (tint && utils) utils->ApplyToSelection(tint.get(), *selection);
  }

 private:
  // True to apply the tint `apply`, false to leave the tint alone.
  bool Decide(IDataBase* db, IPaintState* state, UID previous, bool16 useSelectionTint, RvReal selectionTint,
              bool oneTint, RvReal oneValue, RvReal& apply) const {
    apply = -1;
    bool16 flagged = kFalse;
    if (state) state->TestRenderingClass(kColorBoss, flagged);
    if (flagged) return true;
    const UID self = ::GetUID(this);
    if (!self.IsValid() || !previous.IsValid()) return false;
    Utils<ISwatchUtils> swatches;
    InterfacePtr<ISwatchList> list(swatches ? swatches->QuerySwatchList(db) : nullptr);
    // Applying the same swatch again clears the tint if useSelectionTint is set and otherwise
    // leaves it, since selectionTint is then -1.
    if (previous == self) return !(IsNoTint(selectionTint) && !useSelectionTint);
    if (list && (self == list->GetRegistrationSwatchUID() || self == list->GetPaperSwatchUID())) return true;
    // A swatch with a tint of its own clears the selection's tint only where there is a single
    // real one: 40 is cleared, several different tints are left.
    if (!IsNoTint(OwnTint(db, self))) return oneTint && !IsNoTint(oneValue);
    if (!db || db->GetClassOfUID(previous) != kColorBoss) return false;
    InterfacePtr<IColorOverrides> overrides(Instantiate<IColorOverrides>(db, previous, kColorOverridesIID));
    if (!overrides || IsNoTint(overrides->GetTint())) return false;
    bool hasBase = false;
    const UID base = BaseOf(db, previous, &hasBase);
    // Going from a tint to its own base leaves the tint alone. Going from a 30 tint of one color
    // to a different color without a tint passes the 30 on.
    if (!hasBase || base == self) return false;
    apply = overrides->GetTint();
    return true;
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(ColorRenderingObjUI, kColorRenderingObjUIImpl);
