// The flags that say whether an operation may show user interface.
#pragma once
#include "vellora/Types.h"

namespace Q7 {
// 0 nothing is shown (an alert takes its default answer), 1 the middle level, 2 all.
enum UIFlags : int32 { kSuppressUI = 0, kMinimalUI = 1, kFullUI = 2 };
}  // namespace Q7
