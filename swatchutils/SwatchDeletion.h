// Deleting swatches with their uses re-pointed, to nothing or to a replacement, and the
// plan that decides, under a replacement, which dependents go with them.
#pragma once
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/UIDList.h"

class ISwatchList;
class ISwatchUtils;

namespace swatchutils {

// The class of the mixed-ink conversion command the plan processes.
constexpr ClassID kPrivateConvertMixedInkCmdBoss{0x1f35};

ErrorCode DeleteSwatches(ISwatchUtils* utils, UIDList* swatches);
ErrorCode DeleteSwatchesWithReplacement(ISwatchUtils* utils, UIDList* swatches, const UID& replacement);

// What the plan decides for the dependents of the swatches going.
struct ReplacementPlan {
  UIDList further;            // deleted as well, in the order found
  UIDList pairedTints;        // deleted after their uses went to the tint beside them
  UIDList takingOverTints;
  UIDList conversions;        // mixed inks left with one spot ink
  UIDList deletedInks;        // from IPrivateSwatchUtils::GetSwatchInk
  UIDList replacingSwatches;
};

// Steps 1 to 4: fills the plan and merges its further deletions into `deletion`; makes no
// change to the database. A swatch, mixed ink or root that cannot be instantiated is
// skipped.
void PlanReplacement(ISwatchUtils* utils, ISwatchList* list, UIDList* deletion, UID replacement,
                     ReplacementPlan* plan);

}  // namespace swatchutils
