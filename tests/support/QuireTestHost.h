// A test host with the plug-in's code loaded through the host's registry and the
// plug-in's own resource folder, as the library would be.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "vellora/IPlugIn.h"
#include "vlhost/ScrapRecordStandIns.h"
#include "vltest/TestHost.h"

extern "C" IPlugIn* GetPlugIn();

namespace quiretest {

inline const std::filesystem::path kResourceFolder = std::filesystem::path(VELLORA_PLUGIN_DIR) / "quire.res";

class QuireTestHost : public vltest::TestHost {
 public:
  explicit QuireTestHost(vlhost::HostOptions options = {}) : TestHost(std::move(options)) {
    std::string error;
    const vlhost::LoadedPlugIn* loaded = GetHost().LoadLinkedPlugIn(GetPlugIn(), kResourceFolder, error);
    EXPECT_TRUE(loaded && loaded->loaded) << error;
    vlhost::InstallScrapRecordStandIns();
  }
};

// A fixture for one subsystem's tests: a fresh host per test.
class QuireTest : public ::testing::Test {
 protected:
  QuireTestHost fHost;
};

}  // namespace quiretest
