// The plug-in's resource record.
#include "plugin/PluginResource.h"

namespace {
// Constant-initialised: the plug-in object may touch it from its own static lifetime.
constinit PluginResourceRecord gPluginResourceRecord;
}  // namespace

PluginResourceRecord& GetPluginResourceRecord() { return gPluginResourceRecord; }

MResourceAccess::MResourceAccess() : MBaseResourceAccess(&gPluginResourceRecord) {}

MResourceAccess::~MResourceAccess() = default;
