// Identifiers of the plug-in frame.
#pragma once
#include "vellora/IDType.h"

constexpr PluginID kQuirePluginID{0x16301};

constexpr ImplementationID kWqrResourceTypeServiceImpl{0x16334};
constexpr ServiceID kWqrResourceTypeService{0x16304};

// Classes the plug-in defines without a number of its own take one of 0xf9000-0xf9fff.
constexpr ClassID kWqrResourceTypeServiceBoss{0xf9000};
