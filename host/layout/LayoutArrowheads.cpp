// Arrowheads: how far each sets back the end of a path it decorates.
#include <cmath>

#include "vellora/CRvUnknown.h"
#include "vellora/IArrowhead.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kArrowheadImpl{0xf120a};

// How far each arrowhead sets the line back, in stroke weights: a triangle's tip ends
// where the path ended, so the line stops short of it; a bar sits on the end itself.
struct ArrowheadShape {
  ClassID cls;
  RvReal setbackPerWeight;
};
constexpr ArrowheadShape kShapes[] = {
    {kTriangleArrowheadBoss, 2.0},
    {kCircleArrowheadBoss, 1.0},
    {kBarArrowheadBoss, 0.0},
};

RvReal SetbackPerWeight(ClassID cls) {
  for (const ArrowheadShape& shape : kShapes)
    if (shape.cls == cls) return shape.setbackPerWeight;
  return 0.0;
}

class Arrowhead : public CRvUnknown<IArrowhead> {
 public:
  using CRvUnknown::CRvUnknown;

  void GetDisplacedEndPoint(RvPathPoint& out, const RvPathPoint& first, const RvPathPoint& second,
                            const IItemGraphicAttributes* attributes, int32 whichEnd) const override {
    const bool atEnd = whichEnd == kEndOfPath;
    out = atEnd ? second : first;
    if (!atEnd && whichEnd != kStartOfPath) return;
    const RvPoint from = out.GetAnchor();
    const RvPoint neighbour = (atEnd ? first : second).GetAnchor();
    const RvReal setback = GetSetback(attributes ? attributes->GetStrokeWeight() : kNoStrokeWeight);
    const RvReal length = Distance(from, neighbour);
    if (!(setback > 0.0) || !(length > kRealTolerance) || !std::isfinite(length)) return;
    out.ModifyPoint(RvPathPoint::kAnchor, (neighbour - from) * (setback / length), RvPathPoint::kMoveOnlyPoint,
                    &from);
  }

  RvReal GetSetback(RvReal strokeWeight) const override {
    if (!std::isfinite(strokeWeight) || strokeWeight <= 0.0) return 0.0;
    return strokeWeight * SetbackPerWeight(GetClass(this));
  }
};
VL_HOST_IMPLEMENTATION(Arrowhead, kArrowheadImpl);

}  // namespace
