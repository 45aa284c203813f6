// The lock of a swatch that page items hold: the commands that add and release lock
// references, and the special edit info a locked swatch carries.
#pragma once
#include "vellora/IDType.h"

// A locked swatch: can-delete false, can-edit true, this special edit info.
constexpr int32 kLockedColorEditInfo = 0x1d;

// Their item lists are swatches of one database; neither has data of its own.
constexpr ClassID kPrivateAddLockedColorUIDRefCmdBoss{0x1f2f};
constexpr ClassID kPrivateReleaseLockedColorUIDRefCmdBoss{0x1f30};
