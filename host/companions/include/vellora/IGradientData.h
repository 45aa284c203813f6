// A gradient swatch's stops (a color swatch, a location and a midpoint each) and its
// type; compared by the swatch list's gradient lookup.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kGradientDataIID{0x5501};
constexpr ClassID kGradientSwatchBoss{0x5503};
constexpr ClassID kChangeGradientCmdBoss{0x5508};

class IGradientData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGradientDataIID;
  enum GradientType : int32 { kAxial = 1, kRadial = 2 };

  // stopCount stops, black to white, evenly placed, midpoints at 50.
  virtual void Initialize(int16 stopCount) = 0;
  virtual int16 GetStopCount() const = 0;
  // kInvalidUID, 0 outside the stops.
  virtual UID GetStopColor(int16 stop) const = 0;
  virtual double GetStopLocation(int16 stop) const = 0;
  virtual double GetMidpoint(int16 stop) const = 0;
  // Stops outside the count change nothing.
  virtual void SetStopColor(int16 stop, const UID& color) = 0;
  virtual void SetStopLocation(int16 stop, double location) = 0;
  virtual void SetMidpoint(int16 stop, double midpoint) = 0;
  virtual int32 GetType() const = 0;
  virtual void SetType(int32 type) = 0;
  // Same type and stops, reals within 1e-8.
  virtual bool16 IsEqual(const IGradientData* other) const = 0;
  virtual void CopyFrom(const IGradientData* other) = 0;
  virtual ~IGradientData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
