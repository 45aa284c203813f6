// Marks a generic page item (class 0x262): an item the layout knows only as a node of its
// tree, with children and the page-item interfaces every item has. No operation of its own.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kGenericItemMarkerIID{0x254};

class VL_API IGenericItemMarker : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGenericItemMarkerIID;
};
