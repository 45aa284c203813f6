// Base of an implementation class: keeps the boss and forwards queries and counting to it.
#pragma once
#include "vellora/IRvUnknown.h"

// Marks an implementation of a boss changed before it changes: the next save writes it
// and a running step keeps its before-image. kInvalidImpl names the implementation
// whose object is at `implementation` (every live one when none is); modified also
// marks the boss's database modified. On a boss without a database only the mark is set.
VL_API void PreDirty(const IRvUnknown* boss, const void* implementation, ImplementationID impl,
                     bool16 modified = kTrue);

// For implementations that keep their boss pointer themselves: 0x132 answers the boss,
// every other interface is the boss's; without a boss there is nothing to answer or count.
inline IRvUnknown* QueryThroughBoss(IRvUnknown* boss, RvIID iid) {
  if (!boss) return nullptr;
  if (iid == kRvUnknownIID) {
    boss->AddRef();
    return boss;
  }
  return boss->QueryInterface(iid);
}
inline void AddRefBoss(IRvUnknown* boss) {
  if (boss) boss->AddRef();
}
inline void ReleaseBoss(IRvUnknown* boss) {
  if (boss) boss->Release();
}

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

  void PreDirty(ImplementationID impl = kInvalidImpl, bool16 modified = kTrue) const {
    ::PreDirty(fBoss, this, impl, modified);
  }

 protected:
  IRvUnknown* fBoss;
};
