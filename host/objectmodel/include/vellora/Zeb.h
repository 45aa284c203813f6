// The interface-container client through which plug-ins reach the run-time libraries'
// procedure tables by interface name and version.
#pragma once
#include <atomic>
#include <cstdint>

#include "vellora/Types.h"

// Answers the procedure table published under the name and version, nil when none is.
using ZebLookupFn = const void* (*)(const char* name, int32 version);

// The host's user of the run-time libraries; it hands out the lookup function.
class VL_API GRUser {
 public:
  static GRUser* Instance();
  ZebLookupFn GetLookupFunction() const;

 private:
  GRUser() = default;
};

// Starts the client with the host's lookup function; non-zero when it started. Every
// successful start is matched by one ZebClientShutdown.
VL_API int32 ZebClientStartup(ZebLookupFn lookup);
// Stops one start of the client; does nothing when the client is not running.
VL_API void ZebClientShutdown();
// True while at least one start is not yet shut down.
VL_API bool ZebClientIsRunning();
// A procedure table through the running client; nil when the client is not running or
// no table is published under the name and version.
VL_API const void* ZebClientGetTable(const char* name, int32 version);

// The cell through which the running client answers one table, for callers that load the
// same table on every use: found once by name and version (nil while nothing was ever
// published there), then read without comparing names. A cell stays valid for the
// session; what it holds follows publishing, withdrawal and the client's starts. While the
// client runs with another lookup function the cell holds ZebAskByName(), and that
// function is asked by name.
using ZebTableCell = std::atomic<const void*>;
inline const void* ZebAskByName() { return reinterpret_cast<const void*>(uintptr_t{1}); }
VL_API const ZebTableCell* ZebFindTableCell(const char* name, int32 version);
// What ZebClientGetTable answers for the name and version of the cell.
inline const void* ZebClientGetTableIn(const ZebTableCell* cell, const char* name, int32 version) {
  const void* table = cell ? cell->load(std::memory_order_acquire) : nullptr;
  return table == ZebAskByName() ? ZebClientGetTable(name, version) : table;
}
