// Placeholder until string tables are read.
#include "vlhost/Host.h"

namespace vlhost {
void LoadPlugInStrings(PluginID, const std::filesystem::path&) {}
void UnloadAllStrings() {}
}  // namespace vlhost
