// Host-side view of a database's access mode, for tests that check a save leaves its
// database reading its file again.
#pragma once
#include "vellora/IDataBase.h"

namespace vlhost {

// IDataBaseAccess::kWriting or kReading; -1 for a database that is not the host's.
VL_API int32 GetDataBaseAccessMode(IDataBase* db);

}  // namespace vlhost
