// Host side of the interface container: publishing procedure tables by name and
// version, and the test switch that makes the client refuse to start.
#pragma once
#include <string>

#include "vellora/Types.h"

namespace vlhost {

// Publishes a table under the name and version, replacing one published there before.
// The table must outlive its publication.
VL_API void PublishZebTable(const std::string& name, int32 version, const void* table);
VL_API void WithdrawZebTable(const std::string& name, int32 version);
// The published table, nil when none is published under exactly that name and version.
VL_API const void* FindZebTable(const std::string& name, int32 version);

// While set, ZebClientStartup answers 0 and the client does not start.
VL_API void SetZebClientStartupFails(bool fails);
VL_API bool GetZebClientStartupFails();

// Sets the switch for one scope.
class ZebStartupFailureScope {
 public:
  ZebStartupFailureScope() : fBefore(GetZebClientStartupFails()) { SetZebClientStartupFails(true); }
  ~ZebStartupFailureScope() { SetZebClientStartupFails(fBefore); }
  ZebStartupFailureScope(const ZebStartupFailureScope&) = delete;
  ZebStartupFailureScope& operator=(const ZebStartupFailureScope&) = delete;

 private:
  bool fBefore;
};

}  // namespace vlhost
