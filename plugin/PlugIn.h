// Base of the plug-in object: the plug-in ID, the resource handle and the installation of
// the library's implementation factories.
#pragma once
#include "vellora/IPlugIn.h"

class PlugIn : public IPlugIn {
 public:
  PlugIn() = default;
  ~PlugIn() override;
  PlugIn(const PlugIn&) = delete;
  PlugIn& operator=(const PlugIn&) = delete;

  bool16 Load(void* hostArgument) override;
  bool16 Unload() override;
  int32 HostQueryA() override;
  int32 HostQueryB() override;
  void NotifyDocumentContent(IDocument* document) override;
  PluginID GetPlugInID() const override;
  void SetPlugInID(const PluginID& id) override;
  void SetResourceHandle(uint32 handle) override;
  VlFile GetResourceFile() override;
  void InstallImplementations(const PluginID& id) override;

 private:
  PluginID fPlugInID = kInvalidPlugin;
};
