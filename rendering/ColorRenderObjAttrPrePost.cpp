// The apply action of color swatches: a tint that no longer fits the new color is reset,
// the flag of the target goes off where the color paints white and is no spot color, and
// an exchange of paints takes each color's tint along.
#include <boost/shared_ptr.hpp>

#include "color/ColorIDs.h"
#include "plugin/ImplementationFactory.h"
#include "rendering/ApplyHooks.h"
#include "swatchutils/IColorSystemUtils.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeBossUtilities.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IAttrChangeList.h"
#include "vellora/IAttributePrePost.h"
#include "vellora/IBoolAttrData.h"
#include "vellora/ICommand.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRealAttrData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IRenderingObjectApplyAction.h"
#include "vellora/ITextAttrCmdUtils.h"
#include "vellora/ITextBoolAttr.h"
#include "vellora/ITextRealAttr.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

namespace {

using namespace applyhooks;

// Adjusts the tint and the boolean flag that accompany a color on page items and in text. Page
// items get their corrections as one attribute list, text is handled piece by piece with at most
// one command each, and an exchange of paints moves tints between targets 0 and 1. The class keeps
// no state of its own: it reads items and swatches from the database on each call. Page item
// methods note the attribute classes they touch in the caller's change list.
constexpr ImplementationID kColorRenderObjAttrPrePostImpl{0x1f2e};

// A tint or a mixed-ink member.
bool HasBase(IDataBase* db, UID swatch) { return BaseOf(db, swatch).IsValid(); }

// A swatch with a base is not counted as unnamed, even if its name is empty, and neither is one
// without a rendering object. Callers that mean both kinds therefore test HasBase as well.
bool IsUnnamed(IDataBase* db, UID swatch) {
  if (HasBase(db, swatch)) return false;
  InterfacePtr<IRenderingObject> object(Instantiate<IRenderingObject>(db, swatch, kRenderingObjectIID));
  return object && object->GetSwatchName().IsEmpty();
}

// Without either utility the answer is false, which leaves the flag alone.
bool PaintsWhite(IDataBase* db, UID swatch) {
  Utils<IColorSystemUtils> colors;
  Utils<ISwatchUtils> swatches;
  const UIDRef ref(db, swatch);
  return colors && swatches && colors->IsWhite(ref, -1, kFalse) && !swatches->IsSpotColor(ref);
}

// A class already in the list is not entered twice, and a null list is accepted.
void EnterNew(IAttrChangeList* changes, ClassID cls) {
  if (changes && changes->Find(cls) == -1) changes->Add(cls, kAttrChangeMarker);
}

class ColorRenderObjAttrPrePost : public CRvUnknown<IRenderingObjectApplyAction> {
 public:
  using CRvUnknown::CRvUnknown;

  void Op3() override {}
  void Op6() override {}

  void ApplyToPageItems(IRvUnknown* colorAttr, int32 entryKind, const UIDRef& item, IAttrChangeList* changes, void*,
                        ClassID previousClass, ClassID newClass) override {
    const int32 k = ItemTarget(kItemColorAttrBoss, ::GetClass(colorAttr));
    // The index k selects the tint and flag classes from parallel tables below, so a negative one
    // has to leave here, before any table is read.
    if (newClass != kColorBoss || k < 0) return;
    IDataBase* db = item.GetDataBase();
    InterfacePtr<IPersistUIDData> named(colorAttr, kBaseUIDDataIID);
    const UID u = named ? named->GetUID() : kInvalidUID;
    InterfacePtr<IGraphicStyleDescriptor> style(Instantiate<IGraphicStyleDescriptor>(db, item.GetUID(), kGraphicStyleDescriptorIID));
    Utils<IPaintAttributeFactory> factory;
    InterfacePtr<IRealAttrData> tint;
    // The tint and flag objects double as markers: a null pointer from here on means that this
    // attribute needs no change.
    if (ResetsTint(db, style.get(), k, u, entryKind, previousClass)) {
      tint = InterfacePtr<IRealAttrData>(::CreateObject<IRealAttrData>(kItemTintAttrBoss[k]));
      if (tint) tint->SetValue(-1);
    }
    bool16 flagOn = kFalse;
    // A flag that cannot be read counts as off. Only a flag that is on gets written, so items do
    // not receive an attribute that changes nothing.
    if (!factory || !style || factory->GetFlag(style.get(), k, flagOn) != kSuccess) flagOn = kFalse;
    InterfacePtr<IBoolAttrData> flag;
    if (flagOn && u.IsValid() && PaintsWhite(db, u)) {
      flag = InterfacePtr<IBoolAttrData>(::CreateObject<IBoolAttrData>(kItemFlagAttrBoss[k]));
      if (flag) flag->SetValue(kFalse);
    }
    if (!tint && !flag) return;
    // Both corrections travel in one list, so they are applied by a single call.
    ObjAttributeBossList list(4, 0, nullptr);
    if (tint) list.ApplyAttribute(tint.get(), kInvalidClass);
    if (flag) list.ApplyAttribute(flag.get(), kInvalidClass);
    Utils<IPaintAttributeUtils> utils;
    if (!utils || utils->ApplyAttributeList(&list, nullptr, nullptr, UIDList(item), kTrue, kFalse) != kSuccess) return;
    // The classes are entered only after the list was applied, so a failure leaves the change list
    // as it was.
    if (tint) EnterNew(changes, kItemTintAttrBoss[k]);
    if (flag) EnterNew(changes, kItemFlagAttrBoss[k]);
  }

  // Removes the tint attribute from the items that hold one themselves. Only the first attribute
  // is looked at, and it must name a swatch of the color class. If just the second of three items
  // has its own tint, the command receives that one item.
  void AfterApplyToPageItems(const Q7Vector<IRvUnknown*>& attributes, void*, const UIDList& items,
                             IAttrChangeList* changes) override {
    if (attributes.empty()) return;
    IDataBase* db = items.GetDataBase();
    InterfacePtr<IPersistUIDData> named(attributes[0], kBaseUIDDataIID);
    const int32 k = ItemTarget(kItemColorAttrBoss, ::GetClass(attributes[0]));
    if (!named || !db || db->GetClassOfUID(named->GetUID()) != kColorBoss || k < 0) return;
    const ClassID tintClass = kItemTintAttrBoss[k];
    UIDList tinted(db);
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IItemAttributeList> own(Instantiate<IItemAttributeList>(db, items[i]));
      if (own && own->HasAttribute(tintClass)) tinted.Append(items[i]);
    }
    Utils<IPaintAttributeUtils> utils;
    if (tinted.IsEmpty() || !utils) return;
    InterfacePtr<ICommand> cmd(utils->CreateRemoveAttributeCmd(tintClass, tinted, kFalse));
    if (cmd) CmdUtils::ProcessCommand(cmd.get());
    EnterNew(changes, tintClass);
  }

  // Works on each piece that ForEachColorPiece reports, since swatches can differ within the range
  // and each decides for itself. Unlike ApplyToPageItems, this does not look at the present tint
  // or flag before writing.
  void ApplyToText(IRvUnknown* textModel, int32 start, int32 length, ClassID colorClass,
                   ITextAttrSummary* summary) override {
    const int32 k = TextTarget(kTextColorAttrBoss, colorClass);
    if (k < 0) return;
    IDataBase* db = ::GetDataBase(textModel);
    Utils<ITextAttrCmdUtils> text;
    if (!text) return;
    ForEachColorPiece(textModel, start, length, colorClass, summary, [&](int32 p, int32 m, UID u) {
      InterfacePtr<ICommand> cmd;
      // Only swatches with a base and unnamed colors drop the tint; a named color without a base
      // leaves the text's tint in place.
      if (u.IsValid() && (HasBase(db, u) || IsUnnamed(db, u))) {
        InterfacePtr<ITextRealAttr> tint(::CreateObject<ITextRealAttr>(kTextTintAttrBoss[k], kTextRealAttrIID));
        if (tint) {
          tint->SetValue(-1);
          cmd = InterfacePtr<ICommand>(text->CreateApplyTextAttrCmd(textModel, p, m, tint.get(), kTextAttrCmdDataIID));
        }
      }
      if (u.IsValid() && PaintsWhite(db, u)) {
        InterfacePtr<ITextBoolAttr> flag(::CreateObject<ITextBoolAttr>(kTextFlagAttrBoss[k], kTextBoolAttrIID));
        if (flag) {
          flag->SetValue(kFalse);
          // When the tint step has made a command, the flag joins its attribute list, so one
          // command carries both. Without such a list the flag gets a command of its own.
          InterfacePtr<ITextAttrCmdData> data(cmd, kTextAttrCmdDataIID);
          if (data)
            data->GetAttributeList()->ApplyAttribute(flag.get(), kInvalidClass);
          else
            cmd = InterfacePtr<ICommand>(text->CreateApplyTextAttrCmd(textModel, p, m, flag.get(), kTextAttrCmdDataIID));
        }
      }
      if (cmd) CmdUtils::ProcessCommand(cmd.get());
    });
  }

  // Equal classes exchange their tints. If only a is the color class, the tint moves from target 1
  // to target 0; if only b is, it moves from 0 to 1. Two different classes that are both something
  // else change nothing.
  void SwapTintAttributes(void*, ClassID a, void*, ClassID b, const UIDRef& item, IAttrChangeList* changes) override {
    IDataBase* db = item.GetDataBase();
    InterfacePtr<IGraphicStyleDescriptor> style(Instantiate<IGraphicStyleDescriptor>(db, item.GetUID(), kGraphicStyleDescriptorIID));
    if (!style) return;
    if (a == b) return ExchangeTints(style.get(), item, changes);
    if (a == kColorBoss) {
      // Carrying comes before removing, because the tint is read from the item's style and the
      // removal takes the item's own attribute away.
      CarryTint(style.get(), kItemTintAttr1Boss, kItemTintAttr0Boss, item, changes);
      RemoveOwn(kItemTintAttr1Boss, item, changes);
    } else if (b == kColorBoss) {
      CarryTint(style.get(), kItemTintAttr0Boss, kItemTintAttr1Boss, item, changes);
      RemoveOwn(kItemTintAttr0Boss, item, changes);
    }
  }

 private:
  // Says whether the present tint must go. Without a tint, without a valid swatch or for an entry
  // that was not replaced, it stays. After another color, only a swatch with a base or an unnamed
  // one resets it: a tint of 30 survives a change to a named color without a base. After any other
  // valid class it is reset.
  static bool ResetsTint(IDataBase* db, const IGraphicStyleDescriptor* style, int32 k, UID u, int32 entryKind,
                         ClassID previousClass) {
    RvReal t = -1;
    Utils<IPaintAttributeFactory> factory;
    const ErrorCode read = factory && style ? factory->GetTint(style, k, t) : kFailure;
    // Only a successful read that finds no tint ends the question here; a failed read goes on to
    // the tests below.
    if (read == kSuccess && IsNoTint(t)) return false;
    if (!u.IsValid() || entryKind != kAttrEntryReplaced) return false;
    if (previousClass == kColorBoss) return HasBase(db, u) || IsUnnamed(db, u);
    return previousClass != kInvalidClass;
  }

  // Both swatches are of one class: the tints of targets 0 and 1 change places.
  static void ExchangeTints(const IGraphicStyleDescriptor* style, const UIDRef& item, IAttrChangeList* changes) {
    InterfacePtr<IRvUnknown> kept1(style->QueryAttribute(kItemTintAttr1Boss, kRvUnknownIID));
    InterfacePtr<IRvUnknown> tint0(style->QueryAttribute(kItemTintAttr0Boss, kRvUnknownIID));
    if (!kept1 || !tint0) return;
    // Separate objects: the descriptor answers the item's own, which only commands change.
    InterfacePtr<IRvUnknown> old1(AttributeBossUtilities::AttrDuplicate(kept1.get(), kRvUnknownIID));
    InterfacePtr<IRvUnknown> new1(AttributeBossUtilities::AttrDuplicate(kept1.get(), kRvUnknownIID));
    InterfacePtr<IRvUnknown> new0(AttributeBossUtilities::AttrDuplicate(tint0.get(), kRvUnknownIID));
    if (!old1 || !new1 || !new0) return;
    // Each new object is a duplicate from its own target, so it keeps that target's class and only
    // takes the other's value. With 40 on target 1 and 80 on target 0, new1 becomes 80 and new0
    // becomes 40.
    AttributeBossUtilities::AttrCopyInto(tint0.get(), new1.get());
    AttributeBossUtilities::AttrCopyInto(old1.get(), new0.get());
    ObjAttributeBossList list(4, 0, nullptr);
    list.ApplyAttribute(new1.get(), kInvalidClass);
    list.ApplyAttribute(new0.get(), kInvalidClass);
    Utils<IPaintAttributeUtils> utils;
    if (!utils || utils->ApplyAttributeList(&list, nullptr, nullptr, UIDList(item), kFalse, kFalse) != kSuccess) return;
    if (!changes) return;
    changes->Add(kItemTintAttr1Boss, kAttrChangeMarker);
    changes->Add(kItemTintAttr0Boss, kAttrChangeMarker);
  }

  static void CarryTint(const IGraphicStyleDescriptor* style, ClassID from, ClassID to, const UIDRef& item,
                        IAttrChangeList* changes) {
    InterfacePtr<IRvUnknown> source(style->QueryAttribute(from, kRvUnknownIID));
    // With no tint to carry, the receiving target keeps what it has.
    if (!source) return;
    // The object is made in the receiving target's class, since the class decides which target the
    // tint applies to.
    InterfacePtr<IRvUnknown> carried(::CreateObject(to, kRvUnknownIID));
    Utils<IPaintAttributeUtils> utils;
    if (!carried || !utils || !AttributeBossUtilities::AttrCopyInto(source.get(), carried.get())) return;
    InterfacePtr<ICommand> cmd(utils->CreateApplyAttributeCmd(carried.get(), UIDList(item), kTrue, kFalse));
    if (!cmd) return;
    CmdUtils::ProcessCommand(cmd.get());
    utils->RecordCommandChanges(cmd.get(), changes);
  }

  // Looks at the item's own attribute list, not at its style, and does and records nothing if the
  // item does not hold the class itself.
  static void RemoveOwn(ClassID cls, const UIDRef& item, IAttrChangeList* changes) {
    InterfacePtr<IItemAttributeList> own(Instantiate<IItemAttributeList>(item.GetDataBase(), item.GetUID()));
    Utils<IPaintAttributeUtils> utils;
    if (!cls.IsValid() || !own || !own->HasAttribute(cls) || !utils) return;
    InterfacePtr<ICommand> cmd(utils->CreateRemoveAttributeCmd(cls, UIDList(item), kFalse));
    if (cmd) CmdUtils::ProcessCommand(cmd.get());
    utils->RecordRemovedClass(cls, changes);
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(ColorRenderObjAttrPrePost, kColorRenderObjAttrPrePostImpl);
