// Host-side control of the session's small services: the clock, product and locale,
// performance counters, the main thread domain and library unload handlers. Used by
// tests and the CLI; plug-in code never includes it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "vellora/MLocaleSetting.h"
#include "vellora/PerformanceStats.h"
#include "vellora/Product.h"

namespace vlhost {

// ---- The clock ----
// Wall time in microseconds since 1970-01-01 UTC; monotonic time in microseconds since
// an arbitrary origin (TickCount and HostClock::Ticks read it).
VL_API int64 ClockWallMicroseconds();
VL_API int64 ClockMonotonicMicroseconds();
// Stops the clock at a wall time; the monotonic time starts at the given value.
VL_API void SetClock(int64 wallMicroseconds, int64 monotonicMicroseconds = 0);
// Moves a stopped clock forward (a negative step is ignored); stops a real clock first
// where it stands.
VL_API void AdvanceClock(int64 microseconds);
// Back to the real clock.
VL_API void UseRealClock();
VL_API bool IsClockStopped();
// A fixed offset from UTC for local-time texts, in seconds; nullopt uses the system's
// time zone.
VL_API void SetLocalTimeOffset(std::optional<int32> seconds);
// Microseconds for a UTC calendar moment; for tests and stored fixtures.
VL_API int64 MicrosecondsFromUTC(int32 year, int32 month, int32 day, int32 hour = 0, int32 minute = 0,
                                 int32 second = 0);
// "YYYY-MM-DD HH:MM:SS" in local time (the message log's stamp).
VL_API std::string FormatLocalDateTime(int64 wallMicroseconds);

// ---- Product and locale ----
VL_API void SetProductCode(ProductCode code);
VL_API void SetFeatureSet(uint16 featureSet);
VL_API void SetLocale(const VlLocale& locale);
// The product code and locale of a desktop Vellora in Roman script.
VL_API void ResetProductAndLocale();

// ---- Performance counters ----
struct CounterInfo {
  int32 counterID;
  uint32 metricID;
  std::string name;
  std::string description;
};
VL_API std::vector<CounterInfo> ListCounters();
// Asks a counter's function (kind 0 reads, 1 resets and reads); nullopt when no such
// counter.
VL_API std::optional<uint64> ReadCounter(int32 counterID, int32 kind = PerformanceStats::kReadCounter);

// ---- Threads ----
// Makes the calling thread the main thread domain of the running host.
VL_API void MarkMainThreadDomain();
// Runs, newest first, and forgets the unload handlers whose code lies in the library of
// a dlopen handle. Call before dlclose.
VL_API void RunLibraryUnloadHandlers(void* libraryHandle);
// How many unload handlers are waiting (for tests).
VL_API size_t CountLibraryUnloadHandlers();

}  // namespace vlhost
