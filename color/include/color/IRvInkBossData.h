// The fifteen attributes of one ink, on the ink boss and on the add- and change-ink
// commands' bosses.
#pragma once
#include "color/ColorIDs.h"
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvString.h"

class IRvStream;

class IRvInkBossData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kInkBossDataIID;

  virtual const RvString& GetInkName() const = 0;
  virtual bool16 IsProcessInk() const = 0;
  virtual bool16 GetOutputFlag() const = 0;
  virtual bool16 GetInkFlag1() const = 0;
  virtual RvReal GetInkReal1() const = 0;
  virtual RvReal GetNeutralDensity() const = 0;
  virtual int32 GetInkInt1() const = 0;
  virtual int32 GetInkOrder() const = 0;
  virtual bool16 GetInkFlag2() const = 0;
  virtual RvReal GetInkReal2() const = 0;
  virtual RvReal GetInkReal3() const = 0;
  // Always three components: red, green, blue.
  virtual const Q7Vector<RvReal>& GetDisplayRGB() const = 0;
  virtual RvReal GetInkReal4() const = 0;
  virtual bool16 GetInkFlag3() const = 0;
  virtual UID GetAliasInkUID() const = 0;

  virtual void SetInkName(const RvString& name) = 0;
  virtual void SetProcessInk(bool16 process) = 0;
  virtual void SetOutputFlag(bool16 output) = 0;
  virtual void SetInkFlag1(bool16 flag) = 0;
  virtual void SetInkReal1(const RvReal& value) = 0;
  virtual void SetNeutralDensity(const RvReal& value) = 0;
  virtual void SetInkInt1(int32 value) = 0;
  virtual void SetInkOrder(int32 order) = 0;
  virtual void SetInkFlag2(bool16 flag) = 0;
  virtual void SetInkReal2(const RvReal& value) = 0;
  virtual void SetInkReal3(const RvReal& value) = 0;
  // Anything but three components is refused.
  virtual void SetDisplayRGB(const Q7Vector<RvReal>& rgb) = 0;
  virtual void SetInkReal4(const RvReal& value) = 0;
  virtual void SetInkFlag3(bool16 flag) = 0;
  virtual void SetAliasInkUID(const UID& alias) = 0;

  // Dirties once, always, then takes every field of the other.
  virtual void CopyInkData(const IRvInkBossData* other) = 0;
  virtual ~IRvInkBossData() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};
