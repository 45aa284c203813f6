// Creating bosses and reaching the session.
#pragma once
#include "vellora/InterfacePtr.h"

class ISession;

// A new in-memory boss of the class, answered as its iid with the one reference the
// caller owns; nil when the class is unknown or has no such interface.
VL_API IRvUnknown* CreateObject(ClassID cls, RvIID iid);
template <class T>
T* CreateObject(ClassID cls, RvIID iid = T::kDefaultIID) {
  return static_cast<T*>(CreateObject(cls, iid));
}

// The class of the boss an implementation belongs to; kInvalidClass for nil.
VL_API ClassID GetClass(const IRvUnknown* object);

// The implementation ID under which the object's boss holds iid, kInvalidImpl if none.
VL_API ImplementationID GetImplementationID(const IRvUnknown* object, RvIID iid);

// The session of the running host, without a reference; nil when no host runs.
VL_API ISession* GetExecutionContextSession();
