// Base of an implementation class: keeps the boss and forwards queries and counting to it.
#pragma once
#include "vellora/IRvUnknown.h"

template <class I>
class CRvUnknown : public I {
 public:
  explicit CRvUnknown(IRvUnknown* boss) : fBoss(boss) {}

  IRvUnknown* QueryInterface(RvIID iid) const override { return fBoss ? fBoss->QueryInterface(iid) : nullptr; }
  void AddRef() const override {
    if (fBoss) fBoss->AddRef();
  }
  void Release() const override {
    if (fBoss) fBoss->Release();
  }

  IRvUnknown* GetBoss() const { return fBoss; }

 protected:
  IRvUnknown* fBoss;
};
