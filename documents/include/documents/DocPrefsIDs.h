// The classes of the document preference commands and of the points-per-inch check.
#pragma once
#include "vellora/IDType.h"

constexpr ClassID kSetDocMiniSavePrefsCmdBoss{0xf9a80};
constexpr ClassID kSetDocProtectionPrefsCmdBoss{0xf9a81};
constexpr ClassID kSetDocSavePrefsCmdBoss{0xf9a82};
constexpr ClassID kCustomPtsPerInchOpenDocRespBoss{0xf9a83};
// The host's command that shows an alert once the current command or signal is over.
constexpr ClassID kDeferredAlertCmdBoss{0x16127};
