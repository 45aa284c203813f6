// A page item's attribute list, a workspace's paint defaults, and the commands that
// apply attributes to page items, remove them and make them the defaults.
#include <vector>

#include "vellora/AttributeBossUtilities.h"
#include "vellora/IAttrChangeList.h"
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

// Applies or removes the command's attributes on each page item of its list.
template <bool kRemove>
class ItemAttributesCmd : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    if (GetItemList()->GetDataBase()) SetTarget(GetItemList()->GetDataBase());
  }
  RvString* CreateName() override {
    return new RvString(kRemove ? "Remove Attributes" : "Apply Attributes", RvString::kNoTranslate);
  }
  void Do() override {
    InterfacePtr<IItemAttributeList> data(fBoss, kItemAttributeListIID);
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!data || !db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IItemAttributeList> list(static_cast<IItemAttributeList*>(db->Instantiate(items[i], kItemAttributeListIID)));
      if (!list) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      if (!kRemove) {
        list->ApplyAttributes(data->GetAttributes());
        continue;
      }
      for (int32 n = 0; n < data->CountAttributes(); ++n) list->RemoveAttribute(data->GetNthAttributeClass(n));
    }
  }
};
using ApplyItemAttributesCmd = ItemAttributesCmd<false>;
using RemoveItemAttributesCmd = ItemAttributesCmd<true>;
VL_HOST_IMPLEMENTATION(ApplyItemAttributesCmd, kApplyItemAttributesCmdImpl);
VL_HOST_IMPLEMENTATION(RemoveItemAttributesCmd, kRemoveItemAttributesCmdImpl);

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
