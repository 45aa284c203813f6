// Base of a conversion provider: no removed or ignored plug-ins, no aliases, no
// renumbering; a provider supplies its steps and conversions.
#pragma once
#include "vellora/CRvUnknown.h"
#include "vellora/IConversionProvider.h"

class VL_API CConversionProvider : public CRvUnknown<IConversionProvider> {
 public:
  CConversionProvider(PluginID plugin, IRvUnknown* boss) : CRvUnknown<IConversionProvider>(boss), fPlugin(plugin) {}

  // The plug-in the provider was made for; kInvalidPlugin for one that serves all.
  PluginID GetPluginID() const { return fPlugin; }

  int32 CountRemovedPlugins(const VersionID&, const VersionID&) override { return 0; }
  PluginID GetNthRemovedPlugin(const VersionID&, const VersionID&, int32) override { return kInvalidPlugin; }
  int32 CountIgnoredPlugins(const VersionID&, const VersionID&) override { return 0; }
  PluginID GetNthIgnoredPlugin(const VersionID&, const VersionID&, int32) override { return kInvalidPlugin; }
  int32 CountClassAliases() override { return 0; }
  void GetNthClassAlias(int32, ClassID&, VersionID&, ClassID&, VersionID&) override {}
  int32 CountImplementationAliases() override { return 0; }
  void GetNthImplementationAlias(int32, ImplementationID&, VersionID&, ImplementationID&, VersionID&) override {}
  int32 CountPlugins() override { return 0; }
  PluginID GetNthPlugin(int32) override { return kInvalidPlugin; }
  bool16 DoesConversionRenumberClass(int32) override { return kFalse; }
  bool16 DoesConversionRenumberImplementation(int32) override { return kFalse; }

 private:
  PluginID fPlugin;
};
