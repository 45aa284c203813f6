// The database check stream on real databases: chains owned from the root, unowned
// objects, references to objects that do not exist, objects owned twice, left-out
// classes, saved and reopened files, and walks that cannot see all of the ownership.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "documents/IDocument.h"
#include "documents/IUIDCheckStreamData.h"
#include "plugin/ImplementationFactory.h"
#include "support/QuireTestHost.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"
#include "vellora/UIDList.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/ProgressService.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;

// Test objects: a node owns the UIDs of one implementation and refers to those of another.
constexpr RvIID kChildrenIID{0xf95f0};
constexpr RvIID kLinksIID{0xf95f1};
constexpr RvIID kForeignIID{0xf95f2};
// These numbers are repeated as literals in kDefinitions and in the TestUIDs aliases; all three
// places have to agree.
constexpr ImplementationID kChildrenImpl{0xf95f0};
constexpr ImplementationID kLinksImpl{0xf95f1};
constexpr ImplementationID kForeignImpl{0xf95f2};
constexpr ClassID kNodeBoss{0xf95f0};
// Carries an implementation that another plug-in installs and this one cannot stream.
constexpr ClassID kForeignNodeBoss{0xf95f1};
constexpr PluginID kForeignPlugin{0xf95f0};
// Classes the check leaves out of the unowned objects, and classes it does not walk.
constexpr ClassID kUnlistedClass{0x1d4};
constexpr ClassID kUnwalkedClass{0x14d};

// One interface class serves three interface IDs. The default ID gives the owned children, so
// links and foreign children have to be asked for by an explicit ID, as Builder::Own does.
class ITestUIDs : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kChildrenIID;
  virtual const std::vector<UID>& Get() const = 0;
  virtual void Add(UID uid) = 0;
};

// A persistent list of UIDs. kOwned decides whether the UIDs are streamed as owned objects or as
// references, and kImpl is the implementation ID under which a change is announced.
template <bool kOwned, uint32 kImpl>
class TestUIDs final : public CRvUnknown<ITestUIDs> {
 public:
  explicit TestUIDs(IRvUnknown* boss) : CRvUnknown(boss) {}
  const std::vector<UID>& Get() const override { return fUIDs; }
  void Add(UID uid) override {
    // Comes before the list changes and names the implementation whose data is about to differ, so
    // kImpl must match the ID the class is installed under.
    PreDirty(ImplementationID{kImpl});
    fUIDs.push_back(uid);
  }
  // Handles both directions: the count, then that many UIDs. When the stream is not reading, the
  // count comes from the list and the list keeps its size.
  void ReadWrite(IRvStream* s, const ImplementationID&) {
    int32 count = static_cast<int32>(fUIDs.size());
    s->XferCount(count, 4);
    // Makes room for the announced number of entries, so that the loop below has a slot to fill
    // for each UID.
    if (s->IsReading()) fUIDs.assign(static_cast<std::size_t>(count), kInvalidUID);
    for (UID& uid : fUIDs) {
      // This choice is what the check stream sees: XferObject declares ownership and leads the
      // walk onward, while XferReference only names an object that should exist.
      if constexpr (kOwned)
        s->XferObject(uid);
      else
        s->XferReference(uid);
    }
  }

 private:
  std::vector<UID> fUIDs;
};

using OwnedChildren = TestUIDs<true, 0xf95f0>;
using Links = TestUIDs<false, 0xf95f1>;
using ForeignChildren = TestUIDs<true, 0xf95f2>;

// Registers two of the three lists with this plug-in. ForeignChildren is left out here because
// SetUp installs it under another plug-in's ID.
QUIRE_PERSISTENT_IMPLEMENTATION(OwnedChildren, kChildrenImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(Links, kLinksImpl);

// Each arrow line pairs an interface ID with the implementation that serves it. The three classes
// with a parent take over its children and links lists, so nodes of those classes can own and
// refer too; the foreign node adds a third list.
const char* kDefinitions = R"(
implementation 0xf95f0 TestOwnedChildren
implementation 0xf95f1 TestLinks
implementation 0xf95f2 TestForeignChildren
boss 0xf95f0 kTestNodeBoss {
  0xf95f0 -> 0xf95f0
  0xf95f1 -> 0xf95f1
}
boss 0xf95f1 kTestForeignNodeBoss parent 0xf95f0 {
  0xf95f2 -> 0xf95f2
}
boss 0x1d4 kTestUnlistedBoss parent 0xf95f0 {
}
boss 0x14d kTestUnwalkedBoss parent 0xf95f0 {
}
)";

using DBPtr = quiretest::DBPtr;

// One finding of a group, by the builder's names ("?" + hex for a UID it did not name).
struct Finding {
  std::string from;
  // The implementation whose data holds the UID, which tells an owning entry from a link between
  // the same two objects.
  ImplementationID impl;
  std::string uid;
  bool operator==(const Finding&) const = default;
};

// GoogleTest finds this function through the namespace of Finding and uses it to print names when
// a comparison fails.
void PrintTo(const Finding& f, std::ostream* os) { *os << "{" << f.from << ", " << ToString(f.impl) << ", " << f.uid << "}"; }

// What one check reported, translated to names. The lists keep the order of the stream's answers,
// and the tests compare that order too.
struct Findings {
  bool opened = false;
  std::vector<std::string> problems;
  std::vector<Finding> badReferences;
  std::vector<Finding> doubleOwners;
};

// Builds objects by name in one database; the first node made is the root.
class Builder {
 public:
  // Keeps a plain pointer, so the database has to outlive the builder.
  explicit Builder(IDataBase* db) : fDataBase(db) {}

  void Node(const std::string& name, ClassID cls = kNodeBoss) {
    const UID uid = fDataBase->NewUID(cls);
    // A failed assertion leaves just this function, which is why tests ask HasFatalFailure after
    // building.
    ASSERT_TRUE(uid.IsValid()) << name;
    fUIDs[name] = uid;
  }
  // A UID the database never gave.
  void Unknown(const std::string& name) { fUIDs[name] = UID{0x7ff00000u + static_cast<uint32>(fUIDs.size())}; }
  // Adds a UID to one of the owner's lists without checking that the object exists or already has
  // an owner, which is how the damaged cases are made. Links go through here as well, because both
  // lists share one interface.
  void Own(const std::string& owner, const std::string& owned, RvIID iid = kChildrenIID) {
    InterfacePtr<ITestUIDs> list(static_cast<ITestUIDs*>(fDataBase->Instantiate(UIDOf(owner), iid)));
    ASSERT_TRUE(list) << owner;
    list->Add(UIDOf(owned));
  }
  void Refer(const std::string& from, const std::string& to) { Own(from, to, kLinksIID); }
  // The name stays known after the object is deleted, so a finding about it can still be reported
  // by name.
  void Delete(const std::string& name) { ASSERT_EQ(fDataBase->DeleteUID(UIDOf(name)), kSuccess); }
  // Names an object that is already there.
  void Adopt(const std::string& name, UID uid) { fUIDs[name] = uid; }

  UID UIDOf(const std::string& name) const {
    // An empty name stands for the invalid UID, so Refer("a", "") stores a reference to nothing. A
    // name that was never registered gives the same result.
    if (name.empty()) return kInvalidUID;
    auto it = fUIDs.find(name);
    return it == fUIDs.end() ? kInvalidUID : it->second;
  }
  // Searches by value. If two names share a UID, the alphabetically first one is returned, since
  // the map is sorted by name.
  std::string NameOf(UID uid) const {
    for (const auto& [name, known] : fUIDs)
      if (known == uid) return name;
    return uid.IsValid() ? "?" + ToString(uid) : "";
  }
  std::vector<std::string> NamesOf(const std::vector<UID>& uids) const {
    std::vector<std::string> names;
    for (UID uid : uids) names.push_back(NameOf(uid));
    return names;
  }

 private:
  IDataBase* fDataBase;
  std::map<std::string, UID> fUIDs;
};

// Runs one check the way the damage check does: Open, the root as an owned object, Flush.
Findings RunCheck(IDataBase* db, const Builder& names) {
  Findings found;
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kUIDCheckStreamBoss, kRvStreamIID));
  InterfacePtr<IUIDCheckStreamData> data(stream, UseDefaultIID());
  EXPECT_TRUE(stream && data);
  // The expectation above does not stop the function, so it has to return before either null
  // pointer is used.
  if (!stream || !data) return found;
  // Has to come before Open, which fails on a stream without a database.
  data->SetDataBase(db);
  found.opened = stream->Open() != kFalse;
  // A local copy, because XferObject takes the UID by reference. A null database gives the invalid
  // UID.
  UID root = db ? db->GetRootUID() : kInvalidUID;
  stream->XferObject(root);
  stream->Flush();
  // The findings are read after Flush, when the check has been completed.
  for (int32 i = 0; i < data->CountProblemUIDs(); ++i) found.problems.push_back(names.NameOf(data->GetNthProblemUID(i)));
  for (int32 i = 0; i < data->CountReferencedUIDs(); ++i) {
    UID from, to;
    ImplementationID impl;
    data->GetNthReferencedUID(i, from, impl, to);
    found.badReferences.push_back({names.NameOf(from), impl, names.NameOf(to)});
  }
  for (int32 i = 0; i < data->CountOwnedUIDs(); ++i) {
    UID owner, owned;
    ImplementationID impl;
    data->GetNthOwnedUID(i, owner, impl, owned);
    found.doubleOwners.push_back({names.NameOf(owner), impl, names.NameOf(owned)});
  }
  return found;
}

class CheckStreamTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    std::vector<std::string> errors;
    // The classes must be defined before a test can create nodes of them. The first load error, if
    // there is one, becomes the failure message.
    ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(kDefinitions, kForeignPlugin, "checktest.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    // Installs a class of this test program under the foreign plug-in's ID, so the host treats the
    // implementation as somebody else's.
    registry->InstallImplementation(kForeignPlugin, kForeignImpl, &ImplementationCallbacks<ForeignChildren>::Create,
                                    &ImplementationCallbacks<ForeignChildren>::Destroy,
                                    &ImplementationCallbacks<ForeignChildren>::SizeOf,
                                    &ImplementationCallbacks<ForeignChildren>::ReadWrite, nullptr, nullptr);
    // The progress service is shared by the whole program. Resetting it before and after each test
    // keeps a planned cancellation or old records from reaching another test.
    vlhost::ProgressService::Reset();
  }
  void TearDown() override { vlhost::ProgressService::Reset(); }

  DBPtr NewDataBase() {
    DBPtr db(DBUtils::CreateDataBase(1, kTrue));
    // An expectation and not an assertion, since GoogleTest's fatal assertions cannot be used in a
    // function that returns a value.
    EXPECT_EQ(db->CreateNew(0), kSuccess);
    return db;
  }
  fs::path Folder() const { return fHost.GetProfileFolder(); }
};

struct DamageCase {
  // Becomes part of the test's name, so it must be unique and made of characters that GoogleTest
  // accepts there.
  const char* name;
  std::function<void(Builder&)> build;
  std::vector<std::string> problems;
  std::vector<Finding> badReferences;
  std::vector<Finding> doubleOwners;
};

// Each entry builds a small ownership graph and lists the exact findings. An empty list means that
// nothing of that kind may be reported.
const DamageCase kDamageCases[] = {
    {"EveryObjectOwnedFromTheRoot",
     [](Builder& b) {
       b.Node("root"); b.Node("a"); b.Node("b"); b.Node("c");
       b.Own("root", "a"); b.Own("root", "b"); b.Own("a", "c");
       // Links upward to the root and across to a sibling are harmless: both targets exist, and a
       // link never counts as an owner.
       b.Refer("a", "root"); b.Refer("c", "b");
     },
     {}, {}, {}},
    {"UnownedObjectsAndWhatTheyOwnAreProblems",
     [](Builder& b) {
       b.Node("root"); b.Node("a"); b.Node("orphan"); b.Node("orphanChild");
       // "orphanChild" has an owner, but that owner cannot be reached from the root, so both are
       // listed.
       b.Own("root", "a"); b.Own("orphan", "orphanChild"); b.Refer("orphanChild", "a");
     },
     {"orphan", "orphanChild"}, {}, {}},
    {"AnObjectOnlyReferredToIsUnowned",
     [](Builder& b) {
       b.Node("root"); b.Node("referred");
       // The target exists, so the link is not bad, but being referred to does not make an object
       // owned.
       b.Refer("root", "referred");
     },
     {"referred"}, {}, {}},
    {"ReferenceToAnUnknownUIDIsBadAndInvalidUIDIsNot",
     [](Builder& b) {
       // Two names are known at this point, so "nowhere" gets the UID 0x7ff00002.
       b.Node("root"); b.Node("a"); b.Unknown("nowhere");
       b.Own("root", "a"); b.Refer("a", "nowhere"); b.Refer("a", "");
     },
     {}, {{"a", kLinksImpl, "nowhere"}}, {}},
    {"OwnedObjectThatNoLongerExistsIsABadReferenceNotWalked",
     [](Builder& b) {
       b.Node("root"); b.Node("gone"); b.Node("a");
       // Deleting after Own leaves the UID in the root's list. The finding carries the children
       // implementation, although it is filed among the bad references.
       b.Own("root", "gone"); b.Own("root", "a"); b.Delete("gone");
     },
     {}, {{"root", kChildrenImpl, "gone"}}, {}},
    {"EveryFurtherOwnerIsRecordedOnce",
     [](Builder& b) {
       b.Node("root"); b.Node("a"); b.Node("b"); b.Node("c"); b.Node("shared"); b.Node("inner");
       b.Own("root", "a"); b.Own("root", "b"); b.Own("root", "c");
       // "shared" has three owners and gives two findings, since the first owner reached is not
       // recorded. It is walked once, so "inner" is not reported as owned twice.
       b.Own("a", "shared"); b.Own("b", "shared"); b.Own("c", "shared"); b.Own("shared", "inner");
     },
     // Depth first from the last owned object: c reaches "shared" first.
     {}, {}, {{"b", kChildrenImpl, "shared"}, {"a", kChildrenImpl, "shared"}}},
    {"OwnershipCyclesEnd",
     [](Builder& b) {
       b.Node("root"); b.Node("a"); b.Node("b"); b.Node("self");
       // The root counts as reached from the start, so b owning it is a second ownership. "self"
       // was added to the root last and is walked first, which puts its finding ahead of those of
       // b.
       b.Own("root", "a"); b.Own("a", "b"); b.Own("b", "a"); b.Own("b", "root");
       b.Own("root", "self"); b.Own("self", "self");
     },
     {}, {}, {{"self", kChildrenImpl, "self"}, {"b", kChildrenImpl, "a"}, {"b", kChildrenImpl, "root"}}},
    {"LeftOutClassesAreNeverProblemsAndUnwalkedClassesOwnNothing",
     [](Builder& b) {
       b.Node("root"); b.Node("unlisted", kUnlistedClass); b.Node("unwalked", kUnwalkedClass); b.Node("behind");
       b.Node("plain");
       // "unlisted" has no owner either, yet it is not reported. "unwalked" is properly owned, but
       // its list is not looked at, so "behind" appears unowned.
       b.Own("root", "unwalked"); b.Own("unwalked", "behind");
     },
     {"behind", "plain"}, {}, {}},
};

class CheckStreamDamageTest : public CheckStreamTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(CheckStreamDamageTest, FindsWhatTheDatabaseHolds) {
  const DamageCase& c = GetParam();
  DBPtr db = NewDataBase();
  Builder names(db.get());
  c.build(names);
  // Stops here if building failed, because the check would then run on a graph other than the one
  // described.
  ASSERT_FALSE(HasFatalFailure());
  Findings found = RunCheck(db.get(), names);
  EXPECT_TRUE(found.opened);
  // Comparing whole vectors also fixes the order in which the stream reports its findings.
  EXPECT_EQ(found.problems, c.problems);
  EXPECT_EQ(found.badReferences, c.badReferences);
  EXPECT_EQ(found.doubleOwners, c.doubleOwners);
}

INSTANTIATE_TEST_SUITE_P(Damage, CheckStreamDamageTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The walk over stored rows, with no object loaded, finds the same.
TEST_F(CheckStreamTest, FindingsOfASavedDocumentAfterOpeningIt) {
  const fs::path path = Folder() / "Damaged.vldb";
  // Keeps the UIDs by name beyond the block, where both the first database and its builder are
  // gone.
  std::map<std::string, UID> saved;
  {
    DBPtr db = NewDataBase();
    Builder b(db.get());
    b.Node("root"); b.Node("a"); b.Node("b"); b.Node("orphan"); b.Unknown("nowhere");
    b.Own("root", "a"); b.Own("root", "b"); b.Own("a", "b"); b.Refer("b", "nowhere");
    for (const char* name : {"root", "a", "b", "orphan", "nowhere"}) saved[name] = b.UIDOf(name);
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  }
  DBPtr db(DBUtils::CreateDataBase(1, kTrue));
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  ASSERT_EQ(db->GetRootUID(), saved["root"]);
  Builder names(db.get());
  // The file holds UIDs and not the test's names, so a new builder learns them again to make
  // findings readable.
  for (const auto& [name, uid] : saved) names.Adopt(name, uid);

  Findings found = RunCheck(db.get(), names);
  EXPECT_EQ(found.problems, std::vector<std::string>{"orphan"});
  EXPECT_EQ(found.badReferences, (std::vector<Finding>{{"b", kLinksImpl, "nowhere"}}));
  // Both the root and a own b. The root's last entry is walked first, so b is reached from the
  // root and a is recorded as the further owner.
  EXPECT_EQ(found.doubleOwners, (std::vector<Finding>{{"a", kChildrenImpl, "b"}}));
}

// The host hands out every installed implementation's stream function: what another
// plug-in owns is walked as the plug-in's own.
TEST_F(CheckStreamTest, ImplementationsOfAnotherPlugInAreWalkedToo) {
  DBPtr db = NewDataBase();
  Builder b(db.get());
  b.Node("root"); b.Node("foreign", kForeignNodeBoss); b.Node("foreignChild"); b.Node("orphan"); b.Unknown("nowhere");
  b.Own("root", "foreign"); b.Own("foreign", "foreignChild", kForeignIID); b.Refer("foreign", "nowhere");
  ASSERT_FALSE(HasFatalFailure());

  Findings found = RunCheck(db.get(), b);
  EXPECT_TRUE(found.opened);
  // "foreignChild" is owned through the foreign implementation alone. Its absence from this list
  // shows that the walk read that implementation's data.
  EXPECT_EQ(found.problems, std::vector<std::string>{"orphan"});
  EXPECT_EQ(found.badReferences, (std::vector<Finding>{{"foreign", kLinksImpl, "nowhere"}}));
}

// Stored data of an implementation that nothing loaded installs may own objects: the walk
// then reports no object unowned, and still records what it did see.
TEST_F(CheckStreamTest, ImplementationsNothingInstallsWithholdTheUnownedObjects) {
  const fs::path path = Folder() / "Uninstalled.vldb";
  {
    DBPtr db = NewDataBase();
    Builder b(db.get());
    b.Node("root"); b.Node("foreign", kForeignNodeBoss); b.Node("foreignChild"); b.Node("orphan"); b.Unknown("nowhere");
    b.Own("root", "foreign"); b.Own("foreign", "foreignChild", kForeignIID); b.Refer("foreign", "nowhere");
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  }
  DBPtr db(DBUtils::CreateDataBase(1, kTrue));
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  // The foreign plug-in's implementation as a host without that plug-in has it: unknown.
  ASSERT_TRUE(vlhost::ObjectModel::Current()->RemoveImplementation(kForeignImpl));
  ASSERT_FALSE(registry->IsImplementationInstalled(kForeignImpl));
  Builder names(db.get());
  Findings found = RunCheck(db.get(), names);
  EXPECT_TRUE(found.opened);
  // "orphan" really is unowned, but "foreignChild" would look the same with its owner's data
  // unreadable, so neither is reported.
  EXPECT_TRUE(found.problems.empty());
  EXPECT_EQ(found.badReferences.size(), 1u);
}

TEST_F(CheckStreamTest, StoredDataThatDoesNotReadBackWithholdsTheUnownedObjects) {
  const fs::path path = Folder() / "Truncated.vldb";
  // Kept outside the block because the builder that knows the name ends with it.
  UID parent;
  {
    DBPtr db = NewDataBase();
    Builder b(db.get());
    b.Node("root"); b.Node("parent"); b.Node("child"); b.Node("orphan");
    b.Own("root", "parent"); b.Own("parent", "child");
    parent = b.UIDOf("parent");
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
  }
  DBPtr db(DBUtils::CreateDataBase(1, kTrue));
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  {
    // The parent's list now claims more owned objects than its data holds.
    InterfacePtr<IRvStream> write(StreamUtil::CreateDBStreamWrite(db.get(), parent, kChildrenImpl));
    ASSERT_TRUE(write);
    // Replaces a list of one child with a count of 1000 and no UIDs after it.
    int32 count = 1000;
    write->XferInt32(count);
    write->Close();
  }
  // Clears what the preparation may have left behind, so the last check below speaks for the walk
  // alone.
  ErrorUtils::RvClearGlobalError();
  Builder names(db.get());
  Findings found = RunCheck(db.get(), names);
  // The damage lies in one object's data and is met during the walk, so opening the stream still
  // succeeds.
  EXPECT_TRUE(found.opened);
  EXPECT_TRUE(found.problems.empty());
  // The walk keeps what the damaged data reported to itself.
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
}

TEST_F(CheckStreamTest, ACancelledWalkReportsNoUnownedObjects) {
  DBPtr db = NewDataBase();
  Builder b(db.get());
  b.Node("root"); b.Node("a"); b.Node("orphan");
  b.Own("root", "a");
  ASSERT_FALSE(HasFatalFailure());

  // A walk cut short cannot tell an unowned object from one it has not reached yet, so "orphan"
  // must not be reported.
  vlhost::ProgressService::CancelAtQuery(1);
  EXPECT_TRUE(RunCheck(db.get(), b).problems.empty());

  // Lifts the cancellation, and the same database then yields the finding that was withheld.
  vlhost::ProgressService::Reset();
  EXPECT_EQ(RunCheck(db.get(), b).problems, std::vector<std::string>{"orphan"});
  // The bar runs over every object of the database.
  bool sawBar = false;
  // The maximum of 3 stands for root, a and orphan, so the unowned object is counted too. If
  // several bars were opened, the last one decides.
  for (const vlhost::ProgressEvent& e : vlhost::ProgressService::GetRecord())
    if (e.kind == vlhost::ProgressEvent::Kind::kOpen) sawBar = e.minimum == 0 && e.maximum == 3;
  EXPECT_TRUE(sawBar);
}

TEST_F(CheckStreamTest, WithoutADataBaseNothingIsChecked) {
  DBPtr db = NewDataBase();
  Builder b(db.get());
  b.Node("root"); b.Node("orphan");
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kUIDCheckStreamBoss, kRvStreamIID));
  InterfacePtr<IUIDCheckStreamData> data(stream, UseDefaultIID());
  ASSERT_TRUE(stream && data);
  // SetDataBase was not called, so Open fails. The calls that follow must still be accepted and
  // record nothing.
  EXPECT_FALSE(stream->Open());
  UID root = b.UIDOf("root");
  stream->XferObject(root);
  stream->Flush();
  EXPECT_EQ(data->CountProblemUIDs(), 0);
  EXPECT_EQ(data->CountReferencedUIDs(), 0);
  // The stream answers as a writing stream at its end whatever it holds.
  EXPECT_TRUE(stream->IsWriting());
  EXPECT_EQ(stream->GetStreamState(), kStreamStateEnd);
}

TEST_F(CheckStreamTest, ADocumentWithItsWorkspaceAndAnUnownedObject) {
  DBPtr db = NewDataBase();
  // The document is the first object created in the new database, which makes it the root.
  const UID root = db->NewUID(kDocBoss);
  ASSERT_TRUE(root.IsValid());
  {
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(root, kDocumentIID)));
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->GetDocWorkSpace().GetUID().IsValid());
  }
  Builder b(db.get());
  b.Node("orphan");
  Findings found = RunCheck(db.get(), b);
  // The document's own objects have no names here, so any of them found unowned would appear as
  // "?" and its UID and fail the comparison.
  EXPECT_EQ(found.problems, std::vector<std::string>{"orphan"});
  EXPECT_TRUE(found.badReferences.empty());
  EXPECT_TRUE(found.doubleOwners.empty());
}

TEST_F(CheckStreamTest, FindingsAnswerNothingOutsideTheirLists) {
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kUIDCheckStreamBoss, kRvStreamIID));
  InterfacePtr<IUIDCheckStreamData> data(stream, UseDefaultIID());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetNthProblemUID(0), kInvalidUID);
  data->AddReferencedUID(UID{5}, kLinksImpl, UID{9});
  data->AddOwnedUID(UID{6}, kChildrenImpl, UID{7});
  // Replaces the problem list as a whole, without a database behind the UIDs. With two entries,
  // index 1 is the last valid one.
  data->SetProblemUIDs(UIDList(nullptr, {UID{3}, UID{4}}));
  EXPECT_EQ(data->GetNthProblemUID(1), UID{4});
  EXPECT_EQ(data->GetNthProblemUID(-1), kInvalidUID);
  EXPECT_EQ(data->GetNthProblemUID(2), kInvalidUID);
  // The list holds one entry, so -1 and 1 lie just outside it on either side.
  for (int32 index : {-1, 1}) {
    // Starting from 1 shows that an index out of range overwrites the results with invalid values
    // and does not leave them untouched.
    UID from{1}, to{1};
    ImplementationID impl{1};
    data->GetNthReferencedUID(index, from, impl, to);
    EXPECT_EQ(from, kInvalidUID);
    EXPECT_EQ(to, kInvalidUID);
    EXPECT_EQ(impl, kInvalidImpl);
  }
  UID owner, owned;
  ImplementationID impl;
  data->GetNthOwnedUID(0, owner, impl, owned);
  EXPECT_EQ(owner, UID{6});
  EXPECT_EQ(impl, kChildrenImpl);
  EXPECT_EQ(owned, UID{7});
  // The two lists are cleared by separate calls, and both have to be empty afterwards.
  data->ClearReferencedUIDs();
  data->ClearOwnedUIDs();
  EXPECT_EQ(data->CountReferencedUIDs(), 0);
  EXPECT_EQ(data->CountOwnedUIDs(), 0);
}

}  // namespace
