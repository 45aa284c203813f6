// Finding the plug-in folder and loading every plug-in library in it into a host.
#pragma once
#include <filesystem>
#include <string>

namespace vlhost {
class Host;
}

namespace vlapp {

// The folder given on the command line, else $VELLORA_PLUGIN_DIR, else the built-in one.
std::filesystem::path ResolvePlugInFolder(const std::filesystem::path& fromCommandLine);

// Loads every "*.so" of the folder in name order. False with a message when the folder
// holds none or one fails to load or to start.
bool LoadPlugInFolder(vlhost::Host& host, const std::filesystem::path& folder, std::string& error);

}  // namespace vlapp
