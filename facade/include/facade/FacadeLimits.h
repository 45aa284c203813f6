// The limit on a mixed-ink group's members, checked before any command runs.
#pragma once
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/Types.h"

namespace facade {

constexpr int32 kMaxMixedInkCombinations = 1000;

// 0, or kTooManyMixedInkCombinationsError when the inks' series (percentages) would
// make more than kMaxMixedInkCombinations members. Counting stops as soon as the limit is
// passed, so a huge repeat count costs no more than a small one.
ErrorCode CountMixedInkCombinations(const Q7Vector<RvReal>& starts, const Q7Vector<int32>& repeatCounts,
                                    const Q7Vector<RvReal>& increments);

}  // namespace facade
