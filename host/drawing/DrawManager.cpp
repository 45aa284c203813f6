// The host's drawing of spreads and pages: layers bottom first, their items' paths, the
// end-of-layer event for each layer and the end-of-spread event last. Each item is drawn
// between the document's interruption context's Begin and End, its display override asked,
// and filled and stroked with what its swatches' rendering objects install.
#include <algorithm>
#include <cmath>

#include "vellora/AttributeClasses.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IDisplayOverrideMgr.h"
#include "vellora/IDrawInterruptContext.h"
#include "vellora/IGraphicStyleDescriptor.h"
#include "vellora/IUIDAttrData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/IPathGeometry.h"
#include "vellora/ITransformUtils.h"
#include "vellora/ISession.h"
#include "vellora/ISpread.h"
#include "vellora/IPageSetupPrefs.h"
#include "vellora/ISpreadList.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Drawing.h"
#include "vlhost/Render.h"

namespace vlhost {
namespace {

// Items nest no deeper than this when drawn: a damaged tree cannot recurse without end.
constexpr int32 kMaxDepth = 64;

constexpr ClassID kNoneRenderingClass{0x6e0b};
// The two targets index kItemColorAttrBoss and are also cast to IRenderingObject::InstallAction,
// so their values must fit both.
constexpr int32 kFillTarget = 0;
constexpr int32 kStrokeTarget = 1;

// The rendering object of the swatch of the item's paint target, as the item's own
// attributes or its document's defaults give it; nil for none.
InterfacePtr<IRenderingObject> PaintOf(const IGraphicStyleDescriptor* descriptor, IDataBase* db, int32 target) {
  InterfacePtr<IUIDAttrData> swatch(
      descriptor ? static_cast<IUIDAttrData*>(descriptor->QueryAttribute(kItemColorAttrBoss[target], kUIDAttrDataIID))
                 : nullptr);
  // No attribute, no database and an invalid UID all answer nil, meaning no swatch. That differs
  // from the None swatch, which has a rendering object of its own.
  if (!swatch || !db || !swatch->GetUID().IsValid()) return InterfacePtr<IRenderingObject>();
  return InterfacePtr<IRenderingObject>(static_cast<IRenderingObject*>(db->Instantiate(swatch->GetUID(), kRenderingObjectIID)));
}

// Nil is not None: an item without a stroke swatch is still stroked in black by DrawPaths.
bool IsNone(const InterfacePtr<IRenderingObject>& paint) {
  return paint && paint->GetRenderingClass() == kNoneRenderingClass;
}

// The box of the item's anchors.
RvRect AnchorBounds(IPathGeometry* geometry) {
  // The first anchor starts the box, so that the origin is not drawn into it. Anchors (10, 20) and
  // (30, 5) give left 10, top 5, right 30, bottom 20; without any point the box is all zero.
  bool any = false;
  RvReal left = 0, top = 0, right = 0, bottom = 0;
  for (int32 p = 0; p < geometry->GetNumPaths(); ++p)
    for (int32 i = 0; i < geometry->GetNumPoints(p); ++i) {
      const RvPoint a = geometry->GetNthPoint(p, i).GetAnchor();
      if (!any) {
        left = right = a.X();
        top = bottom = a.Y();
        any = true;
      }
      left = std::min(left, a.X());
      right = std::max(right, a.X());
      top = std::min(top, a.Y());
      bottom = std::max(bottom, a.Y());
    }
  return RvRect(left, top, right, bottom);
}

// Adds one path to the port's current path and leaves the painting to the caller. A closed
// triangle with straight sides gives MoveTo, two LineTo and ClosePath.
void TracePath(IPathGeometry* geometry, int32 p, IGraphicsPort* port) {
  const int32 count = geometry->GetNumPoints(p);
  // A segment whose directions lie on its anchors is straight; any other is a curve.
  auto segment = [port](const RvPathPoint& from, const RvPathPoint& to) {
    const RvPoint a = to.GetAnchor();
    // The control points of a curve are the right direction of the point it leaves and the left
    // direction of the point it reaches.
    if (from.GetRightDirection() == from.GetAnchor() && to.GetLeftDirection() == a) return port->LineTo(a.X(), a.Y());
    port->CurveTo(from.GetRightDirection().X(), from.GetRightDirection().Y(), to.GetLeftDirection().X(),
                  to.GetLeftDirection().Y(), a.X(), a.Y());
  };
  for (int32 i = 0; i < count; ++i) {
    const RvPathPoint point = geometry->GetNthPoint(p, i);
    if (i == 0) port->MoveTo(point.GetAnchor().X(), point.GetAnchor().Y());
    else segment(geometry->GetNthPoint(p, i - 1), point);
  }
  if (geometry->IsPathClosed(p) && count > 1) {
    // ClosePath draws a straight closing segment by itself; only a curved one has to be traced
    // back to the first point.
    const RvPathPoint last = geometry->GetNthPoint(p, count - 1), first = geometry->GetNthPoint(p, 0);
    if (!(last.GetRightDirection() == last.GetAnchor() && first.GetLeftDirection() == first.GetAnchor()))
      segment(last, first);
  }
  if (geometry->IsPathClosed(p)) port->ClosePath();
}

// Asks the swatch's rendering object to install its paint for the target; true when it
// gave the port anything, so that what it holds now is the swatch's paint.
bool Install(const InterfacePtr<IRenderingObject>& paint, IGraphicsPort* port, const IGraphicStyleDescriptor* descriptor,
             int32 target) {
  if (!paint) return false;
  // The port counts each call it gets, so a changed count shows that the swatch did something.
  // This holds for the host's own ports; PortCallCount answers 0 for any other, and the answer
  // here is then false.
  const uint64 before = PortCallCount(port);
  paint->InstallFromStyleDescriptor(port, descriptor, static_cast<IRenderingObject::InstallAction>(target));
  return PortCallCount(port) != before;
}

// Paints the fill first and the stroke over it. A swatch's paint is installed inside a saved
// state, so its color does not reach the stroke or the next item.
void DrawPaths(IRvUnknown* item, IGraphicsPort* port) {
  InterfacePtr<IPathGeometry> geometry(item, kPathGeometryIID);
  if (!geometry) return;
  InterfacePtr<IGraphicStyleDescriptor> descriptor(item, kGraphicStyleDescriptorIID);
  IDataBase* db = ::GetDataBase(item);
  // A None fill shows the None mark; another swatch fills the closed paths with what it
  // installs, and nothing when it installs nothing.
  const InterfacePtr<IRenderingObject> fill = PaintOf(descriptor.get(), db, kFillTarget);
  if (IsNone(fill)) {
    fill->InstallPreview(port, AnchorBounds(geometry.get()));
  } else if (fill) {
    port->SaveState();
    if (Install(fill, port, descriptor.get(), kFillTarget)) {
      bool any = false;
      // Only closed paths of three or more points are filled. They are gathered into one current
      // path and filled by a single call, so that the fill rule sees an outline and the paths
      // inside it together.
      for (int32 p = 0; p < geometry->GetNumPaths(); ++p)
        if (geometry->IsPathClosed(p) && geometry->GetNumPoints(p) > 2) {
          TracePath(geometry.get(), p, port);
          any = true;
        }
      if (any) port->Fill();
    }
    port->RestoreState();
  }
  InterfacePtr<IItemGraphicAttributes> attributes(item, kItemGraphicAttributesIID);
  // An item without graphic attributes is stroked with a weight of 1; GrowBounds assumes the same,
  // and the two must agree for the bounds to fit the drawing.
  RvReal weight = attributes ? attributes->GetStrokeWeight() : 1.0;
  const InterfacePtr<IRenderingObject> stroke = PaintOf(descriptor.get(), db, kStrokeTarget);
  // Written as a negation so that a NaN weight is turned away too. A nil stroke swatch goes on to
  // the black default.
  if (!(weight > 0) || IsNone(stroke)) return;
  // Black unless the stroke's swatch installs a paint of its own.
  port->SaveState();
  // The defaults come before Install, so that whatever the swatch installs replaces them.
  port->SetRGBColor(0, 0, 0);
  port->SetLineWidth(weight);
  Install(stroke, port, descriptor.get(), kStrokeTarget);
  for (int32 p = 0; p < geometry->GetNumPaths(); ++p) {
    // A single point has no segment to stroke.
    if (geometry->GetNumPoints(p) < 2) continue;
    TracePath(geometry.get(), p, port);
    // Stroking uses up the current path, so each path is traced and stroked in turn.
    port->Stroke();
  }
  port->RestoreState();
}

// Shared by all drawing in the process; while it is empty, items are drawn without a report.
ItemDrawTrace gTrace;

// What the document says of each item it draws: its display override and whether the
// drawing may be interrupted there.
struct DocumentHooks {
  InterfacePtr<IDisplayOverrideMgr> overrides;
  InterfacePtr<IDrawInterruptContext> interrupt;

  // Both interfaces are looked up once for a whole draw, on the document's root object. Either may
  // stay nil: DrawItem then reports an override of -1, or an item that cannot be interrupted.
  explicit DocumentHooks(IDataBase* db) {
    if (!db) return;
    overrides = InterfacePtr<IDisplayOverrideMgr>(
        static_cast<IDisplayOverrideMgr*>(db->Instantiate(db->GetRootUID(), kDisplayOverrideMgrIID)));
    interrupt = InterfacePtr<IDrawInterruptContext>(
        static_cast<IDrawInterruptContext*>(db->Instantiate(db->GetRootUID(), kDrawInterruptContextIID)));
  }
};

constexpr int32 kDrawingState = 0;
constexpr int32 kInterruptKind = 0;

// Draws the item's own paths, then its children over them, each one level deeper. Callers start at
// depth 1, so 64 levels are drawn and anything below them is left out without an error.
void DrawItem(IHierarchy* node, IGraphicsPort* port, int32 depth, DocumentHooks& hooks) {
  if (!node || depth > kMaxDepth) return;
  const UID uid = ::GetUID(node);
  const int32 value = hooks.overrides ? hooks.overrides->GetOverride(&uid) : -1;
  bool interruptible = false;
  if (hooks.interrupt) {
    // The context is told which item is being drawn before it is asked whether that item may be
    // interrupted.
    hooks.interrupt->Begin(kDrawingState, node);
    interruptible = hooks.interrupt->IsInterruptAllowed(kInterruptKind) != kFalse;
  }
  if (gTrace) gTrace(uid, value, interruptible);
  // The item's paths and children are in its inner coordinates.
  const RvMatrix inner = InnerToParentMatrix(node);
  // An identity matrix needs no saved state, which also keeps needless calls out of the port's
  // log.
  const bool moved = inner != RvMatrix();
  if (moved) {
    port->SaveState();
    port->Concat(inner);
  }
  DrawPaths(node, port);
  // Ended before the children start, so the Begin and End pairs of parent and child follow each
  // other and do not nest.
  if (hooks.interrupt) hooks.interrupt->End(kTrue);
  for (int32 i = 0; i < node->GetChildCount(); ++i) {
    InterfacePtr<IHierarchy> child(node->QueryChild(i));
    DrawItem(child.get(), port, depth + 1, hooks);
  }
  // Restored only now because the children are placed in this item's inner coordinates.
  if (moved) port->RestoreState();
}

// Sends one event about the drawn object to the session's dispatcher; false when there is no
// dispatcher or no handler claims it. The event data lives on this stack frame, so a handler must
// not keep pointers to it after returning.
bool16 Dispatch(const ClassID& event, IRvUnknown* drawn, IGraphicsPort* port, uint32 flags) {
  InterfacePtr<IDrwEvtDispatcher> dispatcher(GetExecutionContextSession(), UseDefaultIID());
  if (!dispatcher) return kFalse;
  int marker = 0;
  GraphicsData graphics{&marker, port};
  DrawEventData data{drawn, flags, &graphics};
  return dispatcher->DispatchEvent(event, &data);
}

}  // namespace

void SetItemDrawTrace(ItemDrawTrace trace) { gTrace = std::move(trace); }

// Draws a single item with everything below it, using the hooks of the item's own document.
// Nothing is drawn without a port or when the item has no hierarchy.
void DrawItem(IRvUnknown* item, IGraphicsPort* port) {
  InterfacePtr<IHierarchy> node(item, kHierarchyIID);
  if (!node || !port) return;
  DocumentHooks hooks(::GetDataBase(item));
  DrawItem(node.get(), port, 1, hooks);
}

namespace {

// Through each item's transform, as DrawItem draws it.
void GrowBounds(IHierarchy* node, int32 depth, const RvMatrix& outer, bool& any, RvRect& box) {
  if (!node || depth > kMaxDepth) return;
  RvMatrix toOut = InnerToParentMatrix(node);
  // The item's own matrix applies first, then those of its parents: a point at 0 in an item moved
  // by 10, inside a parent moved by 100, ends at 110.
  toOut.Concat(outer);
  InterfacePtr<IPathGeometry> geometry(node, kPathGeometryIID);
  if (geometry && geometry->GetNumPaths() > 0) {
    RvRect own = AnchorBounds(geometry.get());
    InterfacePtr<IItemGraphicAttributes> attributes(node, kItemGraphicAttributesIID);
    const RvReal weight = attributes ? attributes->GetStrokeWeight() : 1.0;
    // A stroke lies half on each side of its path, so a weight of 4 widens the box by 2 all round.
    // A NaN or infinite weight adds nothing, which keeps the box usable.
    const RvReal half = weight > 0 && std::isfinite(weight) ? weight / 2 : 0;
    own = RvRect(own.Left() - half, own.Top() - half, own.Right() + half, own.Bottom() + half);
    // All four corners are transformed, since under a rotation any of them can become the
    // outermost one.
    for (const RvPoint& corner : {RvPoint(own.Left(), own.Top()), RvPoint(own.Right(), own.Top()),
                                  RvPoint(own.Left(), own.Bottom()), RvPoint(own.Right(), own.Bottom())}) {
      const RvPoint at = toOut.Transform(corner);
      box = any ? RvRect(std::min(box.Left(), at.X()), std::min(box.Top(), at.Y()), std::max(box.Right(), at.X()),
                         std::max(box.Bottom(), at.Y()))
                : RvRect(at.X(), at.Y(), at.X(), at.Y());
      any = true;
    }
  }
  for (int32 i = 0; i < node->GetChildCount(); ++i) {
    InterfacePtr<IHierarchy> child(node->QueryChild(i));
    GrowBounds(child.get(), depth + 1, toOut, any, box);
  }
}

}  // namespace

// The outer matrix starts as identity, so the box is in the coordinates of the item's parent. An
// item with no paths in its whole tree gives an empty-handed default RvRect.
RvRect ItemDrawBounds(IRvUnknown* item) {
  InterfacePtr<IHierarchy> node(item, kHierarchyIID);
  bool any = false;
  RvRect box;
  GrowBounds(node.get(), 1, RvMatrix(), any, box);
  return any ? box : RvRect();
}

// Draws the spread's children in order. A layer's items are drawn one by one and its end event
// follows; a child of another class is drawn as an item and sends no layer event.
void DrawSpread(IRvUnknown* spreadBoss, IGraphicsPort* port, uint32 flags) {
  InterfacePtr<ISpread> spread(spreadBoss, UseDefaultIID());
  InterfacePtr<IHierarchy> tree(spreadBoss, UseDefaultIID());
  if (!spread || !tree || !port) return;
  IDataBase* db = ::GetDataBase(spreadBoss);
  DocumentHooks hooks(db);
  for (int32 i = 0; i < tree->GetChildCount(); ++i) {
    InterfacePtr<IHierarchy> child(tree->QueryChild(i));
    if (!child) continue;
    // The class is read from the database by UID. Layers are not passed to DrawItem themselves, so
    // the trace and the interruption context see only items.
    bool isLayer = db && db->GetClass(tree->GetChildUID(i)) == kSpreadLayerBoss;
    for (int32 n = 0; isLayer && n < child->GetChildCount(); ++n) {
      InterfacePtr<IHierarchy> item(child->QueryChild(n));
      DrawItem(item.get(), port, 1, hooks);
    }
    if (!isLayer) DrawItem(child.get(), port, 1, hooks);
    if (isLayer) Dispatch(kEndLayerMessage, child.get(), port, flags);
  }
  Dispatch(kEndSpreadMessage, spreadBoss, port, flags);
}

// Appends a new spread with one page and two layers to the document's spread list and answers its
// UID, or kInvalidUID when the list or the spread cannot be had.
UID AddFirstSpread(IDataBase* db, const RvRect& page) {
  if (!db) return kInvalidUID;
  InterfacePtr<ISpreadUIDList> spreads(
      static_cast<ISpreadUIDList*>(db->Instantiate(db->GetRootUID(), kSpreadUIDListIID)));
  if (!spreads) return kInvalidUID;
  RvRect bounds = page;
  if (bounds.IsEmpty()) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IRvUnknown> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IPageSetupPrefs> setup(workspace, UseDefaultIID());
    // The page size comes from the argument, then from the workspace's page setup, and last from
    // 612 by 792; an empty rectangle at one step leads to the next.
    bounds = setup && !setup->GetPageBounds().IsEmpty() ? setup->GetPageBounds() : RvRect(0, 0, 612, 792);
  }
  UID spread = db->NewUID(kSpreadBoss);
  InterfacePtr<ISpread> s(static_cast<ISpread*>(db->Instantiate(spread, kSpreadIID)));
  if (!s || !spreads->Append(spread)) return kInvalidUID;
  s->AddPage(bounds);
  s->AddLayer();  // the pages' own layer
  s->AddLayer();
  return spread;
}

// Counts pages from 0 across all spreads in list order. With spreads of 1, 2 and 2 pages, n = 3
// becomes 2 after the first and 0 after the second, so it names the first page of the third. A
// false answer leaves out as it was.
bool FindPage(IDataBase* db, int32 n, PageLocation& out) {
  if (!db || n < 0) return false;
  InterfacePtr<ISpreadList> spreads(static_cast<ISpreadList*>(db->Instantiate(db->GetRootUID(), kSpreadListIID)));
  if (!spreads) return false;
  Utils<IPageBoundsUtils> bounds;
  for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
    UIDRef ref = spreads->GetNthSpreadUIDRef(s);
    InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(ref.GetUID(), kSpreadIID)));
    if (!spread) continue;
    if (n >= spread->GetNumPages()) {
      n -= spread->GetNumPages();
      continue;
    }
    out.spread = ref;
    out.page = UIDRef(db, spread->GetNthPageUID(n));
    // Without the page-bounds utility the bounds stay at the default, and the page is still
    // reported as found.
    out.bounds = bounds ? bounds->GetPageBounds(out.page, 1, 0) : RvRect();
    return true;
  }
  return false;
}

// Draws page n into a new image port whose one reference goes to the caller. Nil means that the
// page was not found, its bounds are empty or not finite, the scale is not positive or the image
// would be too large.
IGraphicsPort* RenderPage(IDataBase* db, int32 n, RvReal scale, uint32 flags) {
  PageLocation where;
  if (!FindPage(db, n, where) || where.bounds.IsEmpty() || !(scale > 0)) return nullptr;
  const RvRect& r = where.bounds;
  // Rounded up so that a partly covered last row or column is kept: a width of 100.2 at scale 1
  // needs 101 pixels.
  const double w = std::ceil((r.Right() - r.Left()) * scale), h = std::ceil((r.Bottom() - r.Top()) * scale);
  // Damaged bounds must not reach the conversion to pixels.
  if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(r.Left()) || !std::isfinite(r.Top()) || w > kMaxImageSide ||
      h > kMaxImageSide)
    return nullptr;
  int32 width = static_cast<int32>(w);
  int32 height = static_cast<int32>(h);
  IGraphicsPort* port = NewImagePort(width, height, scale, r.Left(), r.Top());
  if (!port) return nullptr;
  InterfacePtr<IRvUnknown> spread(db->Instantiate(where.spread.GetUID(), kRvUnknownIID));
  port->SaveState();
  // DrawSpread draws the whole spread, so the clip holds the result to this page.
  port->RectOperation(r);
  DrawSpread(spread.get(), port, flags);
  port->RestoreState();
  return port;
}

ErrorCode RenderPageToPng(IDataBase* db, int32 n, const std::filesystem::path& png, RvReal scale) {
  // The smart pointer takes over the reference RenderPage hands out and releases the port on each
  // way out.
  InterfacePtr<IGraphicsPort> port(RenderPage(db, n, scale, 0));
  if (!port) return kFailure;
  return WritePng(port.get(), png) ? kSuccess : kFailure;
}

}  // namespace vlhost
