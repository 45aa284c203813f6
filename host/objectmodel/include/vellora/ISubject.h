// The change broadcaster of a boss: observers attach by protocol and hear every change
// announced on it.
#pragma once
#include "vellora/InterfacePtr.h"

class IObserver;
class LazyNotificationData;

constexpr RvIID kSubjectIID{0x119};
// The same interface read as a flag on a workspace or an object.
constexpr RvIID kWorkspaceFlagIID{0x119};
constexpr RvIID kObjectStateFlagIID{0x119};
// The host's implementation, for the boss definitions of any boss that broadcasts.
constexpr ImplementationID kSubjectImpl{0xf0601};

class VL_API ISubject : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kSubjectIID;

  // An observer is attached once per protocol and observer IID; a second attach is
  // ignored. The subject keeps no reference: an observer detaches before it goes.
  virtual void AttachObserver(IObserver* observer, const RvIID& protocol, const RvIID& observerIID) = 0;
  virtual void DetachObserver(IObserver* observer, const RvIID& protocol, const RvIID& observerIID) = 0;
  virtual bool16 IsAttached(IObserver* observer, const RvIID& protocol, const RvIID& observerIID) const = 0;

  // Tells every enabled observer of the protocol now. data is the caller's and is not
  // kept.
  virtual void Change(const ClassID& change, const RvIID& protocol, void* changedBy = nullptr,
                      void* data = nullptr) = 0;
  // The same, and the subject takes the lazy data over: its observers of the protocol get
  // it through LazyUpdate once the outermost running command has finished (at once when
  // none runs). Lazy data of one protocol gathered meanwhile is merged.
  virtual void Change(const ClassID& change, const RvIID& protocol, void* changedBy, LazyNotificationData* data) = 0;

  // A stored flag with no other effect.
  virtual int16 GetStateFlag() const = 0;
  virtual void SetStateFlag(int16 flag) = 0;

  // The forms the callers use.
  void AttachObserver(int32 /*unused*/, IObserver* observer, const RvIID& protocol, const RvIID& observerIID) {
    AttachObserver(observer, protocol, observerIID);
  }
  void DetachObserver(int32 /*unused*/, IObserver* observer, const RvIID& protocol, const RvIID& observerIID) {
    DetachObserver(observer, protocol, observerIID);
  }
  bool16 GetFlag() const { return GetStateFlag() != 0 ? kTrue : kFalse; }
  void SetFlag(bool16 flag) { SetStateFlag(flag ? 1 : 0); }
};

using IWorkspaceFlag = ISubject;
using IObjectStateFlag = ISubject;
