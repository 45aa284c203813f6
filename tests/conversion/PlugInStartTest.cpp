// What the host and the plug-in set up for conversion when the plug-in is loaded: the
// schemas of its resource folder, and its content iterator register in the session's
// iterator registry, through which schema data of the unit settings is converted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "conversion/IConversionMgr.h"
#include "support/QuireTestHost.h"
#include "vellora/IContentIteratorRegistry.h"
#include "vellora/ISession.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Schemas.h"
#include "vltest/TestHost.h"

namespace {

constexpr PluginID kQuire{0x16301};
constexpr ImplementationID kUnitSettingsImpl{0x1202};
constexpr ImplementationID kUnregisteredImpl{0xf1120};

const char* kSchemas = R"(
schema 0x1202 5.16 { int32 first = 0; }
schema 0x1202 5.17 { int32 first = 0; int32 second = 7; }
schema 0xf1120 5.16 { int32 first = 0; }
)";

using Bytes = std::vector<uint8>;

// A copy of the plug-in's resource folder with one more file.
class ResourceCopy {
 public:
  ResourceCopy(const std::string& name, const std::string& text) {
    fFolder = std::filesystem::temp_directory_path() /
              ("quire-res-" + std::to_string(::getpid()) + "-" + std::to_string(++fCount));
    std::filesystem::remove_all(fFolder);
    std::filesystem::copy(quiretest::kResourceFolder, fFolder, std::filesystem::copy_options::recursive);
    std::ofstream(fFolder / name) << text;
  }
  ~ResourceCopy() {
    std::error_code ec;
    std::filesystem::remove_all(fFolder, ec);
  }
  const std::filesystem::path& Folder() const { return fFolder; }

 private:
  std::filesystem::path fFolder;
  static inline int fCount = 0;
};

class PlugInStart : public ::testing::Test {
 protected:
  // Loads the plug-in from the folder; answers the host's error, empty when it loaded.
  std::string Load(const std::filesystem::path& folder) {
    fHost = std::make_unique<vltest::TestHost>();
    std::string error;
    const vlhost::LoadedPlugIn* loaded = fHost->GetHost().LoadLinkedPlugIn(GetPlugIn(), folder, error);
    if (loaded && loaded->loaded) return {};
    return error.empty() ? "not loaded" : error;
  }
  InterfacePtr<IContentIteratorRegistry> Registry() {
    return InterfacePtr<IContentIteratorRegistry>(GetExecutionContextSession(), UseDefaultIID());
  }
  std::unique_ptr<vltest::TestHost> fHost;
};

TEST_F(PlugInStart, TheSchemasOfThePlugInsResourcesAreLoadedAsItsOwn) {
  ResourceCopy resources("test_settings.schemas", kSchemas);
  ASSERT_EQ(Load(resources.Folder()), "");
  const vlhost::Schema* schema = vlhost::FindClosestSchema(kUnitSettingsImpl, {5, 16, kQuire});
  ASSERT_TRUE(schema);
  EXPECT_EQ(schema->version, (VersionID{5, 16, kQuire}));
  const vlhost::Schema* newest = vlhost::FindNewestSchema(kUnitSettingsImpl, kQuire);
  ASSERT_TRUE(newest);
  EXPECT_EQ(newest->fields.size(), 2u);
}

TEST_F(PlugInStart, AFaultySchemaFileStopsTheLoadAndNamesTheFile) {
  ResourceCopy resources("broken.schemas", "schema 0x1202 5.16 { int33 first = 0; }\n");
  const std::string error = Load(resources.Folder());
  EXPECT_NE(error.find("broken.schemas"), std::string::npos) << error;
}

TEST_F(PlugInStart, TheIteratorRegisterConvertsUnitSettingsDataBySchema) {
  ResourceCopy resources("test_settings.schemas", kSchemas);
  ASSERT_EQ(Load(resources.Folder()), "");
  InterfacePtr<IContentIteratorRegistry> registry = Registry();
  ASSERT_TRUE(registry);

  // Data of 5.16: one field.
  MemXferBytes old;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&old));
    int32 first = 5;
    out->XferInt32(first);
    out->Flush();
  }
  const Bytes data = old.GetData();
  auto reader = [&](ImplementationID impl) {
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
    return std::unique_ptr<CContentIterator>(registry->NewImplementationReadIterator(impl, {5, 16, kQuire}, in.get()));
  };
  EXPECT_TRUE(reader(kUnitSettingsImpl));
  // A schema that no register names is not read item by item.
  EXPECT_FALSE(reader(kUnregisteredImpl));

  // The conversion manager brings the data to the newest schema through the register.
  InterfacePtr<IConversionMgr> mgr(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(mgr);
  mgr->BeginConversion(nullptr);
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
  MemXferBytes converted;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&converted));
    EXPECT_TRUE(mgr->ConvertImplementationContent(kUnitSettingsImpl, {5, 16, kQuire},
                                                  static_cast<int32>(data.size()), in.get(), out.get()));
    out->Flush();
  }
  mgr->EndConversion();
  InterfacePtr<IRvStream> result(
      StreamUtil::CreateMemoryStreamRead(converted.GetData().data(), static_cast<int64>(converted.GetData().size())));
  int32 first = 0, second = 0;
  result->XferInt32(first);
  result->XferInt32(second);
  EXPECT_EQ(result->GetError(), kStreamOK);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 7);
}

}  // namespace
