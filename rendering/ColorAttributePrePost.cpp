// The hooks of the tint attributes of page items and text: a tint applied over a tint
// swatch moves onto its base, 100 % is stored as no tint, and 0 % switches the flag of
// the same paint target off.
#include <boost/shared_ptr.hpp>

#include "plugin/ImplementationFactory.h"
#include "rendering/ApplyHooks.h"
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeBossUtilities.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/IAttrChangeList.h"
#include "vellora/IAttributePrePost.h"
#include "vellora/IBoolAttrData.h"
#include "vellora/ICommand.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IPaintAttributeUtils.h"
#include "vellora/IPersistUIDData.h"
#include "vellora/IRealAttrData.h"
#include "vellora/ITextAttrCmdUtils.h"
#include "vellora/ITextBoolAttr.h"
#include "vellora/ITextRealAttr.h"
#include "vellora/ITextUIDAttr.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"

namespace {

using namespace applyhooks;

constexpr ImplementationID kColorAttributePrePostImpl{0x1f2d};

// A null object gives a null pointer, so a run without an attribute can be passed in unchecked.
template <class I>
InterfacePtr<I> As(const IRvUnknown* object, RvIID iid = I::kDefaultIID) {
  return InterfacePtr<I>(object ? static_cast<I*>(object->QueryInterface(iid)) : nullptr);
}

void Process(ICommand* cmd) {
  if (cmd) CmdUtils::ProcessCommand(cmd);
}

class ColorAttributePrePost : public CRvUnknown<IAttributePrePost> {
 public:
  using CRvUnknown::CRvUnknown;

  // The three lists are parallel: attribute i was applied to item i. Where the item's own color is
  // a swatch with a base, a command gives the item that base as its color, and the tint then
  // counts from the base. A tint of 40 over a tint swatch of B leaves the item with color B and
  // tint 40.
  void PreProcessPageItems(const Q7Vector<IRvUnknown*>& attributes, const Q7Vector<int32>& kinds,
                           const UIDList& items, IAttrChangeList* changes) override {
    IDataBase* db = items.GetDataBase();
    Utils<IPaintAttributeUtils> utils;
    for (int32 i = 0; i < Entries(attributes, kinds, items); ++i) {
      IRvUnknown* a = attributes[i];
      const int32 target = ItemTarget(kItemTintAttrBoss, ::GetClass(a));
      if (target < 0 || !ActedOn(kinds[i])) continue;
      const ClassID colorClass = kItemColorAttrBoss[target];
      InterfacePtr<IItemAttributeList> own(Instantiate<IItemAttributeList>(db, items[i]));
      InterfacePtr<IPersistUIDData> color(own ? static_cast<IPersistUIDData*>(own->QueryAttribute(colorClass, kBaseUIDDataIID)) : nullptr);
      if (!color) continue;
      InterfacePtr<IRealAttrData> tint(As<IRealAttrData>(a, kRealAttrDataIID));
      if (!tint) continue;
      // Read before 100 is rewritten as -1. Tested afterwards, a tint of 100 would look like no
      // tint and the item would keep the tint swatch instead of moving to its base.
      const bool tintApplied = !IsNoTint(tint->GetValue());
      if (IsFull(tint->GetValue())) tint->SetValue(-1);
      const UID swatch = color->GetUID();
      if (!swatch.IsValid()) continue;
      bool hasBase = false;
      const UID base = BaseOf(db, swatch, &hasBase);
      // A base that is a mixed-ink group marks the swatch as a member of that group, not as a
      // tint, so its color stays.
      if (!hasBase || !base.IsValid() || !tintApplied || IsMixedInkGroup(db, base)) continue;
      InterfacePtr<IPersistUIDData> rebased(::CreateObject<IPersistUIDData>(colorClass, kBaseUIDDataIID));
      if (!rebased || !utils) continue;
      rebased->SetUID(base);
      InterfacePtr<ICommand> cmd(utils->CreateApplyAttributeCmd(rebased.get(), UIDList(db, items[i]), kTrue, kFalse));
      Process(cmd.get());
      if (changes && cmd) utils->RecordCommandChanges(cmd.get(), changes);
    }
  }

  // Each collected item's flag of its own entry's target goes off: one command per
  // flag class, in the order the classes first appear.
  int32 PostProcessPageItems(const Q7Vector<IRvUnknown*>& attributes, const Q7Vector<int32>& kinds,
                             const UIDList& items, IAttrChangeList* changes) override {
    IDataBase* db = items.GetDataBase();
    Utils<IPaintAttributeUtils> utils;
    // A vector and not a map, because the order of first appearance is the order of the commands.
    // Entries for targets 1, 0 and 1 give two commands: target 1 with two items, then target 0
    // with one.
    std::vector<std::pair<ClassID, UIDList>> off;
    for (int32 i = 0; i < Entries(attributes, kinds, items); ++i) {
      const int32 target = ItemTarget(kItemTintAttrBoss, ::GetClass(attributes[i]));
      if (target < 0 || !ActedOn(kinds[i])) continue;
      InterfacePtr<IRealAttrData> tint(As<IRealAttrData>(attributes[i], kRealAttrDataIID));
      if (!tint || !IsZero(tint->GetValue())) continue;
      const ClassID flagClass = kItemFlagAttrBoss[target];
      InterfacePtr<IItemAttributeList> own(Instantiate<IItemAttributeList>(db, items[i]));
      InterfacePtr<IBoolAttrData> flag(own ? static_cast<IBoolAttrData*>(own->QueryAttribute(flagClass, kBoolAttrDataIID)) : nullptr);
      // Items whose flag is missing or already off are not collected, so a class without an item
      // to change gets no command.
      if (!flag || !flag->GetValue()) continue;
      auto entry = std::find_if(off.begin(), off.end(), [&](const auto& e) { return e.first == flagClass; });
      if (entry == off.end()) entry = off.insert(off.end(), {flagClass, UIDList(db)});
      entry->second.Append(items[i]);
    }
    for (const auto& [flagClass, list] : off) {
      InterfacePtr<IBoolAttrData> flag(::CreateObject<IBoolAttrData>(flagClass));
      if (!flag || !utils) continue;
      flag->SetValue(kFalse);
      InterfacePtr<ICommand> cmd(utils->CreateApplyAttributeCmd(flag.get(), list, kTrue, kFalse));
      // Changes are recorded only after the command has succeeded.
      if (cmd && CmdUtils::ProcessCommand(cmd.get()) == kSuccess && changes) utils->RecordCommandChanges(cmd.get(), changes);
    }
    return 0;
  }

  // The applied attribute is this object itself, so its own class gives the target and its own
  // value the tint. For each piece whose swatch has a base, one command applies the base as the
  // color. Without a readable value the tint counts as -1 and no piece is changed.
  void PostProcessText(IRvUnknown* textModel, int32 start, int32 length, ITextAttrSummary* summary) override {
    const int32 target = TextTarget(kTextTintAttrBoss, ::GetClass(this));
    if (target < 0) return;
    const ClassID colorClass = kTextColorAttrBoss[target];
    InterfacePtr<ITextRealAttr> own(this, kTextRealAttrIID);
    const RvReal tint = own ? own->GetValue() : -1;
    IDataBase* db = ::GetDataBase(textModel);
    ForEachColorPiece(textModel, start, length, colorClass, summary, [&](int32 p, int32 m, UID swatch) {
      RvReal t = tint;
      bool hasBase = false;
      const UID base = BaseOf(db, swatch, &hasBase);
      if (!hasBase || !base.IsValid() || IsNoTint(t) || IsMixedInkGroup(db, base)) return;
      auto list = boost::shared_ptr<AttributeBossList>(new AttributeBossList);
      // At 100 a duplicate holding -1 joins the same list, so color and tint change in one command
      // and this object's own value is not written. At 40 the list holds only the color.
      if (IsFull(t)) {
        t = -1;
        InterfacePtr<ITextRealAttr> none(static_cast<ITextRealAttr*>(AttributeBossUtilities::AttrDuplicate(own.get(), kTextRealAttrIID)));
        if (none) {
          none->SetValue(-1);
          list->ApplyAttribute(none.get(), kInvalidClass);
        }
      }
      InterfacePtr<ITextUIDAttr> color(::CreateObject<ITextUIDAttr>(colorClass, kTextUIDAttrIID));
      // The list takes effect only through the command below, so leaving here drops the duplicate
      // tint as well.
      if (!color) return;
      color->SetUID(base);
      list->ApplyAttribute(color.get(), kInvalidClass);
      Utils<ITextAttrCmdUtils> text;
      InterfacePtr<ICommand> cmd(text ? text->CreateApplyTextAttrListCmd(textModel, p, m, kTextAttrCmdDataIID, list) : nullptr);
      Process(cmd.get());
    });
  }

  // Does nothing unless this attribute's own tint is 0. It then walks the runs of the flag class
  // of the same target and applies a switched-off flag to those where it is on, one command per
  // run.
  void PreProcessText(IRvUnknown* textModel, int32 start, int32 length) override {
    const int32 target = TextTarget(kTextTintAttrBoss, ::GetClass(this));
    if (target < 0) return;
    InterfacePtr<ITextRealAttr> own(this, kTextRealAttrIID);
    if (!own || !IsZero(own->GetValue())) return;
    WalkRuns(textModel, start, length, kTextFlagAttrBoss[target], [&](int32 p, int32 r, IRvUnknown* attr) {
      InterfacePtr<ITextBoolAttr> flag(As<ITextBoolAttr>(attr, kTextBoolAttrIID));
      if (!flag || !flag->GetValue()) return;
      // The value is changed on a duplicate, so the attribute object read from the run is not
      // written.
      InterfacePtr<ITextBoolAttr> offFlag(static_cast<ITextBoolAttr*>(AttributeBossUtilities::AttrDuplicate(attr, kTextBoolAttrIID)));
      if (!offFlag) return;
      offFlag->SetValue(kFalse);
      auto list = boost::shared_ptr<AttributeBossList>(new AttributeBossList);
      list->ApplyAttribute(offFlag.get(), kInvalidClass);
      Utils<ITextAttrCmdUtils> text;
      InterfacePtr<ICommand> cmd(text ? text->CreateApplyTextAttrListCmd(textModel, p, r, kTextAttrCmdDataIID, list) : nullptr);
      Process(cmd.get());
    });
  }

 private:
  static bool ActedOn(int32 kind) { return kind == kAttrEntryAdded || kind == kAttrEntryReplaced; }
  // The shortest list sets the bound, so that one index is valid in all three: 3 attributes, 3
  // kinds and 2 items give 2.
  static int32 Entries(const Q7Vector<IRvUnknown*>& attributes, const Q7Vector<int32>& kinds, const UIDList& items) {
    const size_t n = std::min({attributes.size(), kinds.size(), static_cast<size_t>(items.Length())});
    return static_cast<int32>(n);
  }
};

}  // namespace

QUIRE_IMPLEMENTATION(ColorAttributePrePost, kColorAttributePrePostImpl);
