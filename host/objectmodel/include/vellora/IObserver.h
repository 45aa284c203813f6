// What a subject calls on the observers attached to it.
#pragma once
#include "vellora/InterfacePtr.h"

class ISubject;
class LazyNotificationData;

constexpr RvIID kObserverIID{0x11a};
constexpr RvIID kScriptObserverIID{0x7711};

class VL_API IObserver : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kObserverIID;

  virtual void Update(const ClassID& theChange, ISubject* theSubject, const RvIID& protocol, void* changedBy) = 0;
  virtual void AutoAttach() = 0;
  virtual void AutoDetach() = 0;
  virtual void SetAttachIID(const RvIID& iid) = 0;
  virtual RvIID GetAttachIID() const = 0;
  // A disabled observer stays attached but is not called.
  virtual void SetEnabled(bool16 enabled) = 0;
  virtual bool16 IsEnabled() const = 0;
  // Lazy data gathered while commands ran; nil data means "something changed".
  virtual void LazyUpdate(ISubject* theSubject, const RvIID& protocol, const LazyNotificationData* data) = 0;
};
