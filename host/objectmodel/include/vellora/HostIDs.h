// Identifiers the host gives its own objects. The plug-in's numbers are used as given;
// the host's own numbers start with 0xf in five digits, which no plug-in number does.
#pragma once
#include "vellora/IDType.h"

constexpr PluginID kHostCorePluginID{0xf0001};
constexpr PluginID kHostCompanionsPluginID{0xf0002};

// Host interface IDs that no plug-in number gives.
constexpr RvIID kSessionIID{0xfd001};
constexpr RvIID kApplicationIID{0xfd002};
constexpr RvIID kServiceProviderIID{0xfd003};
constexpr RvIID kWorkspaceIID{0x2201};
constexpr RvIID kServiceRegistryIID{0x120};

// Host classes.
constexpr ClassID kSessionBoss{0xf8001};
constexpr ClassID kApplicationBoss{0xf8002};
constexpr ClassID kSessionWorkspaceBoss{0xf8003};
constexpr ClassID kUtilsBoss{0xf8004};

// Host implementations.
constexpr ImplementationID kImplementationRegistryImpl{0xf0101};
constexpr ImplementationID kSessionImpl{0xf0102};
constexpr ImplementationID kApplicationImpl{0xf0103};
constexpr ImplementationID kWorkspaceImpl{0xf0104};
constexpr ImplementationID kServiceRegistryImpl{0xf0105};
