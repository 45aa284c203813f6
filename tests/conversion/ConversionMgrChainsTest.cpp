// Converting stored object data that the tests write in the old format: chains of one
// and several steps with their positions, renumberings followed into the new ID's steps,
// dropped items, a chain that stops early, and nested data copied as it stands.
#include <gtest/gtest.h>

#include "ConversionMgrTestSupport.h"
#include <cstring>
#include <filesystem>

#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/StandardBossIterator.h"
#include "vlhost/StoredItems.h"

namespace {

using namespace convtest;

constexpr ClassID kObject{0xfbc40};
constexpr ClassID kOwned{0xfbc41};
constexpr uint32 kModel = 0xf7c60;  // the implementation whose data the steps change
constexpr uint32 kRenamed = 0xf7c61;
constexpr uint32 kName = 0xf7c62;

// A step that reads the stored number and writes number * 10 + digit.
FakeStep NumberStep(VersionID from, VersionID to, int32 digit, std::map<uint32, int32> checks,
                    uint32 answer = 0) {
  FakeStep step{from, to};
  step.checks = std::move(checks);
  step.convert = [digit, answer](uint32 id, int32, IRvStream* in, IRvStream* out) {
    int32 value = 0;
    in->XferInt32(value);
    value = value * 10 + digit;
    out->XferInt32(value);
    return answer ? answer : id;
  };
  return step;
}

// The body of an object: the number under kModel, a name and an owned object.
Bytes OldObjectBody(int32 number) {
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    vlhost::StoredItemWriter writer(out.get());
    writer.BeginClass(kObject);
    writer.BeginImplementation(ImplementationID(kModel));
    out->XferInt32(number);
    writer.EndImplementation();
    writer.WriteImplementation(ImplementationID(kName), Bytes{9, 8, 7});
    writer.BeginClass(kOwned);
    writer.WriteImplementation(ImplementationID(kName), Bytes{1, 2});
    writer.EndClass();
    writer.EndClass();
  }
  const Bytes whole = buffer.GetData();
  std::vector<vlhost::StoredItem> items;
  std::string error;
  EXPECT_TRUE(vlhost::ParseStoredItems(whole, kFalse, items, error)) << error;
  return Bytes(whole.begin() + items[0].bodyOffset, whole.begin() + items[0].End());
}

struct Item {
  bool isClass;
  uint32 id;
  Bytes data;
  bool operator==(const Item&) const = default;
};

std::vector<Item> ItemsOf(const Bytes& body) {
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(body.data(), static_cast<int64>(body.size())));
  StandardBossIterator reader(in.get(), 0);
  std::vector<Item> items;
  for (reader.Start(); !reader.IsDone(); reader.Next()) {
    InterfacePtr<IRvStream> item(reader.QueryItemStream());
    Bytes data(static_cast<size_t>(reader.GetItemLength()));
    if (!data.empty()) item->XferByte(data.data(), static_cast<int32>(data.size()));
    items.push_back({reader.IsClassItem() != kFalse,
                     reader.IsClassItem() ? reader.GetClassID().Get() : reader.GetImplementationID().Get(), data});
  }
  EXPECT_FALSE(reader.HasError()) << reader.GetError();
  return items;
}

Bytes NumberBytes(int32 value) {
  Bytes bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

class ConversionChains : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    ErrorUtils::RvClearGlobalError();
    ConversionFixture::TearDown();
  }
  // Checks content recorded at P 4.0 against P installed at 4.<installedMinor>, then
  // converts the object's body.
  // The body is made once the host runs.
  Bytes Convert(int32 installedMinor, const std::function<Bytes()>& makeBody, ClassID cls = kObject,
                ClassID* answer = nullptr) {
    fMgr.reset();
    Start();
    const Bytes body = makeBody();
    RegisterPlugIn(kP, 4, installedMinor);
    fMgr = SessionConversionMgr();
    InterfacePtr<IContentMgr> content = MakeContent({{4, 0, kP}});
    EXPECT_EQ(fMgr->GetConversionStatus(content.get()), kConversionAvailable);
    fMgr->BeginConversion(content.get());
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(body.data(), static_cast<int64>(body.size())));
    MemXferBytes buffer;
    {
      InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
      const ClassID converted = fMgr->ConvertClass(cls, kInvalidImpl, in.get(), out.get(), static_cast<int32>(body.size()));
      if (answer) *answer = converted;
      out->Flush();
    }
    fMgr->EndConversion();
    return buffer.GetData();
  }
  InterfacePtr<IConversionMgr> fMgr;
};

TEST_F(ConversionChains, StepsRunOneAfterTheOtherWithTheirPositions) {
  const std::map<uint32, int32> model{{kModel, kConverted}};
  FakeProviders()[kProviderA] = {{NumberStep({4, 0, kP}, {4, 1, kP}, 1, model),
                                  NumberStep({4, 1, kP}, {4, 2, kP}, 2, model),
                                  NumberStep({4, 2, kP}, {4, 3, kP}, 3, model)},
                                 {}};
  struct Case {
    int32 installedMinor;
    int32 number;
    std::vector<ConversionCall> calls;
  };
  const Case cases[] = {
      {1, 31, {{kModel, kLastStep}}},
      {2, 312, {{kModel, kFirstStep}, {kModel, kLastStep}}},
      {3, 3123, {{kModel, kFirstStep}, {kModel, kMiddleStep}, {kModel, kLastStep}}},
  };
  for (const Case& c : cases) {
    ConversionCalls().clear();
    ClassID answer;
    const std::vector<Item> items = ItemsOf(Convert(c.installedMinor, [] { return OldObjectBody(3); }, kObject, &answer));
    EXPECT_EQ(answer, kObject);
    EXPECT_EQ(ConversionCalls(), c.calls) << c.installedMinor;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], (Item{false, kModel, NumberBytes(c.number)}));
    EXPECT_EQ(items[1], (Item{false, kName, Bytes{9, 8, 7}}));  // no steps: copied
    EXPECT_TRUE(items[2].isClass);
    EXPECT_EQ(items[2].id, kOwned.Get());
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  }
}

TEST_F(ConversionChains, ARenumberingAtTheLastStepIsFollowedIntoTheNewIDsSteps) {
  FakeProviders()[kProviderA] = {{NumberStep({4, 0, kP}, {4, 1, kP}, 1, {{kModel, kConverted}}),
                                  NumberStep({4, 1, kP}, {4, 2, kP}, 2, {{kModel, kConverted}}, kRenamed),
                                  NumberStep({4, 2, kP}, {4, 3, kP}, 3, {{kRenamed, kConverted}})},
                                 {}};
  const std::vector<Item> items = ItemsOf(Convert(3, [] { return OldObjectBody(3); }));
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0], (Item{false, kRenamed, NumberBytes(3123)}));
  // The renumbering step ran into the output first and again into a buffer.
  const std::vector<ConversionCall> expected{
      {kModel, kFirstStep}, {kModel, kLastStep}, {kModel, kLastStep}, {kRenamed, kLastStep}};
  EXPECT_EQ(ConversionCalls(), expected);
}

TEST_F(ConversionChains, AChainThatStopsEarlyStillDeliversItsData) {
  const std::map<uint32, int32> model{{kModel, kConverted}};
  FakeProviders()[kProviderA] = {{NumberStep({4, 0, kP}, {4, 1, kP}, 1, model),
                                  NumberStep({4, 1, kP}, {4, 2, kP}, 2, model, kRenamed),
                                  NumberStep({4, 2, kP}, {4, 3, kP}, 3, model)},
                                 {}};
  const std::vector<Item> items = ItemsOf(Convert(3, [] { return OldObjectBody(3); }));
  ASSERT_FALSE(items.empty());
  // No step applies to the new ID: the middle step's output is the item's data.
  EXPECT_EQ(items[0], (Item{false, kRenamed, NumberBytes(312)}));
  EXPECT_EQ(ConversionCalls().size(), 2u);
}

TEST_F(ConversionChains, AStepAnsweringZeroDropsTheItem) {
  const std::map<uint32, int32> model{{kModel, kConverted}};
  FakeStep drop{{4, 0, kP}, {4, 1, kP}};
  drop.checks = model;
  drop.convert = [](uint32, int32, IRvStream*, IRvStream*) { return 0u; };
  FakeProviders()[kProviderA] = {{drop, NumberStep({4, 1, kP}, {4, 2, kP}, 2, model)}, {}};
  const std::vector<Item> items = ItemsOf(Convert(2, [] { return OldObjectBody(3); }));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, kName);
  EXPECT_EQ(ConversionCalls().size(), 1u);  // the chain ended at the step
}

TEST_F(ConversionChains, DataWithoutStepsIsCopied) {
  FakeProviders()[kProviderA] = {{NumberStep({4, 0, kP}, {4, 1, kP}, 1, {})}, {}};
  const std::vector<Item> converted = ItemsOf(Convert(1, [] { return OldObjectBody(3); }));
  EXPECT_EQ(converted, ItemsOf(OldObjectBody(3)));
  EXPECT_TRUE(ConversionCalls().empty());

  // A data blob's raw bytes at the top level are copied by the blob's own walk.
  const Bytes raw{2, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
  EXPECT_EQ(Convert(1, [&] { return raw; }, vlhost::kDataBlobClass), raw);
}

TEST_F(ConversionChains, DamagedOldDataIsAnErrorNotACrash) {
  FakeProviders()[kProviderA] = {{NumberStep({4, 0, kP}, {4, 1, kP}, 1, {{kModel, kConverted}})}, {}};
  Convert(1, [] {
    Bytes body = OldObjectBody(3);
    body.resize(body.size() - 5);  // the owned object's item is cut
    return body;
  });
  EXPECT_NE(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
}

}  // namespace

namespace {

constexpr RvIID kNumberIID{0xfdf60};
constexpr ClassID kNumberBoss{0xfbc42};

// A stored number of plug-in P, the old data the stored-implementation conversion reads.
class StoredNumber : public CRvUnknown<IRvUnknown> {
 public:
  using CRvUnknown::CRvUnknown;
  void Set(int32 v) {
    PreDirty();
    value = v;
  }
  void ReadWrite(IRvStream* stream, const ImplementationID&) { stream->XferInt32(value); }
  int32 value = 0;
};

class StoredImplementation : public ConversionChains {
 protected:
  void SetUpDataBase() {
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    registry->InstallImplementation(kP, ImplementationID(kModel), &ImplementationCallbacks<StoredNumber>::Create,
                                    &ImplementationCallbacks<StoredNumber>::Destroy,
                                    &ImplementationCallbacks<StoredNumber>::SizeOf,
                                    &ImplementationCallbacks<StoredNumber>::ReadWrite, nullptr, nullptr);
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost->GetHost().GetObjectModel().LoadDefinitions(
        "boss 0xfbc42 kNumberBoss { 0xfdf60 -> 0xf7c60 }", kTestPlugin, "number.bosses", errors));
    const std::filesystem::path path = fHost->GetProfileFolder() / "old.vldoc";
    {
      IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
      ASSERT_EQ(db->CreateNew(0), kSuccess);
      fUID = db->NewUID(kNumberBoss);
      InterfacePtr<IRvUnknown> number(db->Instantiate(fUID, kNumberIID));
      static_cast<StoredNumber*>(number.get())->Set(3);
      number.reset();
      ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
      DBUtils::DeleteDataBase(db);
    }
    fDB = DBUtils::CreateDataBase(2, kTrue);
    ASSERT_EQ(fDB->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    fContentUID = fDB->NewUID(kContentBoss);
    fContent.reset(static_cast<IContentMgr*>(fDB->Instantiate(fContentUID, kContentMgrIID)));
    static_cast<FakeContentMgr*>(fContent.get())->recorded = {{4, 0, kP}};
  }
  void TearDown() override {
    fContent.reset();
    if (fDB) DBUtils::DeleteDataBase(fDB);
    ConversionChains::TearDown();
  }
  Bytes Converted(VersionPair target, bool16& answer) {
    MemXferBytes buffer;
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    answer = fMgr->ConvertStoredImplementation(fUID, ImplementationID(kModel), target, out.get());
    out->Flush();
    return buffer.GetData();
  }
  IDataBase* fDB = nullptr;
  UID fUID;
  UID fContentUID;
  InterfacePtr<IContentMgr> fContent;
};

TEST_F(StoredImplementation, StoredDataIsConvertedToTheAskedVersionLeavingTheErrorAlone) {
  const std::map<uint32, int32> model{{kModel, kConverted}};
  FakeProviders()[kProviderA] = {{NumberStep({4, 0, kP}, {4, 1, kP}, 1, model),
                                  NumberStep({4, 1, kP}, {4, 2, kP}, 2, model)},
                                 {}};
  Start();
  RegisterPlugIn(kP, 4, 2);
  SetUpDataBase();
  fMgr = SessionConversionMgr();
  ASSERT_EQ(fMgr->GetConversionStatus(fContent.get()), kConversionAvailable);
  ErrorUtils::RvSetGlobalErrorCode(77);
  struct Case {
    VersionPair target;
    bool16 answer;
    Bytes data;
  };
  const Case cases[] = {
      {{4, 2}, kTrue, NumberBytes(312)},
      {{4, 1}, kTrue, NumberBytes(31)},
      {{4, 0}, kTrue, NumberBytes(3)},  // the document's own version: copied
      {{9, 0}, kFalse, {}},             // no chain leads there
  };
  for (const Case& c : cases) {
    bool16 answer = kFalse;
    EXPECT_EQ(Converted(c.target, answer), c.data) << c.target.minor;
    EXPECT_EQ(answer, c.answer) << c.target.minor;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 77);
  }
  bool16 answer = kTrue;
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  EXPECT_FALSE(fMgr->ConvertStoredImplementation(fContentUID, ImplementationID(kModel), {4, 2}, out.get()));
  EXPECT_FALSE(fMgr->ConvertStoredImplementation(UID(0xfffff), ImplementationID(kModel), {4, 2}, out.get()));
  (void)answer;
}

}  // namespace
