// A document's layers: the list on the document, the layer objects with the spread layers
// that hold their items, the utility that counts them and their use, and the command
// that deletes them.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "vellora/Command.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/IHierarchy.h"
#include "vellora/ILayerEntry.h"
#include "vellora/ILayerLookupUtils.h"
#include "vellora/IOwningLayer.h"
#include "vellora/IStringData.h"
#include "vellora/IRvStream.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadList.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/MultiState.h"
#include "vlhost/Layers.h"

namespace {

// Keeps a document's layers and carries out lookup, counting, adding and deleting on them. The
// root object holds an ordered list of layer UIDs; the entry behind a UID holds the name, two
// flags and the UIDs of its spread layers, whose hierarchy children are the items. That link is
// stored in the entry alone, so going from a spread layer back to its document layer means
// searching the list. Adding fills the entry first and lists it last; deleting clears away the
// spread layers and their trees before the layer itself goes.
constexpr ImplementationID kDocumentLayersImpl{0xf2a10};
constexpr ImplementationID kLayerEntryImpl{0xf2a11};
constexpr ImplementationID kLayerLookupUtilsImpl{0xf2a12};
constexpr ImplementationID kDeleteLayerCmdImpl{0xf2a13};
constexpr ImplementationID kOwningLayerImpl{0xf2a14};
constexpr ImplementationID kNewLayerCmdImpl{0xf2a15};
constexpr ClassID kDocumentLayerBoss{0xf8a10};

// Null for a missing database, an invalid UID or one the database does not hold, so callers pass
// unchecked values straight in and test just the result.
template <class T>
InterfacePtr<T> Instantiate(IDataBase* db, UID uid) {
  return InterfacePtr<T>(db && uid.IsValid() && db->IsValidUID(uid) ? static_cast<T*>(db->Instantiate(uid, T::kDefaultIID))
                                                                    : nullptr);
}

// Reading, a list of UIDs; a list that does not read leaves the one before.
void ReadWriteUIDs(IRvStream* stream, std::vector<UID>& uids, bool owned) {
  int32 count = static_cast<int32>(uids.size());
  stream->XferCount(count, 4);
  if (stream->GetError()) return;
  // Reading fills a separate vector that replaces uids after the last transfer has succeeded: an
  // error on the third of three UIDs changes nothing. Writing leaves this vector empty and walks
  // uids itself.
  std::vector<UID> read(stream->IsReading() ? static_cast<size_t>(count) : 0);
  std::vector<UID>& list = stream->IsReading() ? read : uids;
  // The flag decides the kind of link that is stored. The document's list owns its layers, while
  // an entry merely refers to spread layers, which hang in the hierarchy of their spreads.
  for (UID& uid : list) owned ? stream->XferObject(uid) : stream->XferReference(uid);
  if (stream->IsReading() && !stream->GetError()) uids = std::move(read);
}

// The order of the vector is the layer index used throughout, so inserting or removing a layer
// shifts the indices behind it. UIDs are the stable way to name a layer.
class DocumentLayers : public CRvUnknown<IDocumentLayers> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 Count() const override { return static_cast<int32>(fLayers.size()); }
  UID GetNthLayerUID(int32 n) const override {
    return n >= 0 && n < Count() ? fLayers[static_cast<size_t>(n)] : kInvalidUID;
  }
  ILayerEntry* QueryNthLayer(int32 n) const override {
    // forget() hands the reference to the caller, who has to hold it in an InterfacePtr or release
    // it.
    return Instantiate<ILayerEntry>(::GetDataBase(this), GetNthLayerUID(n)).forget();
  }
  int32 IndexOfLayer(UID layer) const override {
    const auto at = std::find(fLayers.begin(), fLayers.end(), layer);
    return at == fLayers.end() ? -1 : static_cast<int32>(at - fLayers.begin());
  }
  UID FindLayerByName(const RvString& name) const override {
    for (int32 i = 0; i < Count(); ++i) {
      InterfacePtr<ILayerEntry> layer(QueryNthLayer(i));
      // Names are not kept unique, so of two layers with the same name the one with the lower
      // index is found. An entry that cannot be instantiated is passed over.
      if (layer && layer->GetName() == name) return fLayers[static_cast<size_t>(i)];
    }
    return kInvalidUID;
  }
  void InsertLayer(UID layer, int32 position) override {
    // An invalid or already listed UID is ignored without an error, and the object is not marked
    // as changed.
    if (!layer.IsValid() || IndexOfLayer(layer) >= 0) return;
    PreDirty();
    // Positions 0 to Count() insert before that index, anything else appends. With three layers, 1
    // makes the new one second, while 3, -1 and 7 all put it last.
    const size_t at = position < 0 || position > Count() ? fLayers.size() : static_cast<size_t>(position);
    fLayers.insert(fLayers.begin() + static_cast<std::ptrdiff_t>(at), layer);
  }
  // Takes the UID off the list and nothing more; the layer object stays in the database until the
  // caller deletes it.
  bool16 RemoveLayer(UID layer) override {
    const int32 at = IndexOfLayer(layer);
    if (at < 0) return kFalse;
    PreDirty();
    fLayers.erase(fLayers.begin() + at);
    return kTrue;
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) { ReadWriteUIDs(stream, fLayers, true); }

 private:
  std::vector<UID> fLayers;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(DocumentLayers, kDocumentLayersImpl);

// One document layer. The setters call PreDirty before they touch a field, and keep to that order
// so that the change is announced while the old value is still in place.
class LayerEntry : public CRvUnknown<ILayerEntry> {
 public:
  using CRvUnknown::CRvUnknown;

  RvString GetName() const override { return fName; }
  void SetName(const RvString& name) override {
    PreDirty();
    fName = name;
  }
  bool16 IsVisible() const override { return fVisible; }
  void SetVisible(bool16 visible) override {
    PreDirty();
    fVisible = visible ? kTrue : kFalse;
  }
  bool16 IsEditable() const override { return fEditable; }
  void SetEditable(bool16 editable) override {
    PreDirty();
    fEditable = editable ? kTrue : kFalse;
  }
  // Returns a copy, so a caller can go on walking it while the objects it names are being deleted.
  std::vector<UID> GetSpreadLayers() const override { return fSpreadLayers; }
  void AddSpreadLayer(UID spreadLayer) override {
    PreDirty();
    fSpreadLayers.push_back(spreadLayer);
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) {
    // Both directions work on copies. The fields are assigned together after the last transfer, so
    // a failed read cannot leave a new name beside old flags. The order name, visible, editable,
    // spread layers is the stored format.
    RvString name = fName;
    name.ReadWrite(stream);
    bool16 visible = fVisible, editable = fEditable;
    stream->XferBool(visible);
    stream->XferBool(editable);
    std::vector<UID> spreadLayers = fSpreadLayers;
    ReadWriteUIDs(stream, spreadLayers, false);
    if (!stream->IsReading() || stream->GetError()) return;
    fName = name;
    fVisible = visible ? kTrue : kFalse;
    fEditable = editable ? kTrue : kFalse;
    fSpreadLayers = std::move(spreadLayers);
  }

 private:
  RvString fName;
  bool16 fVisible = kTrue;
  bool16 fEditable = kTrue;
  std::vector<UID> fSpreadLayers;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(LayerEntry, kLayerEntryImpl);

bool Meets(int32 criterion, int32 value) { return criterion == ILayerLookupUtils::kAnyValue || criterion == value; }

class LayerLookupUtils : public CRvUnknown<ILayerLookupUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  // The layers keep no settings the four values could name: only kAnyValue meets them.
  int32 CountLayers(const IDocumentLayers* layers, int32 first, int32 second, int32 third, int32 fourth,
                    bool16 countVisible, bool16 countEditable, int32 last) const override {
    if (!layers) return 0;
    // Meets is asked about kAnyValue itself, so a criterion with any other value fails and the
    // count is 0.
    if (!Meets(first, kAnyValue) || !Meets(second, kAnyValue) || !Meets(third, kAnyValue) ||
        !Meets(fourth, kAnyValue) || !Meets(last, kAnyValue))
      return 0;
    int32 count = 0;
    for (int32 i = 0; i < layers->Count(); ++i) {
      InterfacePtr<ILayerEntry> layer(layers->QueryNthLayer(i));
      if (!layer) continue;
      // A false flag leaves out layers that have the property; a true one does not demand it. With
      // countVisible false and countEditable true, a visible layer is skipped and a hidden one
      // counts, editable or not.
      if (layer->IsVisible() && !countVisible) continue;
      if (layer->IsEditable() && !countEditable) continue;
      ++count;
    }
    return count;
  }

  // Adds up the direct children of the spread layers: 3 items on one spread and 2 on another give
  // 5, and a group counts as one. An empty layer and a UID without an entry both answer 0.
  int32 GetLayerUsage(const UIDRef& layer) const override {
    InterfacePtr<ILayerEntry> entry = Instantiate<ILayerEntry>(layer.GetDataBase(), layer.GetUID());
    if (!entry) return 0;
    int32 items = 0;
    for (UID spreadLayer : entry->GetSpreadLayers()) {
      InterfacePtr<IHierarchy> hierarchy = Instantiate<IHierarchy>(layer.GetDataBase(), spreadLayer);
      if (hierarchy) items += hierarchy->GetChildCount();
    }
    return items;
  }

  // Walks up to the first spread layer; a loop in damaged links ends the walk.
  UID GetOwningLayerUID(const IHierarchy* item) const override {
    IDataBase* db = item ? ::GetDataBase(item) : nullptr;
    if (!db) return kInvalidUID;
    std::unordered_set<UID> seen;
    // The walk starts at the parent, so an item that is itself a spread layer does not answer its
    // own UID. The insert fails on a UID met before, which is what stops a loop.
    for (UID at = item->GetParentUID(); at.IsValid() && seen.insert(at).second;) {
      if (db->GetClass(at) == kSpreadLayerBoss) return at;
      InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(db, at);
      at = node ? node->GetParentUID() : kInvalidUID;
    }
    return kInvalidUID;
  }
};
VL_HOST_IMPLEMENTATION(LayerLookupUtils, kLayerLookupUtilsImpl);

// The spread layer's document layer: the one that lists it.
class OwningLayer : public CRvUnknown<IOwningLayer> {
 public:
  using CRvUnknown::CRvUnknown;

  // Searches the entries in list order for this object's UID, at a cost that grows with layers
  // times spreads. Null when no entry lists it or the root has no layer list.
  ILayerEntry* QueryLayerEntry() const override {
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<IDocumentLayers> layers = Instantiate<IDocumentLayers>(db, db ? db->GetRootUID() : kInvalidUID);
    const UID self = ::GetUID(this);
    for (int32 n = 0; layers && n < layers->Count(); ++n) {
      InterfacePtr<ILayerEntry> entry(layers->QueryNthLayer(n));
      if (!entry) continue;
      const std::vector<UID> spreadLayers = entry->GetSpreadLayers();
      if (std::find(spreadLayers.begin(), spreadLayers.end(), self) != spreadLayers.end()) return entry.forget();
    }
    return nullptr;
  }
  bool16 GetLayerFlag() const override { return kFalse; }
};
VL_HOST_IMPLEMENTATION(OwningLayer, kOwningLayerImpl);

// An item and everything under it, children first. Iterative: a deep tree costs no stack.
void DeleteTree(IDataBase* db, UID top) {
  // An entry is met twice: first to push its children above it, then, once those are gone, to be
  // deleted. For a group G holding a, the stack goes from G to G, a; a is deleted, then G comes up
  // again.
  struct Pending {
    UID uid;
    bool expanded;
  };
  std::vector<Pending> pending{{top, false}};
  std::unordered_set<UID> seen;
  while (!pending.empty()) {
    Pending& next = pending.back();
    // Copied out because pop_back and push_back below leave the reference into the vector
    // dangling.
    const UID uid = next.uid;
    if (next.expanded) {
      pending.pop_back();
      if (db->IsValidUID(uid)) db->DeleteUID(uid);
      continue;
    }
    next.expanded = true;
    // A damaged tree that loops is deleted once round.
    if (!seen.insert(uid).second) {
      pending.pop_back();
      continue;
    }
    InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(db, uid);
    // An object without a hierarchy has no children to push. It is already marked as expanded, so
    // the next round deletes it.
    if (!node) continue;
    // Every state of a multi-state object, not the shown one alone; the last child first.
    const std::vector<UID> children = vlhost::EveryChild(db, uid);
    for (auto it = children.begin(); it != children.end(); ++it) {
      node->RemoveChild(*it);
      pending.push_back({*it, false});
    }
  }
}

// Deletes the document layers of its item list, each with its spread layers and their
// page items. A document keeps at least one layer: deleting its last one fails.
class DeleteLayerCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("Delete Layer", RvString::kNoTranslate); }
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  void Do() override {
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    InterfacePtr<IDocumentLayers> layers = Instantiate<IDocumentLayers>(db, db ? db->GetRootUID() : kInvalidUID);
    if (!layers) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // The whole list is checked before the first deletion, so one UID that is not a layer of this
    // document refuses the command with nothing changed.
    for (int32 i = 0; i < items.Length(); ++i)
      if (layers->IndexOfLayer(items.At(i)) < 0) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // With three layers, a list of two passes and a list of three fails.
    if (items.Length() >= layers->Count()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    for (int32 i = 0; i < items.Length(); ++i) {
      const UID layer = items.At(i);
      InterfacePtr<ILayerEntry> entry = Instantiate<ILayerEntry>(db, layer);
      for (UID spreadLayer : entry ? entry->GetSpreadLayers() : std::vector<UID>()) {
        InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(db, spreadLayer);
        // The spread layer is detached from its spread before its tree is deleted. One without a
        // parent skips this and is deleted all the same.
        if (InterfacePtr<IHierarchy> spread(node ? node->QueryParent() : nullptr); spread)
          spread->RemoveChild(spreadLayer);
        DeleteTree(db, spreadLayer);
      }
      // The entry is let go and the layer unlisted before its UID is deleted, so the document's
      // list does not name an object that is gone.
      entry.reset();
      layers->RemoveLayer(layer);
      db->DeleteUID(layer);
    }
  }
};
VL_HOST_IMPLEMENTATION(DeleteLayerCmd, kDeleteLayerCmdImpl);

// Takes the name from the string data on the command's own boss and the database from its target,
// so both have to be set before it runs. Afterwards the item list holds the new layer's UID for
// the caller.
class NewLayerCmd : public Command {
 public:
  using Command::Command;

 protected:
  RvString* CreateName() override { return new RvString("New Layer", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IStringData> name(fBoss, kStringDataIID);
    IDataBase* db = GetTargetDataBase();
    const UID layer = db && name ? vlhost::AddDocumentLayer(db, name->Get()) : kInvalidUID;
    if (!layer.IsValid()) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    SetItemList(UIDList(db, layer));
  }
};
VL_HOST_IMPLEMENTATION(NewLayerCmd, kNewLayerCmdImpl);

}  // namespace

namespace vlhost {

// Creates the layer object, names it, gives it a spread layer on the spreads and appends it to the
// document's list. Answers kInvalidUID when the root has no layer list or the new object has no
// entry.
UID AddDocumentLayer(IDataBase* db, const RvString& name) {
  InterfacePtr<IDocumentLayers> layers = Instantiate<IDocumentLayers>(db, db ? db->GetRootUID() : kInvalidUID);
  if (!layers) return kInvalidUID;
  const UID layer = db->NewUID(kDocumentLayerBoss);
  InterfacePtr<ILayerEntry> entry = Instantiate<ILayerEntry>(db, layer);
  if (!entry) return kInvalidUID;
  entry->SetName(name);
  InterfacePtr<ISpreadList> spreads = Instantiate<ISpreadList>(db, db->GetRootUID());
  for (int32 s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
    const UIDRef ref = spreads->GetNthSpreadUIDRef(s);
    InterfacePtr<ISpread> spread = Instantiate<ISpread>(db, ref.GetUID());
    const UID spreadLayer = spread ? spread->AddLayer() : kInvalidUID;
    // A spread that cannot be instantiated or does not take a layer is passed over; the document
    // layer is still made, without a spread layer there.
    if (spreadLayer.IsValid()) entry->AddSpreadLayer(spreadLayer);
  }
  // Listed as the last step, so lookups by index or name find the layer with its name and spread
  // layers in place. The -1 appends it.
  layers->InsertLayer(layer, -1);
  return layer;
}

}  // namespace vlhost
