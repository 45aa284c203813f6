// Option values for placing files, and the time a document was last put out.
#pragma once
#include "vellora/GlobalTime.h"
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"

// Unnumbered where the interface is defined; taken from the plug-in's own range.
constexpr RvIID kPlaceOptionsIID{0xf9ac2};
constexpr RvIID kLastOutputTimeIID{0x16320};
// The command that stamps the last output time.
constexpr ClassID kSetLastOutputTimeCmdBoss{0xf9ac3};

// Nine flags and a string that the placing code alone reads; this only keeps them.
class IPlaceOptions : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPlaceOptionsIID;
  virtual bool16 GetFlag1() const = 0;
  virtual void SetFlag1(bool16 value) = 0;
  virtual void SetFlag2(bool16 value) = 0;
  virtual bool16 GetFlag2() const = 0;
  virtual void SetFlag3(bool16 value) = 0;
  virtual bool16 GetFlag3() const = 0;
  virtual void SetFlag4(bool16 value) = 0;
  virtual void SetFlag7(bool16 value) = 0;
  virtual bool16 GetFlag4() const = 0;
  virtual bool16 GetFlag7() const = 0;
  virtual void SetOptionString(const RvString& value) = 0;
  virtual const RvString& GetOptionString() const = 0;
  virtual void SetFlag8(bool16 value) = 0;
  virtual bool16 GetFlag8() const = 0;
  virtual void SetFlag9(bool16 value) = 0;
  virtual bool16 GetFlag9() const = 0;
  virtual void SetFlag5(bool16 value) = 0;
  virtual bool16 GetFlag5() const = 0;
  virtual void SetFlag6(bool16 value) = 0;
  virtual bool16 GetFlag6() const = 0;
  virtual ~IPlaceOptions() = default;
};

class ILastOutputTime : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kLastOutputTimeIID;
  virtual VlTime GetTime() const = 0;
  // Marks the record changed, then stamps the current time.
  virtual void SetToNow() = 0;
  virtual ~ILastOutputTime() = default;
};
