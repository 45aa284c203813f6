// Host-side settings of the file layer, for tests and the command line.
#pragma once
#include <filesystem>

#include "vellora/Types.h"

namespace vlhost {

// The folder FileUtils::GetDataFolder answers; empty goes back to the default.
VL_API void SetDataFolder(const std::filesystem::path& folder);

}  // namespace vlhost
