// The layer placement utility: the spread layer under a node that holds a named layer's
// items, and the making of a missing layer.
#include <unordered_set>

#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/IHierarchy.h"
#include "vellora/ILayerEntry.h"
#include "vellora/ILayerLookupUtils.h"
#include "vellora/ILayerPlacementUtils.h"
#include "vellora/IStringData.h"
#include "vlhost/HostImplementation.h"

namespace {

// Finds the spread layer that holds a named layer's items for a given node, and makes a layer when
// the document has none of that name. Both jobs start from the document's layer list, which is
// read off the database's root object. The search only reads, while creation goes through a
// command. A search that finds nothing answers kInvalidUID, and a creation that cannot go ahead
// answers kFailure.
constexpr ImplementationID kLayerPlacementUtilsImpl{0xf12d0};

// Null for a null database or a UID the database does not know, so callers test just the result.
// The cast is unchecked: iid must name the interface T.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(db && uid.IsValid() && db->IsValidUID(uid) ? static_cast<T*>(db->Instantiate(uid, iid))
                                                                    : nullptr);
}

InterfacePtr<IDocumentLayers> LayersOf(IDataBase* db) {
  return Open<IDocumentLayers>(db, db ? db->GetRootUID() : kInvalidUID);
}

class LayerPlacementUtils : public CRvUnknown<ILayerPlacementUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  UID FindLayerUID(const IHierarchy* under, const RvString& layerName, bool16) const override {
    IDataBase* db = under ? ::GetDataBase(under) : nullptr;
    InterfacePtr<IDocumentLayers> layers = LayersOf(db);
    if (!layers || layerName.IsEmpty()) return kInvalidUID;
    InterfacePtr<ILayerEntry> entry = Open<ILayerEntry>(db, layers->FindLayerByName(layerName));
    if (!entry) return kInvalidUID;
    const std::vector<UID> spreadLayers = entry->GetSpreadLayers();
    // Up from the node to the spread that holds one of the layer's spread layers; a loop
    // in damaged links ends the walk.
    under->AddRef();
    // InterfacePtr releases its pointer when it goes, so the AddRef above supplies that reference;
    // without it the caller's own reference would be given up.
    InterfacePtr<IHierarchy> node(const_cast<IHierarchy*>(under));
    std::unordered_set<UID> seen;
    while (node && seen.insert(::GetUID(node.get())).second) {
      // The starting node is tested too, so passing the spread itself works.
      for (UID spreadLayer : spreadLayers)
        if (node->GetChildIndex(spreadLayer) >= 0) return spreadLayer;
      node = InterfacePtr<IHierarchy>(node->QueryParent());
    }
    return kInvalidUID;
  }

  ErrorCode CreateLayer(const UIDRef& document, const RvString& layerName, IPageItemLayerData*) override {
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IDocumentLayers> layers = LayersOf(db);
    // A name already in use fails here, so a second layer of the same name is not made.
    if (!layers || layerName.IsEmpty() || layers->FindLayerByName(layerName).IsValid()) return kFailure;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewLayerCmdBoss));
    InterfacePtr<IStringData> name(cmd, kStringDataIID);
    if (!name) return kFailure;
    name->Set(layerName);
    cmd->SetTarget(db);
    return CmdUtils::ProcessCommand(cmd.get());
  }
};
VL_HOST_IMPLEMENTATION(LayerPlacementUtils, kLayerPlacementUtilsImpl);

}  // namespace
