// The session's current context: the objects (the document, ...) that commands and
// scripts work on now. A change of one of them is broadcast on the session's subject
// under kContextIID, with changedBy pointing at the changed object's interface ID.
#pragma once
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/InterfacePtr.h"

constexpr RvIID kContextIID{0x122};

class VL_API IContextObjects : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kContextIID;
  // The context's object serving iid, without a reference; nil when there is none.
  virtual IRvUnknown* GetContextObject(const RvIID& iid) const = 0;
  // The context keeps a reference on object (nil clears it) and broadcasts the change.
  virtual void SetContextObject(const RvIID& iid, IRvUnknown* object) = 0;

  // The name some callers use.
  IRvUnknown* QueryContextInterface(const RvIID& iid) const { return GetContextObject(iid); }
};
using IContext = IContextObjects;

// The execution context's session's current context, with a reference; nil without one.
inline InterfacePtr<IContextObjects> QueryCurrentContext() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<IContextObjects>(session, UseDefaultIID()) : InterfacePtr<IContextObjects>();
}
