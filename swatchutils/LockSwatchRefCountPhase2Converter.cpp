// Phase-2 rebuild of swatch lock counts in documents older than 5.14, whose stored counts
// cannot be trusted: every named swatch's count goes back to zero, each use of a swatch in
// a page item's locked colors counts one (and locks it), and the swatches that were locked
// and are used no more are unlocked.
//
// Each page item counts once per rebuild, however many trees or walks reach it: the walks
// overlap (a spread's items are reached through its hierarchy and again through its item
// lister), and a damaged tree may loop or share a child. A swatch listed twice by one item
// counts twice, as two uses.
#include <unordered_set>
#include <vector>

#include "color/IColorOverrides.h"
#include "color/ISwatchList.h"
#include "conversion/IPhase2Conversion.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "plugin/PlugInIDs.h"
#include "scrap/IUIDRefCount.h"
#include "swatchutils/SwatchLocks.h"
#include "vellora/CResponder.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IGenericItemMarker.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemLister.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ISpreadList.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/ITargetItems.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr ImplementationID kLockSwatchRefCountPhase2ConverterImpl{0x1f4f};

constexpr int32 kConvertedBook = 4;
// The plug-ins whose recorded version says how old the counts are, first found first.
constexpr PluginID kVersionedPlugins[] = {PluginID{0x101}, kQuirePluginID, PluginID{0x16101}};
// Counts are kept right from this version on.
constexpr VersionPair kFirstCountedVersion{5, 14};
// Locked-color lists, the first an item carries counting.
constexpr RvIID kLockedListIIDs[] = {kPathLockedSwatchListIID, kGroupLockedSwatchListIID, kLockedSwatchListDataIID};

template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID || !db->IsValidUID(uid)) return {};
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

bool IsBelow(const VersionPair& v, const VersionPair& limit) {
  return v.major != limit.major ? v.major < limit.major : v.minor < limit.minor;
}

class LockSwatchRefCountPhase2Converter : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IPhase2Conversion> p(signalMgr, kPhase2ConversionIID);
    if (!p) return;
    const int32 kind = p->GetConvertedKind();
    if (kind != kConvertedDocument && kind != kConvertedBook) return;
    const UIDRef root = p->GetConvertedRoot();
    if (!root.IsValid()) return;
    InterfacePtr<ISwatchList> list = QueryList(root);
    if (!list || !NeedsRebuild(p.get())) return;
    ResetSwatchLockCounts(list.get());
    fVisited.clear();
    CountUses(root);
    fVisited.clear();
    UnlockStaleLockedSwatches();
    // The database may close long before the next rebuild.
    fStale = UIDList();
  }

 private:
  // The root's own swatch list, else its document workspace's.
  static InterfacePtr<ISwatchList> QueryList(const UIDRef& root) {
    IDataBase* db = root.GetDataBase();
    InterfacePtr<ISwatchList> list = Open<ISwatchList>(db, root.GetUID());
    if (list) return list;
    InterfacePtr<IDocument> document = Open<IDocument>(db, root.GetUID());
    if (!document) return {};
    const UIDRef workspace = document->GetDocWorkSpace();
    return Open<ISwatchList>(workspace.GetDataBase(), workspace.GetUID());
  }

  static bool NeedsRebuild(IPhase2Conversion* p) {
    for (PluginID plugin : kVersionedPlugins) {
      VersionPair version{0, 0};
      if (p->GetDocumentPluginVersion(plugin, version)) return IsBelow(version, kFirstCountedVersion);
    }
    return false;
  }

  void ResetSwatchLockCounts(ISwatchList* list) {
    IDataBase* db = ::GetDataBase(list);
    fStale = UIDList(db);
    for (int32 i = 0; i < list->CountNamedSwatches(); ++i) {
      const UIDRef swatch = list->GetNthNamedSwatch(i);
      InterfacePtr<IUIDRefCount> count = Open<IUIDRefCount>(swatch.GetDataBase(), swatch.GetUID(), kSwatchLockCountIID);
      if (!count) continue;
      // In one step: a count near the top of its range would take that many decrements.
      if (count->GetCount() > 0) count->SetCount(0);
      InterfacePtr<IColorOverrides> overrides = Open<IColorOverrides>(swatch.GetDataBase(), swatch.GetUID());
      InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(swatch.GetDataBase(), swatch.GetUID());
      if (overrides && overrides->GetColorType() == 0 && object && !object->GetCanDelete()) fStale.Append(swatch.GetUID());
    }
  }

  void CountUses(const UIDRef& root) {
    IDataBase* db = root.GetDataBase();
    InterfacePtr<ISpreadUIDList> masters = Open<ISpreadUIDList>(db, root.GetUID(), kMasterSpreadUIDListIID);
    if (masters) CountListedTrees(masters.get());
    // Without spreads of its own a root lists its stories; no root of this host does yet.
    InterfacePtr<ISpreadUIDList> spreads = Open<ISpreadUIDList>(db, root.GetUID(), kSpreadUIDListIID);
    if (spreads) CountListedTrees(spreads.get());
    InterfacePtr<ISpreadList> spreadList = Open<ISpreadList>(db, root.GetUID());
    if (spreadList) CountGenericItems(db, spreadList.get());
  }

  void CountListedTrees(ISpreadUIDList* list) {
    IDataBase* db = ::GetDataBase(list);
    for (int32 n = 0; n < list->GetCount(); ++n) CountLockedColorsOfItems(Open<IHierarchy>(db, list->GetNthUID(n)).get());
  }

  // The spreads' generic items, as the item lister lists them.
  void CountGenericItems(IDataBase* db, ISpreadList* spreads) {
    Utils<IItemLister> lister;
    if (!lister) return;
    for (int32 n = 0; n < spreads->GetSpreadCount(); ++n) {
      const UIDRef spread = spreads->GetNthSpreadUIDRef(n);
      InterfacePtr<ITargetItems> target = Open<ITargetItems>(spread.GetDataBase(), spread.GetUID());
      if (!target) continue;
      Q7Vector<ItemListRecord> records;
      lister->ListItems(target.get(), 0, target->GetItemCount(), records, 0);
      for (const ItemListRecord& record : records) {
        if (record.cls != kGenericItemBoss) continue;
        InterfacePtr<IGenericItemMarker> item = Open<IGenericItemMarker>(db, record.uid);
        if (item) CountLockedColorsOfItems(InterfacePtr<IHierarchy>(item.get(), kHierarchyIID).get());
      }
    }
  }

  // The node and its children, depth first, each node before its children. Pending
  // nodes wait on a list of their own, so a deep stored tree cannot exhaust the stack.
  void CountLockedColorsOfItems(IHierarchy* top) {
    IDataBase* db = top ? ::GetDataBase(top) : nullptr;
    if (!db) return;
    std::vector<UID> pending{::GetUID(top)};
    while (!pending.empty()) {
      const UID uid = pending.back();
      pending.pop_back();
      if (!fVisited.insert(uid).second) continue;
      InterfacePtr<IHierarchy> node = Open<IHierarchy>(db, uid);
      if (!node) continue;
      CountItem(db, uid);
      for (int32 n = node->GetChildCount() - 1; n >= 0; --n) pending.push_back(node->GetChildUID(n));
    }
  }

  void CountItem(IDataBase* db, UID item) {
    InterfacePtr<ILockedSwatchListData> data;
    for (RvIID iid : kLockedListIIDs)
      if ((data = Open<ILockedSwatchListData>(db, item, iid))) break;
    const UIDList* listed = data ? data->GetLockedSwatches() : nullptr;
    if (!listed) return;
    const UIDList swatches = *listed;
    IDataBase* swatchDB = swatches.GetDataBase() ? swatches.GetDataBase() : db;
    for (int32 i = 0; i < swatches.Length(); ++i) {
      const UID uid = swatches.At(i);
      InterfacePtr<IUIDRefCount> count = Open<IUIDRefCount>(swatchDB, uid, kSwatchLockCountIID);
      InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(swatchDB, uid);
      // What cannot hold a lock (a swatch gone, or of a class without a count) is no use.
      if (!count || !object) continue;
      count->Increment();
      if (object->GetCanDelete()) {
        object->SetCanDelete(kFalse);
        object->SetSpecialEditInfo(kLockedColorEditInfo);
      }
      fStale.RemoveUID(uid);
    }
  }

  // A stale swatch whose alias is in use stays locked with it.
  void UnlockStaleLockedSwatches() {
    IDataBase* db = fStale.GetDataBase();
    for (UID uid : fStale) {
      InterfacePtr<IRenderingObject> object = Open<IRenderingObject>(db, uid);
      if (!object) continue;
      const UID alias = object->GetSwatchAliasUID();
      if (alias != kInvalidUID && !fStale.Contains(alias)) continue;
      object->SetCanDelete(kTrue);
      object->SetSpecialEditInfo(0);
    }
  }

  UIDList fStale;
  std::unordered_set<UID> fVisited;
};
QUIRE_IMPLEMENTATION(LockSwatchRefCountPhase2Converter, kLockSwatchRefCountPhase2ConverterImpl);

}  // namespace
