// What an output-page list asks of the layout: whether an object is a page or a
// spread, their bounds, and the spread a page lies on.
#pragma once
#include "vellora/RvGeometry.h"
#include "vellora/UIDRef.h"

bool16 IsOutputPage(const UIDRef& item);
bool16 IsOutputSpread(const UIDRef& item);
// The page's bounds by the host's page-bounds utility; a default rectangle without one.
RvRect OutputPageBounds(const UIDRef& page, int32 which, int32 flags);
// The smallest rectangle holding the spread's pages; a default rectangle without pages.
RvRect OutputSpreadBounds(const UIDRef& spread, int32 which);
// (nil, kInvalidUID) for a page on no spread.
UIDRef OutputSpreadOfPage(const UIDRef& page);
