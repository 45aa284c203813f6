#include "facade/FacadeLimits.h"

#include "facade/ISwatchFacade.h"

namespace facade {

namespace {
constexpr double kSeriesEnd = 0.99999999;
}

ErrorCode CountMixedInkCombinations(const Q7Vector<RvReal>& starts, const Q7Vector<int32>& repeatCounts,
                                    const Q7Vector<RvReal>& increments) {
  int32 product = 1;
  for (size_t i = 0; i < starts.size(); ++i) {
    const double s = starts[i] / 100;
    const double d = i < increments.size() ? increments[i] / 100 : 0;
    const int32 r = i < repeatCounts.size() ? repeatCounts[i] : 0;
    // Any series longer than this takes the product past the limit.
    const int32 cap = kMaxMixedInkCombinations / product + 1;
    int32 length = 1;
    if (r > 0 && !(s >= kSeriesEnd)) {
      double x = s;
      while (length <= cap) {
        ++length;
        x += d;
        if (length > r || x >= kSeriesEnd) break;
      }
    }
    // Both factors are at most 1001 here, so the product stays well inside int32.
    product *= length;
    if (product > kMaxMixedInkCombinations) return kTooManyMixedInkCombinationsError;
  }
  return kSuccess;
}

}  // namespace facade
