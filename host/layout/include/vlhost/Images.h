// Host-side record of the plain command that crops and downsamples placed images, and the
// classes of the plain image objects tests make. For tests.
#pragma once
#include <vector>

#include "vellora/UIDList.h"

// A placed image's page item (hierarchy, linked object, resource reference, link state,
// transform, bounds), a frame that holds it (hierarchy, bounds), a link and an image
// resource (keyed values).
constexpr ClassID kImageItemBoss{0xf8a40};
constexpr ClassID kImageFrameBoss{0xf8a41};
constexpr ClassID kLinkBoss{0xf8a42};
constexpr ClassID kImageResourceBoss{0xf8a43};

namespace vlhost {

struct ImageOptimizeRun {
  uint32 options = 0;
  std::vector<UID> items;
};

VL_API std::vector<ImageOptimizeRun> ImageOptimizeRuns();
VL_API void ClearImageOptimizeRuns();
// What the command answers (and sets as the global error code); 0 at start.
VL_API void SetImageOptimizeResult(ErrorCode result);

}  // namespace vlhost
