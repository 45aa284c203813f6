// Base of observers: keeps the boss and the observer IID it attaches with; attaching,
// updating and lazy updates do nothing until a derived class says otherwise.
#pragma once
#include "vellora/IObserver.h"

class VL_API CObserver : public IObserver {
 public:
  explicit CObserver(IRvUnknown* boss, const RvIID& attachIID = kObserverIID) : fBoss(boss), fAttachIID(attachIID) {}
  virtual ~CObserver() = default;

  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss ? fBoss->QueryInterface(iid) : nullptr; }
  void AddRef() const override {
    if (fBoss) fBoss->AddRef();
  }
  void Release() const override {
    if (fBoss) fBoss->Release();
  }

  void Update(const ClassID&, ISubject*, const RvIID&, void*) override {}
  void AutoAttach() override {}
  void AutoDetach() override {}
  void SetAttachIID(const RvIID& iid) override { fAttachIID = iid; }
  RvIID GetAttachIID() const override { return fAttachIID; }
  void SetEnabled(bool16 enabled) override { fEnabled = enabled ? kTrue : kFalse; }
  bool16 IsEnabled() const override { return fEnabled; }
  void LazyUpdate(ISubject*, const RvIID&, const LazyNotificationData*) override {}

  IRvUnknown* GetBoss() const { return fBoss; }

 protected:
  IRvUnknown* fBoss;

 private:
  RvIID fAttachIID;
  bool16 fEnabled = kTrue;
};
