// Base of a persistent implementation whose changes are saved with its database but
// never undone: its PreDirty marks it for the next save and keeps no before-image, so
// undo and redo of the commands around a change leave it as it is.
#pragma once
#include "vellora/CRvUnknown.h"

// PreDirty without the before-image (see CRvUnknown.h for the arguments).
VL_API void PreDirtyWithoutSnapshot(const IRvUnknown* boss, const void* implementation, ImplementationID impl,
                                    bool16 modified = kTrue);

template <class I>
class CPersistDontSnapshotInterface : public CRvUnknown<I> {
 public:
  explicit CPersistDontSnapshotInterface(IRvUnknown* boss) : CRvUnknown<I>(boss) {}

  void PreDirty(ImplementationID impl = kInvalidImpl, bool16 modified = kTrue) const {
    ::PreDirtyWithoutSnapshot(this->fBoss, this, impl, modified);
  }
};
