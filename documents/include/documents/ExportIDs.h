// The numbers of the export code: its errors and the classes that carry it.
#pragma once
#include "vellora/IDType.h"

constexpr ErrorCode kExportFormatNotFoundError = 0x16336;
constexpr ErrorCode kExportTargetOpenError = 0x16343;
constexpr ErrorCode kExportAsyncNotSupportedError = 0x16344;
// The host's answer for a target file that is open or cannot be written.
constexpr ErrorCode kExportFileInUseError = 0x2513;

constexpr ClassID kExportScriptProviderBoss{0xfa703};
constexpr ClassID kImportExportEventScriptProviderBoss{0xfa704};
constexpr ClassID kExportScriptEventResponderBoss{0xfa705};
