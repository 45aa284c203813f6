// A document's watermark: one line of text over or under every page, kept on the session
// workspace (the defaults) and on each document's workspace.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvGeometry.h"
#include "vellora/UIDRef.h"
#include "vellora/WideString.h"

constexpr RvIID kWatermarkDataIID{0x16324};
constexpr RvIID kWatermarkDataFacadeIID{0x16325};
constexpr ClassID kWatermarkSetDataCmdBoss{0x16329};
// The UI color a new record draws in: the ninth, black in the default colors.
constexpr int32 kDefaultWatermarkColorIndex = 8;

enum WatermarkPosition : int32 {
  kWatermarkLeftOrTop = 0,
  kWatermarkCenter = 1,
  kWatermarkRightOrBottom = 2,
};

struct WatermarkSettings {
  bool16 visible = kFalse;
  bool16 print = kFalse;
  bool16 drawInBack = kTrue;
  WideString text;
  WideString fontFamily;
  WideString fontStyle;
  int32 pointSize = 48;
  UID color = kInvalidUID;  // a UI color; none draws in red
  int32 opacity = 50;       // percent
  int32 rotation = 0;       // degrees
  int32 horizontalPosition = kWatermarkCenter;
  RvReal horizontalOffset = 0.0;
  int32 verticalPosition = kWatermarkCenter;
  RvReal verticalOffset = 0.0;
};

class IWatermarkData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWatermarkDataIID;
  // Always marks the record changed, even when nothing differs.
  virtual void SetData(const WatermarkSettings& settings) = 0;
  // Valid as long as the object lives.
  virtual const WatermarkSettings* GetData() const = 0;
  virtual ~IWatermarkData() = default;
};

// The one way in for reading and changing a workspace's watermark.
class IWatermarkDataFacade : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kWatermarkDataFacadeIID;
  // 1, with out untouched, when the owner has no watermark.
  virtual int32 GetWatermarkData(const UIDRef& owner, WatermarkSettings& out) = 0;
  // Through the undoable watermark command; 1 when it cannot be made.
  virtual ErrorCode SetWatermarkData(const UIDRef& owner, const WatermarkSettings& in) = 0;
  virtual ~IWatermarkDataFacade() = default;
};
