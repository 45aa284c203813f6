// The small records a scrap boss keeps beside its content: points (where the content was
// copied from and last pasted to), a value, and a state with its record.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/RvGeometry.h"

constexpr RvIID kScrapPointDataIID{0x1016};
constexpr RvIID kScrapPoint2DataIID{0xf06};
constexpr RvIID kScrapValueDataIID{0x1631f};
constexpr RvIID kScrapStateDataIID{0x9807};

class VL_API IScrapPointData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScrapPointDataIID;
  virtual void SetPoint(const RvPoint& point) = 0;
  virtual RvPoint GetPoint() const = 0;
};

class VL_API IScrapValueData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScrapValueDataIID;
  virtual void SetValue(int32 value) = 0;
  virtual int32 GetValue() const = 0;
};

// The state's record: a kind and a count.
struct ScrapStateRecord {
  int32 kind = 0;
  int32 count = 0;
};

class VL_API IScrapStateData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScrapStateDataIID;
  virtual void SetValue(int32 value) = 0;
  virtual int32 GetValue() const = 0;
  virtual ScrapStateRecord* GetRecord() = 0;
};
