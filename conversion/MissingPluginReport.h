// The content manager's two reports of missing plug-ins: which ones to report, and the
// alert (or, in the server edition, the message-log line) that reports them.
#pragma once
#include "conversion/IContentMgr.h"

namespace quire {

// Appends the missing plug-ins worth reporting, in table order.
void CollectMissingPluginsToReport(const IContentMgr& content, Q7Vector<PluginID>& out);
// False only when the user cancelled the alert.
bool16 ShowMissingPluginsReport(IContentMgr* content, const VlFile* file, const Q7Vector<PluginID>& plugins);

}  // namespace quire
