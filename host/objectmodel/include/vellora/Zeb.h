// The interface-container client through which plug-ins reach the run-time libraries'
// procedure tables by interface name and version.
#pragma once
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

// A table's place in the container, for callers that look the same table up on every use:
// found once by name and version (nil while nothing was ever published there), then read
// through the running client without comparing names. A place stays valid for the session;
// what it answers follows publishing, withdrawal and the client's starts.
struct ZebTablePlace;
VL_API const ZebTablePlace* ZebFindTablePlace(const char* name, int32 version);
// What ZebClientGetTable answers for the place's name and version.
VL_API const void* ZebClientGetTableAt(const ZebTablePlace* place);
