// The plug-in object a library hands the host through GetPlugIn. Not an IRvUnknown: the
// host neither queries nor counts it.
#pragma once
#include "vellora/IDType.h"
#include "vellora/VlFile.h"

class IDocument;

class VL_API IPlugIn {
 public:
  virtual bool16 Load(void* hostArgument) = 0;
  virtual bool16 Unload() = 0;
  virtual int32 HostQueryA() = 0;
  virtual int32 HostQueryB() = 0;
  virtual void NotifyDocumentContent(IDocument* document) = 0;
  virtual PluginID GetPlugInID() const = 0;
  virtual void SetPlugInID(const PluginID& id) = 0;
  virtual void SetResourceHandle(uint32 handle) = 0;
  virtual VlFile GetResourceFile() = 0;
  virtual void InstallImplementations(const PluginID& id) = 0;
  virtual ~IPlugIn() = default;
};

// The one exported entry of a plug-in library.
extern "C" {
using GetPlugInFn = IPlugIn* (*)();
}
