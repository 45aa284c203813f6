// The session's plug-in list: components, loaded plug-ins and fake plug-ins, through the
// session's interface.
#include <gtest/gtest.h>

#include <fstream>

#include "vellora/IApplication.h"
#include "vellora/IPlugIn.h"
#include "vellora/IPlugInList.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/PlugInList.h"
#include "vltest/TestHost.h"

namespace {

// Checks the session's plug-in list against its three sources: built-in components with the core,
// plug-ins loaded from a folder, and fake entries registered by a test. This stub does no work of
// its own; it gives the loader an object whose address GetPlugIn must return. LoadStub writes a
// manifest and loads the stub, after which the tests question the list through IPlugInList. Fake
// entries and component versions are set through vlhost functions, and the list must reflect them
// in its next answer.
class StubPlugIn : public IPlugIn {
 public:
  bool16 Load(void*) override { return kTrue; }
  bool16 Unload() override { return kTrue; }
  int32 HostQueryA() override { return 0; }
  int32 HostQueryB() override { return 1; }
  void NotifyDocumentContent(IDocument*) override {}
  PluginID GetPlugInID() const override { return fID; }
  void SetPlugInID(const PluginID& id) override { fID = id; }
  void SetResourceHandle(uint32) override {}
  VlFile GetResourceFile() override { return VlFile(); }
  void InstallImplementations(const PluginID&) override {}

 private:
  PluginID fID = kInvalidPlugin;
};

class PlugInListTest : public ::testing::Test {
 protected:
  InterfacePtr<IPlugInList> List() const { return InterfacePtr<IPlugInList>(GetExecutionContextSession(), UseDefaultIID()); }

  // A linked plug-in whose resource folder holds only a manifest.
  const vlhost::LoadedPlugIn* LoadStub(const std::string& manifest) {
    // Lies inside the host's profile folder, so the host must already exist.
    const std::filesystem::path folder = fHost.GetProfileFolder() / "stub.res";
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the manifest is fully written
    // before the load below reads it.
    std::ofstream(folder / "manifest") << manifest;
    std::string error;
    const vlhost::LoadedPlugIn* loaded = fHost->LoadLinkedPlugIn(&fStub, folder, error);
    // Reports a failed load with the loader's error text but does not stop the test; callers that
    // drop the result carry on.
    EXPECT_NE(loaded, nullptr) << error;
    return loaded;
  }

  // Makes a null version string distinct from an empty one, so that tests can tell "no version"
  // from "".
  static std::string Version(IPlugInList* list, uint32 id) {
    const RvString text = list->GetPluginVersionString(PluginID(id));
    return text.IsNull() ? "<null>" : text.GetUTF8String();
  }

  // Members are destroyed in reverse order of declaration, so swapping these two would leave the
  // host with a dangling pointer.
  StubPlugIn fStub;  // outlives the host, which unloads it
  vltest::TestHost fHost;
};

TEST_F(PlugInListTest, ListsTheComponentsTheCoreThenLoadedThenFakePlugInsInThatOrder) {
  LoadStub("id 0x2345\nname Stub\nversion 7.3.1\n");
  vlhost::FakePlugIn fake;
  fake.id = PluginID(0x50000);
  fake.name = "Fake";
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(fake));

  InterfacePtr<IPlugInList> list = List();
  ASSERT_TRUE(list);
  // The order goes by source, not by number: components 0x101 to 0x103, the core 0xf0001, the
  // loaded 0x2345, then the fake 0x50000.
  const std::vector<uint32> expected{0x101, 0x102, 0x103, 0xf0001, 0x2345, 0x50000};
  ASSERT_EQ(list->GetPluginCount(), static_cast<int32>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(list->GetNthPlugin(static_cast<int32>(i)), PluginID(expected[i])) << i;
  // With six entries, 6 is the first index past the end. A bad index yields kInvalidPlugin.
  for (int32 outside : {-1, 6, 1 << 30}) EXPECT_EQ(list->GetNthPlugin(outside), kInvalidPlugin) << outside;
  // The host core is named, at the one version its content has had.
  EXPECT_EQ(list->GetPluginName(PluginID(0xf0001)).GetUTF8String(), "Vellora core");
  // Starting at -1 shows that the call wrote the values; untouched they would give -101 below, not
  // 0.
  int32 major = -1, minor = -1;
  EXPECT_TRUE(list->GetPluginVersion(PluginID(0xf0001), major, minor));
  EXPECT_EQ(major * 100 + minor, 0);
}

TEST_F(PlugInListTest, ALoadedPlugInReportsItsManifestNameVersionAndObject) {
  LoadStub("id 0x2345\nname Stub\nversion 7.3.1\n");
  InterfacePtr<IPlugInList> list = List();
  const PluginID id(0x2345);
  EXPECT_EQ(list->GetPluginName(id).GetUTF8String(), "Stub");
  // The string keeps all three parts of the manifest's version, while the numeric form below has
  // just 7 and 3.
  EXPECT_EQ(Version(list.get(), 0x2345), "7.3.1");
  int32 major = -1, minor = -1;
  EXPECT_TRUE(list->GetPluginVersion(id, major, minor));
  EXPECT_EQ(major, 7);
  EXPECT_EQ(minor, 3);
  EXPECT_TRUE(list->IsPluginKnown(id));
  EXPECT_TRUE(list->IsPluginInstalled(id));
  EXPECT_FALSE(list->IsPluginIgnored(id));
  EXPECT_FALSE(list->IsPluginOptional(id));
  // The list hands back the very object given to the loader.
  EXPECT_EQ(list->GetPlugIn(id), &fStub);
  // A loaded plug-in's ID cannot be taken by a fake one.
  vlhost::FakePlugIn fake;
  fake.id = id;
  // The ID belongs to a real plug-in, so the registration is refused.
  EXPECT_FALSE(vlhost::RegisterFakePlugIn(fake));
}

// The list is kept between questions: each change of what it is made of shows in the
// next answer.
TEST_F(PlugInListTest, AnswersFollowEveryChangeBetweenQuestions) {
  // The same interface pointer is used throughout, so an answer kept from an earlier question
  // would show up as a failure.
  InterfacePtr<IPlugInList> list = List();
  InterfacePtr<IRvUnknown> appBoss(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IApplication> app(appBoss.get(), UseDefaultIID());
  // Later counts are compared with this one, so the test does not depend on how many entries a
  // host starts with.
  const int32 before = list->GetPluginCount();
  EXPECT_FALSE(list->IsPluginKnown(PluginID(0x2345)));

  LoadStub("id 0x2345\nname Stub\nversion 7.3.1\n");
  EXPECT_EQ(list->GetPluginCount(), before + 1);
  EXPECT_TRUE(list->IsPluginInstalled(PluginID(0x2345)));

  app->SetVersion(11, 2);
  // The components take their version from the application, so a new application version shows
  // here at once.
  EXPECT_EQ(Version(list.get(), 0x101), "11.2");

  vlhost::FakePlugIn fake;
  fake.id = PluginID(0x50000);
  fake.name = "Fake";
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(fake));
  EXPECT_EQ(list->GetPluginName(PluginID(0x50000)).GetUTF8String(), "Fake");
  fake.name = "Renamed";
  // The ID is already registered by a fake entry, so this replaces that entry and its name
  // changes.
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(fake));
  EXPECT_EQ(list->GetPluginName(PluginID(0x50000)).GetUTF8String(), "Renamed");
  vlhost::RemoveFakePlugIn(PluginID(0x50000));
  EXPECT_FALSE(list->IsPluginKnown(PluginID(0x50000)));
  // Removing the fake leaves the loaded stub as the one extra entry.
  EXPECT_EQ(list->GetPluginCount(), before + 1);
}

TEST_F(PlugInListTest, ComponentsFollowTheApplicationUntilAVersionIsSet) {
  InterfacePtr<IRvUnknown> appBoss(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IApplication> app(appBoss.get(), UseDefaultIID());
  app->SetVersion(9, 4);
  InterfacePtr<IPlugInList> list = List();
  int32 major = 0, minor = 0;
  EXPECT_TRUE(list->GetPluginVersion(PluginID(0x102), major, minor));
  EXPECT_EQ(major, 9);
  EXPECT_EQ(minor, 4);
  EXPECT_EQ(Version(list.get(), 0x102), "9.4");

  // The numbers and the text are set independently: 5 and 17 are returned beside "5.0.1", with
  // neither derived from the other.
  EXPECT_TRUE(vlhost::SetComponentVersion(PluginID(0x102), 5, 17, "5.0.1"));
  // Without a text the version string is null; it is not built from 3 and 0.
  EXPECT_TRUE(vlhost::SetComponentVersion(PluginID(0x103), 3, 0, std::nullopt));
  // 0x104 is not among the components, so nothing is set and the call says so.
  EXPECT_FALSE(vlhost::SetComponentVersion(PluginID(0x104), 1, 0, "1.0"));
  EXPECT_TRUE(list->GetPluginVersion(PluginID(0x102), major, minor));
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 17);
  EXPECT_EQ(Version(list.get(), 0x102), "5.0.1");
  EXPECT_EQ(Version(list.get(), 0x103), "<null>");
  // A component whose version was not set still follows the application.
  EXPECT_EQ(Version(list.get(), 0x101), "9.4");
  // Components are listed without a plug-in object behind them.
  EXPECT_EQ(list->GetPlugIn(PluginID(0x101)), nullptr);

  // Drops the set versions, so 0x102 follows the application again.
  vlhost::ResetPlugInList();
  EXPECT_EQ(Version(list.get(), 0x102), "9.4");
}

TEST_F(PlugInListTest, FakePlugInsAnswerWhatTheTestSetAndUnknownIDsAnswerNothing) {
  StubPlugIn object;
  vlhost::FakePlugIn fake;
  fake.id = PluginID(0x7777);
  fake.name = "Ghost";
  fake.version = std::nullopt;
  fake.major = 2;
  fake.minor = 1;
  // Being known and being installed are separate: a fake entry is known once registered, whatever
  // this flag says.
  fake.installed = false;
  fake.ignored = true;
  fake.optional = true;
  // The middle string is left unset on purpose; it must come back empty.
  fake.info[0] = "one";
  fake.info[2] = "three";
  fake.plugIn = &object;
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(fake));

  InterfacePtr<IPlugInList> list = List();
  const PluginID id(0x7777);
  EXPECT_EQ(list->GetPluginName(id).GetUTF8String(), "Ghost");
  EXPECT_EQ(Version(list.get(), 0x7777), "<null>");
  EXPECT_TRUE(list->IsPluginKnown(id));
  EXPECT_FALSE(list->IsPluginInstalled(id));
  EXPECT_TRUE(list->IsPluginIgnored(id));
  EXPECT_TRUE(list->IsPluginOptional(id));
  // Filled beforehand so that the empty middle string is seen to be written, not merely left
  // alone.
  RvString a("x", RvString::kNoTranslate), b("x", RvString::kNoTranslate), c("x", RvString::kNoTranslate);
  EXPECT_TRUE(list->GetPluginInfoStrings(id, a, b, c));
  EXPECT_EQ(a.GetUTF8String(), "one");
  EXPECT_EQ(b.GetUTF8String(), "");
  EXPECT_EQ(c.GetUTF8String(), "three");
  EXPECT_EQ(list->GetPlugIn(id), &object);

  // Registering the same ID again replaces the entry rather than listing it twice.
  fake.version = "4.2";
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(fake));
  // Three components, the core and one fake make 5; a second entry for the same ID would make 6.
  EXPECT_EQ(list->GetPluginCount(), 5);  // the components, the core and the fake
  EXPECT_EQ(Version(list.get(), 0x7777), "4.2");

  vlhost::RemoveFakePlugIn(id);
  EXPECT_EQ(list->GetPluginCount(), 4);
  const PluginID unknown(0x4242);
  // Filled with 5 because a failed version query must set both to 0.
  int32 major = 5, minor = 5;
  EXPECT_FALSE(list->GetPluginVersion(unknown, major, minor));
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 0);
  EXPECT_TRUE(list->GetPluginName(unknown).IsEmpty());
  EXPECT_EQ(Version(list.get(), 0x4242), "<null>");
  EXPECT_FALSE(list->IsPluginKnown(unknown));
  EXPECT_FALSE(list->IsPluginInstalled(unknown));
  EXPECT_FALSE(list->GetPluginInfoStrings(unknown, a, b, c));
  // In contrast to the version numbers, the strings are left untouched for an unknown ID, so the
  // earlier "one" is still there.
  EXPECT_EQ(a.GetUTF8String(), "one");
  EXPECT_EQ(list->GetPlugIn(unknown), nullptr);
}

// Uses no fixture, because it must destroy one host and build another within a single test.
TEST(PlugInListHostTest, ANewHostStartsWithoutTheLastHostsSettings) {
  {
    vltest::TestHost first;
    vlhost::FakePlugIn fake;
    fake.id = PluginID(0x7777);
    ASSERT_TRUE(vlhost::RegisterFakePlugIn(fake));
    ASSERT_TRUE(vlhost::SetComponentVersion(PluginID(0x101), 1, 1, "1.1"));
  }
  EXPECT_FALSE(vlhost::RegisterFakePlugIn(vlhost::FakePlugIn{}));  // no session
  vltest::TestHost second;
  InterfacePtr<IPlugInList> list(GetExecutionContextSession(), UseDefaultIID());
  // Three components and the core; the first host's fake entry is gone.
  EXPECT_EQ(list->GetPluginCount(), 4);
  // The application's own version again, not the "1.1" set under the first host.
  EXPECT_EQ(list->GetPluginVersionString(PluginID(0x101)).GetUTF8String(), "21.0");
}

}  // namespace
