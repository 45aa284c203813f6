// The phase-2 signal's data and service provider: the kind of database by its root's
// class, and the conversion manager's answers passed through unchanged.
#include <gtest/gtest.h>

#include <cstdio>

#include "ConversionMgrTestSupport.h"
#include "conversion/IPhase2Conversion.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISignalMgr.h"
#include "vellora/RvString.h"
#include "support/TestDataBase.h"

namespace {

using namespace convtest;

using DBPtr = quiretest::DBPtr;

// Checks the data object and the service provider of the phase-2 signal against real databases and
// the session's conversion manager. Each test calls Start before it creates anything from the
// object model. A data object begins with a null root and answers the kind from whatever root it
// was last given, while its plug-in answers are compared with the manager's during a running
// conversion. This helper makes a fresh data object from the signal's boss, so no root carries
// over from one case to the next.
InterfacePtr<IPhase2Conversion> NewPhase2Data() {
  return InterfacePtr<IPhase2Conversion>(CreateObject<IPhase2Conversion>(kPhase2SignalMgrBoss));
}

class Phase2ConversionTest : public ConversionFixture {};

TEST_F(Phase2ConversionTest, TheKindFollowsTheRootsClass) {
  Start();
  struct Case {
    uint32 rootClass;
    int32 kind;
  };
  // Several classes may share a kind: 0xe01 and 0xfb13 both give 1, 0x56e and 0xab3c both give 8.
  // The last row is a class with no kind of its own and expects 0.
  const Case cases[] = {
      {0xe01, 1}, {0xfb13, 1}, {0x2201, 2}, {0x10001, 3}, {0x9851, 4}, {0xbd08, 5},
      {0x2516, 6}, {0x10836, 7}, {0x56e, 8}, {0xab3c, 8}, {0xfbc90, 0},
  };
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  for (const Case& c : cases) {
    const ClassID cls{c.rootClass};
    // A root class that is not yet defined gets an empty boss, for example "boss 0xfbc90
    // kRootfbc90 { }". That is enough, since the kind depends on the class ID and not on what the
    // boss holds.
    if (!registry->IsClassDefined(cls)) {
      std::vector<std::string> errors;
      char text[64];
      std::snprintf(text, sizeof text, "boss 0x%x kRoot%x { }", c.rootClass, c.rootClass);
      ASSERT_TRUE(fHost->GetHost().GetObjectModel().LoadDefinitions(text, kTestPlugin, "roots.bosses", errors))
          << (errors.empty() ? text : errors.front());
    }
    DBPtr db(DBUtils::CreateDataBase(1, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    const UID root = db->NewUID(cls);
    ASSERT_NE(root, kInvalidUID);
    InterfacePtr<IPhase2Conversion> data = NewPhase2Data();
    ASSERT_TRUE(data);
    data->SetConvertedRoot(UIDRef(db.get(), root));
    EXPECT_EQ(data->GetConvertedKind(), c.kind) << std::hex << c.rootClass;
    EXPECT_EQ(data->GetConvertedRoot(), UIDRef(db.get(), root));
    // A root that is not an object of the database has no kind.
    data->SetConvertedRoot(UIDRef(db.get(), kInvalidUID));
    // The same data object had a known kind a moment ago, so this also shows that the earlier
    // answer is not kept.
    EXPECT_EQ(data->GetConvertedKind(), kConvertedUnknown);
  }
  InterfacePtr<IPhase2Conversion> data = NewPhase2Data();
  EXPECT_EQ(data->GetConvertedKind(), kConvertedUnknown);
  EXPECT_EQ(data->GetConvertedRoot(), UIDRef::gNull);
  // A reference with a UID but no database is stored as given, yet its kind stays unknown.
  data->SetConvertedRoot(UIDRef(nullptr, UID(5)));
  EXPECT_EQ(data->GetConvertedRoot(), UIDRef(nullptr, UID(5)));
  EXPECT_EQ(data->GetConvertedKind(), kConvertedUnknown);
}

TEST_F(Phase2ConversionTest, AnswersAreTheConversionManagersOwn) {
  // One step takes kP from 4.0 to 4.1. With the content at 4.0 and the registered plug-in at 4.1,
  // the manager reports that a conversion is available.
  FakeProviders()[kProviderA] = {{FakeStep{{4, 0, kP}, {4, 1, kP}}}, {}};
  Start();
  RegisterPlugIn(kP, 4, 1);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  InterfacePtr<IContentMgr> content = MakeContent({{4, 0, kP}, {2, 0, kQ}});
  ASSERT_EQ(mgr->GetConversionStatus(content.get()), kConversionAvailable);
  mgr->BeginConversion(content.get());
  InterfacePtr<IPhase2Conversion> data = NewPhase2Data();
  // The three plug-ins cover different cases: kP has a conversion step, kQ is only in the content,
  // and kR is not in the content.
  for (PluginID plugin : {kP, kQ, kR}) {
    // Both pairs start with the same impossible version. If the manager leaves its pair alone, the
    // data object must do so too, or the comparison fails.
    VersionPair fromMgr{-1, -1};
    VersionPair fromData{-1, -1};
    EXPECT_EQ(data->GetDocumentPluginVersion(plugin, fromData), mgr->GetDocumentPluginVersion(plugin, fromMgr));
    EXPECT_EQ(fromData, fromMgr);
    EXPECT_EQ(data->GetTargetPluginVersion(plugin, fromData), mgr->GetTargetPluginVersion(plugin, fromMgr));
    EXPECT_EQ(fromData, fromMgr);
  }
  VersionPair version;
  ASSERT_TRUE(data->GetDocumentPluginVersion(kP, version));
  EXPECT_EQ(version, (VersionPair{4, 0}));
  ASSERT_TRUE(data->GetTargetPluginVersion(kP, version));
  EXPECT_EQ(version, (VersionPair{4, 1}));
  EXPECT_EQ(data->GetDocumentClassPlugin(kProviderA), mgr->GetDocumentClassPlugin(kProviderA));
  EXPECT_EQ(data->GetTargetClassPlugin(kProviderA), mgr->GetTargetClassPlugin(kProviderA));
  EXPECT_EQ(data->GetDocumentImplementationPlugin(kFakeProviderImpl),
            mgr->GetDocumentImplementationPlugin(kFakeProviderImpl));
  EXPECT_EQ(data->GetTargetImplementationPlugin(kFakeProviderImpl), kTestPlugin);
  // The reserved calls take the ID by reference and must leave it alone; 7 is just a value that
  // would reveal a change.
  uint32 id = 7;
  data->ReservedOne(id);
  data->ReservedTwo(id);
  EXPECT_EQ(id, 7u);
  mgr->EndConversion();
}

// The provider is put on a boss defined here, and it must be loaded before the registry is asked
// for it by that class ID.
TEST_F(Phase2ConversionTest, TheServiceProviderAnnouncesTheSignal) {
  Start();
  constexpr const char* kDefinitions = "boss 0xfbc91 kPhase2ProviderBoss { 0xfd003 -> 0x10715 }";
  std::vector<std::string> errors;
  ASSERT_TRUE(fHost->GetHost().GetObjectModel().LoadDefinitions(kDefinitions, kTestPlugin, "p2.bosses", errors));
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  InterfacePtr<IServiceProvider> provider(
      registry->QueryServiceProviderByClassID(kPhase2ConversionSignal, ClassID{0xfbc91}));
  ASSERT_TRUE(provider);
  RvString name;
  provider->GetName(name);
  EXPECT_EQ(name.GetUTF8String(), "Phase2ConvSignalRespService");
  EXPECT_EQ(provider->GetServiceID(), kPhase2ConversionSignal);
  EXPECT_FALSE(provider->IsDefault());
  EXPECT_EQ(provider->GetSecondaryFlag(), 0);
  EXPECT_EQ(provider->GetProviderKind(), 2);
  Q7Vector<ServiceID> ids;
  provider->GetServiceIDs(ids);
  // The list must hold exactly the one ID that GetServiceID gives.
  EXPECT_EQ(ids, Q7Vector<ServiceID>{kPhase2ConversionSignal});
}

}  // namespace
