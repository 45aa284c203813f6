// The apply action of the None swatch: None as a paint switches that target's flag off
// and, on a fill, sets its two values to 0 (not for scripts older than the second
// scripting version); tints are left alone.
#include <cmath>

#include "color/ColorIDs.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/ApplyHooks.h"
#include "vellora/AttributeBossList.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IAttrChangeList.h"
#include "vellora/IBoolAttrData.h"
#include "vellora/ICommand.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IInt32AttrData.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IRenderingObjectApplyAction.h"
#include "vellora/IScriptStateUtils.h"
#include "vellora/ITextAttrCmdUtils.h"
#include "vellora/ITextBoolAttr.h"
#include "vellora/ObjectModel.h"
#include "vellora/ScriptInfo.h"
#include "vellora/UIDList.h"

namespace {

using namespace applyhooks;

// Hooks that run when a swatch is applied to page items or text, or when tints are swapped, and
// that act on None. The page-item hooks read the item's present values through its graphic style,
// collect override attributes in a vector and hand that to ApplyMade, which applies them in one go
// and then records their classes in the change list. Text takes another path: one command per
// colored piece of the range. An attribute that could not be created is dropped, and the rest
// still go through.
constexpr ImplementationID kNoneRenderObjAttrPrePostImpl{0x1f3e};

// False when the script utilities are absent or no request is active, so a change made outside a
// script takes the current behavior.
bool LegacyScriptRuns() {
  Utils<IScriptStateUtils> state;
  return state && state->IsScriptRequestActive() &&
         ScriptInfo::IsOlder(state->GetRequestScriptVersion(), ScriptInfo::kLY2ScriptVersion);
}

// Applies the attributes made, in order, to the item; each class entered once.
void ApplyMade(const std::vector<InterfacePtr<IRvUnknown>>& made, const UIDRef& item, IAttrChangeList* changes,
               bool16 first, bool16 second) {
  // With nothing to apply, neither the item nor the change list is touched.
  if (made.empty()) return;
  ObjAttributeBossList list(4, 0, nullptr);
  // The list is handed bare pointers; the vector made holds the references until the apply call
  // has returned.
  for (const auto& attr : made) list.ApplyAttribute(attr.get(), kInvalidClass);
  Utils<IPaintAttributeUtils> utils;
  // Classes are recorded after a successful apply, so a failed one leaves no entry in changes. A
  // null changes is allowed: the attributes are applied and the recording is skipped.
  if (!utils || utils->ApplyAttributeList(&list, nullptr, nullptr, UIDList(item), first, second) != kSuccess || !changes)
    return;
  for (const auto& attr : made)
    if (changes->Find(::GetClass(attr.get())) == -1) changes->Add(::GetClass(attr.get()), kAttrChangeMarker);
}

template <class I, class V>
InterfacePtr<IRvUnknown> Made(ClassID cls, V value) {
  InterfacePtr<I> attr(::CreateObject<I>(cls));
  if (!attr) return InterfacePtr<IRvUnknown>();
  attr->SetValue(value);
  return InterfacePtr<IRvUnknown>(attr, kRvUnknownIID);
}

class NoneRenderObjAttrPrePost : public CRvUnknown<IRenderingObjectApplyAction> {
 public:
  using CRvUnknown::CRvUnknown;

  void Op3() override {}
  void Op6() override {}

  void ApplyToPageItems(IRvUnknown* colorAttr, int32, const UIDRef& item, IAttrChangeList* changes, void*,
                        ClassID previousClass, ClassID newClass) override {
    // Acts on the change to None alone; None applied over None returns here.
    if (newClass != kNoneSwatchBoss || previousClass == kNoneSwatchBoss) return;
    const bool legacy = LegacyScriptRuns();
    const int32 k = ItemTarget(kItemColorAttrBoss, ::GetClass(colorAttr));
    if (k < 0) return;
    IDataBase* db = item.GetDataBase();
    InterfacePtr<IGraphicStyleDescriptor> style(Instantiate<IGraphicStyleDescriptor>(db, item.GetUID(), kGraphicStyleDescriptorIID));
    Utils<IPaintAttributeFactory> factory;
    std::vector<InterfacePtr<IRvUnknown>> made;
    bool16 flagOn = kFalse;
    // The flag counts as on only when it was read successfully, whatever a failed GetFlag left in
    // flagOn.
    if (!factory || !style || factory->GetFlag(style.get(), k, flagOn) != kSuccess) flagOn = kFalse;
    if (flagOn) made.push_back(Made<IBoolAttrData>(kItemFlagAttrBoss[k], kFalse));
    if (k == 0 && !legacy) {
      // v starts at 0, so without a factory or style the values count as already clear and nothing
      // is added.
      RvReal v = 0;
      if (factory && style) factory->GetTarget0RealValue(v, style.get());
      if (!IsZero(v)) {
        made.push_back(Made<IRealAttrData>(kItemRealAttr0Boss, 0.0));
        made.push_back(Made<IInt32AttrData>(kItemInt32Attr0Boss, 0));
      }
    }
    // Nulls must go first, as ApplyMade asks the class of each entry.
    std::erase_if(made, [](const InterfacePtr<IRvUnknown>& a) { return !a; });
    ApplyMade(made, item, changes, kTrue, kFalse);
  }

  void AfterApplyToPageItems(const Q7Vector<IRvUnknown*>&, void*, const UIDList&, IAttrChangeList*) override {}

  void ApplyToText(IRvUnknown* textModel, int32 start, int32 length, ClassID colorClass,
                   ITextAttrSummary* summary) override {
    const int32 k = TextTarget(kTextColorAttrBoss, colorClass);
    if (k < 0) return;
    IDataBase* db = ::GetDataBase(textModel);
    Utils<ITextAttrCmdUtils> text;
    if (!text || !db) return;
    // The range may hold several colors, so the flag is switched off piece by piece, over the m
    // characters from p whose swatch u is None.
    ForEachColorPiece(textModel, start, length, colorClass, summary, [&](int32 p, int32 m, UID u) {
      if (!u.IsValid() || db->GetClassOfUID(u) != kNoneSwatchBoss) return;
      InterfacePtr<ITextBoolAttr> flag(::CreateObject<ITextBoolAttr>(kTextFlagAttrBoss[k], kTextBoolAttrIID));
      if (!flag) return;
      flag->SetValue(kFalse);
      InterfacePtr<ICommand> cmd(text->CreateApplyTextAttrCmd(textModel, p, m, flag.get(), kTextAttrCmdDataIID));
      if (cmd) CmdUtils::ProcessCommand(cmd.get());
    });
  }

  // Does its work when a is None and b is another class. Unlike in ApplyToPageItems, v and n start
  // at -1, so a value the factory leaves unread counts as not 0 and is written as 0. An item that
  // reads 0.0 and 3 gets the second attribute alone.
  void SwapTintAttributes(void*, ClassID a, void*, ClassID b, const UIDRef& item, IAttrChangeList* changes) override {
    if (a == b || a != kNoneSwatchBoss) return;
    InterfacePtr<IGraphicStyleDescriptor> style(
        Instantiate<IGraphicStyleDescriptor>(item.GetDataBase(), item.GetUID(), kGraphicStyleDescriptorIID));
    Utils<IPaintAttributeFactory> factory;
    if (!style || !factory) return;
    std::vector<InterfacePtr<IRvUnknown>> made;
    RvReal v = -1;
    factory->GetRealAttrValue(style.get(), kItemRealAttr0Boss, v);
    if (!IsZero(v)) made.push_back(Made<IRealAttrData>(kItemRealAttr0Boss, 0.0));
    int32 n = -1;
    factory->GetInt32AttrValue(style.get(), kItemInt32Attr0Boss, n);
    if (n != 0) made.push_back(Made<IInt32AttrData>(kItemInt32Attr0Boss, 0));
    std::erase_if(made, [](const InterfacePtr<IRvUnknown>& attr) { return !attr; });
    ApplyMade(made, item, changes, kFalse, kTrue);
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(NoneRenderObjAttrPrePost, kNoneRenderObjAttrPrePostImpl);
