// Recording what is written into a database, the queries over the tables, the missing
// marks and the reports of missing plug-ins, with real objects of a test plug-in.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ContentMgrTestSupport.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/IDocument.h"
#include "vellora/IPluginIDList.h"
#include "host/databases/DataBaseTestObjects.h"
#include "vellora/IPlugIn.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IImplementationRegistry.h"
#include "vlhost/PlugInList.h"
#include "vlhost/Services.h"

namespace {

using namespace contenttest;
namespace fs = std::filesystem;

// The supplier the tests expect for kGatherImpl. It is compared with what the content manager
// answers and is not registered by this fixture.
constexpr PluginID kQuire{0x16301};
constexpr PluginID kOtherPlugin{0xf7f41};
constexpr ImplementationID kGatherImpl{0x1f1};  // one of the plug-in's own implementations
constexpr RvIID kOtherIID{0xfdd20};

// Returns a fresh entry by value, so a test can change one field of its copy, such as major or
// plugIn, and register it again under the same id. The three info strings come back later: info[1]
// is read as info2, and the log prints all three after the name.
vlhost::FakePlugIn TestObjectsEntry() {
  vlhost::FakePlugIn entry;
  entry.id = dbtest::kTestPlugin;
  entry.name = "Test Objects";
  entry.version = "2.5";
  entry.major = 2;
  entry.minor = 5;
  entry.info[0] = "Maker";
  entry.info[1] = "Objects for tests";
  entry.info[2] = "example.org";
  return entry;
}

class ContentMgrRecordingTest : public quiretest::QuireTest {
 protected:
  // An ASSERT that fails in here makes googletest skip the test body, so the tests can use fMgr
  // without checking it again. The test objects, their plug-in entry and the extra interface are
  // all in place before the manager is created.
  void SetUp() override {
    dbtest::InstallTestObjects(fHost.GetHost());
    ASSERT_TRUE(vlhost::RegisterFakePlugIn(TestObjectsEntry()));
    // A second plug-in adds an interface to the test class, served by a plug-in implementation.
    std::vector<std::string> errors;
    // The text maps interface 0xfdd20 to 0x1f1, the value of kGatherImpl, on behalf of
    // kOtherPlugin. So the interface and its implementation have different suppliers, and the test
    // of an implementation that counts for both plug-ins rests on this difference.
    ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions("extend 0xf84f0 { 0xfdd20 -> 0x1f1 }", kOtherPlugin,
                                                        "other.bosses", errors));
    fMgr = NewContentMgr();
    ASSERT_TRUE(fMgr);
  }
  // Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. With out
  // preset to kInvalidPlugin, a failed lookup is reported here and normally shows up a second time
  // in the caller's comparison.
  PluginID ClassPlugin(ClassID cls) {
    PluginID out = kInvalidPlugin;
    EXPECT_EQ(fMgr->GetClassPlugin(cls, out), kSuccess);
    return out;
  }
  PluginID ImplPlugin(ImplementationID impl) {
    PluginID out = kInvalidPlugin;
    EXPECT_EQ(fMgr->GetImplementationPlugin(impl, out), kSuccess);
    return out;
  }

  // googletest builds a new fixture object for each test, so each test starts with a manager that
  // has recorded nothing.
  InterfacePtr<IContentMgr> fMgr;
};

TEST_F(ContentMgrRecordingTest, ClassesAndImplementationsNameTheirPlugInOnce) {
  PluginID out = kInvalidPlugin;
  // Failed lookups are told apart: an empty table gives kContentMapEmptyError, while a table that
  // holds other ids gives kContentIDNotFoundError, as the lookup of kLabeledItemBoss below shows.
  EXPECT_EQ(fMgr->GetClassPlugin(dbtest::kItemBoss, out), kContentMapEmptyError);
  EXPECT_EQ(fMgr->GetImplementationPlugin(dbtest::kValueImpl, out), kContentMapEmptyError);

  fMgr->RegisterClass(dbtest::kItemBoss);
  // The repeated class, and the implementation from the same plug-in after it, must not add
  // further plug-in records; the count below stays at 1.
  fMgr->RegisterClass(dbtest::kItemBoss);
  fMgr->RegisterImplementation(dbtest::kValueImpl, kInvalidClass);
  EXPECT_EQ(ClassPlugin(dbtest::kItemBoss), dbtest::kTestPlugin);
  EXPECT_EQ(ImplPlugin(dbtest::kValueImpl), dbtest::kTestPlugin);
  EXPECT_EQ(fMgr->GetClassPlugin(dbtest::kLabeledItemBoss, out), kContentIDNotFoundError);
  EXPECT_EQ(out, kInvalidPlugin);

  ASSERT_EQ(fMgr->CountPlugins(), 1);
  PluginContentInfo info;
  // Preset to kFalse so the last check of this group can see whether GetPluginInfo writes the
  // mark. The plug-in has just been recorded, so a mark copied from its record would not stay
  // kFalse.
  info.used = kFalse;
  ASSERT_TRUE(fMgr->GetPluginInfo(dbtest::kTestPlugin, &info));
  EXPECT_EQ(info.plugin, dbtest::kTestPlugin);
  EXPECT_EQ(info.name.GetUTF8String(), "Test Objects");
  EXPECT_EQ(info.major, 2);
  EXPECT_EQ(info.minor, 5);
  EXPECT_EQ(info.level, kPluginLevelNormal);
  EXPECT_EQ(info.info2.GetUTF8String(), "Objects for tests");
  EXPECT_FALSE(info.used) << "the caller's used mark stays as it was";

  // A newer installed version is taken on the next recording.
  vlhost::FakePlugIn newer = TestObjectsEntry();
  newer.major = 3;
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(newer));
  fMgr->RegisterClass(dbtest::kItemBoss);
  ASSERT_TRUE(fMgr->GetPluginInfo(dbtest::kTestPlugin, &info));
  EXPECT_EQ(info.major, 3);

  // A class or implementation that no plug-in supplies is not recorded.
  fMgr->RegisterClass(ClassID{0xf9fff});
  fMgr->RegisterImplementation(ImplementationID{0xf0fff}, kInvalidClass);
  EXPECT_EQ(fMgr->CountPlugins(), 1);
}

// Only classes whose objects are stored have a supplier to record: the plug-in that
// defined them. A command class, whose objects are never stored, records nothing.
TEST_F(ContentMgrRecordingTest, OnlyStoredClassesAreRecordedUnderTheirDefiningPlugIn) {
  // One row drives two checks: recorded is the expected id and, through IsValid(), also says
  // whether the lookup should succeed.
  struct Case {
    const char* name;
    ClassID cls;
    PluginID recorded;  // kInvalidPlugin: not recorded
  };
  const Case cases[] = {
      {"a stored class of a plug-in", dbtest::kItemBoss, dbtest::kTestPlugin},
      {"a stored class of the host", ClassID{0xf8f00} /* spreads */, PluginID{0xf0001}},
      {"a command class", ClassID{0x2c01} /* new page item */, kInvalidPlugin},
  };
  for (const Case& c : cases) {
    // The rows share one manager. When the command class is tried the tables already hold the two
    // earlier classes, so its failed lookup is not just the result of an empty table.
    fMgr->RegisterClass(c.cls);
    PluginID out = kInvalidPlugin;
    const ErrorCode found = fMgr->GetClassPlugin(c.cls, out);
    EXPECT_EQ(out, c.recorded) << c.name;
    // Only success or failure is compared, not the exact error. For the command class recorded is
    // invalid, so the right side is false and any code other than kSuccess fits.
    EXPECT_EQ(found == kSuccess, c.recorded.IsValid()) << c.name;
  }
}

// Levels come from the resources: a class named critical makes its plug-in's absence
// critical, content named ignored is not reported, and a record's level only rises.
TEST_F(ContentMgrRecordingTest, TheResourcesGiveTheLevelsOfWhatIsRecorded) {
  constexpr PluginID kLevelled{0xf95c0};
  vlhost::FakePlugIn levelled;
  levelled.id = kLevelled;
  levelled.name = "Levelled";
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(levelled));
  std::vector<std::string> errors;
  // Three cases in one plug-in: an implementation of level 0, a class of level 2 and a class with
  // no level given. They are expected to read back as ignored, critical and normal. Both classes
  // use the same implementation, so the difference between them comes from the class entries.
  ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(
      "implementation 0xf95c1 TestIgnoredPart level 0\n"
      "boss 0xf95c2 kTestCriticalBoss level 2 { 0xfdd21 -> 0xf95c1 }\n"
      "boss 0xf95c3 kTestPlainBoss { 0xfdd21 -> 0xf95c1 }\n",
      kLevelled, "levels.bosses", errors))
      << (errors.empty() ? "" : errors.front());
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  // Stored, so that its classes are recorded.
  const ImplReadWriteFn stored = [](void*, IRvStream*, const ImplementationID&) {};
  // The function in the read/write slot does nothing because its presence is what matters: no
  // object of these classes is created or streamed in this test.
  registry->InstallImplementation(kLevelled, ImplementationID{0xf95c1}, nullptr, nullptr, nullptr, stored, nullptr,
                                  nullptr);
  PluginContentInfo info;
  // The order runs from the lowest level to the highest. Since a record's level does not fall,
  // starting with the critical class would hide the ignored and normal steps.
  fMgr->RegisterImplementation(ImplementationID{0xf95c1}, kInvalidClass);
  ASSERT_TRUE(fMgr->GetPluginInfo(kLevelled, &info));
  EXPECT_EQ(info.level, kPluginLevelIgnored);
  fMgr->RegisterClass(ClassID{0xf95c3});
  ASSERT_TRUE(fMgr->GetPluginInfo(kLevelled, &info));
  EXPECT_EQ(info.level, kPluginLevelNormal);
  fMgr->RegisterClass(ClassID{0xf95c2});
  ASSERT_TRUE(fMgr->GetPluginInfo(kLevelled, &info));
  EXPECT_EQ(info.level, kPluginLevelCritical);
  fMgr->RegisterImplementation(ImplementationID{0xf95c1}, kInvalidClass);
  ASSERT_TRUE(fMgr->GetPluginInfo(kLevelled, &info));
  EXPECT_EQ(info.level, kPluginLevelCritical) << "a level only rises";

  // Missing in a later session, the plug-in is a critical one.
  vlhost::RemoveFakePlugIn(kLevelled);
  // Both traces of the plug-in go, its entry in the host's list and the implementation it
  // supplied, before the marks are worked out again. The manager still has its record with the
  // critical level, and that is what the final check reads.
  ASSERT_TRUE(fHost->GetObjectModel().RemoveImplementation(ImplementationID{0xf95c1}));
  fMgr->UpdateMissingPlugins(nullptr, nullptr);
  EXPECT_TRUE(fMgr->HasCriticalMissingPlugin());
}

TEST_F(ContentMgrRecordingTest, AnImplementationUnderAnotherPlugInsInterfaceCountsForBoth) {
  // The lookup by implementation names the supplier of the implementation itself. The plug-in that
  // added the interface to the class gets a plug-in record only, which makes two records from one
  // registration.
  fMgr->RegisterImplementation(kGatherImpl, dbtest::kItemBoss);
  EXPECT_EQ(ImplPlugin(kGatherImpl), kQuire);
  PluginContentInfo info;
  EXPECT_TRUE(fMgr->GetPluginInfo(kQuire, &info));
  EXPECT_TRUE(fMgr->GetPluginInfo(kOtherPlugin, &info));
  EXPECT_EQ(fMgr->CountPlugins(), 2);
  // Outside that class only its own plug-in.
  InterfacePtr<IContentMgr> other = NewContentMgr();
  // A new manager is needed here, because fMgr already has both records and could not show that
  // kOtherPlugin is left out when no class is given.
  other->RegisterImplementation(kGatherImpl, kInvalidClass);
  EXPECT_EQ(PluginOrder(other.get()), (std::vector<uint32>{kQuire.Get()}));
}

// Stored data with plug-ins missing in this session: C (normal), D (critical), E (ignored).
Bytes MissingContent() {
  // Epsilon has neither a class nor an implementation entry, so in the sweep test nothing but its
  // own record can keep it. Delta's empty second info string serves the log test, which expects
  // its name without further fields.
  OldContent c = Version(6, 3);
  c.records = {{0x7003, "Gamma", 1, 0, kTrue, 1, {"g1", "g2", "g3"}},
               {0x7004, "Delta", 1, 0, kTrue, 2, {"d1", "", "d3"}},
               {0x7005, "Epsilon", 1, 0, kTrue, 0, {"", "", ""}}};
  c.classes = {{0xf9f10, 0x7003}};
  c.implementations = {{0xf0f20, 0x7004}};
  return MakeOldContent(c);
}

TEST_F(ContentMgrRecordingTest, UnusedPlugInsAreSweptButMissingOnesStay) {
  ASSERT_EQ(Read(fMgr.get(), MissingContent()), kStreamOK);
  fMgr->RegisterImplementation(kGatherImpl, kInvalidClass);  // the plug-in's own content
  // The sweep takes three steps in this order: clear the used marks, register again what the
  // document still contains, then remove the rest. Registering before the clear would lose the
  // marks, and the sweep would take content that is in use.
  fMgr->ClearUsedFlags();
  fMgr->RegisterClass(dbtest::kItemBoss);
  fMgr->RegisterImplementation(dbtest::kValueImpl, kInvalidClass);
  fMgr->RemoveUnusedPlugins();

  std::vector<uint32> left = PluginOrder(fMgr.get());
  // Sorted because this test checks which plug-ins remain, not their order in the table.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<uint32>{0x7003, 0x7004, 0x7005, dbtest::kTestPlugin.Get()}));
  PluginID out;
  // The plug-in's removal also takes the implementation recorded under it. The error is not the
  // one for an empty map, since kValueImpl and 0xf0f20 are still there.
  EXPECT_EQ(fMgr->GetImplementationPlugin(kGatherImpl, out), kContentIDNotFoundError);
  EXPECT_EQ(ImplPlugin(dbtest::kValueImpl), dbtest::kTestPlugin);
  EXPECT_EQ(ImplPlugin(ImplementationID{0xf0f20}), PluginID{0x7004});
  EXPECT_EQ(ClassPlugin(ClassID{0xf9f10}), PluginID{0x7003});
}

TEST_F(ContentMgrRecordingTest, MissingQueriesFollowTheTableAndAcceptingClearsTheLevels) {
  ASSERT_EQ(Read(fMgr.get(), MissingContent()), kStreamOK);
  fMgr->RegisterClass(dbtest::kItemBoss);
  EXPECT_EQ(fMgr->CountMissingPlugins(), 3);
  EXPECT_TRUE(fMgr->HasMissingPlugin());
  EXPECT_TRUE(fMgr->HasCriticalMissingPlugin());
  PluginContentInfo info;
  // The index counts from zero over the missing plug-ins alone: 0 is Gamma, 1 Delta, 2 Epsilon.
  // With three missing, 3 is the first index out of range; it and -1 give kInvalidPlugin. The info
  // pointer may be null.
  EXPECT_EQ(fMgr->GetNthMissingPlugin(1, &info), PluginID{0x7004});
  EXPECT_EQ(info.name.GetUTF8String(), "Delta");
  EXPECT_EQ(fMgr->GetNthMissingPlugin(3, nullptr), kInvalidPlugin);
  EXPECT_EQ(fMgr->GetNthMissingPlugin(-1, nullptr), kInvalidPlugin);
  // An id that is not in the table ends the walk just as the last entry does, so a caller can't
  // tell the two apart from the result.
  EXPECT_EQ(fMgr->GetNextPlugin(PluginID{0x9999}, nullptr), kInvalidPlugin);
  EXPECT_EQ(fMgr->GetNextPlugin(PluginID{PluginOrder(fMgr.get()).back()}, nullptr), kInvalidPlugin);

  // The placeholder id 1 shows that GetMissingPlugins replaces what the list held. The report
  // query below keeps its placeholder and adds to it on each call.
  Q7Vector<PluginID> missing{PluginID{1}};
  fMgr->GetMissingPlugins(missing);
  EXPECT_EQ(missing, (Q7Vector<PluginID>{PluginID{0x7003}, PluginID{0x7004}, PluginID{0x7005}}));

  // The ignored level is not reported; the list is appended to, not replaced.
  Q7Vector<PluginID> report{PluginID{1}};
  fMgr->GetMissingPluginsToReport(report);
  fMgr->GetMissingPluginsToReport(report);
  EXPECT_EQ(report, (Q7Vector<PluginID>{PluginID{1}, PluginID{0x7003}, PluginID{0x7004}, PluginID{0x7003},
                                        PluginID{0x7004}}));

  // Accepting empties the missing queries and the report at once. Before it, Gamma and Delta were
  // reported and Delta alone made the state critical.
  fMgr->AcceptMissingPlugins();
  EXPECT_TRUE(fMgr->GetMissingAccepted());
  EXPECT_FALSE(fMgr->HasMissingPlugin());
  EXPECT_FALSE(fMgr->HasCriticalMissingPlugin());
  ASSERT_TRUE(fMgr->GetPluginInfo(dbtest::kTestPlugin, &info));
  EXPECT_EQ(info.level, kPluginLevelNormal) << "a plug-in that is present keeps its level";
  Q7Vector<PluginID> none;
  fMgr->GetMissingPluginsToReport(none);
  EXPECT_TRUE(none.empty());
}

TEST_F(ContentMgrRecordingTest, MissingMarksFollowTheRunningSession) {
  ASSERT_EQ(Read(fMgr.get(), MissingContent()), kStreamOK);
  fMgr->RegisterClass(dbtest::kItemBoss);                  // installed here
  fMgr->RegisterImplementation(kGatherImpl, kInvalidClass);  // the plug-in itself
  vlhost::FakePlugIn optional;
  optional.id = PluginID{0x7005};
  optional.name = "Epsilon";
  optional.installed = false;
  optional.optional = true;
  // Registered as known but not installed, and optional. The stored data already marks 0x7005 as
  // missing, and the update that follows must not take that mark away.
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(optional));

  // With null for both lists the update goes by the session alone. The two plug-ins recorded above
  // are present and gain no mark.
  fMgr->UpdateMissingPlugins(nullptr, nullptr);
  Q7Vector<PluginID> missing;
  fMgr->GetMissingPlugins(missing);
  EXPECT_EQ(missing, (Q7Vector<PluginID>{PluginID{0x7003}, PluginID{0x7004}, PluginID{0x7005}}))
      << "an optional plug-in keeps a mark it already had";

  const Q7Vector<PluginID> removed{PluginID{0x7005}};
  const Q7Vector<PluginID> ignored{PluginID{0x7004}};
  // The lists act differently. The one in removed, 0x7005, loses its missing mark; the one in
  // ignored, 0x7004, stays in the missing list but no longer counts as critical, although it was
  // read with level 2.
  fMgr->UpdateMissingPlugins(&removed, &ignored);
  fMgr->GetMissingPlugins(missing);
  EXPECT_EQ(missing, (Q7Vector<PluginID>{PluginID{0x7003}, PluginID{0x7004}}));
  EXPECT_FALSE(fMgr->HasCriticalMissingPlugin());
}

TEST_F(ContentMgrRecordingTest, PlugInsInTheSessionsListAreNotReported) {
  InterfacePtr<IPluginIDList> never(GetExecutionContextSession(), kPluginIDListIID);
  ASSERT_TRUE(never);
  // Gamma is kept out of the report by this list and Epsilon by its level 0, which leaves Delta
  // alone.
  never->Set({PluginID{0x7003}});

  ASSERT_EQ(Read(fMgr.get(), MissingContent()), kStreamOK);
  Q7Vector<PluginID> report;
  fMgr->GetMissingPluginsToReport(report);
  EXPECT_EQ(report, Q7Vector<PluginID>{PluginID{0x7004}});
}

// Stands in for a loaded plug-in and notes each document it is told about. The pointer is stored
// and never followed, so the test can pass one that is not a real document.
class CountingPlugIn : public IPlugIn {
 public:
  bool16 Load(void*) override { return kTrue; }
  bool16 Unload() override { return kTrue; }
  int32 HostQueryA() override { return 0; }
  int32 HostQueryB() override { return 1; }
  void NotifyDocumentContent(IDocument* document) override { notified.push_back(document); }
  PluginID GetPlugInID() const override { return fID; }
  void SetPlugInID(const PluginID& id) override { fID = id; }
  void SetResourceHandle(uint32) override {}
  VlFile GetResourceFile() override { return VlFile(); }
  void InstallImplementations(const PluginID&) override {}
  // Holds one entry per call, in order and with repeats, so a plug-in notified twice can be told
  // from one notified once.
  std::vector<IDocument*> notified;

 private:
  PluginID fID;
};

TEST_F(ContentMgrRecordingTest, OnlyPresentPlugInsWithContentAreNotified) {
  CountingPlugIn present, ignored, unrecorded;
  vlhost::FakePlugIn entry = TestObjectsEntry();
  entry.plugIn = &present;
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(entry));
  vlhost::FakePlugIn other;
  other.id = PluginID{0x7006};
  other.name = "Ignored";
  other.ignored = true;
  other.plugIn = &ignored;
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(other));
  other.id = PluginID{0x7007};
  // The ignored mark is switched off again, so that for 0x7007 the lack of recorded content is the
  // one reason left for not being notified.
  other.ignored = false;
  other.plugIn = &unrecorded;
  ASSERT_TRUE(vlhost::RegisterFakePlugIn(other));

  fMgr->RegisterClass(dbtest::kItemBoss);
  // Gives 0x7006 a record without any class or implementation, so it is its ignored mark and not
  // missing content that holds the notification back.
  fMgr->SetPluginVersion(PluginID{0x7006}, VersionPair{1, 0});
  auto* document = reinterpret_cast<IDocument*>(&present);  // only passed on
  // The test plug-in is listed twice and must be notified twice: the list is followed as given,
  // without dropping repeats.
  fMgr->NotifyContentPlugins(document, {dbtest::kTestPlugin, PluginID{0x7006}, PluginID{0x7007}, dbtest::kTestPlugin});
  EXPECT_EQ(present.notified, (std::vector<IDocument*>{document, document}));
  EXPECT_TRUE(ignored.notified.empty());
  EXPECT_TRUE(unrecorded.notified.empty());
}

TEST_F(ContentMgrRecordingTest, ClearAllEmptiesTheTablesAndKeepsTheName) {
  ASSERT_EQ(Read(fMgr.get(), MakeOldContent(Version(6, 3))), kStreamOK);
  fMgr->SetAppName(RvString("Kept", RvString::kNoTranslate));
  fMgr->RegisterClass(dbtest::kItemBoss);
  fMgr->SetMissingPluginsFlag(kTrue);
  fMgr->ClearAll();
  EXPECT_EQ(fMgr->CountPlugins(), 0);
  PluginID out;
  // After the clear a lookup gives the same error as in a new manager, not the one for an unknown
  // id.
  EXPECT_EQ(fMgr->GetClassPlugin(dbtest::kItemBoss, out), kContentMapEmptyError);
  EXPECT_FALSE(fMgr->GetMissingPluginsFlag());
  EXPECT_EQ(fMgr->GetAppName().GetUTF8String(), "Kept");
}

// Gives an empty string when the file can't be opened, so a log that was never written reads the
// same as one without entries.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ContentMgrRecordingTest, TheAlertShowsTheMessageAndTellsACancel) {
  ASSERT_EQ(Read(fMgr.get(), MissingContent()), kStreamOK);
  ErrorUtils::RvSetGlobalErrorCode(0x4711);
  // The answers are used up in order: 1 makes the first alert return true, 2 makes the second
  // return false, which is how a cancel is told.
  fHost.QueueAlertAnswers({1, 2});
  EXPECT_TRUE(fMgr->ShowMissingPluginsAlert(nullptr, {PluginID{0x7003}}));
  EXPECT_FALSE(fMgr->ShowMissingPluginsAlert(nullptr, {PluginID{0x7003}}));
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 0x4711) << "the caller's error state survives";

  const std::vector<std::string> texts = fHost.GetAlertTexts();
  ASSERT_EQ(texts.size(), 2u);
  RvString untitled("Untitled");
  untitled.Translate();
  // The list passed in names only Gamma, of level 1, yet the critical text is expected. The choice
  // of message follows all the missing plug-ins the manager knows, Delta among them, and not just
  // the ones shown.
  RvString critical("Critical missing plug-in");  // a missing plug-in of level 2
  critical.Translate();
  std::string message = critical.GetUTF8String();
  // The placeholder ^1 takes the document's name. No file was passed to the alert, so the
  // translated word for an untitled document is expected in its place.
  message.replace(message.find("^1"), 2, untitled.GetUTF8String());
  EXPECT_EQ(texts[0].find(message), 0u) << texts[0];
  EXPECT_NE(texts[0].find("0x7003"), std::string::npos) << texts[0];

  // Only a plug-in of normal level missing: the plain message.
  fMgr->ClearPluginLevel(PluginID{0x7004});
  fHost.QueueAlertAnswers({1});
  EXPECT_TRUE(fMgr->ShowMissingPluginsAlert(nullptr, {PluginID{0x7003}}));
  RvString plain("Missing plug-in");
  plain.Translate();
  // Compares just the part before the placeholder, which does not depend on the document's name.
  const std::string plainHead = plain.GetUTF8String().substr(0, plain.GetUTF8String().find("^1"));
  EXPECT_EQ(fHost.GetAlertTexts().back().find(plainHead), 0u) << fHost.GetAlertTexts().back();
}

// Where the alert command exists it is the report, in the server edition too; the log
// stands in only for a host without it.
TEST_F(ContentMgrRecordingTest, TheServerEditionWithTheAlertCommandShowsTheAlert) {
  ASSERT_EQ(Read(fMgr.get(), MissingContent()), kStreamOK);
  const fs::path log = fHost.GetProfileFolder() / "MessageLog.txt";
  vlhost::SetProductCode(kServerProductCode);
  fHost.QueueAlertAnswers({2});
  EXPECT_FALSE(fMgr->ShowMissingPluginsAlert(nullptr, {PluginID{0x7003}})) << "the alert's cancel is told";
  // The product code is set through a free function and not through fHost, so it is put back as
  // soon as the call under test is done.
  vlhost::SetProductCode(kVelloraProductCode);
  EXPECT_EQ(fHost.GetAlertTexts().size(), 1u);
  EXPECT_EQ(ReadFile(log).find("Gamma"), std::string::npos) << ReadFile(log);
}

TEST_F(ContentMgrRecordingTest, TheServerEditionLogsTheMissingPlugInsToShow) {
  ASSERT_EQ(Read(fMgr.get(), MissingContent()), kStreamOK);
  const fs::path log = fHost.GetProfileFolder() / "MessageLog.txt";

  // Removing this class is what leads to the log; the test before this one keeps it under the same
  // product code and gets an alert. It has to be gone before the report is asked for.
  ASSERT_TRUE(fHost->GetObjectModel().RemoveClass(ClassID{0x162})) << "the server edition has no alert command";
  vlhost::SetProductCode(kServerProductCode);
  ErrorUtils::RvSetGlobalErrorCode(0x4711);
  const VlFile file(fHost.GetProfileFolder() / "Report.vldoc");
  // No alert answer is queued. The log can't be cancelled, so the call returns true.
  EXPECT_TRUE(fMgr->ShowMissingPluginsAlert(&file, {PluginID{0x7003}, PluginID{0x7004}}));
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 0x4711) << "the caller's error state survives";
  vlhost::SetProductCode(kVelloraProductCode);

  const std::string text = ReadFile(log);
  RvString critical("Critical missing plug-in");
  critical.Translate();
  std::string message = critical.GetUTF8String();
  ASSERT_NE(message.find("^1"), std::string::npos);
  message.replace(message.find("^1"), 2, "Report.vldoc");
  // The log is expected to keep the message up to its last full stop, drop what follows, and go on
  // with a space and the first plug-in.
  EXPECT_NE(text.find(message.substr(0, message.rfind('.') + 1) + " Gamma"), std::string::npos) << text;
  EXPECT_NE(text.find("Gamma    g1    g2    g3"), std::string::npos) << text;
  EXPECT_NE(text.find("Delta"), std::string::npos) << text;
  // Delta's info strings are d1, empty and d3. The empty middle one suppresses the other two as
  // well, so the four spaces that separate fields must not follow its name.
  EXPECT_EQ(text.find("Delta    "), std::string::npos) << "no info2: the name alone";
  EXPECT_EQ(text.find("Epsilon"), std::string::npos) << "missing, but not to show";
  EXPECT_NE(text.find("server"), std::string::npos);
}

// The whole path: a document written with a plug-in, opened again where it is missing.
TEST(ContentMgrDocumentTest, ADocumentOpenedWithoutAPlugInReportsIt) {
  // The process id in the folder name keeps test runs that go on at the same time out of each
  // other's files.
  const fs::path folder = fs::temp_directory_path() / ("content-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path path = folder / "with-objects.vldoc";
  {
    // This host lives only to the end of the block. The second session therefore starts with a new
    // host in which neither the test objects nor their plug-in entry were set up.
    quiretest::QuireTestHost host;
    dbtest::InstallTestObjects(host.GetHost());
    ASSERT_TRUE(vlhost::RegisterFakePlugIn(TestObjectsEntry()));
    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    const UID root = db->NewUID(kDocBoss);
    {
      InterfacePtr<IContentMgrAccess> access(static_cast<IContentMgrAccess*>(db->Instantiate(root, kContentMgrAccessIID)));
      // The manager is attached to the root before the item exists, so it is in place when the
      // item is created and saved.
      ASSERT_TRUE(access && access->CreateContentMgr(db));
      const UID item = db->NewUID(dbtest::kItemBoss);
      // Both interfaces are given data, and after the save the implementation behind the list is
      // expected among the recorded ones along with the item's class.
      dbtest::Get<dbtest::IValue>(db, item)->Set(5);
      dbtest::Get<dbtest::IList>(db, item)->Append(7);
      ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
      InterfacePtr<IContentMgr> mgr(access->QueryContentMgr());
      ASSERT_TRUE(mgr);
      PluginID out;
      EXPECT_EQ(mgr->GetClassPlugin(dbtest::kItemBoss, out), kSuccess);
      EXPECT_EQ(out, dbtest::kTestPlugin);
      EXPECT_EQ(mgr->GetImplementationPlugin(dbtest::kListImpl, out), kSuccess);
      EXPECT_EQ(mgr->GetClassPlugin(kContentMgrBoss, out), kContentIDNotFoundError)
          << "the content manager's own data records nothing";
      // Recording the content while saving must not leave the database marked as changed again.
      EXPECT_FALSE(db->IsModified());
    }
    // The inner block has ended, so its interface pointers have released their objects before the
    // database that supplied them is deleted.
    DBUtils::DeleteDataBase(db);
  }
  {
    quiretest::QuireTestHost host;  // without the test objects' plug-in
    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    {
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
      ASSERT_TRUE(access);
      InterfacePtr<IContentMgr> mgr(access->QueryContentMgr());
      ASSERT_TRUE(mgr);
      EXPECT_EQ(mgr->GetReadStatus(), kSuccess);
      // The missing marks depend on the session, so they are worked out again here, where the
      // plug-in is absent; in the session that saved the file it was present.
      mgr->UpdateMissingPlugins(nullptr, nullptr);
      Q7Vector<PluginID> missing;
      mgr->GetMissingPlugins(missing);
      EXPECT_EQ(missing, Q7Vector<PluginID>{dbtest::kTestPlugin}) << "only the absent plug-in, not the host's parts";
      Q7Vector<PluginID> report;
      mgr->GetMissingPluginsToReport(report);
      EXPECT_EQ(report, Q7Vector<PluginID>{dbtest::kTestPlugin});

      ASSERT_TRUE(host->GetObjectModel().RemoveClass(ClassID{0x162})) << "the server edition has no alert command";
      vlhost::SetProductCode(kServerProductCode);
      EXPECT_TRUE(mgr->ShowMissingPluginsAlert(db->GetSysFile(), report));
      vlhost::SetProductCode(kVelloraProductCode);
      const std::string log = ReadFile(host.GetProfileFolder() / "MessageLog.txt");
      // This host never had the plug-in's entry registered, so the name and the three info strings
      // can only have come from the saved document.
      EXPECT_NE(log.find("Test Objects    Maker    Objects for tests    example.org"), std::string::npos) << log;
      EXPECT_NE(log.find("with-objects.vldoc"), std::string::npos) << log;
    }
    DBUtils::DeleteDataBase(db);
  }
  fs::remove_all(folder);
}

}  // namespace
