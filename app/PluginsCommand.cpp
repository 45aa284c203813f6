// "vellora plugins": what each plug-in installed, and with --verbose which
// implementations, under what names, and which pairs no plug-in implements.
#include <cstdio>
#include <string>

#include "PlugInFolder.h"
#include "Subcommand.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ISession.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace vlapp {
namespace {

// Loads the plug-in folder into a host made for this one run and lists, from the session's
// implementation registry, what each plug-in brought. The registry gives the counts and names, the
// host's object model the pairs left without an implementation. Listings go to stdout and errors
// to stderr, with separate exit codes for wrong usage and for a failed load.
void PrintPlugIn(const vlhost::LoadedPlugIn& plugIn, const IImplementationRegistry& registry, bool verbose) {
  const int32 count = registry.CountImplementations(plugIn.id);
  std::printf("%s %s %s: %d implementation%s\n", ToString(plugIn.id).c_str(), plugIn.name.c_str(),
              plugIn.version.c_str(), count, count == 1 ? "" : "s");
  if (!verbose) return;
  for (int32 n = 0; n < count; ++n) {
    ImplementationID impl = registry.GetNthImplementation(plugIn.id, n);
    std::string name = registry.GetImplementationName(impl);
    std::printf("  %s %s\n", ToString(impl).c_str(), name.empty() ? "(unnamed)" : name.c_str());
  }
}

void PrintMissing(const vlhost::ObjectModel& model) {
  const std::vector<std::string> missing = model.MissingImplementations();
  // With nothing missing not even the heading is printed.
  if (missing.empty()) return;
  std::printf("not implemented by any plug-in:\n");
  for (const std::string& line : missing) std::printf("  %s\n", line.c_str());
}

}  // namespace

int RunPlugins(const GlobalOptions& options, const std::vector<std::string>& arguments) {
  // Checked first, so a mistyped command line loads no plug-in.
  if (!arguments.empty()) {
    std::fprintf(stderr, "vellora plugins: unexpected argument '%s'\n", arguments.front().c_str());
    return kExitUsage;
  }
  vlhost::Host host;
  std::string error;
  if (!LoadPlugInFolder(host, ResolvePlugInFolder(options.pluginDir), error)) {
    std::fprintf(stderr, "vellora plugins: %s\n", error.c_str());
    return kExitError;
  }
  // Declared after the host, so the registry pointer is destroyed before the host it came from.
  InterfacePtr<IImplementationRegistry> registry(host.GetSession(), kPluginRegistryIID);
  if (!registry) {
    std::fprintf(stderr, "vellora plugins: the session has no implementation registry\n");
    return kExitError;
  }
  for (const auto& plugIn : host.GetPlugIns()) PrintPlugIn(*plugIn, *registry, options.verbose);
  if (options.verbose) PrintMissing(host.GetObjectModel());
  return kExitOK;
}

}  // namespace vlapp
