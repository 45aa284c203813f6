// Host side of the graphics library: its tables for host code (whatever the unload
// switch says), the live-handle counts tests check, and the switch that unloads the
// tables from the interface container.
#pragma once
#include <vector>

#include "vellora/Rpx.h"

namespace vlhost {

struct RpxTables {
  const RpxColorSpaceInterface* colorSpace;
  const RpxNewColorSpaceInterface* newColorSpace;
  const RpxColorSpaceListInterface* colorSpaceList;
  const RpxNewColorSpaceListInterface* newColorSpaceList;
  const RpxFunctionInterface* function;
  const RpxNewFunctionInterface* newFunction;
  const RpxFunctionListInterface* functionList;
  const RpxNewFunctionListInterface* newFunctionList;
  const RpxPaintInterface* paint;
  const RpxNewPaintInterface* newPaint;
};
VL_API const RpxTables& GetRpxTables();

// Handles alive now: every kind, or one kind.
enum class RpxHandleKind { kAll, kColorSpace, kColorSpaceList, kFunction, kFunctionList, kPaint };
VL_API int32 CountLiveRpxHandles(RpxHandleKind kind = RpxHandleKind::kAll);
// The references a handle holds now (0 for nil).
VL_API int32 CountRpxReferences(ZebHandle handle);

// N-channel builders alive now.
VL_API int32 CountLiveNChannelBuilders();

// Publishes (true, the default) or withdraws the tables from the interface container.
VL_API void SetRpxTablesLoaded(bool loaded);
VL_API bool GetRpxTablesLoaded();

class RpxTablesUnloadedScope {
 public:
  RpxTablesUnloadedScope() : fBefore(GetRpxTablesLoaded()) { SetRpxTablesLoaded(false); }
  ~RpxTablesUnloadedScope() { SetRpxTablesLoaded(fBefore); }
  RpxTablesUnloadedScope(const RpxTablesUnloadedScope&) = delete;
  RpxTablesUnloadedScope& operator=(const RpxTablesUnloadedScope&) = delete;

 private:
  bool fBefore;
};

// The components of a space's color mapped to its base and on down to a device or L*a*b*
// space: the values of that space and its family (nil space or bad counts: false).
VL_API bool ResolveToDeviceSpace(RpxColorSpaceHandle cs, const float* components, int32 count, int32& family,
                                 std::vector<float>& deviceValues, RpxColorSpaceHandle* deviceSpace = nullptr);

// A paint as bytes of our own (false, nothing written, for a paint with a computed
// transform that has no stored form), and a paint read back from them with one reference
// for the caller (nil for bytes that are not such a paint).
VL_API bool WriteRpxPaint(RpxPaintHandle paint, std::vector<uint8>& out);
VL_API RpxPaintHandle ReadRpxPaint(const uint8* data, size_t size);

}  // namespace vlhost
