// The one clock behind every time source, and the host's time values.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>

#include "vellora/GlobalTime.h"
#include "vellora/IRvStream.h"
#include "vellora/RvString.h"
#include "vlhost/Services.h"

namespace {

constexpr int64 kMicrosPerSecond = 1000000;
// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr int64 kAbsoluteTimeEpoch = 978307200;

// The wall and monotonic values count only while stopped is true; otherwise the system clocks are
// read. The local offset is independent of that and applies to real and stopped time alike.
struct ClockState {
  std::mutex mutex;
  bool stopped = false;
  int64 wall = 0;
  int64 monotonic = 0;
  std::optional<int32> localOffset;
};

ClockState& State() {
  static ClockState state;
  return state;
}

int64 RealWall() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The steady clock does not jump when the system's time is changed, so it suits measuring
// intervals.
int64 RealMonotonic() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64 SaturatingAdd(int64 a, int64 b) {
  int64 sum = 0;
  // An overflow needs both operands to have the same sign, so the sign of b tells which end was
  // passed.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<int64>::max() : std::numeric_limits<int64>::min();
  return sum;
}

// C++ division rounds toward zero. One microsecond before 1970, -1 / 1000000 would give second 0;
// rounding down gives second -1, where it belongs.
int64 FloorDiv(int64 a, int64 b) {
  int64 q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64 DaysFromCivil(int64 y, int64 m, int64 d) {
  const int64 months = m - 1;  // months past 12 or below 1 move the year
  y += FloorDiv(months, 12);
  m = months - FloorDiv(months, 12) * 12 + 1;
  // The year is counted from March here, which puts the leap day at its end; January and February
  // belong to the year before.
  y -= m <= 2;
  const int64 era = FloorDiv(y, 400);
  const int64 yoe = y - era * 400;
  const int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the shifted year is 1969: era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 +
  // 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Local calendar fields of a moment; false beyond years 0 to 9999.
bool LocalFields(int64 wallMicroseconds, std::tm& out) {
  std::optional<int32> offset;
  {
    std::lock_guard lock(State().mutex);
    offset = State().localOffset;
  }
  int64 seconds = FloorDiv(wallMicroseconds, kMicrosPerSecond);
  constexpr int64 kLimit = int64(400) * 366 * 86400 * 30;  // well past year 9999 either way
  if (seconds > kLimit || seconds < -kLimit) return false;
  std::time_t t = static_cast<std::time_t>(seconds + (offset ? *offset : 0));
  // With a set offset the shift is already in t, so gmtime_r must not apply a zone again; without
  // one localtime_r uses the system's zone.
  bool ok = offset ? gmtime_r(&t, &out) != nullptr : localtime_r(&t, &out) != nullptr;
  return ok && out.tm_year + 1900 >= 0 && out.tm_year + 1900 <= 9999;
}

std::string FormatDate(int64 wallMicroseconds) {
  std::tm fields{};
  // A moment that LocalFields refuses gives a placeholder of the usual width.
  if (!LocalFields(wallMicroseconds, fields)) return "0000-00-00";
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
  return text;
}

std::string FormatTime(int64 wallMicroseconds) {
  std::tm fields{};
  if (!LocalFields(wallMicroseconds, fields)) return "00:00:00";
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", fields.tm_hour, fields.tm_min, fields.tm_sec);
  return text;
}

void XferTime(IRvStream* stream, int64& microseconds) {
  if (stream) stream->XferInt64(microseconds);
}

}  // namespace

namespace vlhost {

int64 ClockWallMicroseconds() {
  std::lock_guard lock(State().mutex);
  return State().stopped ? State().wall : RealWall();
}

int64 ClockMonotonicMicroseconds() {
  std::lock_guard lock(State().mutex);
  return State().stopped ? State().monotonic : RealMonotonic();
}

void SetClock(int64 wallMicroseconds, int64 monotonicMicroseconds) {
  std::lock_guard lock(State().mutex);
  State().stopped = true;
  State().wall = wallMicroseconds;
  State().monotonic = monotonicMicroseconds;
}

// A running clock is first stopped at its present readings, then both values move together.
// Negative steps are ignored, so time does not go backwards here.
void AdvanceClock(int64 microseconds) {
  if (microseconds < 0) return;
  std::lock_guard lock(State().mutex);
  ClockState& s = State();
  if (!s.stopped) {
    s.stopped = true;
    s.wall = RealWall();
    s.monotonic = RealMonotonic();
  }
  s.wall = SaturatingAdd(s.wall, microseconds);
  s.monotonic = SaturatingAdd(s.monotonic, microseconds);
}

// The local offset stays set; only SetLocalTimeOffset changes it.
void UseRealClock() {
  std::lock_guard lock(State().mutex);
  State().stopped = false;
}

bool IsClockStopped() {
  std::lock_guard lock(State().mutex);
  return State().stopped;
}

// Seconds to add to UTC, such as 3600 for one hour ahead; nullopt returns to the system's zone.
void SetLocalTimeOffset(std::optional<int32> seconds) {
  std::lock_guard lock(State().mutex);
  State().localOffset = seconds;
}

int64 MicrosecondsFromUTC(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second) {
  // Bounds that keep the arithmetic inside 64 bits; fields outside the calendar's own
  // ranges carry over as in timegm.
  auto clamp = [](int64 v, int64 limit) { return std::max(-limit, std::min(limit, v)); };
  // Month 13 of 2000 carries over to January 2001, so it gives the same days as month 1 of 2001.
  int64 days = DaysFromCivil(clamp(year, 200000), clamp(month, 1000000), clamp(day, 1000000));
  hour = static_cast<int32>(clamp(hour, 1000000));
  minute = static_cast<int32>(clamp(minute, 1000000));
  second = static_cast<int32>(clamp(second, 1000000));
  return ((days * 24 + hour) * 60 + minute) * 60 * kMicrosPerSecond + int64(second) * kMicrosPerSecond;
}

std::string FormatLocalDateTime(int64 wallMicroseconds) {
  return FormatDate(wallMicroseconds) + " " + FormatTime(wallMicroseconds);
}

}  // namespace vlhost

uint32 TickCount() {
  int64 micros = vlhost::ClockMonotonicMicroseconds();
  // Sixty ticks a second: 1500000 microseconds give 60 + 30 = 90. Whole seconds and the remainder
  // are scaled apart, so that a large count is not multiplied by 60 first. The cast then wraps at
  // 32 bits.
  int64 ticks = (micros / kMicrosPerSecond) * 60 + ((micros % kMicrosPerSecond) * 60) / kMicrosPerSecond;
  return static_cast<uint32>(ticks);
}

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
  // Moves the epoch from 1970 to 2001, so a wall clock of 978307200 seconds gives 0.0.
  int64 micros = SaturatingAdd(vlhost::ClockWallMicroseconds(), -kAbsoluteTimeEpoch * kMicrosPerSecond);
  return static_cast<double>(micros) / kMicrosPerSecond;
}

// Keeps the low 32 bits of the microseconds, which wrap about every 71.6 minutes; compare two
// readings by unsigned subtraction.
uint32 HostClock::Ticks() { return static_cast<uint32>(vlhost::ClockMonotonicMicroseconds()); }

void GlobalTime::CurrentTime() { fMicroseconds = vlhost::ClockWallMicroseconds(); }

void GlobalTime::DateToString(RvString& out, int32) const { out.SetCString(FormatDate(fMicroseconds)); }

void GlobalTime::TimeToString(RvString& out) const { out.SetCString(FormatTime(fMicroseconds)); }

void GlobalTime::ReadWrite(IRvStream* stream) { XferTime(stream, fMicroseconds); }

void VlTime::CurrentTime() { fMicroseconds = vlhost::ClockWallMicroseconds(); }

void VlTime::ReadWrite(IRvStream* stream) { XferTime(stream, fMicroseconds); }
