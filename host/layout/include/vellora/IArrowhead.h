// An arrowhead: where it puts the end of the path it decorates. Arrowhead classes each
// carry one; objects are made with CreateObject(class, kArrowheadIID).
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvPathPoint.h"

class IItemGraphicAttributes;

constexpr RvIID kArrowheadIID{0x1625};

class VL_API IArrowhead : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kArrowheadIID;
  // Which end of a path an arrowhead decorates.
  enum PathEnd : int32 { kEndOfPath = 1, kStartOfPath = 2 };

  // out := the decorated end as the arrowhead displaces it. first and second are the two
  // points at that end in path order: for kStartOfPath the end is first (its neighbour
  // second), for kEndOfPath the end is second (its neighbour first). The anchor moves
  // toward the neighbour by the arrowhead's set-back for the attributes' stroke weight;
  // the handles stay those of the end. An end that coincides with its neighbour, or an
  // unknown whichEnd, is answered unmoved (first for an unknown whichEnd).
  virtual void GetDisplacedEndPoint(RvPathPoint& out, const RvPathPoint& first, const RvPathPoint& second,
                                    const IItemGraphicAttributes* attributes, int32 whichEnd) const = 0;
  // How far the line is set back for a stroke weight (0 for no stroke).
  virtual RvReal GetSetback(RvReal strokeWeight) const = 0;
};
