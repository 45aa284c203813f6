// Host-side access to databases for tests and the CLI: the record of PreDirty calls.
#pragma once
#include <vector>

#include "vellora/IDataBase.h"

namespace vlhost {

struct PreDirtyCall {
  const IRvUnknown* boss;
  UID uid;                // kInvalidUID for an object in memory
  ImplementationID impl;  // as resolved (the caller's implementation for kInvalidImpl)
  bool16 modified;
  bool inDataBase;
};

// While on, every PreDirty call is recorded (off by default).
VL_API void RecordPreDirtyCalls(bool on);
VL_API std::vector<PreDirtyCall> TakePreDirtyCalls();

}  // namespace vlhost
