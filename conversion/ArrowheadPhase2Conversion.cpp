// Phase-2 repair of arrowhead path ends in documents of this plug-in older than 5.1: the
// anchor of every decorated end is moved by the arrowhead's displacement of it, reversed.
#include <cmath>
#include <unordered_set>
#include <vector>

#include "conversion/IPhase2Conversion.h"
#include "documents/IDocument.h"
#include "plugin/ImplementationFactory.h"
#include "plugin/PlugInIDs.h"
#include "vellora/CResponder.h"
#include "vellora/DBUtils.h"
#include "vellora/IArrowhead.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/IPaintAttributeFactory.h"
#include "vellora/IPathGeometry.h"
#include "vellora/IPathItemMarker.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ISpreadList.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/ITargetItems.h"
#include "vellora/ObjectModel.h"

namespace {

constexpr ImplementationID kArrowheadPhase2ConversionImpl{0x1632c};

// Documents of this plug-in from this version on need no repair.
constexpr VersionPair kFirstRepairedVersion{5, 1};

bool NeedsRepair(bool16 found, const VersionPair& version) {
  if (!found) return true;
  if (version.major != kFirstRepairedVersion.major) return version.major < kFirstRepairedVersion.major;
  return version.minor < kFirstRepairedVersion.minor;
}

// The anchor of q mirrored through the stored end: the arrowhead's displacement reversed.
void ReflectAnchor(RvPathPoint& q, const RvPathPoint& stored) {
  const RvPoint& anchor = stored.GetAnchor();
  q.ModifyPoint(RvPathPoint::kAnchor, anchor + (anchor - q.GetAnchor()), RvPathPoint::kMoveOnlyPoint, nullptr);
}

InterfacePtr<IArrowhead> MakeArrowhead(ClassID cls) {
  if (!cls.IsValid()) return {};
  return InterfacePtr<IArrowhead>(CreateObject<IArrowhead>(cls, kArrowheadIID));
}

// One walk over a document. An item reached more than once (through a spread list and
// a spread's items, or through a damaged tree that loops) is repaired once.
struct ArrowheadWalk {
  Utils<IPaintAttributeFactory> utility;
  std::unordered_set<UID> visited;
};

class ArrowheadPhase2Conversion : public CResponder {
 public:
  using CResponder::CResponder;

  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IPhase2Conversion> p(signalMgr, kPhase2ConversionIID);
    if (!p) return;
    VersionPair version{0, 0};
    const bool16 found = p->GetDocumentPluginVersion(kQuirePluginID, version);
    if (NeedsRepair(found, version)) FixDocumentArrowheads(p.get());
  }

 private:
  static void FixDocumentArrowheads(IPhase2Conversion* p) {
    const UIDRef root = p->GetConvertedRoot();
    if (!root.IsValid()) return;
    IDataBase* db = root.GetDataBase();
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(root.GetUID(), kDocumentIID)));
    if (!document) return;
    ArrowheadWalk walk;
    for (RvIID list : {kSpreadUIDListIID, kMasterSpreadUIDListIID}) FixListedTrees(document.get(), list, walk);

    UIDList items(::GetDataBase(document.get()));
    CollectSpreadItems(document.get(), items);
    IDataBase* itemsDB = items.GetDataBase();
    if (!itemsDB) return;
    for (UID uid : items) {
      InterfacePtr<IHierarchy> node(static_cast<IHierarchy*>(itemsDB->Instantiate(uid, kHierarchyIID)));
      FixItemTree(node.get(), walk);
    }
  }

  static void FixListedTrees(IDocument* document, RvIID listIID, ArrowheadWalk& walk) {
    InterfacePtr<ISpreadUIDList> list(document, listIID);
    IDataBase* db = list ? ::GetDataBase(list.get()) : nullptr;
    if (!db) return;
    for (int32 n = 0; n < list->GetCount(); ++n) {
      InterfacePtr<IHierarchy> node(static_cast<IHierarchy*>(db->Instantiate(list->GetNthUID(n), kHierarchyIID)));
      FixItemTree(node.get(), walk);
    }
  }

  static void CollectSpreadItems(IDocument* document, UIDList& items) {
    InterfacePtr<ISpreadList> spreads(document, kSpreadListIID);
    if (!spreads) return;
    for (int32 n = 0; n < spreads->GetSpreadCount(); ++n) {
      const UIDRef ref = spreads->GetNthSpreadUIDRef(n);
      if (!ref.IsValid()) continue;
      IRvUnknown* spread = ref.GetDataBase()->Instantiate(ref.GetUID(), kTargetItemsIID);
      InterfacePtr<ITargetItems> target(static_cast<ITargetItems*>(spread));
      if (!target) continue;
      InterfacePtr<IItemCollector> collector(target->QueryItemCollector(kItemCollectorIID, kSpreadPageItemsIID));
      if (collector) collector->CollectItems(0, target->GetItemCount(), items, 0);
    }
  }

  // Depth first, each node before its children and the children in order. The pending
  // nodes are kept on a list of their own rather than the call stack, so a deep tree in
  // stored data cannot exhaust it.
  static void FixItemTree(IHierarchy* top, ArrowheadWalk& walk) {
    if (!top) return;
    IDataBase* db = ::GetDataBase(top);
    if (!db) {
      FixItem(top, walk);
      return;
    }
    std::vector<UID> pending{::GetUID(top)};
    while (!pending.empty()) {
      const UID uid = pending.back();
      pending.pop_back();
      if (!walk.visited.insert(uid).second) continue;
      InterfacePtr<IHierarchy> node(static_cast<IHierarchy*>(db->Instantiate(uid, kHierarchyIID)));
      if (!node) continue;
      FixItem(node.get(), walk);
      for (int32 n = node->GetChildCount() - 1; n >= 0; --n) pending.push_back(node->GetChildUID(n));
    }
  }

  static void FixItem(IHierarchy* node, ArrowheadWalk& walk) {
    InterfacePtr<IPathItemMarker> marker(node, kPathItemMarkerIID);
    if (!marker) return;
    InterfacePtr<IItemGraphicAttributes> a(node, kItemGraphicAttributesIID);
    InterfacePtr<IPathGeometry> g(node, kPathGeometryIID);
    if (a && g) FixPathEnds(a.get(), g.get(), walk);
  }

  static void FixPathEnds(IItemGraphicAttributes* a, IPathGeometry* g, ArrowheadWalk& walk) {
    if (!walk.utility) return;
    RvReal w = kNoStrokeWeight;
    walk.utility->GetStrokeValue(w, a);
    if (std::fabs(w + 1.0) < kRealTolerance) return;
    ClassID startClass = kInvalidClass;
    ClassID endClass = kInvalidClass;
    walk.utility->GetStartArrowhead(startClass, a);
    walk.utility->GetEndArrowhead(endClass, a);
    const InterfacePtr<IArrowhead> start = MakeArrowhead(startClass);
    const InterfacePtr<IArrowhead> end = MakeArrowhead(endClass);
    if (!start && !end) return;

    for (int32 i = 0; i < g->GetNumPaths(); ++i) {
      const int32 m = g->GetNumPoints(i);
      if (!g->TakesEndDecorations(i) || m <= 1) continue;
      if (start) FixEnd(start.get(), a, g, i, 0, 1, 0, IArrowhead::kStartOfPath);
      if (end) FixEnd(end.get(), a, g, i, m - 2, m - 1, m - 1, IArrowhead::kEndOfPath);
    }
  }

  // Asks the arrowhead for the end displaced from the points first and second of path i
  // and stores the end point `fixed` with the displacement reversed.
  static void FixEnd(IArrowhead* arrowhead, IItemGraphicAttributes* a, IPathGeometry* g, int32 i, int32 first,
                     int32 second, int32 fixed, int32 whichEnd) {
    const RvPathPoint p = g->GetNthPoint(i, first);
    const RvPathPoint next = g->GetNthPoint(i, second);
    RvPathPoint q;
    arrowhead->GetDisplacedEndPoint(q, p, next, a, whichEnd);
    ReflectAnchor(q, fixed == first ? p : next);
    g->ReplacePoint(i, fixed, q);
  }
};
QUIRE_IMPLEMENTATION(ArrowheadPhase2Conversion, kArrowheadPhase2ConversionImpl);

}  // namespace
