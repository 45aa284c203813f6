// Collecting the providers' steps and renumberings, pruning and sorting them, and the
// stored tables: read back unchanged, through a real database, and refused when damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "ConversionMgrTestSupport.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vlhost/Schemas.h"

namespace {

using namespace convtest;

struct Step {
  VersionID from;
  VersionID to;
};
Q7Vector<Step> StepsOf(IConversionMgr* mgr) {
  Q7Vector<Step> steps;
  for (const ConversionRecord& r : Impl(mgr)->GetTables().Records()) steps.push_back({r.from, r.to});
  return steps;
}
// Both ends are compared with their plug-in, so a step of Q does not answer for the same versions
// of P. The provider is ignored: a step counts whoever offers it.
bool HasStep(IConversionMgr* mgr, VersionID from, VersionID to) {
  for (const Step& s : StepsOf(mgr))
    if (s.from == from && s.to == to) return true;
  return false;
}

// Builds the tables by a check of content that needs converting.
int32 Check(IConversionMgr* mgr, std::vector<VersionID> recorded) {
  // GetConversionStatus builds the tables as a side effect when they hold no records, and callers
  // that ignore the status want just that. The content object lives for this one call; records and
  // plans stay in the manager.
  InterfacePtr<IContentMgr> content = MakeContent(std::move(recorded));
  return mgr->GetConversionStatus(content.get());
}

class ConversionTableBuild : public ConversionFixture {};

TEST_F(ConversionTableBuild, StepsArePrunedAndSortedLargestFirstAndAliasesAreMergedAndSorted) {
  // An alias says whether it is a class, then gives the old ID with its version and the new ID
  // with its version. So 0x900 makes a step from P 4.1 to Q 5.0, a change of plug-in, and 0x300
  // one from P 4.0 to P 4.1.
  FakeProviders()[kProviderA] = {
      {{{5, 1, kP}, {5, 2, kP}}, {{5, 1, kP}, {1, 0, kQ}}, {{5, 1, kP}, {5, 4, kP}}, {{4, 0, kP}, {5, 1, kP}}},
      {{true, 0x900, {4, 1, kP}, 0x901, {5, 0, kQ}}, {false, 0x300, {4, 0, kP}, 0x301, {4, 1, kP}}}};
  FakeProviders()[kProviderB] = {{}, {{true, 0x900, {4, 1, kP}, 0x901, {5, 0, kQ}}, {true, 0x100, {3, 0, kR}, 0x101, {4, 0, kR}}}};
  Start();
  RegisterPlugIn(kP, 5, 4);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(Check(mgr.get(), {{5, 1, kP}}), kConversionAvailable);

  // The fakes' steps and the renumbering steps that the alias provider makes of their
  // aliases, in table order: by source, then the largest step first, a change of plug-in
  // last. A's {4,0,P}->{5,1,P} is gone: it jumps over 0x300's renumbering at P 4.1.
  struct Expected {
    VersionID from;
    VersionID to;
    ClassID provider;
  };
  // The source's plug-in is compared before its version: R's 3.0 comes after P's 5.1. Of the three
  // steps from P 5.1, the one to 5.4 precedes the one to 5.2, and the one to Q 1.0 closes the
  // group.
  const Expected expected[] = {
      {{4, 0, kP}, {4, 1, kP}, kAliasConversionProviderBoss}, {{4, 1, kP}, {5, 0, kQ}, kAliasConversionProviderBoss},
      {{5, 1, kP}, {5, 4, kP}, kProviderA},                   {{5, 1, kP}, {5, 2, kP}, kProviderA},
      {{5, 1, kP}, {1, 0, kQ}, kProviderA},                   {{3, 0, kR}, {4, 0, kR}, kAliasConversionProviderBoss},
  };
  // These pointers lead into the manager's table, so no check may rebuild it while they are in
  // use. The filter leaves out records of other providers, which would shift the indexes compared
  // below.
  std::vector<const ConversionRecord*> steps;
  for (const ConversionRecord& r : Impl(mgr.get())->GetTables().Records())
    if (r.providerClass == kProviderA || r.providerClass == kAliasConversionProviderBoss) steps.push_back(&r);
  ASSERT_EQ(steps.size(), std::size(expected));
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i]->from, expected[i].from) << i;
    EXPECT_EQ(steps[i]->to, expected[i].to) << i;
    EXPECT_EQ(steps[i]->providerClass, expected[i].provider) << i;
  }
  EXPECT_FALSE(HasStep(mgr.get(), {4, 0, kP}, {5, 1, kP}));

  const auto& aliases = Impl(mgr.get())->GetTables().Aliases();
  // Four aliases were announced, in the order 0x900, 0x300, 0x900, 0x100. Three remain, ordered by
  // old ID; the implementation 0x300 stands between two classes, so the kind is not what sorts
  // first.
  ASSERT_EQ(aliases.size(), 3u);  // the alias both providers announce is held once
  EXPECT_EQ(aliases[0].oldID, 0x100u);
  EXPECT_EQ(aliases[1].oldID, 0x300u);
  EXPECT_EQ(aliases[1].isClass, kFalse);
  EXPECT_EQ(aliases[2].oldID, 0x900u);
}

TEST_F(ConversionTableBuild, StepsOverARenumberingTargetAreDropped) {
  // Both of A's steps start at 5.1 and end beyond 5.2, the target of B's renumbering step, which
  // the third member marks. Both must go, although they reach further.
  FakeProviders()[kProviderA] = {{{{5, 1, kP}, {5, 4, kP}}, {{5, 1, kP}, {5, 3, kP}}}, {}};
  FakeProviders()[kProviderB] = {{{{5, 1, kP}, {5, 2, kP}, true}, {{5, 2, kP}, {5, 4, kP}}}, {}};
  Start();
  RegisterPlugIn(kP, 5, 4);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(Check(mgr.get(), {{5, 1, kP}}), kConversionAvailable);
  EXPECT_FALSE(HasStep(mgr.get(), {5, 1, kP}, {5, 4, kP}));
  EXPECT_FALSE(HasStep(mgr.get(), {5, 1, kP}, {5, 3, kP}));
  EXPECT_TRUE(HasStep(mgr.get(), {5, 1, kP}, {5, 2, kP}));
  // The renumbering step cannot be jumped over: the plan runs through it.
  ASSERT_EQ(Impl(mgr.get())->GetPlans().size(), 1u);
  // The chain is 5.1 to 5.2, then 5.2 to 5.4. A single step would mean that the dropped direct one
  // had been used.
  EXPECT_EQ(Impl(mgr.get())->GetPlans()[0].chain.size(), 2u);
}

TEST_F(ConversionTableBuild, SchemaStepsOverlappedByPlainStepsAreDropped) {
  // The host's schema provider offers 5.1 to 5.3 of P and of Q from these schemas.
  FakeProviders()[kProviderA] = {{{{5, 2, kP}, {5, 4, kP}}, {{5, 3, kQ}, {5, 4, kQ}}}, {}};
  Start();
  std::vector<std::string> errors;
  // One implementation has a layout at 5.1 and another at 5.3, which gives the schema step its two
  // ends. P and Q load the same text, so a difference between them comes from A's steps.
  const char* schemas = "schema 0xf7c50 5.1 { int32 a = 0; }\nschema 0xf7c50 5.3 { int32 a = 0; int32 b = 1; }\n";
  ASSERT_TRUE(vlhost::LoadSchemas(schemas, kP, "p.schemas", errors)) << errors.front();
  ASSERT_TRUE(vlhost::LoadSchemas(schemas, kQ, "q.schemas", errors)) << errors.front();
  RegisterPlugIn(kP, 5, 4);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  // The status does not matter here, only the table. Q is absent from the content, yet its steps
  // are collected too.
  Check(mgr.get(), {{5, 1, kP}});
  EXPECT_FALSE(HasStep(mgr.get(), {5, 1, kP}, {5, 3, kP}));  // meets 5.2 to 5.4
  EXPECT_TRUE(HasStep(mgr.get(), {5, 1, kQ}, {5, 3, kQ}));   // 5.3 to 5.4 only touches it
  EXPECT_TRUE(HasStep(mgr.get(), {5, 2, kP}, {5, 4, kP}));
  // Only the host's schema provider is schema-based; A and the plug-in's own providers are
  // plain.
  size_t schemaSteps = 0;
  for (ConversionRecord& r : Impl(mgr.get())->GetTables().Records()) {
    const bool plain = r.providerClass == kProviderA || IsOwnProvider(r.providerClass);
    EXPECT_EQ(r.IsSchemaProvider(), !plain) << r.providerClass.Get();
    if (r.from.plugin == kP || r.from.plugin == kQ) schemaSteps += !plain;
  }
  EXPECT_EQ(schemaSteps, 1u);  // Q's 5.1 to 5.3; P's was dropped
}

TEST_F(ConversionTableBuild, AnEmptyTableIsBuiltAgainByTheNextCheck) {
  Start();
  RegisterPlugIn(kP, 5, 17);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  // Only the plug-in's own providers offer steps, none of them for P.
  EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}}), kConversionMissing);
  EXPECT_EQ(RecordsOf(mgr.get(), kAppConversionProviderBoss).size(), 3u);
  EXPECT_EQ(Impl(mgr.get())->GetTables().Records().size(), CountOwnRecords(mgr.get()));
  // A built table is kept: a provider that appears later is not asked...
  FakeProviders()[kProviderA] = {{{{5, 15, kP}, {5, 17, kP}}}, {}};
  EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}}), kConversionMissing);
  // ...until the table is empty, as a stored table without records is.
  InterfacePtr<IConversionMgr> empty = NewTablesObject();
  ASSERT_TRUE(empty);
  // The tables of a fresh object are written and read into the session's manager, which exchanges
  // its built table for one without records.
  ASSERT_EQ(ReadTables(mgr.get(), WriteTables(empty.get())), kStreamOK);
  ASSERT_TRUE(Impl(mgr.get())->GetTables().Records().empty());
  EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}}), kConversionAvailable);
  EXPECT_EQ(RecordsOf(mgr.get(), kProviderA).size(), 1u);
  EXPECT_EQ(Impl(mgr.get())->GetTables().Records().size(), CountOwnRecords(mgr.get()) + 1);
}

TEST_F(ConversionTableBuild, RenumberingStepsAreTakenOnceWhileAnotherTableHoldsTheAliases) {
  FakeProviders()[kProviderA] = {{{{4, 1, kP}, {4, 2, kP}}}, {{true, 0x900, {4, 1, kP}, 0x901, {5, 0, kQ}}}};
  Start();
  RegisterPlugIn(kP, 4, 2);
  RegisterPlugIn(kQ, 5, 0);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  ASSERT_EQ(Check(mgr.get(), {{4, 1, kP}}), kConversionAvailable);
  EXPECT_EQ(RecordsOf(mgr.get(), kAliasConversionProviderBoss).size(), 1u);
  // The session's table still holds the filled alias data when another table is built.
  InterfacePtr<IConversionMgr> other = NewTablesObject();
  ASSERT_TRUE(other);
  EXPECT_EQ(Check(other.get(), {{4, 1, kP}}), kConversionAvailable);
  // Two records here would mean that alias data already filled for the session's table had been
  // turned into steps a second time.
  EXPECT_EQ(RecordsOf(other.get(), kAliasConversionProviderBoss).size(), 1u);
  EXPECT_EQ(Impl(other.get())->GetTables().Records().size(), Impl(mgr.get())->GetTables().Records().size());
}

class StoredTables : public ConversionFixture {
 protected:
  // P gets a direct step 5.15 to 5.17 beside two shorter ones; Q's way from 4.0 to 4.2 needs a
  // step of each provider. That makes five steps and one alias, numbers that the tests below rely
  // on.
  void Fill() {
    FakeProviders()[kProviderA] = {{{{5, 15, kP}, {5, 16, kP}}, {{5, 16, kP}, {5, 17, kP}}, {{4, 0, kQ}, {4, 1, kQ}}},
                                   {{true, 0x900, {4, 1, kP}, 0x901, {5, 0, kQ}}}};
    FakeProviders()[kProviderB] = {{{{5, 15, kP}, {5, 17, kP}}, {{4, 1, kQ}, {4, 2, kQ}}}, {}};
    Start();
    RegisterPlugIn(kP, 5, 17);
    RegisterPlugIn(kQ, 4, 2);
  }
};

TEST_F(StoredTables, TablesReadBackUnchangedWithoutAskingProviders) {
  Fill();
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}, {4, 0, kQ}}), kConversionAvailable);
  const Bytes stored = WriteTables(mgr.get());

  InterfacePtr<IConversionMgr> copy = NewTablesObject();
  ASSERT_TRUE(copy);
  EXPECT_EQ(ReadTables(copy.get(), stored), kStreamOK);
  const auto& a = Impl(mgr.get())->GetTables();
  const auto& b = Impl(copy.get())->GetTables();
  ASSERT_EQ(b.Records().size(), a.Records().size());
  for (size_t i = 0; i < a.Records().size(); ++i) {
    EXPECT_EQ(b.Records()[i].from, a.Records()[i].from);
    EXPECT_EQ(b.Records()[i].to, a.Records()[i].to);
    EXPECT_EQ(b.Records()[i].providerClass, a.Records()[i].providerClass);
    // Reading restores the provider's class ID but attaches no provider object, so the comparison
    // holds without any provider being asked.
    EXPECT_FALSE(b.Records()[i].HasProvider());
  }
  EXPECT_EQ(b.Aliases().size(), 1u);
  EXPECT_EQ(b.Chains(), a.Chains());
  EXPECT_EQ(WriteTables(copy.get()), stored);

  // The stored chain is used as it stands: the same plans from the read tables.
  EXPECT_EQ(Check(copy.get(), {{5, 15, kP}, {4, 0, kQ}}), kConversionAvailable);
  ASSERT_EQ(Impl(copy.get())->GetPlans().size(), Impl(mgr.get())->GetPlans().size());
  for (size_t i = 0; i < Impl(mgr.get())->GetPlans().size(); ++i)
    EXPECT_EQ(Impl(copy.get())->GetPlans()[i].chain, Impl(mgr.get())->GetPlans()[i].chain);
}

TEST_F(StoredTables, TablesPersistThroughADatabaseFile) {
  Fill();
  const std::filesystem::path path = fHost->GetProfileFolder() / "tables.vldoc";
  Bytes expected;
  {
    IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    const UID uid = db->NewUID(kTablesBoss);
    ASSERT_NE(uid, kInvalidUID);
    {
      InterfacePtr<IConversionMgr> mgr(static_cast<IConversionMgr*>(db->Instantiate(uid, kConversionMgrIID)));
      ASSERT_TRUE(mgr);
      EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}, {4, 0, kQ}}), kConversionAvailable);
      // The tables are built after the object was created, so building has to mark it as changed
      // for them to be written with the document.
      EXPECT_TRUE(db->IsDirty(uid, kConversionMgrImpl));
      expected = WriteTables(mgr.get());
    }
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    DBUtils::DeleteDataBase(db);
  }
  IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  {
    // The object is found by its class, as its UID went out of scope with the first block. The
    // walk ends at kInvalidUID if the file holds none.
    UID uid = db->GetFirstUID();
    while (uid != kInvalidUID && db->GetClass(uid) != kTablesBoss) uid = db->GetNextUID(uid);
    InterfacePtr<IConversionMgr> mgr(static_cast<IConversionMgr*>(db->Instantiate(uid, kConversionMgrIID)));
    ASSERT_TRUE(mgr);
    // The fakes' five steps beside the plug-in's own.
    EXPECT_EQ(RecordsOf(mgr.get(), kProviderA).size(), 3u);
    EXPECT_EQ(RecordsOf(mgr.get(), kProviderB).size(), 2u);
    EXPECT_EQ(Impl(mgr.get())->GetTables().Records().size(), 5u + CountOwnRecords(mgr.get()));
    EXPECT_EQ(WriteTables(mgr.get()), expected);
  }
  DBUtils::DeleteDataBase(db);
}

TEST_F(StoredTables, DamagedTablesAreRefusedAndBuiltAgain) {
  Fill();
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  Check(mgr.get(), {{5, 15, kP}, {4, 0, kQ}});
  const Bytes good = WriteTables(mgr.get());
  const size_t records = Impl(mgr.get())->GetTables().Records().size();
  // The stream holds a four-byte record count, the records, an alias count, the aliases, a chain
  // count and the chains. The two offsets point at the alias count and, past the one alias that
  // Fill announces, at the chain count.
  const size_t aliasStart = 4 + records * kStoredConversionRecordSize;
  const size_t chainsStart = aliasStart + 4 + kStoredAliasRecordSize;
  auto put = [](Bytes bytes, size_t at, int32 value) {
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() - 3));
  // The first chain's first index lies after its key (six values) and count.
  const size_t firstIndex = chainsStart + 4 + 7 * 4;
  // Moving the first record of P past the others of P breaks the stored order.
  const auto& stored = Impl(mgr.get())->GetTables().Records();
  size_t firstOfP = 0;
  while (firstOfP + 1 < stored.size() && stored[firstOfP].from.plugin != kP) ++firstOfP;
  ASSERT_EQ(stored[firstOfP + 1].from.plugin, kP);
  Bytes unsorted = put(good, 4 + firstOfP * kStoredConversionRecordSize + 4, 9);
  // An index equal to the number of records is the smallest one out of range. Overwriting the
  // first value of the first chain's key leaves a chain whose steps no longer join the versions it
  // is stored for.
  const Case cases[] = {
      {"truncated", truncated},
      {"record count beyond the data", put(good, 0, 1000000)},
      {"negative alias count", put(good, aliasStart, -1)},
      {"chain index out of range", put(good, firstIndex, static_cast<int32>(records))},
      {"negative chain index", put(good, firstIndex, -1)},
      {"chain that does not link its step", put(good, chainsStart + 4, 1)},
      {"records out of order", unsorted},
  };
  for (const Case& c : cases) {
    InterfacePtr<IConversionMgr> copy = NewTablesObject();
    EXPECT_NE(ReadTables(copy.get(), c.bytes), kStreamOK) << c.what;
    // Parts read before the damage must not stay behind: a check builds the tables when there are
    // no records, so leftover records would keep it from asking the providers.
    EXPECT_TRUE(Impl(copy.get())->GetTables().Records().empty()) << c.what;
    EXPECT_TRUE(Impl(copy.get())->GetTables().Chains().empty()) << c.what;
    // The next check builds the tables from the providers.
    EXPECT_EQ(Check(copy.get(), {{5, 15, kP}, {4, 0, kQ}}), kConversionAvailable) << c.what;
    EXPECT_EQ(Impl(copy.get())->GetTables().Records().size(), records) << c.what;
  }
}

TEST_F(StoredTables, AnyDamageToStoredTablesLeavesThemWholeOrEmpty) {
  Fill();
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  Check(mgr.get(), {{5, 15, kP}, {4, 0, kQ}});
  const Bytes good = WriteTables(mgr.get());
  // The fixed seed repeats the same damage on each run, so the round number in a failure message
  // is enough to find the case again.
  std::mt19937 random(0x139);
  for (int round = 0; round < 300; ++round) {
    Bytes bytes = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    // Changes may hit one byte twice or write the value already there, so a round can leave the
    // stream intact. Both outcomes of the read are therefore handled below.
    for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<uint8>(random());
    if (round % 3 == 0) bytes.resize(random() % bytes.size());
    InterfacePtr<IConversionMgr> copy = NewTablesObject();
    const int32 error = ReadTables(copy.get(), bytes);
    const ConversionTables& tables = Impl(copy.get())->GetTables();
    if (error != kStreamOK) {
      EXPECT_TRUE(tables.Records().empty() && tables.Aliases().empty() && tables.Chains().empty()) << round;
      continue;
    }
    for (const auto& [key, chain] : tables.Chains()) EXPECT_TRUE(tables.IsValidChain(key, chain)) << round;
    // Whatever was accepted can be searched and written again.
    Check(copy.get(), {{5, 15, kP}, {4, 0, kQ}});
    // Neither result is compared, since altered tables that were accepted may give other answers;
    // both calls just have to get through.
    WriteTables(copy.get());
  }
}

// A plain test without the fixture, because it needs two hosts, one after the other, around the
// same stored bytes. The fakes outlive both hosts, so the test empties them itself at its start
// and end.
TEST(StoredTablesAcrossSessions, ATableNamingAProviderThatIsGoneIsBuiltAgain) {
  const ClassID gone{0xfbc05};
  FakeProviders().clear();
  FakeProviders()[kProviderA] = {{{{5, 15, kP}, {5, 16, kP}}}, {}};
  // The way from 5.15 to 5.17 takes one step of each provider, so the stored chain depends on the
  // one that disappears.
  FakeProviders()[gone] = {{{{5, 16, kP}, {5, 17, kP}}}, {}};
  Bytes stored;
  {
    quiretest::QuireTestHost host;
    InstallFakes(host.GetHost());
    std::vector<std::string> errors;
    ASSERT_TRUE(host->GetObjectModel().LoadDefinitions("boss 0xfbc05 kFakeProviderGone { 0xfd003 -> 0xf7c01  0x162 -> 0xf7c02 }",
                                                       kTestPlugin, "gone.bosses", errors));
    RegisterPlugIn(kP, 5, 17);
    InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
    EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}}), kConversionAvailable);
    stored = WriteTables(mgr.get());
  }
  // The next session has no such provider: its class is not even defined.
  FakeProviders().erase(gone);
  // Without this step the rebuilt table would end at 5.16 and the second check could not succeed.
  FakeProviders()[kProviderA].steps.push_back({{5, 16, kP}, {5, 17, kP}});
  {
    quiretest::QuireTestHost host;
    InstallFakes(host.GetHost());
    RegisterPlugIn(kP, 5, 17);
    InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
    // Reading accepts the stream although one provider's class is unknown in this host. It is the
    // check that follows which finds the provider missing and builds the tables again.
    EXPECT_EQ(ReadTables(mgr.get(), stored), kStreamOK);
    EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}}), kConversionAvailable);
    // Built again: the gone provider's step is replaced by A's own.
    for (const ConversionRecord& r : Impl(mgr.get())->GetTables().Records()) {
      EXPECT_TRUE(r.providerClass == kProviderA || IsOwnProvider(r.providerClass)) << r.providerClass.Get();
    }
    EXPECT_EQ(RecordsOf(mgr.get(), kProviderA).size(), 2u);
    ASSERT_EQ(Impl(mgr.get())->GetPlans().size(), 1u);
    EXPECT_EQ(Impl(mgr.get())->GetPlans()[0].chain.size(), 2u);
  }
  FakeProviders().clear();
}

}  // namespace
