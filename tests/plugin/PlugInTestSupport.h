// What the plug-in tests share: where the built plug-in is, and loading it into a host.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/ImplementationFactory.h"
#include "vellora/ISession.h"
#include "vlhost/Host.h"

namespace quiretest {

inline const std::filesystem::path kLibrary = std::filesystem::path(VELLORA_PLUGIN_DIR) / "libquire.so";
inline const std::filesystem::path kResourceFolder = std::filesystem::path(VELLORA_PLUGIN_DIR) / "quire.res";

// The records of the plug-in code linked into this test, head first. The library the
// host loads is linked from the same objects in the same order, so its list matches.
inline std::vector<const ImplementationFactory*> LinkedFactories() {
  std::vector<const ImplementationFactory*> records;
  for (const ImplementationFactory* r = ImplementationFactoryList; r; r = r->next) records.push_back(r);
  return records;
}

// A host with the built plug-in library loaded.
struct HostWithPlugIn {
  vlhost::Host host;
  std::string error;
  const vlhost::LoadedPlugIn* plugIn = host.LoadPlugIn(kLibrary, error);
};

}  // namespace quiretest
