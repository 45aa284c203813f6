// Base of responders: forwards to its boss and answers the service its boss's provider
// announces; a derived class answers Respond.
#pragma once
#include "vellora/IResponder.h"
#include "vellora/IServiceProvider.h"

class VL_API CResponder : public IResponder {
 public:
  explicit CResponder(IRvUnknown* boss) : fBoss(boss) {}
  virtual ~CResponder() = default;

  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss ? fBoss->QueryInterface(iid) : nullptr; }
  void AddRef() const override {
    if (fBoss) fBoss->AddRef();
  }
  void Release() const override {
    if (fBoss) fBoss->Release();
  }

  ServiceID GetResponderService() override {
    InterfacePtr<IServiceProvider> provider(this, kServiceProviderIID);
    return provider ? provider->GetServiceID() : kInvalidService;
  }
  void Respond(ISignalMgr* signalMgr) override = 0;
  void SignalFailed(ISignalMgr*) override {}

 protected:
  IRvUnknown* fBoss;
};
