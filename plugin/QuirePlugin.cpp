// The plug-in object of this library and GetPlugIn, the library's only export.
#include "plugin/QuirePlugin.h"

#include "vellora/IContentIteratorRegistry.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/Zeb.h"

namespace {
QuirePlugin gQuirePlugin;

// The plug-in's content iterator register lives on the session; the session's iterator
// registry consults it only while it is added.
void ShowIteratorRegister(bool shown) {
  ISession* session = GetExecutionContextSession();
  if (!session) return;
  InterfacePtr<IContentIteratorRegistry> registry(session, UseDefaultIID());
  InterfacePtr<IContentIteratorRegister> reg(session, UseDefaultIID());
  if (!registry || !reg) return;
  if (shown)
    registry->AddRegister(reg.get());
  else
    registry->RemoveRegister(reg.get());
}
}  // namespace

QuirePlugin::~QuirePlugin() = default;

bool16 QuirePlugin::Load(void* hostArgument) {
  if (!PlugIn::Load(hostArgument)) return kFalse;
  ZebLookupFn lookup = GRUser::Instance()->GetLookupFunction();
  if (ZebClientStartup(lookup) == 0) return kFalse;
  ShowIteratorRegister(true);
  return kTrue;
}

bool16 QuirePlugin::Unload() {
  ShowIteratorRegister(false);
  bool16 result = PlugIn::Unload();
  ZebClientShutdown();
  return result;
}

extern "C" IPlugIn* GetPlugIn() { return &gQuirePlugin; }
