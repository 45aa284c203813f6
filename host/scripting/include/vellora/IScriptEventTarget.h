// What script events are dispatched on: documents and the application. A dispatch makes
// an event object, lets the caller fill it, runs the handlers scripts registered and
// lets the caller take back what they changed.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/ScriptID.h"

constexpr RvIID kScriptEventTargetIID{0x7710};
// The class of the event objects handed to handlers; plug-ins add the data of their
// events to it.
constexpr ClassID kScriptEventBoss{0xfa700};
// The script object type of an event object.
constexpr ScriptID kScriptEventObjectType = MakeScriptID("evnt");
// A dispatch asked for while the target is still dispatching: the host's "locked" code.
constexpr ErrorCode kScriptEventBusyError = 0x779b;

// Directions of the copy callback.
enum ScriptEventCopyDirection : int32 { kCopyToEvent = 0, kCopyFromEvent = 1 };
// Fills the event object (kCopyToEvent) before the handlers run and reads it back
// (kCopyFromEvent) after them.
using ScriptEventCopyCallback = void (*)(IRvUnknown* eventObject, int32 direction, void* clientData);

class VL_API IScriptEventTarget : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptEventTargetIID;
  // Runs the handlers registered for the event on this target, between the two copy
  // directions; answers the first error a handler gave. A target already dispatching
  // refuses with kScriptEventBusyError, so a handler cannot start an endless chain.
  virtual ErrorCode DispatchScriptEvent(const ScriptID& eventID, ScriptEventCopyCallback copyCallback,
                                        void* clientData) = 0;
  virtual bool16 IsBusy() const = 0;
};
