// The plug-in object of this library and GetPlugIn, the library's only export.
#include "plugin/QuirePlugin.h"

#include "vellora/Zeb.h"

namespace {
QuirePlugin gQuirePlugin;
}  // namespace

QuirePlugin::~QuirePlugin() = default;

bool16 QuirePlugin::Load(void* hostArgument) {
  if (!PlugIn::Load(hostArgument)) return kFalse;
  ZebLookupFn lookup = GRUser::Instance()->GetLookupFunction();
  return ZebClientStartup(lookup) != 0 ? kTrue : kFalse;
}

bool16 QuirePlugin::Unload() {
  bool16 result = PlugIn::Unload();
  ZebClientShutdown();
  return result;
}

extern "C" IPlugIn* GetPlugIn() { return &gQuirePlugin; }
