// Draw events: the host's dispatcher calls the handlers registered for an event as it
// draws spreads, layers and items.
#pragma once
#include "vellora/IRvUnknown.h"

class IGraphicsPort;
class IDrwEvtDispatcher;

constexpr ServiceID kDrawEventService{0x1602};
constexpr RvIID kDrwEvtHandlerIID{0xfdd90};
constexpr RvIID kDrwEvtDispatcherIID{0xfdd91};
constexpr ClassID kEndSpreadMessage{0x2906};
constexpr ClassID kEndLayerMessage{0x290c};

// Drawing for output rather than the screen.
constexpr uint32 kDrawFlagOutput = 0x200;

struct GraphicsData {
  void* context = nullptr;  // set while something is being drawn
  IGraphicsPort* port = nullptr;
};

struct DrawEventData {
  IRvUnknown* drawnObject = nullptr;  // the spread, the layer or the item
  uint32 flags = 0;
  GraphicsData* graphics = nullptr;
};

class IDrwEvtHandler : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDrwEvtHandlerIID;
  virtual void Register(IDrwEvtDispatcher* dispatcher) = 0;
  virtual void UnRegister(IDrwEvtDispatcher* dispatcher) = 0;
  // True stops the handlers after this one.
  virtual bool16 HandleEvent(const ClassID& eventID, DrawEventData* data) = 0;
};

class IDrwEvtDispatcher : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kDrwEvtDispatcherIID;
  // Handlers of one event run by priority (lower first), then in registration order.
  virtual void RegisterHandler(const ClassID& eventID, IDrwEvtHandler* handler, int32 priority) = 0;
  virtual void UnRegisterHandler(const ClassID& eventID, IDrwEvtHandler* handler) = 0;
  // True when a handler stopped the others.
  virtual bool16 DispatchEvent(const ClassID& eventID, DrawEventData* data) = 0;
};
