// Host-side control of the application's progress report: what it was told and whether
// its cancel query answers true. The record belongs to the running host. For tests.
#pragma once
#include <vector>

#include "vellora/Types.h"

namespace vlhost {

struct ApplicationProgressReport {
  int32 percent = 0;
  int32 value = 0;
  int32 limit = 0;
};

VL_API std::vector<ApplicationProgressReport> ApplicationProgressReports();
VL_API void SetApplicationProgressCancelled(bool cancelled);

}  // namespace vlhost
