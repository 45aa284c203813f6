// A record of the layout model's structural steps, in the order they ran (containers
// made, frames readied, items placed, arranged, transformed and adjusted, broadcasts), for
// tests and the CLI. Off until started.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "vellora/Types.h"

namespace vlhost {

VL_API void StartLayoutStepLog();
VL_API void StopLayoutStepLog();
// The steps since the log was started; each "name UID…".
VL_API std::vector<std::string> LayoutSteps();
VL_API void RecordLayoutStep(const std::string& step);

inline std::string StepUID(std::uint32_t uid) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", uid);
  return text;
}

}  // namespace vlhost
