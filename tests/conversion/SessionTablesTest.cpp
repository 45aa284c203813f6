// The conversion manager's tables live on the session object, which no database holds:
// the session database carries them from one session to the next.
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/ConversionMgr.h"
#include "support/QuireTestHost.h"
#include "support/RunVellora.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/SessionData.h"

namespace {

ConversionTables& SessionTables() {
  InterfacePtr<IConversionMgr> mgr(GetExecutionContextSession(), UseDefaultIID());
  EXPECT_TRUE(mgr);
  return static_cast<ConversionMgr*>(mgr.get())->GetTables();  // the session keeps it alive
}

TEST(SessionTablesTest, TheTablesOneSessionBuiltAreTheNextSessionsWithoutABuild) {
  const quiretest::ScratchFolder folder;
  vlhost::HostOptions options;
  options.profileFolder = folder.Path() / "profile";
  std::filesystem::create_directories(options.profileFolder);
  size_t built = 0;
  {
    quiretest::QuireTestHost host(options);
    ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
    ConversionTables& tables = SessionTables();
    tables.Build();
    built = tables.Records().size();
    ASSERT_GT(built, 0u) << "the plug-in's own providers offer conversion steps";
    vlhost::CloseSessionDataBase();
  }
  {
    quiretest::QuireTestHost host(options);
    ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
    EXPECT_EQ(SessionTables().Records().size(), built);
    vlhost::CloseSessionDataBase();
  }
}

}  // namespace
