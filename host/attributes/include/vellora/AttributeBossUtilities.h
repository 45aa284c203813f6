// Copies and comparisons of attribute objects, whatever their value interface.
#pragma once
#include "vellora/IRvUnknown.h"

namespace AttributeBossUtilities {

// The kinds of value an attribute carries.
enum ValueKind : int32 { kNoValue = 0, kUIDValue = 1, kRealValue = 2, kInt32Value = 3, kBoolValue = 4, kPointValue = 5 };

VL_API ValueKind GetValueKind(const IRvUnknown* attr);
// A new attribute object (no database) of attr's class and value, queried for iid.
VL_API IRvUnknown* AttrDuplicate(const IRvUnknown* attr, RvIID iid);
// Gives `to` the value of `from`; false when their kinds differ.
VL_API bool16 AttrCopyInto(const IRvUnknown* from, IRvUnknown* to);
// Of one class with equal values.
VL_API bool16 AttrIsEqual(const IRvUnknown* a, const IRvUnknown* b);

}  // namespace AttributeBossUtilities
