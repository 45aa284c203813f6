// A document's zero point, in its workspace (the preferences asked of the document): the
// origin of its rulers, in points. Changed through kSetZeroPointCmdBoss, with undo.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"
#include "vellora/UIDRef.h"

constexpr RvIID kZeroPointPrefsIID{0x51c};
constexpr RvIID kZeroPointCmdDataIID{0x51d};
constexpr ClassID kSetZeroPointCmdBoss{0x51a};

class VL_API IZeroPointPrefs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kZeroPointPrefsIID;
  virtual RvPoint GetZeroPoint() const = 0;
  virtual void SetZeroPoint(const RvPoint& point) = 0;
};

// The data of kSetZeroPointCmdBoss: the document, the new point and a value that is the
// host's (0).
class VL_API IZeroPointCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kZeroPointCmdDataIID;
  virtual void Set(const UIDRef& document, const RvPoint& point, int32 value) = 0;
  virtual UIDRef GetDocument() const = 0;
  virtual RvPoint GetPoint() const = 0;
  virtual int32 GetValue() const = 0;
};
