// The session: the application, the session workspace and the session's services.
#pragma once
#include "vellora/HostIDs.h"
#include "vellora/InterfacePtr.h"

class VL_API ISession : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSessionIID;
  // The application boss, with a reference added.
  virtual IRvUnknown* QueryApplication() const = 0;
  // The session workspace boss, with a reference added.
  virtual IRvUnknown* QueryWorkspace() const = 0;
};

// The host's utilities boss, which plug-ins extend with their own utility interfaces.
class VL_API UtilsBoss {
 public:
  // A fresh reference to the utility interface iid, nil when none is installed.
  static IRvUnknown* QueryUtils(RvIID iid);
};

template <class T>
class Utils {
 public:
  Utils() : fPtr(static_cast<T*>(UtilsBoss::QueryUtils(T::kDefaultIID))) {}
  explicit Utils(RvIID iid) : fPtr(static_cast<T*>(UtilsBoss::QueryUtils(iid))) {}
  T* operator->() const { return fPtr.get(); }
  T* get() const { return fPtr.get(); }
  explicit operator bool() const { return static_cast<bool>(fPtr); }

 private:
  InterfacePtr<T> fPtr;
};
