// The start and the end of the application's session: after the plug-ins are loaded the
// host tells the startup services and attaches the application's observer; before it
// ends it does the reverse. Used by tests and the CLI.
#pragma once
#include "vellora/Types.h"

namespace vlhost {

// Calls Startup on every provider of kStartupShutdownService (registry order) and
// AutoAttach on the application's observer. Observers attach once however often it runs.
VL_API void StartSession();
// Shutdown on the same providers in reverse order, then AutoDetach on the application's
// observer.
VL_API void EndSession();

}  // namespace vlhost
