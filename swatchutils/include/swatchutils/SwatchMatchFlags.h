// What ISwatchUtils::ChangeSwatchToMatch takes beside the two swatches, and the codes with
// which it refuses a pair of swatches without changing anything.
#pragma once
#include "vellora/IRvUnknown.h"

// A grouped mixed ink copied from another database leaves its group: no base, mixed-ink
// model and the group's inks found by name; its values are taken as they are.
constexpr uint16 kMatchDetachMixedInks = 0x2;
// The target ends unlocked: special edit info 0, editable and deletable.
constexpr uint16 kMatchUnlockTarget = 0x4;
// The target keeps its own visibility, editability, deletability and edit info.
constexpr uint16 kMatchKeepTargetState = 0x20;

constexpr ErrorCode kSwatchMatchSourceTintError = 0x1f01;
constexpr ErrorCode kSwatchMatchMixedInkGroupError = 0x1f02;
constexpr ErrorCode kSwatchMatchTargetTintError = 0x1f03;
