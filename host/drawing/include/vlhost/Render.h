// Drawing a document's spreads the way the host draws them, and pages rendered to PNG.
#pragma once
#include <filesystem>
#include <functional>

#include "vellora/IDrwEvtHandler.h"
#include "vellora/IGraphicsPort.h"

class IDataBase;

namespace vlhost {

// Each layer's page items (their paths stroked), the end of each layer, then the end of
// the spread, through the session's draw-event dispatcher. Every item is drawn between
// Begin and End of the document's IDrawInterruptContext, and its IDisplayOverrideMgr
// value asked.
// Told of every item drawn: its UID, its display override (-1 none) and whether the
// drawing could be interrupted there. An empty function stops the telling.
using ItemDrawTrace = std::function<void(UID item, int32 override, bool interruptible)>;
VL_API void SetItemDrawTrace(ItemDrawTrace trace);

VL_API void DrawSpread(IRvUnknown* spread, IGraphicsPort* port, uint32 flags = 0);
// One page item and its children, as a spread draws them.
VL_API void DrawItem(IRvUnknown* item, IGraphicsPort* port);
// The box of the anchors of an item and its children, widened by half their stroke
// weights; empty when they have no path.
VL_API RvRect ItemDrawBounds(IRvUnknown* item);

struct PageLocation {
  UIDRef spread;
  UIDRef page;
  RvRect bounds;
};
// Gives a new document its first spread: one page of the bounds (the session's page
// setup when they are empty), the pages' layer and one layer for page items. Answers the
// spread's UID, kInvalidUID when the document cannot take one.
VL_API UID AddFirstSpread(IDataBase* db, const RvRect& page = RvRect());

// Page n of the document (0-based, over its spreads in order); false when there is none.
VL_API bool FindPage(IDataBase* db, int32 n, PageLocation& out);

// Draws page n on white, scale pixels per point, clipped to the page. The one reference
// is the caller's; nil when there is no such page.
VL_API IGraphicsPort* RenderPage(IDataBase* db, int32 n, RvReal scale = 1.0, uint32 flags = 0);
// The same written to a PNG file; 0, or an error code.
VL_API ErrorCode RenderPageToPng(IDataBase* db, int32 n, const std::filesystem::path& png, RvReal scale = 1.0);

}  // namespace vlhost
