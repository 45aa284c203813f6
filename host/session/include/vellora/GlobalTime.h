// The host's time sources: tick counts, the processor clock, wall-clock time values.
//
// All of them read one clock that tests can set and advance (vlhost/Services.h); by
// default it follows the real clock.
#pragma once
#include "vellora/Types.h"

class IRvStream;
class RvString;

// Sixtieths of a second since an arbitrary origin; wraps at 32 bits.
VL_API uint32 TickCount();

// CFAbsoluteTime: seconds since 2001-01-01 00:00:00 UTC.
using CFAbsoluteTime = double;
VL_API CFAbsoluteTime CFAbsoluteTimeGetCurrent();

class VL_API HostClock {
 public:
  static constexpr uint32 kTicksPerSecond = 1000000;
  // The processor-clock reading the plug-in uses for stamps: microseconds, wrapping at
  // 32 bits, so differences are taken in unsigned arithmetic.
  static uint32 Ticks();
};

// A moment, as microseconds since 1970-01-01 00:00:00 UTC. Stored values are taken as
// they come: any 64-bit number is a moment, and those beyond the calendar print as zeros.
class VL_API GlobalTime {
 public:
  GlobalTime() = default;
  explicit GlobalTime(int64 microseconds) : fMicroseconds(microseconds) {}

  // Sets this value to now.
  void CurrentTime();
  int64 GetTime() const { return fMicroseconds; }
  void SetTime(int64 microseconds) { fMicroseconds = microseconds; }

  // "YYYY-MM-DD" in local time; every format code gives this form.
  void DateToString(RvString& out, int32 format = 0) const;
  // "HH:MM:SS" in local time.
  void TimeToString(RvString& out) const;

  void ReadWrite(IRvStream* stream);

  friend bool operator==(const GlobalTime&, const GlobalTime&) = default;
  friend auto operator<=>(const GlobalTime&, const GlobalTime&) = default;

 private:
  int64 fMicroseconds = 0;
};

// The time value of stored records: the same moment scale as GlobalTime.
class VL_API VlTime {
 public:
  VlTime() = default;
  explicit VlTime(int64 microseconds) : fMicroseconds(microseconds) {}

  // Sets this value to now.
  void CurrentTime();
  int64 GetTime() const { return fMicroseconds; }
  void SetTime(int64 microseconds) { fMicroseconds = microseconds; }

  void ReadWrite(IRvStream* stream);

  friend bool operator==(const VlTime&, const VlTime&) = default;
  friend auto operator<=>(const VlTime&, const VlTime&) = default;

 private:
  int64 fMicroseconds = 0;
};
