// The conversion provider base, found as a service of the session and used with the
// content iterators to convert an object's stored data.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "vellora/CContentIteratorRegister.h"
#include "vellora/CConversionProvider.h"
#include "vellora/IContentIteratorRegistry.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StandardBossIterator.h"
#include "vellora/StreamUtil.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/Schemas.h"
#include "vlhost/StoredItems.h"

namespace {

using Bytes = std::vector<uint8>;

// Runs a small conversion provider and a set of field schemas inside a test host, and checks the
// bytes that come out of converting stored objects. The fixture installs the provider's
// implementations and loads a boss that joins them, so that the tests reach the provider through
// the session's service registry. Data then goes from a memory stream through a reading iterator,
// the provider or a plain copy, and a writing iterator into a second buffer, which is parsed
// again. The schema tests load two layouts of one implementation and expect old data in the newest
// layout, both from a provider and from a register's iterators.
constexpr PluginID kTestPlugin{0xf7fc0};
constexpr PluginID kOwnerPlugin{0x16301};
constexpr ClassID kOwner{0x1f00};
constexpr ImplementationID kCount{0x1f09};   // an int32, doubled from 1.0 to 2.0
constexpr ImplementationID kOld{0x1f0d};     // dropped from 1.0 to 2.0
constexpr ImplementationID kKept{0x1f04};    // not converted
constexpr ImplementationID kRenamed{0x1f0e}; // kCount's number from 2.0 on

// Converts kCount's data and drops kOld in its one step; the base answers the rest.
class TestConversionProvider : public CConversionProvider {
 public:
  // Fixes the plug-in number that GetPluginID later reports, the same one that both ends of the
  // conversion step carry.
  explicit TestConversionProvider(IRvUnknown* boss) : CConversionProvider(kOwnerPlugin, boss) {}
  int32 CountConversions() override { return 1; }
  // Only step 0 exists. For another index the two versions keep whatever the caller had in them.
  void GetNthConversion(int32 n, VersionID& from, VersionID& to) override {
    if (n != 0) return;
    from = {1, 0, kOwnerPlugin};
    to = {2, 0, kOwnerPlugin};
  }
  // The condition groups as a whole before the question mark: step 0 and one of the two tags gives
  // kConverted. The class that holds the item plays no part, so kCount is converted in a nested
  // object as well.
  int32 CheckImplementationConversion(const ImplementationID& tag, const ClassID&, int32 n) override {
    return n == 0 && (tag == kCount || tag == kOld) ? kConverted : kNotConverted;
  }
  int32 CheckClassConversion(const ClassID&, const ImplementationID&, int32) override { return kNotConverted; }
  // The returned ID decides what becomes of the item once the caller hands it to the writer's
  // EndImplementation: kInvalidImpl drops it, another ID renumbers it, the same tag keeps it. A
  // kCount item holding 21 leaves as a kRenamed item holding 42.
  ImplementationID ConvertImplementationData(const ImplementationID& tag, const ClassID&, int32, int32 length,
                                             IRvStream* in, IRvStream* out, int32 position) override {
    // Recorded before the early returns, so a dropped item sets it too.
    lastPosition = position;
    if (tag == kOld) return kInvalidImpl;
    // With another length the tag comes back before either stream is touched.
    if (length != 4) return tag;
    int32 value = 0;
    in->XferInt32(value);
    // A separate variable is needed because XferInt32 takes its value by reference, for writing as
    // well as reading.
    int32 doubled = value * 2;
    out->XferInt32(doubled);
    return kRenamed;
  }
  ClassID ConvertClassData(const ClassID& cls, const ImplementationID&, int32, int32, IRvStream*, IRvStream*,
                           int32) override {
    return cls;
  }
  // The position given in the latest call. The tests leave that argument out and use this to see
  // which default the base interface fills in.
  int32 lastPosition = -1;
};

// Answers only which service the boss offers; the conversion itself sits in the other
// implementation on the same boss.
class TestConversionService : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return kConversionProviderService; }
};

// The implementation numbers must agree with those passed to Install in SetUp, and the boss number
// with the one in QueryProvider. Since one boss carries both implementations, the service found by
// class ID can be asked for the provider with QueryInterface.
const char* kDefinitions = R"(
implementation 0xf0e80 TestConversionService
implementation 0xf0e81 TestConversionProvider
boss 0xf8c80 kTestConversionProviderBoss {
  0xfd003 -> 0xf0e80
  0x162   -> 0xf0e81
}
)";

// Registers T under the ID with callbacks to create, destroy and size it, which lets the boss
// definitions refer to T by number alone. The registry comes from the current session, so a host
// must be running.
template <class T>
void Install(ImplementationID id) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, nullptr,
                                  nullptr, nullptr);
}

class ConversionBasesTest : public ::testing::Test {
 protected:
  // Both implementations go in under the numbers that kDefinitions names before the definitions
  // are loaded.
  void SetUp() override {
    Install<TestConversionService>(ImplementationID{0xf0e80});
    Install<TestConversionProvider>(ImplementationID{0xf0e81});
    std::vector<std::string> errors;
    // The streamed message is evaluated only when the load fails, so errors.front() is not reached
    // with an empty list after a success.
    ASSERT_TRUE(fHost.GetObjectModel().LoadDefinitions(kDefinitions, kTestPlugin, "conversion.bosses", errors))
        << errors.front();
  }

  // The test's provider of the conversion service.
  IConversionProvider* QueryProvider() {
    // Goes in two hops: the registry gives the service interface of the test's boss, and that
    // interface gives the provider on the same boss. The raw pointer is put into an InterfacePtr
    // by each caller, and a missing service comes back as null.
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IServiceProvider> service(
        registry->QueryServiceProviderByClassID(kConversionProviderService, ClassID{0xf8c80}));
    if (!service) return nullptr;
    return static_cast<IConversionProvider*>(service->QueryInterface(kConversionProviderIID));
  }

  // A provider of the conversion service by its boss class.
  IConversionProvider* QueryProvider(ClassID boss) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IServiceProvider> service(registry->QueryServiceProviderByClassID(kConversionProviderService, boss));
    return service ? static_cast<IConversionProvider*>(service->QueryInterface(kConversionProviderIID)) : nullptr;
  }

  // As a member it is built before SetUp asks for the session, and it outlives the interface
  // pointers that are local to a test body.
  vlhost::Host fHost;
};

TEST_F(ConversionBasesTest, BaseAnswersNothingRemovedIgnoredOrRenumbered) {
  InterfacePtr<IConversionProvider> provider(QueryProvider());
  ASSERT_TRUE(provider);
  // The cast down holds because the boss definition maps the provider interface to
  // TestConversionProvider.
  EXPECT_EQ(static_cast<TestConversionProvider*>(provider.get())->GetPluginID(), kOwnerPlugin);
  const VersionID from{1, 0, kOwnerPlugin};
  const VersionID to{2, 0, kOwnerPlugin};
  EXPECT_EQ(provider->CountRemovedPlugins(from, to), 0);
  EXPECT_EQ(provider->GetNthRemovedPlugin(from, to, 0), kInvalidPlugin);
  EXPECT_EQ(provider->CountIgnoredPlugins(from, to), 0);
  EXPECT_EQ(provider->GetNthIgnoredPlugin(from, to, 0), kInvalidPlugin);
  EXPECT_EQ(provider->CountClassAliases(), 0);
  EXPECT_EQ(provider->CountImplementationAliases(), 0);
  EXPECT_EQ(provider->CountPlugins(), 0);
  EXPECT_EQ(provider->GetNthPlugin(0), kInvalidPlugin);
  EXPECT_FALSE(provider->DoesConversionRenumberClass(0));
  EXPECT_FALSE(provider->DoesConversionRenumberImplementation(0));

  // Alias queries leave their arguments alone.
  ClassID oldClass{7};
  // Values that differ from each other and from zero, so that a write by the alias query would
  // show.
  ClassID newClass{8};
  VersionID a = from;
  VersionID b = to;
  provider->GetNthClassAlias(0, oldClass, a, newClass, b);
  EXPECT_EQ(oldClass, ClassID{7});
  EXPECT_EQ(a, from);

  // The step comes from the test's override, not from the base: 1.0 to 2.0, so the numbers differ
  // and the first is below the second.
  VersionID stepFrom;
  VersionID stepTo;
  provider->GetNthConversion(0, stepFrom, stepTo);
  EXPECT_EQ(stepFrom, from);
  EXPECT_EQ(stepTo, to);
  EXPECT_FALSE(stepFrom.SameNumber(stepTo));
  EXPECT_TRUE(stepFrom.IsBelow(stepTo));
}

// The provider's step over an object's implementation items, through the iterators:
// converted items are renumbered or dropped when their End is given the new ID.
TEST_F(ConversionBasesTest, ProviderStepConvertsAnObjectItemByItem) {
  // An object's body: three implementation items.
  MemXferBytes body;
  {
    // The block ends the iterator and its stream before the buffer's bytes are taken.
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&body));
    StandardBossIterator writer(out.get(), 0);
    int32 count = 21;
    writer.BeginImplementation(kCount);
    out->XferInt32(count);
    writer.EndImplementation(kCount);
    writer.BeginImplementation(kOld);
    out->XferInt32(count);
    writer.EndImplementation(kOld);
    writer.BeginImplementation(kKept);
    out->XferInt32(count);
    writer.EndImplementation(kKept);
  }

  InterfacePtr<IConversionProvider> provider(QueryProvider());
  ASSERT_TRUE(provider);
  // The read stream gets just a pointer and a length, so the bytes stay in a named local for as
  // long as the stream is used.
  const Bytes bytes = body.GetData();
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  MemXferBytes converted;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&converted));
  {
    StandardBossIterator reader(in.get(), 0);
    StandardBossIterator writer(out.get(), 0);
    // Both item streams are fetched before the writer begins its item. The item begins under its
    // old tag, since the new one is known only after the provider has run, and EndImplementation
    // then settles it. Here kCount becomes kRenamed, kOld vanishes and kKept is copied byte for
    // byte, so three items go in and two come out.
    for (reader.Start(); !reader.IsDone(); reader.Next()) {
      InterfacePtr<IRvStream> itemIn(reader.QueryItemStream());
      InterfacePtr<IRvStream> itemOut(writer.QueryItemStream());
      const ImplementationID tag = reader.GetImplementationID();
      writer.BeginImplementation(tag);
      ImplementationID result = tag;
      if (provider->CheckImplementationConversion(tag, kOwner, 0) != kNotConverted)
        result = provider->ConvertImplementationData(tag, kOwner, 0, reader.GetItemLength(), itemIn.get(),
                                                     itemOut.get());
      else
        StreamUtil::CopyData(itemIn.get(), itemOut.get(), reader.GetItemLength());
      writer.EndImplementation(result);
    }
    EXPECT_FALSE(reader.HasError());
  }
  // The calls above leave out the position, and a default argument is taken from the static type,
  // here IConversionProvider. The interface's default is therefore what arrives in the override.
  EXPECT_EQ(static_cast<TestConversionProvider*>(provider.get())->lastPosition, kLastStep);

  std::vector<vlhost::StoredItem> items;
  std::string error;
  InterfacePtr<IRvStream> check(
      StreamUtil::CreateMemoryStreamRead(converted.GetData().data(), static_cast<int64>(converted.GetData().size())));
  ASSERT_TRUE(vlhost::ParseStoredItems(check.get(), items, error)) << error;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].GetImplementationID(), kRenamed);
  EXPECT_EQ(items[1].GetImplementationID(), kKept);
  // Parsing has moved the stream, so it must go back to the first item's body before the value is
  // read.
  check->Seek(items[0].bodyOffset, StreamSeek::kFromStart);
  int32 value = 0;
  check->XferInt32(value);
  EXPECT_EQ(value, 42);
}

// Converts data item by item as a conversion manager does: class bodies through the
// session registry's iterators, implementation data through the provider when it converts
// that implementation, else copied.
void Convert(IConversionProvider* provider, IContentIteratorRegistry* registry, CContentIterator& reader,
             CContentIterator& writer, ClassID enclosing) {
  // The version the data is taken to be stored with. It stays the same at every depth and is what
  // the registry gets when choosing iterators.
  const VersionID version{1, 0, kOwnerPlugin};
  for (reader.Start(); !reader.IsDone(); reader.Next()) {
    InterfacePtr<IRvStream> in(reader.QueryItemStream());
    InterfacePtr<IRvStream> out(writer.QueryItemStream());
    const int32 length = reader.GetItemLength();
    if (reader.IsClassItem()) {
      const ClassID cls = reader.GetClassID();
      writer.BeginClass(cls);
      // The nested iterators work on the item streams of the open class, so everything the
      // recursion writes lands between BeginClass and EndClass. The caller owns them, and the
      // unique_ptrs free them before the next item.
      std::unique_ptr<CContentIterator> nestedReader(registry->NewClassReadIterator(cls, version, in.get()));
      std::unique_ptr<CContentIterator> nestedWriter(registry->NewClassWriteIterator(cls, version, out.get()));
      // This macro returns from the function on failure, which is why Convert returns void.
      ASSERT_TRUE(nestedReader && nestedWriter);
      // The class just opened becomes the enclosing class for the items inside it; the outermost
      // call passes kInvalidClass, as nothing encloses the top object.
      Convert(provider, registry, *nestedReader, *nestedWriter, cls);
      writer.EndClass(cls);
      continue;
    }
    const ImplementationID tag = reader.GetImplementationID();
    writer.BeginImplementation(tag);
    ImplementationID result = tag;
    if (provider->CheckImplementationConversion(tag, enclosing, 0) != kNotConverted)
      result = provider->ConvertImplementationData(tag, enclosing, 0, length, in.get(), out.get());
    else
      StreamUtil::CopyData(in.get(), out.get(), length);
    // Shrinking or dropping an item here also changes the length of each class around it, which
    // the expected lengths in the nested test check.
    writer.EndImplementation(result);
  }
}

TEST_F(ConversionBasesTest, NestedObjectsAndBlobsAreConvertedThroughTheRegistry) {
  MemXferBytes original;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&original));
    vlhost::StoredItemWriter writer(out.get());
    int32 count = 4;
    // Builds an owner whose body is 64 bytes: 13 for the count, 11 for kOld, 22 for the nested
    // object and 18 for the blob, with nine bytes of header in each item.
    writer.BeginClass(kOwner);
    writer.BeginImplementation(kCount);
    out->XferInt32(count);
    writer.EndImplementation();
    writer.WriteImplementation(kOld, Bytes{1, 2});
    writer.BeginClass(ClassID{0x1f01});
    writer.BeginImplementation(kCount);
    count = 50;
    out->XferInt32(count);
    writer.EndImplementation();
    writer.EndClass();
    writer.BeginClass(vlhost::kDataBlobClass);
    uchar raw[] = {2, 0x09, 0x1f, 0, 0, 4, 0, 0, 0};  // looks like a kCount item: stays raw
    // These nine bytes have the form of an item header for kCount with a length of 4. Were the
    // blob's body walked as items, they would not come through unchanged.
    out->XferByte(raw, sizeof raw);
    writer.EndClass();
    writer.EndClass();
  }
  InterfacePtr<IConversionProvider> provider(QueryProvider());
  InterfacePtr<IContentIteratorRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(provider && registry);
  const Bytes bytes = original.GetData();
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  MemXferBytes converted;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&converted));
  {
    StandardBossIterator reader(in.get(), 0);
    StandardBossIterator writer(out.get(), 0);
    Convert(provider.get(), registry.get(), reader, writer, kInvalidClass);
    EXPECT_FALSE(reader.HasError());
  }
  // Called after the block has destroyed the iterators, nested ones included.
  registry->EndConversion();

  const Bytes result = converted.GetData();
  std::string error;
  // Two different demands: CheckStoredObject wants the bytes to be one whole object, while
  // ParseStoredItems lists the items flat in stream order, which gives the indexes used below.
  ASSERT_TRUE(vlhost::CheckStoredObject(result, kFalse, error)) << error;
  std::vector<vlhost::StoredItem> items;
  ASSERT_TRUE(vlhost::ParseStoredItems(result, kFalse, items, error)) << error;
  std::vector<std::pair<uint32, int64>> seen;
  for (const vlhost::StoredItem& item : items) seen.emplace_back(item.id, item.length);
  // The owner shrinks from 64 to 53 bytes, because dropping kOld takes its two bytes and its
  // nine-byte header. The renumbered items keep their four bytes, so the nested object stays at
  // 13.
  EXPECT_EQ(seen, (std::vector<std::pair<uint32, int64>>{{kOwner.Get(), 13 + 22 + 18},
                                                         {kRenamed.Get(), 4},
                                                         {0x1f01, 13},
                                                         {kRenamed.Get(), 4},
                                                         {0x129, 9}}));
  auto valueAt = [&](std::size_t index) {
    int32 value = 0;
    // A body can start at any offset, such as 18 for the first count, so the value is copied out
    // rather than read through an int32 pointer.
    std::memcpy(&value, result.data() + items[index].bodyOffset, sizeof value);
    return value;
  };
  // With kOld gone, index 1 is the owner's count, 4 doubled to 8, and index 3 is the nested
  // object's, 50 doubled to 100.
  EXPECT_EQ(valueAt(1), 8);
  EXPECT_EQ(valueAt(3), 100);
  // The blob is the last item on both sides, so its nine raw bytes are the tail of each buffer.
  EXPECT_EQ(Bytes(result.end() - 9, result.end()), Bytes(bytes.end() - 9, bytes.end()));
}

// --- schemas -----------------------------------------------------------------------------

constexpr ImplementationID kSettings{0x1202};
// Not among the boss definitions loaded here, so finding it depends on the running host.
constexpr ClassID kSchemaProviderBoss{0xf8c00};

// The two layouts differ in ways that a plain copy would get wrong: the order of fields changes,
// size widens from int16 to int64, units turns from a number into a bool16, and ratio and kind are
// new. The name has a different default in each, which shows whose default was used.
const char* kSettingsSchemas = R"(
# The settings as first stored, and as stored now.
schema 0x1202 1.0 {
  int32 units = 0;
  int16 size = 12;
  string name = "a";
}
schema 0x1202 2.0 {
  string name = "none";
  int64 size = 0;
  real ratio = 1.5;
  bool16 units = false;
  id kind = 0x1f00;
}
)";

// Writes the fields in the order of the 1.0 schema, a string being an int32 count followed by
// 16-bit units. The name "hi" gives 4 + 2 + 4 + 4 = 14 bytes. With cut set, the last byte goes,
// which leaves half a character when the name is not empty.
Bytes OldSettings(int32 units, int16 size, const std::u16string& name, bool cut = false) {
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  out->XferInt32(units);
  out->XferInt16(size);
  int32 count = static_cast<int32>(name.size());
  out->XferInt32(count);
  // The cast removes const only because the same call serves reading and writing; on this stream
  // it writes.
  out->XferInt16(reinterpret_cast<uint16*>(const_cast<char16_t*>(name.data())), count);
  Bytes bytes = buffer.GetData();
  if (cut) bytes.resize(bytes.size() - 1);
  return bytes;
}

// Members stand in the order of the 2.0 schema, so the expected values can be written as plain
// lists. Ratio and kind start at zero rather than at the schema's defaults, so a field that was
// not filled in does not pass for one that was.
struct NewSettings {
  std::u16string name;
  int64 size = 0;
  double ratio = 0;
  bool16 units = 0;
  uint32 kind = 0;
  bool operator==(const NewSettings&) const = default;
};

// Reads strictly in 2.0 order, since the bytes carry no field names. At the end the stream must be
// without error and used up, so surplus bytes fail the test as surely as missing ones.
NewSettings ReadNew(const Bytes& bytes) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(bytes.data(), static_cast<int64>(bytes.size())));
  NewSettings s;
  int32 count = 0;
  in->XferInt32(count);
  // A negative count would turn into a huge size when cast, so it is held at zero.
  s.name.resize(static_cast<std::size_t>(std::max(count, 0)));
  in->XferInt16(reinterpret_cast<uint16*>(s.name.data()), count);
  in->XferInt64(s.size);
  in->XferReal(s.ratio);
  in->XferBool(s.units);
  in->XferInt32(s.kind);
  EXPECT_EQ(in->GetError(), kStreamOK);
  EXPECT_EQ(in->GetRemaining(), 0);
  return s;
}

class SchemaTest : public ConversionBasesTest {
 protected:
  void SetUp() override {
    // The base comes first: it installs the provider's implementations and loads the boss they
    // belong to.
    ConversionBasesTest::SetUp();
    std::vector<std::string> errors;
    // The plug-in given here becomes part of the versions that the schema provider reports for its
    // step.
    ASSERT_TRUE(vlhost::LoadSchemas(kSettingsSchemas, kOwnerPlugin, "settings.schemas", errors)) << errors.front();
  }
};

TEST_F(SchemaTest, FaultyTextIsRefusedWithItsPlace) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"schema 0x1203 1.0 { float x = 0; }", "unknown type 'float'"},
      {"schema 0x1203 1.0 { int32 x = 0; int16 x = 1; }", "field 'x' given twice"},
      {"schema 0x1203 one { }", "bad version"},
      {"schema 0x1203 1.0 {\n string s = \"open;\n}", ":2: unterminated string"},
      {"schema 0x1203 1.0 { int32 x = 0 }", "expected ';'"},
      {"schema 0x1203 1.0 { int32 x = zero; }", "bad default 'zero'"},
      {"schema 0 1.0 { }", "bad implementation ID"},
      {"schema 0x1202 2.0 { }", "already loaded"},
      {"schema 0x1203 1.0 { int32 x = 1;", "expected a field or '}'"},
  };
  for (const auto& [text, message] : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(vlhost::LoadSchemas(text, kOwnerPlugin, "bad.schemas", errors)) << text;
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_NE(errors[0].find("bad.schemas:"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(message), std::string::npos) << text << " gave " << errors[0];
  }
  // Version 9.0 lies above the versions tried, so a 0x1203 schema kept from a refused text would
  // be found here.
  EXPECT_EQ(vlhost::FindClosestSchema(ImplementationID{0x1203}, {9, 0, kOwnerPlugin}), nullptr);
}

TEST_F(SchemaTest, ProviderConvertsOldDataFieldByFieldByName) {
  InterfacePtr<IConversionProvider> provider(QueryProvider(kSchemaProviderBoss));
  ASSERT_TRUE(provider);
  // Two schema versions make one step between them, so index 0 is the only one that converts and
  // index 1 is refused below.
  ASSERT_EQ(provider->CountConversions(), 1);
  VersionID from;
  VersionID to;
  provider->GetNthConversion(0, from, to);
  EXPECT_EQ(from, (VersionID{1, 0, kOwnerPlugin}));
  EXPECT_EQ(to, (VersionID{2, 0, kOwnerPlugin}));
  EXPECT_EQ(provider->CheckImplementationConversion(kSettings, kOwner, 0), kConverted);
  EXPECT_EQ(provider->CheckImplementationConversion(kCount, kOwner, 0), kNotConverted);
  EXPECT_EQ(provider->CheckImplementationConversion(kSettings, kOwner, 1), kNotConverted);
  EXPECT_EQ(provider->CountPlugins(), 1);
  EXPECT_EQ(provider->GetNthPlugin(0), kOwnerPlugin);

  // Fields are matched by name: units 5 becomes true, size keeps its sign as -3 in the wider type,
  // and ratio and kind take their 2.0 defaults. The implementation keeps its number, as only its
  // layout changes.
  const Bytes old = OldSettings(5, -3, u"hi");
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(old.data(), static_cast<int64>(old.size())));
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  EXPECT_EQ(provider->ConvertImplementationData(kSettings, kOwner, 0, static_cast<int32>(old.size()), in.get(),
                                                out.get()),
            kSettings);
  EXPECT_EQ(ReadNew(buffer.GetData()), (NewSettings{u"hi", -3, 1.5, kTrue, 0x1f00}));
}

// A register of the settings that reads them through their schemas, as a plug-in's does.
class SettingsRegister : public CContentIteratorRegister {
 public:
  // The test makes this object as a plain local, so there is no boss to pass.
  SettingsRegister() : CContentIteratorRegister(nullptr) {}
  int32 GetImplementationIDCount() override { return 1; }
  // The index is ignored because the count above is one.
  void GetNthImplementationID(uint32, ImplementationID& out) override { out = kSettings; }
};

// Copies what the reader hands on through the writer, as a conversion without steps does.
Bytes WalkThrough(CContentIterator& reader, MemXferBytes& buffer, CContentIterator& writer) {
  // The loop copies bytes unaltered under an unchanged ID, so the step from the old layout to the
  // new one takes place inside the iterators.
  for (reader.Start(); !reader.IsDone(); reader.Next()) {
    InterfacePtr<IRvStream> itemIn(reader.QueryItemStream());
    InterfacePtr<IRvStream> itemOut(writer.QueryItemStream());
    writer.BeginImplementation(reader.GetImplementationID());
    StreamUtil::CopyData(itemIn.get(), itemOut.get(), reader.GetItemLength());
    writer.EndImplementation(reader.GetImplementationID());
  }
  return buffer.GetData();
}

TEST_F(SchemaTest, RegisterReadsTheClosestSchemaAndWritesTheNewest) {
  InterfacePtr<IContentIteratorRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  SettingsRegister reg;
  // The register goes in by address, so it has to come out again while the local object still
  // exists; the call at the end does that.
  registry->AddRegister(&reg);
  struct Case {
    const char* name;
    Bytes data;
    VersionID version;
    NewSettings expected;
    bool damaged;
  };
  // Version 1.5 has no schema of its own and falls back to 1.0, the closest one not above it. In
  // the cut case units and size, stored before the name, still come through, and the name takes
  // the 2.0 default "none", not the "a" of 1.0.
  const std::vector<Case> cases = {
      {"old version", OldSettings(0, 40, u"x"), {1, 5, kOwnerPlugin}, {u"x", 40, 1.5, kFalse, 0x1f00}, false},
      {"any plug-in", OldSettings(2, 7, u""), {1, 0, kInvalidPlugin}, {u"", 7, 1.5, kTrue, 0x1f00}, false},
      // The name cannot be read: it takes its default, and the stream says why.
      {"cut short", OldSettings(2, 7, u"abc", true), {1, 0, kOwnerPlugin}, {u"none", 7, 1.5, kTrue, 0x1f00}, true},
  };
  for (const Case& c : cases) {
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(c.data.data(), static_cast<int64>(c.data.size())));
    std::unique_ptr<CContentIterator> reader(registry->NewImplementationReadIterator(kSettings, c.version, in.get()));
    ASSERT_TRUE(reader) << c.name;
    MemXferBytes buffer;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    std::unique_ptr<CContentIterator> writer(registry->NewImplementationWriteIterator(kSettings, c.version, out.get()));
    // The walk must come before the two error checks, since damage shows only once the data has
    // been read.
    EXPECT_EQ(ReadNew(WalkThrough(*reader, buffer, *writer)), c.expected) << c.name;
    EXPECT_EQ(reader->HasError(), c.damaged) << c.name;
    EXPECT_EQ(in->GetError() != kStreamOK, c.damaged) << c.name;
  }
  // Below every schema, or of another plug-in: nothing to read with, so the data is copied.
  for (VersionID version : {VersionID{0, 9, kOwnerPlugin}, VersionID{1, 0, PluginID{0x101}}}) {
    const Bytes data = OldSettings(0, 0, u"");
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(data.data(), static_cast<int64>(data.size())));
    // The unique_ptr frees the iterator should one be returned against expectation.
    EXPECT_EQ(std::unique_ptr<CContentIterator>(registry->NewImplementationReadIterator(kSettings, version, in.get())),
              nullptr);
  }
  registry->RemoveRegister(&reg);
}

}  // namespace
