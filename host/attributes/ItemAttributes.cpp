// A page item's attribute list, a workspace's paint defaults, and the commands that
// apply attributes to page items, remove them and make them the defaults.
#include <vector>

#include "vellora/AttributeBossUtilities.h"
#include "vellora/IApplyAttrCmdOptions.h"
#include "vellora/IAttrChangeList.h"
#include "vellora/IAttributePrePost.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IRenderingObjectApplyAction.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/Command.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IItemAttributeList.h"
#include "vellora/IPaintState.h"
#include "vellora/IRvStream.h"
#include "vellora/ISwatchCollector.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/ObjectModel.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kItemAttributeListImpl{0xf1e01};
constexpr ImplementationID kApplyItemAttributesCmdImpl{0xf1e02};
constexpr ImplementationID kRemoveItemAttributesCmdImpl{0xf1e03};
constexpr ImplementationID kPaintStateImpl{0xf1e08};
constexpr ImplementationID kDefaultSwatchCollectorImpl{0xf1e09};
constexpr ImplementationID kMakeDefaultAttributesCmdImpl{0xf1e0a};
constexpr ImplementationID kSwapPaintCmdImpl{0xf1e1a};
constexpr ImplementationID kApplyAttrCmdOptionsImpl{0xf1e1b};

template <class I>
InterfacePtr<I> InstantiateAs(IDataBase* db, UID uid, RvIID iid = I::kDefaultIID) {
  return InterfacePtr<I>(db && uid.IsValid() ? static_cast<I*>(db->Instantiate(uid, iid)) : nullptr);
}

// Applies a list onto another: true when anything differed.
bool Differs(const AttributeBossList& into, const AttributeBossList& from) {
  for (int32 n = 0; n < from.CountBossIDs(); ++n) {
    InterfacePtr<IRvUnknown> mine(into.QueryByClassID(from.GetClassN(n), kRvUnknownIID));
    InterfacePtr<IRvUnknown> theirs(from.QueryBossN(n, kRvUnknownIID));
    if (!mine || !AttributeBossUtilities::AttrIsEqual(mine.get(), theirs.get())) return true;
  }
  return false;
}

void ApplyCopies(AttributeBossList& into, const AttributeBossList& from) {
  for (int32 n = 0; n < from.CountBossIDs(); ++n) {
    InterfacePtr<IRvUnknown> theirs(from.QueryBossN(n, kRvUnknownIID));
    InterfacePtr<IRvUnknown> copy(AttributeBossUtilities::AttrDuplicate(theirs.get(), kRvUnknownIID));
    if (copy) into.ApplyAttribute(copy.get(), from.GetClassN(n));
  }
}

class ItemAttributeList : public CRvUnknown<IItemAttributeList> {
 public:
  using CRvUnknown::CRvUnknown;

  IRvUnknown* QueryAttribute(ClassID cls, RvIID iid) const override { return fList.QueryByClassID(cls, iid); }
  bool16 HasAttribute(ClassID cls) const override { return fList.ContainsClass(cls); }
  const AttributeBossList& GetAttributes() const override { return fList; }
  void ApplyAttributes(const AttributeBossList& attributes) override {
    if (!Differs(fList, attributes)) return;
    PreDirty();
    ApplyCopies(fList, attributes);
  }
  void ApplyAttribute(const IRvUnknown* attr) override {
    if (!attr) return;
    AttributeBossList one;
    one.ApplyAttribute(attr, kInvalidClass);
    ApplyAttributes(one);
  }
  void RemoveAttribute(ClassID cls) override {
    if (!fList.ContainsClass(cls)) return;
    PreDirty();
    fList.ClearOverride(cls);
  }
  int32 CountAttributes() const override { return fList.CountBossIDs(); }
  ClassID GetNthAttributeClass(int32 n) const override { return fList.GetClassN(n); }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override { fList.ReadWrite(stream); }

 private:
  AttributeBossList fList;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(ItemAttributeList, kItemAttributeListImpl);

class PaintState : public CRvUnknown<IPaintState> {
 public:
  using CRvUnknown::CRvUnknown;

  const AttributeBossList& GetDefaultAttributes() const override { return fDefaults; }
  IRvUnknown* QueryDefaultAttribute(ClassID cls, RvIID iid) const override { return fDefaults.QueryByClassID(cls, iid); }
  void ApplyDefaults(const AttributeBossList& attributes) override {
    if (!Differs(fDefaults, attributes)) return;
    PreDirty();
    ApplyCopies(fDefaults, attributes);
  }
  void RemoveDefault(ClassID cls) override {
    if (!fDefaults.ContainsClass(cls)) return;
    PreDirty();
    fDefaults.ClearOverride(cls);
  }
  int32 GetActivePaintTarget() const override { return fTarget; }
  void SetActivePaintTarget(int32 target) override {
    if (target < 0 || target >= kPaintTargetCount || target == fTarget) return;
    PreDirty();
    fTarget = target;
  }
  void TestRenderingClass(ClassID renderingClass, bool16& is) const override {
    is = kFalse;
    InterfacePtr<IUIDAttrData> swatch(
        static_cast<IUIDAttrData*>(fDefaults.QueryByClassID(kItemColorAttrBoss[fTarget], kUIDAttrDataIID)));
    IDataBase* db = ::GetDataBase(this);
    if (swatch && db && swatch->GetUID().IsValid() && db->GetClass(swatch->GetUID()) == renderingClass) is = kTrue;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    stream->XferInt32(fTarget);
    if (fTarget < 0 || fTarget >= kPaintTargetCount) {
      fTarget = 0;
      return stream->SetError(kStreamBadData);
    }
    fDefaults.ReadWrite(stream);
  }

 private:
  AttributeBossList fDefaults;
  int32 fTarget = 0;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(PaintState, kPaintStateImpl);

// The swatches the paint defaults refer to, so that deleting unused swatches keeps them.
class DefaultSwatchCollector : public CRvUnknown<ISwatchCollector> {
 public:
  using CRvUnknown::CRvUnknown;
  void CollectSwatches(UIDList* out) const override {
    InterfacePtr<IPaintState> state(this, kPaintStateIID);
    if (!state || !out) return;
    const AttributeBossList& defaults = state->GetDefaultAttributes();
    for (int32 n = 0; n < defaults.CountBossIDs(); ++n) {
      InterfacePtr<IUIDAttrData> swatch(static_cast<IUIDAttrData*>(defaults.QueryBossN(n, kUIDAttrDataIID)));
      if (swatch && swatch->GetUID().IsValid() && !out->Contains(swatch->GetUID())) out->Append(swatch->GetUID());
    }
  }
};
VL_HOST_IMPLEMENTATION(DefaultSwatchCollector, kDefaultSwatchCollectorImpl);

// Removes the command's attributes' classes from each page item of its list.
class RemoveItemAttributesCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    if (GetItemList()->GetDataBase()) SetTarget(GetItemList()->GetDataBase());
  }
  RvString* CreateName() override { return new RvString("Remove Attributes", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IItemAttributeList> data(fBoss, kItemAttributeListIID);
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!data || !db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IItemAttributeList> list(InstantiateAs<IItemAttributeList>(db, items[i]));
      if (!list) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      for (int32 n = 0; n < data->CountAttributes(); ++n) list->RemoveAttribute(data->GetNthAttributeClass(n));
    }
  }
};
VL_HOST_IMPLEMENTATION(RemoveItemAttributesCmd, kRemoveItemAttributesCmdImpl);

int32 ItemTargetOfColor(ClassID cls) {
  for (int32 t = 0; t < kPaintTargetCount; ++t)
    if (kItemColorAttrBoss[t] == cls) return t;
  return -1;
}

// The class of the swatch an item's effective paint of a color class names.
ClassID EffectiveSwatchClass(IDataBase* db, UID item, ClassID colorClass) {
  InterfacePtr<IGraphicStyleDescriptor> style(InstantiateAs<IGraphicStyleDescriptor>(db, item));
  InterfacePtr<IUIDAttrData> color(style ? static_cast<IUIDAttrData*>(style->QueryAttribute(colorClass, kUIDAttrDataIID)) : nullptr);
  return color && color->GetUID().IsValid() ? db->GetClass(color->GetUID()) : kInvalidClass;
}

// What applying attr to an item changes of the item's own attributes.
int32 EntryKind(const IItemAttributeList* own, const IRvUnknown* attr) {
  InterfacePtr<IRvUnknown> mine(own ? own->QueryAttribute(::GetClass(attr), kRvUnknownIID) : nullptr);
  if (!mine) return kAttrEntryAdded;
  return AttributeBossUtilities::AttrIsEqual(mine.get(), attr) ? kAttrEntryUnchanged : kAttrEntryReplaced;
}

InterfacePtr<IRenderingObjectApplyAction> QueryApplyAction(IDataBase* db, UID swatch) {
  return InstantiateAs<IRenderingObjectApplyAction>(db, swatch, kRenderingObjectApplyActionIID);
}

// Applies the command's attributes to each page item of its list. Around it run the
// hooks: each attribute class's IAttributePrePost over the entries of its attribute,
// and for a paint color the new swatch's IRenderingObjectApplyAction per item; what the
// hooks change besides is entered in the command's change list.
class ApplyItemAttributesCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    if (GetItemList()->GetDataBase()) SetTarget(GetItemList()->GetDataBase());
  }
  RvString* CreateName() override { return new RvString("Apply Attributes", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IItemAttributeList> data(fBoss, kItemAttributeListIID);
    InterfacePtr<IAttrChangeList> changes(fBoss, kAttrChangeListIID);
    InterfacePtr<IApplyAttrCmdOptions> options(fBoss, kApplyAttrCmdOptionsIID);
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!data || !db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    std::vector<InterfacePtr<IItemAttributeList>> lists;
    for (int32 i = 0; i < items.Length(); ++i) {
      lists.push_back(InstantiateAs<IItemAttributeList>(db, items[i]));
      if (!lists.back()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    }
    // The list's own objects, so that a value a hook changes is the one applied.
    const AttributeBossList& attributes = data->GetAttributes();
    std::vector<InterfacePtr<IRvUnknown>> attrs;
    for (int32 n = 0; n < attributes.CountBossIDs(); ++n) attrs.emplace_back(attributes.QueryBossN(n, kRvUnknownIID));
    std::vector<Q7Vector<int32>> kinds(attrs.size());
    for (size_t n = 0; n < attrs.size(); ++n)
      for (const auto& list : lists) kinds[n].push_back(EntryKind(list.get(), attrs[n].get()));

    for (size_t n = 0; n < attrs.size(); ++n)
      if (InterfacePtr<IAttributePrePost> hook(attrs[n], kAttributePrePostIID); hook)
        hook->PreProcessPageItems(Repeated(attrs[n].get(), items.Length()), kinds[n], items, changes.get());
    for (size_t n = 0; n < attrs.size(); ++n) {
      InterfacePtr<IUIDAttrData> swatch(attrs[n], kUIDAttrDataIID);
      const ClassID colorClass = ::GetClass(attrs[n].get());
      if (!swatch || ItemTargetOfColor(colorClass) < 0) continue;
      InterfacePtr<IRenderingObjectApplyAction> action(QueryApplyAction(db, swatch->GetUID()));
      if (!action) continue;
      const ClassID newClass = db->GetClass(swatch->GetUID());
      for (int32 i = 0; i < items.Length(); ++i)
        action->ApplyToPageItems(attrs[n].get(), kinds[n][i], UIDRef(db, items[i]), changes.get(), nullptr,
                                 EffectiveSwatchClass(db, items[i], colorClass), newClass);
    }
    // Read again: a hook's nested command may have replaced the objects.
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IItemAttributeList> list(InstantiateAs<IItemAttributeList>(db, items[i]));
      if (!list) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      list->ApplyAttributes(attributes);
    }
    for (size_t n = 0; n < attrs.size(); ++n)
      if (InterfacePtr<IAttributePrePost> hook(attrs[n], kAttributePrePostIID); hook)
        hook->PostProcessPageItems(Repeated(attrs[n].get(), items.Length()), kinds[n], items, changes.get());
    if (!options || !options->GetRunAfterApply()) return;
    for (size_t n = 0; n < attrs.size(); ++n) {
      InterfacePtr<IUIDAttrData> swatch(attrs[n], kUIDAttrDataIID);
      if (!swatch || ItemTargetOfColor(::GetClass(attrs[n].get())) < 0) continue;
      InterfacePtr<IRenderingObjectApplyAction> action(QueryApplyAction(db, swatch->GetUID()));
      if (!action) continue;
      // The color first, then what was applied with it.
      Q7Vector<IRvUnknown*> applied{attrs[n].get()};
      for (size_t m = 0; m < attrs.size(); ++m)
        if (m != n) applied.push_back(attrs[m].get());
      action->AfterApplyToPageItems(applied, nullptr, items, changes.get());
    }
  }

 private:
  static Q7Vector<IRvUnknown*> Repeated(IRvUnknown* attr, int32 count) {
    return Q7Vector<IRvUnknown*>(static_cast<size_t>(count), attr);
  }
};
VL_HOST_IMPLEMENTATION(ApplyItemAttributesCmd, kApplyItemAttributesCmdImpl);

class ApplyAttrCmdOptions : public CRvUnknown<IApplyAttrCmdOptions> {
 public:
  using CRvUnknown::CRvUnknown;
  bool16 GetRunAfterApply() const override { return fRunAfterApply; }
  void SetRunAfterApply(bool16 run) override { fRunAfterApply = run; }

 private:
  bool16 fRunAfterApply = kFalse;
};
VL_HOST_IMPLEMENTATION(ApplyAttrCmdOptions, kApplyAttrCmdOptionsImpl);

// Exchanges the paints of targets 0 and 1 (swatch and flag) of each item, then lets the
// swatches that moved carry their tints: the apply action of the swatch now in target 0,
// then that of the one now in target 1 when its class differs.
class SwapPaintCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    if (GetItemList()->GetDataBase()) SetTarget(GetItemList()->GetDataBase());
  }
  RvString* CreateName() override { return new RvString("Swap Fill and Stroke", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IAttrChangeList> changes(fBoss, kAttrChangeListIID);
    const UIDList items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IItemAttributeList> own(InstantiateAs<IItemAttributeList>(db, items[i]));
      InterfacePtr<IGraphicStyleDescriptor> style(InstantiateAs<IGraphicStyleDescriptor>(db, items[i]));
      if (!own || !style) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      AttributeBossList swapped;
      UID moved[2] = {kInvalidUID, kInvalidUID};
      for (int32 t = 0; t < 2; ++t) {
        const int32 from = 1 - t;
        for (ClassID cls : {kItemColorAttrBoss[from], kItemFlagAttrBoss[from]}) {
          InterfacePtr<IRvUnknown> value(style->QueryAttribute(cls, kRvUnknownIID));
          const ClassID to = cls == kItemColorAttrBoss[from] ? kItemColorAttrBoss[t] : kItemFlagAttrBoss[t];
          InterfacePtr<IRvUnknown> made(value ? ::CreateObject(to, kRvUnknownIID) : nullptr);
          if (!made || !AttributeBossUtilities::AttrCopyInto(value.get(), made.get())) continue;
          swapped.ApplyAttribute(made.get(), to);
          if (InterfacePtr<IUIDAttrData> swatch(made, kUIDAttrDataIID); swatch) moved[t] = swatch->GetUID();
        }
      }
      own->ApplyAttributes(swapped);
      const ClassID a = moved[0].IsValid() ? db->GetClass(moved[0]) : kInvalidClass;
      const ClassID b = moved[1].IsValid() ? db->GetClass(moved[1]) : kInvalidClass;
      const UIDRef item(db, items[i]);
      InterfacePtr<IRenderingObjectApplyAction> first(QueryApplyAction(db, moved[0]));
      if (first) first->SwapTintAttributes(nullptr, a, nullptr, b, item, changes.get());
      if (b == a && first) continue;
      InterfacePtr<IRenderingObjectApplyAction> second(QueryApplyAction(db, moved[1]));
      if (second) second->SwapTintAttributes(nullptr, a, nullptr, b, item, changes.get());
    }
  }
};
VL_HOST_IMPLEMENTATION(SwapPaintCmd, kSwapPaintCmdImpl);

// Makes the command's attributes the defaults of the workspace its target names. With
// none it still marks the defaults, so that what its sequence changes in them next
// undoes with it.
class MakeDefaultAttributesCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    InterfacePtr<ITargetUIDData> target(fBoss, kTargetUIDDataIID);
    if (target && target->GetDataBase()) SetTarget(target->GetDataBase());
  }
  RvString* CreateName() override { return new RvString("Make Default", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<ITargetUIDData> target(fBoss, kTargetUIDDataIID);
    InterfacePtr<IPaintState> state(target ? static_cast<IPaintState*>(target->QueryObject(kPaintStateIID)) : nullptr);
    InterfacePtr<IItemAttributeList> data(fBoss, kItemAttributeListIID);
    if (!state || !data) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    if (data->CountAttributes() == 0) return ::PreDirty(state.get(), state.get(), kPaintStateImpl, kTrue);
    state->ApplyDefaults(data->GetAttributes());
  }
};
VL_HOST_IMPLEMENTATION(MakeDefaultAttributesCmd, kMakeDefaultAttributesCmdImpl);

}  // namespace

namespace {

constexpr ImplementationID kAttrChangeListImpl{0xf1e0b};

class AttrChangeList : public CRvUnknown<IAttrChangeList> {
 public:
  using CRvUnknown::CRvUnknown;
  void Add(ClassID cls, int32 position) override { fEntries.push_back({cls, position}); }
  int32 GetNthPosition(int32 n) const override { return n >= 0 && n < Count() ? fEntries[n].second : 0; }
  int32 Find(ClassID cls) const override {
    for (size_t i = 0; i < fEntries.size(); ++i)
      if (fEntries[i].first == cls) return static_cast<int32>(i);
    return -1;
  }
  int32 Count() const override { return static_cast<int32>(fEntries.size()); }
  ClassID GetNthClass(int32 n) const override { return n >= 0 && n < Count() ? fEntries[n].first : kInvalidClass; }

 private:
  std::vector<std::pair<ClassID, int32>> fEntries;
};
VL_HOST_IMPLEMENTATION(AttrChangeList, kAttrChangeListImpl);

}  // namespace
