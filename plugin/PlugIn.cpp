// The plug-in object's base operations.
#include "plugin/PlugIn.h"

#include "plugin/ImplementationFactory.h"
#include "plugin/PluginResource.h"

// The file belongs to the library's one resource record, not to this object. The pointer is
// cleared after the delete because the record lives on and can still be read.
PlugIn::~PlugIn() {
  PluginResourceRecord& record = GetPluginResourceRecord();
  delete record.pluginFile;
  record.pluginFile = nullptr;
}

bool16 PlugIn::Load(void*) { return kTrue; }

bool16 PlugIn::Unload() { return kTrue; }

int32 PlugIn::HostQueryA() { return 0; }

int32 PlugIn::HostQueryB() { return 1; }

void PlugIn::NotifyDocumentContent(IDocument*) {}

PluginID PlugIn::GetPlugInID() const { return fPlugInID; }

void PlugIn::SetPlugInID(const PluginID& id) { fPlugInID = id; }

void PlugIn::SetResourceHandle(uint32 handle) {
  PluginResourceRecord& record = GetPluginResourceRecord();
  // A second call replaces the file instead of leaking the first one.
  delete record.pluginFile;
  record.pluginFile = new VlFile;
  // A zero handle still leaves a new, empty file object in the record, while the handle fields
  // keep what an earlier call put there.
  if (handle == 0) return;
  record.noHandle = 0;
  record.reservedA = 0;
  record.reservedB = 0xffff;
  record.handleSet = 1;
  record.resourceHandle = handle;
}

// The access object is built over the same record that SetResourceHandle fills.
VlFile PlugIn::GetResourceFile() {
  MResourceAccess access;
  return access.GetResourceFile();
}

void PlugIn::InstallImplementations(const PluginID& id) { InstallImplementationFactories(id); }
