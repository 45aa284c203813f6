// Locked swatches of page items, the generic item's marker, the item lister and the
// command that gives items their locked swatches.
#include <map>

#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IGenericItemMarker.h"
#include "vellora/IItemLister.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/ITargetItems.h"
#include "vellora/PersistUIDList.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/LockedSwatches.h"

namespace {

constexpr ImplementationID kLockedSwatchListDataImpl{0xf3000};
constexpr ImplementationID kLockedSwatchCmdDataImpl{0xf3001};
constexpr ImplementationID kGenericItemMarkerImpl{0xf3002};
constexpr ImplementationID kItemListerImpl{0xf3003};
constexpr ImplementationID kSetLockedSwatchesCmdImpl{0xf3004};

// A keyed value as stored: key, value.
constexpr int32 kStoredValueSize = 8;

class LockedSwatchListData : public CRvUnknown<ILockedSwatchListData> {
 public:
  using CRvUnknown::CRvUnknown;

  uint32 GetFlags(uint32 key) const override {
    const auto at = fValues.find(key);
    return at == fValues.end() ? 0 : at->second;
  }
  void SetFlags(uint32 key, uint32 value) override {
    const auto at = fValues.find(key);
    if (at != fValues.end() ? at->second == value : value == 0) return;
    PreDirty();
    fValues[key] = value;
  }

  const UIDList* GetLockedSwatches() const override { return fSwatches.IsEmpty() ? nullptr : &fSwatches; }
  void SetLockedSwatches(const UIDList& swatches) override {
    const PersistUIDList kept = Valid(swatches);
    if (kept.GetUIDs() == fSwatches.GetUIDs()) return;
    PreDirty();
    fSwatches = kept;
  }

  // Stored: the swatches as references (a count, then each), then the keyed values (a
  // count, then key and value of each). Counts are bounded by the bytes that remain;
  // kInvalidUID entries (a swatch another database did not take over) are dropped, and a
  // damaged stream keeps what was read whole before the damage.
  void ReadWrite(IRvStream* stream, ImplementationID impl) {
    // The list's database is the object's; writing looks it up only for swatches without one.
    if (stream->IsReading() || (!fSwatches.IsEmpty() && !fSwatches.GetDataBase()))
      fSwatches.SetDataBase(::GetDataBase(this));
    fSwatches.ReadWriteReference(stream, impl);
    int32 count = static_cast<int32>(fValues.size());
    if (!stream->IsReading()) {
      stream->XferCount(count, kStoredValueSize);
      for (auto& [key, value] : fValues) {
        uint32 k = key;
        stream->XferInt32(k);
        stream->XferInt32(value);
      }
      return;
    }
    fSwatches = Valid(fSwatches);
    fValues.clear();
    if (stream->GetError() != kStreamOK) return;
    stream->XferCount(count, kStoredValueSize);
    for (int32 n = 0; n < count && stream->GetError() == kStreamOK; ++n) {
      uint32 key = 0, value = 0;
      stream->XferInt32(key);
      stream->XferInt32(value);
      if (stream->GetError() == kStreamOK) fValues[key] = value;
    }
  }

 private:
  PersistUIDList Valid(const UIDList& swatches) const {
    PersistUIDList kept(::GetDataBase(this));
    for (UID uid : swatches)
      if (uid != kInvalidUID) kept.Append(uid);
    return kept;
  }

  PersistUIDList fSwatches;
  std::map<uint32, uint32> fValues;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(LockedSwatchListData, kLockedSwatchListDataImpl);
// The same values unstored: the command's data, an image resource's keyed values.
VL_HOST_IMPLEMENTATION(LockedSwatchListData, kLockedSwatchCmdDataImpl);

class GenericItemMarker : public CRvUnknown<IGenericItemMarker> {
 public:
  using CRvUnknown::CRvUnknown;
};
VL_HOST_IMPLEMENTATION(GenericItemMarker, kGenericItemMarkerImpl);

class ItemLister : public CRvUnknown<IItemLister> {
 public:
  using CRvUnknown::CRvUnknown;

  void ListItems(ITargetItems* target, int32 start, int32 count, Q7Vector<ItemListRecord>& records,
                 int32) override {
    IDataBase* db = target ? ::GetDataBase(target) : nullptr;
    if (!db) return;
    InterfacePtr<IItemCollector> collector(target->QueryItemCollector(kItemCollectorIID, kSpreadPageItemsIID));
    if (!collector) return;
    UIDList items(db);
    collector->CollectItems(start, count, items, 0);
    for (UID uid : items) records.push_back({0, uid, db->GetClass(uid)});
  }
};
VL_HOST_IMPLEMENTATION(ItemLister, kItemListerImpl);

// The first of the three list interfaces the item carries.
InterfacePtr<ILockedSwatchListData> QueryItemList(IDataBase* db, UID item) {
  for (RvIID iid : {kPathLockedSwatchListIID, kGroupLockedSwatchListIID, kLockedSwatchListDataIID}) {
    InterfacePtr<ILockedSwatchListData> list(static_cast<ILockedSwatchListData*>(db->Instantiate(item, iid)));
    if (list) return list;
  }
  return {};
}

class SetLockedSwatchesCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Locked Colors", RvString::kNoTranslate); }
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  void Do() override {
    InterfacePtr<ILockedSwatchListData> data(fBoss, kLockedSwatchListDataIID);
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    if (!data || !db) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    const UIDList* given = data->GetLockedSwatches();
    const UIDList swatches = given ? *given : UIDList(db);
    for (UID item : items) {
      InterfacePtr<ILockedSwatchListData> list = item.IsValid() && db->IsValidUID(item) ? QueryItemList(db, item)
                                                                                        : InterfacePtr<ILockedSwatchListData>();
      if (!list) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
      list->SetLockedSwatches(swatches);
    }
  }
};
VL_HOST_IMPLEMENTATION(SetLockedSwatchesCmd, kSetLockedSwatchesCmdImpl);

}  // namespace

namespace vlhost {

ErrorCode SetLockedSwatches(const UIDList& items, const UIDList& swatches) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLockedSwatchesCmdBoss));
  InterfacePtr<ILockedSwatchListData> data(cmd, kLockedSwatchListDataIID);
  if (!cmd || !data) return kFailure;
  data->SetLockedSwatches(swatches);
  cmd->SetItemList(items);
  return CmdUtils::ProcessCommand(cmd.get());
}

}  // namespace vlhost
