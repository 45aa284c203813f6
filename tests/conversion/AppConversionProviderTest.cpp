// The plug-in's own conversion provider: its steps and checks as the conversion manager
// finds them through the service registry, and its conversions of document-log and color
// data that the tests write in the old forms.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "support/DataWriter.h"
#include "ConversionMgrTestSupport.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/IDocumentLog.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/GlobalTime.h"
#include "vellora/IDataBase.h"
#include "vellora/RvString.h"
#include "vlhost/StoredItems.h"

namespace {

using namespace convtest;

// Checks the registered provider by calling its steps directly on hand-written bytes and by
// letting the session's conversion manager choose and chain them. Logs in the 4.1 and 5.15 forms
// and color objects are built with DataWriter, and the results are compared as bytes, as single
// fields or through a real IDocumentLog. The direct 4.1 test needs the manager as well, because
// the step takes a value from the database named by the last status check. LogConversion owns at
// most one database at a time.
constexpr ClassID kAppProviderBoss{0xf9940};
constexpr ClassID kDocBoss{0xe01};
constexpr PluginID kLegacy{0x101};
constexpr PluginID kQuire{0x16301};
constexpr ImplementationID kDocumentLogImpl{0x1d8};
constexpr ImplementationID kColorRenderingObjectImpl{0x1f10};

// Goes through the registry, so the tests use the provider that the host itself registered. It
// answers an empty pointer if there is no registry.
InterfacePtr<IConversionProvider> RegisteredAppProvider() {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (!registry) return {};
  InterfacePtr<IServiceProvider> service(
      registry->QueryServiceProviderByClassID(kConversionProviderService, kAppProviderBoss));
  return InterfacePtr<IConversionProvider>(service, kConversionProviderIID);
}

using quiretest::DataWriter;

// Keeps the returned tag beside the written bytes, because an unconverted call is recognized by
// both: the tag comes back and nothing is written.
struct Converted {
  ImplementationID answer;
  Bytes bytes;
};

// A negative length stands for the whole of the data, which leaves 0 free to be passed on as a
// real length. The tests use that to announce empty data while the stream still holds bytes.
Converted RunStep(IConversionProvider* provider, ImplementationID tag, int32 n, const Bytes& data,
                  int32 length = -1) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
  DataWriter out;
  const ImplementationID answer = provider->ConvertImplementationData(
      tag, kDocBoss, n, length < 0 ? static_cast<int32>(data.size()) : length, in.get(), out.Stream(), kLastStep);
  return {answer, out.Take()};
}

// A 5.15 log: two entries with the given app versions, 13 seen flags.
Bytes Log515() {
  DataWriter w;
  w.I32(2);
  // Each entry is eight 16-bit values and a time. The fifth value is the feature set; the sixth
  // and seventh give the app version and the eighth the build, so 5, 3 and 333 are read back later
  // as version 5.0.3, build 333.
  w.I16(7).I16(0).I16(10).I16(4).I16(0x100).I16(5).I16(3).I16(333).Time(1000);
  w.I16(3).I16(1).I16(6).I16(1).I16(0x101).I16(4).I16(0).I16(12).Time(2000);
  // The number of flags is stored before them, which lets later steps lengthen the list. Flags 3
  // and 7 are set so that a shift by one would be noticed.
  w.I32(13);
  for (int i = 0; i < 13; ++i) w.Flag(i == 3 || i == 7);
  return w.Take();
}

// A 4.1 log: one entry of kind 3 (with its two extra values) and one of kind 7.
Bytes Log41() {
  DataWriter w;
  w.I16(99).I32(2);
  // An entry is four 32-bit values and a time, but kind 3 carries two more. If a reader left them
  // unread, the entry of kind 7 and the flags after it would be misplaced.
  w.I32(3).I32(0).I32(4).I32(1).Time(10).I32(-1).I32(-2);
  w.I32(7).I32(1).I32(4).I32(0).Time(20);
  // No count comes before these nine flags, unlike in the 5.15 form.
  for (int i = 0; i < 9; ++i) w.Flag(i == 7);
  return w.Take();
}

// The feature set of every entry of 4.2 data, and its flag count.
std::vector<int16> FeatureSetsOf42(const Bytes& bytes, int32& flags) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  int32 n = 0;
  in->XferInt32(n);
  std::vector<int16> sets;
  // A stream error ends the loop, so a wrong count gives a short list and a failed comparison, not
  // a long run of unread values.
  for (int32 i = 0; i < n && in->GetError() == kStreamOK; ++i) {
    int16 fields[8];
    for (int16& f : fields) in->XferInt16(f);
    int64 time = 0;
    // The time is not used, but it must be read to reach the next entry.
    in->XferInt64(time);
    sets.push_back(fields[4]);
  }
  // Reads the count alone; the flags themselves are left in the stream.
  in->XferInt32(flags);
  return sets;
}

class AppConversionProviderTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    fProvider = RegisteredAppProvider();
    ASSERT_TRUE(fProvider);
  }
  InterfacePtr<IConversionProvider> fProvider;
};

TEST_F(AppConversionProviderTest, OffersThreeStepsAndChecksOnlyWhatEachConverts) {
  EXPECT_EQ(fProvider->CountConversions(), 3);
  // The first step belongs to one plug-in and the other two to another. The last two meet at 5.16,
  // which lets a 5.15 log pass through both in one conversion.
  const VersionStep steps[] = {
      {{4, 1, kLegacy}, {4, 2, kLegacy}}, {{5, 15, kQuire}, {5, 16, kQuire}}, {{5, 16, kQuire}, {5, 17, kQuire}}};
  for (int32 n = 0; n < 3; ++n) {
    VersionID from, to;
    fProvider->GetNthConversion(n, from, to);
    EXPECT_EQ(from, steps[n].from) << n;
    EXPECT_EQ(to, steps[n].to) << n;
  }
  for (int32 n : {-1, 3}) {
    // Versions preset to 9.9 of an unrelated plug-in show that an index outside 0 to 2 leaves both
    // arguments as they were.
    VersionID from{9, 9, kP}, to{9, 9, kP};
    fProvider->GetNthConversion(n, from, to);
    EXPECT_EQ(from, (VersionID{9, 9, kP}));
    EXPECT_EQ(to, (VersionID{9, 9, kP}));
  }
  struct Case {
    ImplementationID tag;
    int32 n;
    int32 expected;
  };
  // The document log changes in all three steps, the color object in the first alone. The tag
  // 0x1d9, next to the log's 0x1d8, shows that the ID is matched exactly.
  const Case cases[] = {
      {kDocumentLogImpl, 0, kConverted},         {kColorRenderingObjectImpl, 0, kConverted},
      {kDocumentLogImpl, 1, kConverted},         {kDocumentLogImpl, 2, kConverted},
      {kColorRenderingObjectImpl, 1, kNotConverted}, {kColorRenderingObjectImpl, 2, kNotConverted},
      {kDocumentLogImpl, 3, kNotConverted},      {kDocumentLogImpl, -1, kNotConverted},
      {ImplementationID{0x1d9}, 0, kNotConverted}, {kInvalidImpl, 0, kNotConverted},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fProvider->CheckImplementationConversion(c.tag, kDocBoss, c.n), c.expected)
        << c.tag.Get() << " step " << c.n;
  // The provider works on implementation data only, so the document class is refused in each step
  // and the provider has no class aliases.
  for (int32 n = 0; n < 3; ++n) EXPECT_EQ(fProvider->CheckClassConversion(kDocBoss, kInvalidImpl, n), kNotConverted);
  EXPECT_EQ(fProvider->CountClassAliases(), 0);
  EXPECT_FALSE(fProvider->DoesConversionRenumberImplementation(0));
}

TEST_F(AppConversionProviderTest, WhatItDoesNotConvertIsNeitherReadNorWritten) {
  const Bytes log = Log515();
  struct Case {
    const char* name;
    ImplementationID tag;
    int32 n;
    int32 length;
  };
  // In the first case the stream holds a full log but the length is 0, so the length decides. The
  // others pass a real length with a tag or a step that does not fit.
  const Case cases[] = {
      {"empty data", kDocumentLogImpl, 1, 0},
      {"an implementation of no step", ImplementationID{0x1f11}, 1, -1},
      {"the color object in a later step", kColorRenderingObjectImpl, 2, -1},
      {"a step that is not there", kDocumentLogImpl, 7, -1},
  };
  for (const Case& c : cases) {
    const Converted out = RunStep(fProvider.get(), c.tag, c.n, log, c.length);
    EXPECT_EQ(out.answer, c.tag) << c.name;
    EXPECT_TRUE(out.bytes.empty()) << c.name;
  }
  // The class call follows the same rule: it answers the class it was given and writes nothing.
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(log.data(), static_cast<int64>(log.size())));
  DataWriter out;
  EXPECT_EQ(fProvider->ConvertClassData(kDocBoss, kInvalidImpl, 0, static_cast<int32>(log.size()), in.get(),
                                        out.Stream(), kLastStep),
            kDocBoss);
  EXPECT_TRUE(out.Take().empty());
}

TEST_F(AppConversionProviderTest, TheFirstStepGivesUnmarkedCustomColorsTheirDefault) {
  struct Case {
    const char* name;
    int32 flags;
    int32 a;
    int32 expectedFlags;
    int32 expectedA;
  };
  // Cyan with flags 0 is marked with 4, and its value becomes 29 only if it was 0; the 5 stays.
  // Flags that are already 1 leave the record alone, and so does the name Black.
  const Case cases[] = {
      {"Cyan", 0, 0, 4, 29},
      {"Cyan", 0, 5, 4, 5},
      {"Cyan", 1, 0, 1, 0},
      {"Black", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    DataWriter in;
    // The values 8 and 9 are carried along to show that the fields after the changed ones come
    // through as they were.
    in.Text(c.name).I32(c.flags).I32(c.a).I32(8).I32(9);
    DataWriter expected;
    expected.Text(c.name).I32(c.expectedFlags).I32(c.expectedA).I32(8).I32(9);
    const Converted out = RunStep(fProvider.get(), kColorRenderingObjectImpl, 0, in.Take());
    EXPECT_EQ(out.answer, kColorRenderingObjectImpl);
    EXPECT_EQ(out.bytes, expected.Take()) << c.name << " " << c.flags << " " << c.a;
  }
}

// Conversions of stored logs: the 4.1 form takes its feature set from the content record of
// the converted database; later forms run through the conversion manager.
class LogConversion : public ConversionFixture {
 protected:
  // The database is deleted while the host is still up, and only if the test created one.
  void TearDown() override {
    if (fDB) DBUtils::DeleteDataBase(fDB);
    ConversionFixture::TearDown();
  }
  // The feature sets written for a database recording legacyMajor (none: not recorded).
  std::vector<int16> Convert(std::optional<int32> legacyMajor, int32& flags) {
    Start();
    fDB = DBUtils::CreateDataBase(1, kFalse);
    EXPECT_EQ(fDB->CreateNew(0), kSuccess);
    const UID root = fDB->NewUID(kDocBoss);
    InterfacePtr<IContentMgrAccess> access(
        static_cast<IContentMgrAccess*>(fDB->Instantiate(root, kContentMgrAccessIID)));
    EXPECT_TRUE(access && access->CreateContentMgr(fDB));
    InterfacePtr<IContentMgr> content(access->QueryContentMgr());
    // Without a major version nothing is recorded for the plug-in, which is a case of its own and
    // not the same as an old version.
    if (legacyMajor) content->SetPluginVersion(kLegacy, {*legacyMajor, 1});
    // The status check names the database being converted.
    InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
    mgr->GetConversionStatus(content.get());
    EXPECT_EQ(mgr->GetDataBase(), fDB);
    InterfacePtr<IConversionProvider> provider = RegisteredAppProvider();
    // Step 0 is called on the provider directly. Its stream holds no feature set, so the value can
    // only come from the database that the manager names.
    const Converted out = RunStep(provider.get(), kDocumentLogImpl, 0, Log41());
    EXPECT_EQ(out.answer, kDocumentLogImpl);
    return FeatureSetsOf42(out.bytes, flags);
  }
  IDataBase* fDB = nullptr;
};

TEST_F(LogConversion, TheFeatureSetComesFromTheRecordedLegacyVersion) {
  struct Case {
    const char* name;
    std::optional<int32> legacyMajor;
    int16 expected;
  };
  // Major 2 gives 0x101, while major 4 and a missing record both give 0x100. Both entries of the
  // log get the same value, as it describes the database and not the entry.
  const Case cases[] = {
      {"recorded with major 2", 2, 0x101},
      {"recorded with major 4", 4, 0x100},
      {"not recorded", std::nullopt, 0x100},
  };
  for (const Case& c : cases) {
    // Convert puts a new database into fDB each time, so the old one is deleted first. The
    // exchange empties the member at once, so TearDown cannot delete it a second time.
    if (fDB) DBUtils::DeleteDataBase(std::exchange(fDB, nullptr));
    int32 flags = 0;
    EXPECT_EQ(Convert(c.legacyMajor, flags), (std::vector<int16>{c.expected, c.expected})) << c.name;
    // The nine flags of the 4.1 form have grown to 13, the number the 5.15 log starts from.
    EXPECT_EQ(flags, 13) << c.name;
  }
}

// A 5.15 log inside a document's stored data, converted by the session's conversion
// manager to the 5.17 form that the document log reads.
TEST_F(LogConversion, ALogOf515RunsBothLaterStepsInOrder) {
  Start();
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    vlhost::StoredItemWriter writer(out.get());
    writer.BeginClass(kDocBoss);
    writer.WriteImplementation(kDocumentLogImpl, Log515());
    writer.EndClass();
  }
  // The items of the document's class item, without its header.
  const Bytes whole = buffer.GetData();
  ASSERT_GT(whole.size(), static_cast<size_t>(vlhost::kStoredItemHeaderSize));
  // ConvertClass takes the content of the class and gets the class itself as an argument, so the
  // header is removed here.
  const Bytes body(whole.begin() + vlhost::kStoredItemHeaderSize, whole.end());
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  // Recorded at 5.15, the content is behind by two steps, 5.15 to 5.16 and 5.16 to 5.17, and one
  // call of ConvertClass must run both.
  InterfacePtr<IContentMgr> content = MakeContent({{5, 15, kQuire}});
  ASSERT_EQ(mgr->GetConversionStatus(content.get()), kConversionAvailable);
  mgr->BeginConversion(content.get());
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(body.data(), static_cast<int64>(body.size())));
  MemXferBytes converted;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&converted));
    EXPECT_EQ(mgr->ConvertClass(kDocBoss, kInvalidImpl, in.get(), out.get(), static_cast<int32>(body.size())),
              kDocBoss);
    out->Flush();
  }
  mgr->EndConversion();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);

  std::vector<vlhost::StoredItem> items;
  std::string error;
  ASSERT_TRUE(vlhost::ParseStoredItems(converted.GetData(), kFalse, items, error)) << error;
  // The output holds the log alone and no class item around it, matching the form of the input.
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0].id, kDocumentLogImpl.Get());
  const Bytes& all = converted.GetData();
  const Bytes data(all.begin() + items[0].bodyOffset, all.begin() + items[0].End());

  // The converted data reads as the current form, exactly.
  InterfacePtr<IDocumentLog> log(CreateObject<IDocumentLog>(kDocBoss));
  ASSERT_TRUE(log);
  const vlhost::ImplementationRecord* record = fHost->GetHost().GetObjectModel().FindImplementation(kDocumentLogImpl);
  ASSERT_TRUE(record && record->StreamFunction());
  InterfacePtr<IRvStream> reader(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
  // Reads the bytes with the implementation's own stream function, so the test follows the current
  // form without repeating its layout. No error and nothing remaining mean that the data is
  // neither too short nor too long.
  record->StreamFunction()(static_cast<void*>(log.get()), reader.get(), kDocumentLogImpl);
  EXPECT_EQ(reader->GetError(), kStreamOK);
  EXPECT_EQ(reader->GetRemaining(), 0);
  ASSERT_EQ(log->CountEvents(), 2);
  EventRecord first, second;
  ASSERT_TRUE(log->GetNthEvent(0, first));
  ASSERT_TRUE(log->GetNthEvent(1, second));
  EXPECT_EQ(first.appVersion, RvString("5.0.3", RvString::kNoTranslate));
  EXPECT_EQ(second.appVersion, RvString("4.0.0", RvString::kNoTranslate));
  EXPECT_EQ(first.build, 333);
  EXPECT_EQ(second.featureSet, 0x101);
  // Goes over every current kind, so the flags added by the two steps are checked to be unset, and
  // 3 and 7 to have kept their places.
  for (int32 kind = 0; kind < kDocumentLogEventKindCount; ++kind)
    EXPECT_EQ(log->WasEventSeen(kind) != kFalse, kind == 3 || kind == 7) << kind;
  // 14 flags after the first step, 15 after the second.
  int32 storedFlags = 0;
  InterfacePtr<IRvStream> tail(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
  // The flags end the data at two bytes each, with a four-byte count before them: 15 * 2 + 4 puts
  // the count 34 bytes from the end. If the number of flags changes, this offset must change with
  // it.
  tail->Seek(static_cast<int64>(data.size()) - 15 * 2 - 4, StreamSeek::kFromStart);
  tail->XferInt32(storedFlags);
  EXPECT_EQ(storedFlags, 15);
}

// The same through a whole database: an object's stored log of 5.15 is rewritten by the
// conversion of its database and then read by the object's own log. (The object is of a
// class of another plug-in, whose content is walked item by item.)
TEST_F(LogConversion, ALogOf515IsConvertedWithItsDatabase) {
  Start();
  constexpr ClassID kLoggedBoss{0xf8e88};
  std::vector<std::string> errors;
  // Gives the test class the log's implementation 0x1d8, so an object of it can be instantiated
  // with a log that reads the stored data.
  ASSERT_TRUE(fHost->GetHost().GetObjectModel().LoadDefinitions("boss 0xf8e88 kTestLoggedBoss { 0x16f -> 0x1d8 }\n",
                                                                kP, "logged.bosses", errors));
  // The plug-in of the test class is installed at 1.0 and recorded below at 1.0 as well, so it
  // needs no conversion itself; the work comes from the record of 5.15.
  RegisterPlugIn(kP, 1, 0);
  fDB = DBUtils::CreateDataBase(1, kFalse);
  ASSERT_EQ(fDB->CreateNew(0), kSuccess);
  const UID root = fDB->NewUID(kDocBoss);
  {
    InterfacePtr<IContentMgrAccess> access(
        static_cast<IContentMgrAccess*>(fDB->Instantiate(root, kContentMgrAccessIID)));
    ASSERT_TRUE(access && access->CreateContentMgr(fDB));
  }
  const UID logged = fDB->NewUID(kLoggedBoss);
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(fDB, logged));
    ASSERT_TRUE(out);
    vlhost::StoredItemWriter writer(out.get());
    writer.BeginClass(kLoggedBoss);
    writer.WriteImplementation(kDocumentLogImpl, Log515());
    writer.EndClass();
    // The stream is closed before the conversion, which reads this object's data from the
    // database.
    out->Close();
  }
  InterfacePtr<IContentMgrAccess> access(
      static_cast<IContentMgrAccess*>(fDB->Instantiate(root, kContentMgrAccessIID)));
  InterfacePtr<IContentMgr> content(access->QueryContentMgr());
  ASSERT_TRUE(content);
  content->SetPluginVersion(kQuire, {5, 15});
  content->SetPluginVersion(kP, {1, 0});

  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  ASSERT_EQ(mgr->GetConversionStatus(content.get()), kConversionAvailable);
  mgr->ConvertDatabase(fDB);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);

  // The log is instantiated after the conversion, so it reads the rewritten data and not the old
  // form.
  InterfacePtr<IDocumentLog> log(static_cast<IDocumentLog*>(fDB->Instantiate(logged, kDocumentLogIID)));
  ASSERT_TRUE(log);
  EXPECT_TRUE(log->IsValid());
  ASSERT_EQ(log->CountEvents(), 2);
  EventRecord first;
  ASSERT_TRUE(log->GetNthEvent(0, first));
  EXPECT_EQ(first.appVersion, RvString("5.0.3", RvString::kNoTranslate));
  EXPECT_TRUE(log->WasEventSeen(7));
  // Flag 13 did not exist among the 13 stored flags, 0 to 12; the conversion added it unset, while
  // flag 7 kept its value.
  EXPECT_FALSE(log->WasEventSeen(13));
  PluginContentInfo info;
  ASSERT_TRUE(content->GetPluginInfo(kQuire, &info));
  // The content record has moved from 5.15 to minor version 17 along with the data.
  EXPECT_EQ(info.minor, 17);
}

}  // namespace
