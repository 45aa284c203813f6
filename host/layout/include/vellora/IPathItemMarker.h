// Marks a page item whose outline is its own paths (lines, rectangles, polygons): the
// items whose path ends can carry arrowheads. It has no operation of its own.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kPathItemMarkerIID{0x1620};

class VL_API IPathItemMarker : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPathItemMarkerIID;
};
