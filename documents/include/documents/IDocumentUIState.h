// The state of a document's window (bounds, zoom, scroll position, settings), kept with
// the document's persistent data.
#pragma once
#include "vellora/RvGeometry.h"
#include "vellora/IRvUnknown.h"

class IDocumentWindowList;
class IRvStream;

constexpr RvIID kDocumentUIStateIID{0x1bb};

class IDocumentUIState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDocumentUIStateIID;

  virtual RvRect GetWindowBounds() const = 0;
  virtual void GetZoom(RvReal& first, RvReal& second) const = 0;
  virtual void SetZoom(const RvReal& first, const RvReal& second) = 0;
  virtual RvPoint GetScrollPoint() const = 0;
  virtual void SetScrollPoint(const RvPoint& point) = 0;
  virtual int32 GetViewSetting() const = 0;
  virtual void SetViewSetting(int32 setting) = 0;
  virtual int32 GetWindowSetting() const = 0;
  virtual RvRect GetApplicationBounds() const = 0;
  virtual bool16 GetWindowFlag() const = 0;
  // Takes the state from the first of the windows that shows a layout view; with none,
  // nothing changes.
  virtual void CaptureFromWindow(const IDocumentWindowList* windows) = 0;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& impl) = 0;
};
