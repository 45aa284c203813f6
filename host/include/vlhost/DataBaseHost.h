// Host-side access to databases for tests and the CLI: the record of PreDirty calls.
#pragma once
#include <cstddef>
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

// The bytes of row blocks given back and kept for the next database; always 0 under
// AddressSanitizer, where every block goes back to the allocator.
VL_API std::size_t KeptSpareBytes();

}  // namespace vlhost
