// Equality, the update test and unnamed local copies of a color swatch.
#pragma once
#include "rendering/ColorNames.h"

namespace colorrendering {

// What follows the base's comparison: tints, types, models, inks and colors.
bool16 IsEqualColor(const OwnSwatch& own, const IRenderingObject* other);
// Whether a change of the object concerns the swatch, through its base, alias or
// components; a loop of links in damaged data ends as false.
bool16 NeedUpdate(const OwnSwatch& own, const UID& changed);

UID DuplicateAsLocal(const OwnSwatch& own, RvReal tint);
// The tint a local copy takes from a paint target: -1 when the source names none.
RvReal TintOf(const IGraphicStyleDescriptor* descriptor, int32 target);
RvReal TintOf(const AttributeBossList* attributes, int32 target);

}  // namespace colorrendering
