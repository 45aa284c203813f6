// Loading the built library into a real host: the factories it installs, in which order
// and under which plug-in ID, and the service provider the host finds through them.
#include <gtest/gtest.h>

#include "PlugInTestSupport.h"
#include "plugin/PlugInIDs.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ObjectModel.h"
#include "vellora/RvString.h"
#include "vlhost/ObjectModel.h"

namespace {

TEST(PlugInLoading, InstallsEveryFactoryHeadFirstUnderTheManifestsID) {
  vlhost::Host host;
  // The log is compared only from this size on, so calls already logged before the load do not
  // shift the comparison.
  const std::size_t before = host.GetObjectModel().GetInstallLog().size();
  std::string error;
  const vlhost::LoadedPlugIn* loaded = host.LoadPlugIn(quiretest::kLibrary, error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_TRUE(loaded->loaded) << error;
  EXPECT_EQ(loaded->id, kQuirePluginID);
  EXPECT_EQ(loaded->name, "Quire");
  EXPECT_EQ(loaded->plugIn->GetPlugInID(), kQuirePluginID);

  const std::vector<vlhost::InstallCall>& log = host.GetObjectModel().GetInstallLog();
  const std::vector<const ImplementationFactory*> list = quiretest::LinkedFactories();
  ASSERT_EQ(log.size() - before, list.size());
  // Log entry before + i must match node i of the linked list, so a changed order fails as surely
  // as a wrong ID. With before at 4, the third factory is checked against log[6].
  for (std::size_t i = 0; i < list.size(); ++i) {
    const vlhost::InstallCall& call = log[before + i];
    SCOPED_TRACE("install call " + std::to_string(i));
    EXPECT_EQ(call.impl, list[i]->implementationID);
    EXPECT_EQ(call.plugin, kQuirePluginID);
    // Either flag is enough: a record with a secondStream but without readWrite is still expected
    // to be persistent, and one with neither is not.
    EXPECT_EQ(call.persistent, list[i]->readWrite || list[i]->secondStream);
  }
  EXPECT_EQ(host.GetObjectModel().ImplementationsOf(kQuirePluginID).size(), list.size());
}

TEST(PlugInLoading, TheServiceRegistryFindsTheResourceTypeService) {
  quiretest::HostWithPlugIn loaded;
  ASSERT_NE(loaded.plugIn, nullptr) << loaded.error;
  InterfacePtr<IServiceRegistry> registry(loaded.host.GetSession(), kServiceRegistryIID);
  ASSERT_TRUE(registry);
  // Exactly one provider is registered for the service, so index 0 below is the only one to ask
  // for.
  ASSERT_EQ(registry->GetServiceProviderCount(kWqrResourceTypeService), 1);
  InterfacePtr<IServiceProvider> provider(registry->QueryNthServiceProvider(kWqrResourceTypeService, 0));
  ASSERT_TRUE(provider);
  EXPECT_EQ(GetClass(provider.get()), kWqrResourceTypeServiceBoss);
  EXPECT_EQ(GetImplementationID(provider.get(), kServiceProviderIID), kWqrResourceTypeServiceImpl);
  EXPECT_EQ(provider->GetServiceID(), kWqrResourceTypeService);
  EXPECT_EQ(provider->IsDefault(), kFalse);
  EXPECT_EQ(provider->GetSecondaryFlag(), 0);

  RvString name;
  provider->GetName(name);
  EXPECT_TRUE(name.IsNull()) << "the name stays empty";
  // A string that starts empty cannot tell a GetName that clears its argument from one that never
  // touches it, so the second call starts from a filled string.
  RvString kept("kept", RvString::kNoTranslate);
  provider->GetName(kept);
  EXPECT_EQ(kept, RvString("kept", RvString::kNoTranslate)) << "the name is left as it was";

  InterfacePtr<IServiceProvider> byClass(
      registry->QueryServiceProviderByClassID(kWqrResourceTypeService, kWqrResourceTypeServiceBoss));
  // The comparison is of pointers: both ways of asking must lead to the same provider object, not
  // to two of one class.
  EXPECT_EQ(byClass.get(), provider.get());
}

}  // namespace
