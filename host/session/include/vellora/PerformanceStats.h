// Performance counters: values a plug-in publishes under a metric ID for the host to
// read (`vellora stats`) or reset.
#pragma once
#include "vellora/Types.h"

class VL_API PerformanceStats {
 public:
  // Request kinds given to a counter function.
  static constexpr int32 kReadCounter = 0;
  static constexpr int32 kResetCounter = 1;

  using CounterFunction = uint64 (*)(int32 kind, void* user, uint32 metricID);

  // Answers the counter's ID (never 0), 0 when the function is nil. Name and
  // description are copied.
  static int32 RegisterCounter(uint32 metricID, CounterFunction function, void* user, const char* name,
                               const char* description);
  // An unknown ID is ignored.
  static void DeRegisterCounter(int32 counterID);
};
