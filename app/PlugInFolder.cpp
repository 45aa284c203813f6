// The plug-in folder of the command-line host.
#include "PlugInFolder.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "vlhost/Host.h"
#include "vlhost/ScrapRecordStandIns.h"

namespace vlapp {

std::filesystem::path ResolvePlugInFolder(const std::filesystem::path& fromCommandLine) {
  if (!fromCommandLine.empty()) return fromCommandLine;
  const char* fromEnvironment = std::getenv("VELLORA_PLUGIN_DIR");
  if (fromEnvironment && *fromEnvironment) return fromEnvironment;
  return VELLORA_DEFAULT_PLUGIN_DIR;
}

bool LoadPlugInFolder(vlhost::Host& host, const std::filesystem::path& folder, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "no plug-in folder " + folder.string();
    return false;
  }
  std::vector<std::filesystem::path> libraries;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".so" && entry.is_regular_file(ec)) libraries.push_back(entry.path());
  if (ec) {
    error = "cannot read " + folder.string() + ": " + ec.message();
    return false;
  }
  if (libraries.empty()) {
    error = "no plug-ins in " + folder.string();
    return false;
  }
  // Directory order is unspecified; sorting makes the load order the same on every run.
  std::sort(libraries.begin(), libraries.end());
  for (const auto& library : libraries) {
    const vlhost::LoadedPlugIn* loaded = host.LoadPlugIn(library, error);
    if (!loaded || !loaded->loaded) return false;
  }
  vlhost::InstallScrapRecordStandIns();
  return true;
}

}  // namespace vlapp
