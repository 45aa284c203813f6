// The host's reading of a plug-in's resource record.
#include "vellora/MBaseResourceAccess.h"

#include "vlhost/Host.h"

MBaseResourceAccess::~MBaseResourceAccess() = default;

const VlFile& MBaseResourceAccess::GetResourceFile() {
  if (!fRecord || fRecord->handleSet == 0 || fRecord->resourceHandle == 0 || !fRecord->pluginFile) return fNone;
  vlhost::Host* host = vlhost::Host::Current();
  if (!host) return fNone;
  fRecord->pluginFile->SetPath(host->GetResourceFolder(fRecord->resourceHandle));
  return *fRecord->pluginFile;
}
