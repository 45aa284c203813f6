// Script events: the handlers registered per event, the dispatch on documents and the
// application between the two copy directions, and the event objects handed over.
#include <algorithm>

#include "vellora/CRvUnknown.h"
#include "vellora/CScript.h"
#include "vellora/IScriptEventTarget.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/ScriptEvents.h"
#include "vlhost/Scripting.h"

namespace {

// Delivers a script event to the handlers registered for it and keeps a record of the outcome. The
// handlers and records sit in one shared state, which the dispatching target and the free
// functions below look up afresh through the utilities boss. A dispatch picks the matching
// handlers, makes one event object, lets the caller's callback fill it, runs the handlers in order
// of registration, and then gives the callback the same object to read back. The record is added
// last, so a dispatch that a handler starts on another target is listed before the one that caused
// it.
constexpr RvIID kScriptEventStateIID{0xfdde0};
constexpr ImplementationID kScriptEventStateImpl{0xf1c00};
constexpr ImplementationID kScriptEventTargetImpl{0xf1c01};
constexpr ImplementationID kScriptEventObjectImpl{0xf1c02};

struct HandlerEntry {
  int32 id = 0;
  ScriptID eventID;
  const IRvUnknown* target = nullptr;  // a key only; nil for every target
  vlhost::ScriptEventHandler handler;
};

struct ScriptEventState {
  std::vector<HandlerEntry> handlers;
  std::vector<vlhost::ScriptEventDispatch> dispatches;
  // Starts at 1 because AddScriptEventHandler returns 0 when it registers nothing. An ID is not
  // reused after its handler is removed.
  int32 nextID = 1;
};

class IScriptEventState : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kScriptEventStateIID;
  virtual ScriptEventState& State() = 0;
};

class ScriptEventStateImpl : public CRvUnknown<IScriptEventState> {
 public:
  using CRvUnknown::CRvUnknown;
  ScriptEventState& State() override { return fState; }

 private:
  ScriptEventState fState;
};
VL_HOST_IMPLEMENTATION(ScriptEventStateImpl, kScriptEventStateImpl);

// The running host's state; the utilities boss outlives every caller's use of it.
ScriptEventState* CurrentState() {
  InterfacePtr<IScriptEventState> holder(static_cast<IScriptEventState*>(UtilsBoss::QueryUtils(kScriptEventStateIID)));
  return holder ? &holder->State() : nullptr;
}

class ScriptEventObject : public CScript {
 public:
  // The type set here is a default: Run replaces it with the one that belongs to the event ID
  // before a handler sees the object.
  explicit ScriptEventObject(IRvUnknown* boss) : CScript(boss) { fType = kScriptEventObjectType; }
};
VL_HOST_IMPLEMENTATION(ScriptEventObject, kScriptEventObjectImpl);

class ScriptEventTarget : public CRvUnknown<IScriptEventTarget> {
 public:
  using CRvUnknown::CRvUnknown;

  ErrorCode DispatchScriptEvent(const ScriptID& eventID, ScriptEventCopyCallback copyCallback,
                                void* clientData) override {
    ScriptEventState* state = CurrentState();
    if (!state) return 0;
    // A handler or copy callback that dispatches again on this same target gets the busy error,
    // and that attempt leaves no record. Other targets have their own flag and still accept
    // events.
    if (fBusy) return kScriptEventBusyError;
    // A copy: handlers may add or remove handlers while they run.
    std::vector<HandlerEntry> handlers;
    for (const HandlerEntry& entry : state->handlers)
      if (entry.eventID == eventID && (!entry.target || entry.target == fBoss)) handlers.push_back(entry);
    vlhost::ScriptEventDispatch record{eventID, fBoss, static_cast<int32>(handlers.size()), 0};
    // With no matching handler, no event object is made and the copy callback is not called; the
    // dispatch is still recorded, with a count and result of 0.
    if (!handlers.empty()) record.result = Run(handlers, eventID, copyCallback, clientData);
    // The state is looked up again because the handlers have run since the first lookup.
    if ((state = CurrentState())) state->dispatches.push_back(record);
    return record.result;
  }
  bool16 IsBusy() const override { return fBusy ? kTrue : kFalse; }

 private:
  ErrorCode Run(const std::vector<HandlerEntry>& handlers, const ScriptID& eventID, ScriptEventCopyCallback copyCallback,
                void* clientData) {
    InterfacePtr<IScript> event(CreateObject<IScript>(kScriptEventBoss));
    if (!event) return kFailure;
    // Providers answer an event's properties by the type of its object.
    event->SetObjectType(vlhost::ScriptEventObjectType(eventID), ScriptInfo::RequestContext());
    // Set before the first callback and cleared after the second, so the copying is covered as
    // well as the handlers.
    fBusy = true;
    if (copyCallback) copyCallback(event.get(), kCopyToEvent, clientData);
    ErrorCode first = 0;
    // A failing handler does not stop the later ones. The first error is the one returned: results
    // of 0, 5 and 7 give 5.
    for (const HandlerEntry& entry : handlers) {
      ErrorCode error = entry.handler ? entry.handler(event.get(), fBoss) : 0;
      if (error && !first) first = error;
    }
    // The copy back takes place even when a handler has returned an error.
    if (copyCallback) copyCallback(event.get(), kCopyFromEvent, clientData);
    fBusy = false;
    return first;
  }

  bool fBusy = false;
};
VL_HOST_IMPLEMENTATION(ScriptEventTarget, kScriptEventTargetImpl);

}  // namespace

namespace vlhost {

// Returns the new handler's ID for RemoveScriptEventHandler, or 0 if there is no state or the
// handler is empty. A null target registers the handler for the event on every target.
int32 AddScriptEventHandler(const ScriptID& eventID, ScriptEventHandler handler, IRvUnknown* target) {
  ScriptEventState* state = CurrentState();
  if (!state || !handler) return 0;
  // The boss is the key, whichever of its interfaces the caller holds.
  InterfacePtr<IRvUnknown> boss(target, kRvUnknownIID);
  HandlerEntry entry{state->nextID++, eventID, boss.get(), std::move(handler)};
  state->handlers.push_back(std::move(entry));
  return state->handlers.back().id;
}

// An unknown ID, 0 included, changes nothing. A dispatch already under way works from its own
// copy, so it still calls a handler removed in the middle of it.
void RemoveScriptEventHandler(int32 handlerID) {
  ScriptEventState* state = CurrentState();
  if (!state) return;
  std::erase_if(state->handlers, [handlerID](const HandlerEntry& e) { return e.id == handlerID; });
}

// Returns a copy, which later dispatches do not change.
std::vector<ScriptEventDispatch> ScriptEventDispatches() {
  const ScriptEventState* state = CurrentState();
  return state ? state->dispatches : std::vector<ScriptEventDispatch>();
}

}  // namespace vlhost
