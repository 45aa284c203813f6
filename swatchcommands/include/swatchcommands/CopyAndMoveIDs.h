// The duplicate and move commands of swatches and the data their callers set.
#pragma once
#include "vellora/IDType.h"

constexpr ClassID kDuplicateSwatchCmdBoss{0x1f17};
constexpr ClassID kMoveSwatchCmdBoss{0x1f18};
constexpr ImplementationID kDuplicateSwatchCmdImpl{0x1f21};
constexpr ImplementationID kMoveSwatchCmdImpl{0x1f22};

// Per-item bool16 lists of the duplicate command (IBoolListData); a list counts only
// with exactly one entry per item.
constexpr RvIID kDuplicateKeepNamedFlagsIID{0x1021};
constexpr RvIID kDuplicateUnlockFlagsIID{0x1f1c};
constexpr RvIID kDuplicateToProcessFlagsIID{0x1f16};

// The move command's anchor (ITargetUIDData): the swatch to land in front of.
constexpr RvIID kMoveSwatchAnchorIID{0x1f0d};
