// The alias conversion data and provider: steps made of the renumberings every provider
// announces, found through the service registry, run by the conversion manager over
// chains of several renumberings and over renumberings that lead back.
#include <gtest/gtest.h>

#include "ConversionMgrTestSupport.h"
#include "conversion/IAliasConversionData.h"
#include "conversion/IContentMgrAccess.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ErrorUtils.h"
#include "vellora/StandardBossIterator.h"
#include "vlhost/StoredItems.h"

namespace {

using namespace convtest;

// Tests the renumbering of class and implementation IDs at two levels. The AliasData tests fill
// the registered provider's IAliasConversionData by hand, then ask the data and the provider about
// steps, lookups and checks. The AliasChains tests put fake aliases into FakeProviders() before
// the host starts and let the session's conversion manager run them over an object body or a whole
// database. Both fixtures reset shared state around each test: the alias data in one, the global
// error code in the other.
constexpr ClassID kAliasProviderBoss{0x1a9};
constexpr ClassID kX{0xf8e90};
constexpr ClassID kY{0xf8e91};
constexpr ClassID kZ{0xf8e92};
constexpr ImplementationID kPart{0xf1110};
constexpr ImplementationID kRenamedPart{0xf1111};

// Looks the provider up by service and boss class, as a client of the registry would. Without a
// registry the answer is an empty pointer, which SetUp reports as a failure before a test body
// uses it.
InterfacePtr<IConversionProvider> RegisteredAliasProvider() {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  if (!registry) return {};
  InterfacePtr<IServiceProvider> service(registry->QueryServiceProviderByClassID(kConversionProviderService,
                                                                                 kAliasProviderBoss));
  return InterfacePtr<IConversionProvider>(service, kConversionProviderIID);
}

// Both members are interfaces of one registered provider: fData is queried from fProvider, so what
// a test adds through the first shows up in the answers of the second.
class AliasData : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    fProvider = RegisteredAliasProvider();
    ASSERT_TRUE(fProvider);
    fData = InterfacePtr<IAliasConversionData>(fProvider, kAliasConversionDataIID);
    ASSERT_TRUE(fData);
    // The tests count steps from 0, so records left in the provider by earlier work would shift
    // the indexes and counts they expect.
    fData->Clear();
  }
  void TearDown() override {
    // SetUp may have stopped before fData was set, so the pointer is checked here.
    if (fData) fData->Clear();
  }
  InterfacePtr<IConversionProvider> fProvider;
  InterfacePtr<IAliasConversionData> fData;
};

TEST_F(AliasData, StepsAreTheDistinctVersionPairsInTheOrderFirstMet) {
  // The pair p1 to p2 is met first and becomes step 0, shared by a class and an implementation
  // record. The pair p2 to p3 becomes step 1. The refused fourth call names p1 to p2 again, so the
  // count stays at 2.
  const VersionID p1{1, 0, kP}, p2{2, 0, kP}, p3{3, 0, kP};
  EXPECT_TRUE(fData->AddClassAlias(kX, p1, kY, p2));
  EXPECT_TRUE(fData->AddImplementationAlias(kPart, p1, kRenamedPart, p2));
  EXPECT_TRUE(fData->AddClassAlias(kY, p2, kZ, p3));
  EXPECT_FALSE(fData->AddClassAlias(kX, p1, kZ, p2));  // already renumbered in that step
  ASSERT_EQ(fData->CountSteps(), 2);
  VersionID from, to;
  fData->GetNthStep(1, from, to);
  EXPECT_EQ(from, p2);
  EXPECT_EQ(to, p3);
  // Outside the steps nothing is touched.
  for (int32 n : {-1, 2, 1000}) {
    // The preset versions belong to another plug-in and match no step, so an answer written for an
    // index outside the range would show.
    VersionID f{7, 7, kQ}, t{8, 8, kQ};
    fData->GetNthStep(n, f, t);
    EXPECT_EQ(f, (VersionID{7, 7, kQ}));
    EXPECT_EQ(t, (VersionID{8, 8, kQ}));
  }
  // The provider offers the steps of the data as its conversions, with the same indexes.
  EXPECT_EQ(fProvider->CountConversions(), 2);
  fProvider->GetNthConversion(0, from, to);
  EXPECT_EQ(from, p1);
  EXPECT_EQ(to, p2);

  fData->Clear();
  EXPECT_EQ(fData->CountSteps(), 0);
  EXPECT_EQ(fData->GetClassAlias(kX, p1, p2), kInvalidClass);
}

// A version whose plug-in is kInvalidPlugin stands for every plug-in, but its major and minor
// numbers must still agree. Class and implementation records are looked up separately, even where
// the old ID is the same number.
TEST_F(AliasData, LookupsMatchVersionsWithTheWildcardAndKeepKindsApart) {
  const VersionID any1{1, 0, kInvalidPlugin}, p1{1, 0, kP}, p2{2, 0, kP}, q2{2, 0, kQ};
  ASSERT_TRUE(fData->AddClassAlias(kX, any1, kY, p2));
  // Uses the number of kX as an implementation ID and names kP outright. The same old number
  // therefore gives kY when asked as a class and kRenamedPart when asked as an implementation, and
  // kQ finds no implementation record.
  ASSERT_TRUE(fData->AddImplementationAlias(ImplementationID(kX.Get()), p1, kRenamedPart, p2));
  struct Case {
    const char* name;
    bool isClass;
    VersionID from;
    VersionID to;
    uint32 expected;
  };
  const Case cases[] = {
      {"wildcard from matches a plug-in", true, p1, p2, kY.Get()},
      {"another major does not match", true, VersionID{1, 1, kP}, p2, 0},
      {"another plug-in in to does not match", true, p1, q2, 0},
      {"the implementation record with the same old ID", false, p1, p2, kRenamedPart.Get()},
      {"no implementation record at the wildcard's other plug-in", false, VersionID{1, 0, kQ}, p2, 0},
  };
  for (const Case& c : cases) {
    const uint32 got = c.isClass ? fData->GetClassAlias(kX, c.from, c.to).Get()
                                 : fData->GetImplementationAlias(ImplementationID(kX.Get()), c.from, c.to).Get();
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// An alias to kInvalidClass drops the class. A lookup answers kInvalidClass for it too, just as it
// does when there is no record, so the two cannot be told apart by the result.
TEST_F(AliasData, DroppingIsNoRenumberingAndIsFoundByNoLookup) {
  const VersionID p1{1, 0, kP}, p2{2, 0, kP}, p3{3, 0, kP};
  EXPECT_TRUE(fData->AddClassAlias(kX, p1, kInvalidClass, p2));
  EXPECT_TRUE(fData->AddClassAlias(kX, p1, kInvalidClass, p2));  // not found, so added again
  EXPECT_TRUE(fData->AddClassAlias(kY, p1, kZ, p2));
  EXPECT_TRUE(fData->AddImplementationAlias(kPart, p2, kRenamedPart, p3));
  // The first class record of the step decides.
  EXPECT_FALSE(fData->DoesStepRenumberClass(0));
  EXPECT_FALSE(fData->DoesStepRenumberImplementation(0));
  EXPECT_FALSE(fData->DoesStepRenumberClass(1));
  EXPECT_TRUE(fData->DoesStepRenumberImplementation(1));
  // There are two steps, so index 2 lies just past the end and is answered with false; the
  // negative index further down is treated alike.
  EXPECT_FALSE(fData->DoesStepRenumberImplementation(2));
  EXPECT_TRUE(fProvider->DoesConversionRenumberImplementation(1));
  EXPECT_FALSE(fProvider->DoesConversionRenumberClass(-3));
}

TEST_F(AliasData, TheProviderConvertsOnlyWhatItsStepRenumbers) {
  const VersionID p1{1, 0, kP}, p2{2, 0, kP};
  ASSERT_TRUE(fData->AddClassAlias(kX, p1, kY, p2));
  // A record that leads to its own ID is accepted by the data, yet the provider must not report it
  // as a conversion, because nothing would change.
  ASSERT_TRUE(fData->AddClassAlias(kZ, p1, kZ, p2));
  ASSERT_TRUE(fData->AddImplementationAlias(kPart, p1, kRenamedPart, p2));
  struct Case {
    const char* name;
    bool isClass;
    uint32 id;
    int32 n;
    int32 expected;
  };
  const Case cases[] = {
      {"renumbered class", true, kX.Get(), 0, kConverted},
      {"class renumbered to itself", true, kZ.Get(), 0, kNotConverted},
      {"class not renumbered", true, kY.Get(), 0, kNotConverted},
      {"renumbered implementation", false, kPart.Get(), 0, kConverted},
      {"class ID asked as an implementation", false, kX.Get(), 0, kNotConverted},
      {"a step that is not there", true, kX.Get(), 1, kNotConverted},
      {"a negative step", false, kPart.Get(), -1, kNotConverted},
  };
  for (const Case& c : cases) {
    // The last argument is the step. The other ID is context only: a class is asked about with no
    // implementation, an implementation with the class that holds it.
    const int32 got = c.isClass ? fProvider->CheckClassConversion(ClassID(c.id), kInvalidImpl, c.n)
                                : fProvider->CheckImplementationConversion(ImplementationID(c.id), kX, c.n);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST_F(AliasData, AStepGoneFromTheDataChangesNothing) {
  // A table cached across conversions may still name a step after the data was emptied.
  ASSERT_TRUE(fData->AddClassAlias(kX, {1, 0, kP}, kY, {2, 0, kP}));
  fData->Clear();
  const Bytes body{1, 2, 3, 4, 5};
  // The class call is given all five bytes and must pass them through unchanged. The
  // implementation call is given length 0 and adds nothing, so the buffer has to equal the body
  // exactly once.
  InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(body.data(), static_cast<int64>(body.size())));
  MemXferBytes buffer;
  InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
  EXPECT_EQ(fProvider->CountConversions(), 0);
  EXPECT_EQ(fProvider->CheckClassConversion(kX, kInvalidImpl, 0), kNotConverted);
  EXPECT_EQ(fProvider->ConvertClassData(kX, kInvalidImpl, 0, 5, in.get(), out.get(), kLastStep), kX);
  EXPECT_EQ(fProvider->ConvertImplementationData(kPart, kX, 0, 0, in.get(), out.get(), kLastStep), kPart);
  // The bytes are compared while the stream is still open, so they are flushed to the buffer
  // first.
  out->Flush();
  EXPECT_EQ(buffer.GetData(), body);
}

// --- through the conversion manager --------------------------------------------------

// An object of class cls: one implementation item and an owned object of the same class.
Bytes ObjectBody(ClassID cls) {
  // The inner class item sits inside the outer one, so a conversion has to descend into owned
  // objects to reach it. The braces below release the writer and the stream before the buffer is
  // read.
  MemXferBytes buffer;
  {
    InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
    vlhost::StoredItemWriter writer(out.get());
    writer.BeginClass(cls);
    writer.WriteImplementation(kPart, Bytes{4, 5, 6});
    writer.BeginClass(cls);
    writer.WriteImplementation(kPart, Bytes{7});
    writer.EndClass();
    writer.EndClass();
  }
  const Bytes whole = buffer.GetData();
  std::vector<vlhost::StoredItem> items;
  std::string error;
  EXPECT_TRUE(vlhost::ParseStoredItems(whole, kFalse, items, error)) << error;
  // Cuts the outer class item's header off, since ConvertClass gets the class as an argument and
  // only the content through the stream. For class X what remains is kPart, X, kPart.
  return Bytes(whole.begin() + items[0].bodyOffset, whole.begin() + items[0].End());
}

// The IDs of the items of a body, depth first.
std::vector<uint32> IDsOf(const Bytes& body) {
  std::vector<vlhost::StoredItem> items;
  std::string error;
  EXPECT_TRUE(vlhost::ParseStoredItems(body, kFalse, items, error)) << error;
  std::vector<uint32> ids;
  for (const vlhost::StoredItem& item : items) ids.push_back(item.id);
  return ids;
}

// Runs the session's conversion manager against fake providers. Errors are reported through one
// global code, which is cleared on both sides of a test so that a failure does not carry over into
// the next.
class AliasChains : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    // The manager is let go before the base fixture takes down what it started.
    fMgr.reset();
    ErrorUtils::RvClearGlobalError();
    ConversionFixture::TearDown();
  }
  // Content of P at 1.0 converted to P at installedMajor.0; answers the converted body.
  Bytes Convert(int32 installedMajor, ClassID cls, ClassID& answer, int32& status) {
    Start();
    // The installed version sets where the chain ends: content at 1.0 with 3.0 installed runs
    // through two renumberings, with 2.0 installed through one.
    RegisterPlugIn(kP, installedMajor, 0);
    fMgr = SessionConversionMgr();
    InterfacePtr<IContentMgr> content = MakeContent({{1, 0, kP}});
    // The status is asked for before BeginConversion and handed back, so a test can check that a
    // conversion was found at all.
    status = fMgr->GetConversionStatus(content.get());
    const Bytes body = ObjectBody(cls);
    fMgr->BeginConversion(content.get());
    InterfacePtr<IRvStream> in(StreamUtil::CreateMemoryStreamRead(body.data(), static_cast<int64>(body.size())));
    MemXferBytes buffer;
    {
      InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
      answer = fMgr->ConvertClass(cls, kInvalidImpl, in.get(), out.get(), static_cast<int32>(body.size()));
      // The result is read from the buffer after this block, when the stream has been flushed and
      // released.
      out->Flush();
    }
    fMgr->EndConversion();
    return buffer.GetData();
  }
  InterfacePtr<IConversionMgr> fMgr;
};

TEST_F(AliasChains, TheRegistryListsBothConversionProvidersUnderTheirService) {
  Start();
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(registry);
  for (ClassID cls : {ClassID{0xf9940}, kAliasProviderBoss}) {
    InterfacePtr<IServiceProvider> service(registry->QueryServiceProviderByClassID(kConversionProviderService, cls));
    ASSERT_TRUE(service) << cls.Get();
    // Starts with some text so that an empty name afterwards shows that GetName cleared it, not
    // that it left the string alone.
    RvString name("something", RvString::kNoTranslate);
    service->GetName(name);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_FALSE(service->IsDefault());
    EXPECT_EQ(service->GetSecondaryFlag(), 0);
    EXPECT_EQ(service->GetProviderKind(), 2);
    Q7Vector<ServiceID> ids;
    service->GetServiceIDs(ids);
    EXPECT_EQ(ids, Q7Vector<ServiceID>{kConversionProviderService});
    EXPECT_TRUE(InterfacePtr<IConversionProvider>(service, kConversionProviderIID));
  }
}

TEST_F(AliasChains, ARenumberingOfSeveralStepsIsFollowedToTheLastID) {
  // The first alias ends at 2.0, where the second begins, so with 3.0 installed kX becomes kY and
  // then kZ. The conversion must answer the last ID, not the one in between.
  FakeProviders()[kProviderA].aliases = {{true, kX.Get(), {1, 0, kP}, kY.Get(), {2, 0, kP}},
                                         {true, kY.Get(), {2, 0, kP}, kZ.Get(), {3, 0, kP}}};
  ClassID answer;
  int32 status = 0;
  const Bytes converted = Convert(3, kX, answer, status);
  EXPECT_EQ(status, kConversionAvailable);
  EXPECT_EQ(answer, kZ);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  // The owned object of the old class is renumbered as well; the data is kept.
  EXPECT_EQ(IDsOf(converted), (std::vector<uint32>{kPart.Get(), kZ.Get(), kPart.Get()}));

  // Installed at 2.0, only the first renumbering applies.
  const Bytes halfway = Convert(2, kX, answer, status);
  EXPECT_EQ(answer, kY);
  EXPECT_EQ(IDsOf(halfway), (std::vector<uint32>{kPart.Get(), kY.Get(), kPart.Get()}));
}

// Convert has to return at all: a walk that followed IDs or versions without a limit would go
// round for good. The expected class then shows where the walk stopped.
TEST_F(AliasChains, RenumberingsThatLeadBackEnd) {
  struct Case {
    const char* name;
    std::vector<FakeAlias> aliases;
    int32 installedMajor;
    ClassID expected;
  };
  // In the first case both steps are taken and end on kX again. In the second the walk reaches the
  // installed 2.0 with kY and does not follow the alias that goes back to 1.0.
  const Case cases[] = {
      {"X to Y and back to X",
       {{true, kX.Get(), {1, 0, kP}, kY.Get(), {2, 0, kP}}, {true, kY.Get(), {2, 0, kP}, kX.Get(), {3, 0, kP}}},
       3,
       kX},
      {"versions that lead back",
       {{true, kX.Get(), {1, 0, kP}, kY.Get(), {2, 0, kP}}, {true, kY.Get(), {2, 0, kP}, kX.Get(), {1, 0, kP}}},
       2,
       kY},
      {"a renumbering to itself",
       {{true, kX.Get(), {1, 0, kP}, kX.Get(), {2, 0, kP}}},
       2,
       kX},
  };
  for (const Case& c : cases) {
    // The fake providers are shared, so the aliases of the case before are removed first.
    FakeProviders().clear();
    FakeProviders()[kProviderA].aliases = c.aliases;
    ClassID answer;
    int32 status = 0;
    Convert(c.installedMajor, kX, answer, status);
    EXPECT_EQ(answer, c.expected) << c.name;
    ErrorUtils::RvClearGlobalError();
  }
}

// A stored object of a renumbered class keeps its UID and data and takes the last class of
// the chain when its database is converted.
TEST_F(AliasChains, AStoredObjectIsRenumberedAlongTheChainWithItsDatabase) {
  FakeProviders()[kProviderA].aliases = {{true, kX.Get(), {1, 0, kP}, kY.Get(), {2, 0, kP}},
                                         {true, kY.Get(), {2, 0, kP}, kZ.Get(), {3, 0, kP}}};
  Start();
  std::vector<std::string> errors;
  // The three classes are made known to the host, with no interfaces, before an object of class kX
  // is created in the database.
  ASSERT_TRUE(fHost->GetHost().GetObjectModel().LoadDefinitions(
      "boss 0xf8e90 kTestX { }\nboss 0xf8e91 kTestY { }\nboss 0xf8e92 kTestZ { }\n", kP, "xyz.bosses", errors));
  RegisterPlugIn(kP, 3, 0);
  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  ASSERT_EQ(db->CreateNew(0), kSuccess);
  const UID root = db->NewUID(ClassID{0xe01});
  InterfacePtr<IContentMgrAccess> access(static_cast<IContentMgrAccess*>(db->Instantiate(root, kContentMgrAccessIID)));
  ASSERT_TRUE(access && access->CreateContentMgr(db));
  const UID object = db->NewUID(kX);
  {
    // Writes the object's stored data directly, with its class item included, so the class ID
    // stands both in the database's own record and in the data.
    InterfacePtr<IRvStream> out(StreamUtil::CreateDBStreamWrite(db, object));
    vlhost::StoredItemWriter writer(out.get());
    writer.BeginClass(kX);
    writer.WriteImplementation(kPart, Bytes{4, 5, 6});
    writer.EndClass();
    out->Close();
  }
  InterfacePtr<IContentMgr> content(access->QueryContentMgr());
  // Records the content as made by kP at 1.0 while 3.0 is installed; this difference is what makes
  // a conversion available.
  content->SetPluginVersion(kP, {1, 0});
  fMgr = SessionConversionMgr();
  ASSERT_EQ(fMgr->GetConversionStatus(content.get()), kConversionAvailable);
  fMgr->ConvertDatabase(db);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  // The class must change in both places: in the database's record here, and in the class item
  // that heads the stored data below.
  EXPECT_EQ(db->GetClass(object), kZ);
  InterfacePtr<IRvStream> in(StreamUtil::CreateDBStreamRead(db, object));
  ASSERT_TRUE(in);
  Bytes stored(static_cast<size_t>(in->GetLength()));
  in->XferByte(stored.data(), static_cast<int32>(stored.size()));
  EXPECT_EQ(IDsOf(stored), (std::vector<uint32>{kZ.Get(), kPart.Get()}));
  // The interfaces that belong to the database are released before it is deleted.
  content.reset();
  access.reset();
  DBUtils::DeleteDataBase(db);
}

}  // namespace
