// The object model: boss definitions, bosses, lazy implementations, counting, services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Boss.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"

namespace {

// Loads boss definitions from text, installs C++ factories under the implementation IDs that the
// text uses, then creates objects and checks what the host answers. The ObjectModelTest fixture
// does this setup with a new host per test, and its small implementations append to an event log
// reached through a global pointer, so that the order of making and dropping can be compared. The
// tests after the fixture build their own host and install no factories: they look only at what
// the definition text alone gives, or why it is refused.
constexpr PluginID kTestPlugin{0xf7f01};
constexpr RvIID kIFooIID{0xfdf01};
constexpr RvIID kIBarIID{0xfdf02};

// A global, because the factories hand an implementation nothing but its boss, so it has no path
// to the fixture. It is null outside ObjectModelTest, and Note then drops the event.
std::vector<std::string>* gEvents = nullptr;
void Note(const std::string& e) {
  if (gEvents) gEvents->push_back(e);
}

class IFoo : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kIFooIID;
  virtual int Value() const = 0;
};
class IBar : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kIBarIID;
  virtual int Value() const = 0;
};

// The number makes two implementations of one interface tell themselves apart: Foo<1> goes in
// under 0xf7001 and Foo<2> under 0xf7002, so Value() shows which pair of a class was used.
template <int N>
class Foo : public CRvUnknown<IFoo> {
 public:
  explicit Foo(IRvUnknown* boss) : CRvUnknown(boss) { Note("make foo" + std::to_string(N)); }
  ~Foo() override { Note("drop foo" + std::to_string(N)); }
  int Value() const override { return N; }
};

// Reaches its sibling in its constructor, as implementations do.
class Bar : public CRvUnknown<IBar> {
 public:
  explicit Bar(IRvUnknown* boss) : CRvUnknown(boss) {
    // This query runs while Bar is still being constructed. If the boss has no Foo yet, it is made
    // here, so "make foo1" is logged before "make bar". A class without IFoo gives a null pointer
    // and the value -1.
    InterfacePtr<IFoo> foo(boss, UseDefaultIID());
    fFoo = foo ? foo->Value() : -1;
    Note("make bar");
  }
  ~Bar() override { Note("drop bar"); }
  int Value() const override { return fFoo; }

 private:
  // Only the number is kept. References to interfaces count on the shared boss, so a counted
  // pointer to the sibling held here would keep the boss, and with it this object, alive.
  int fFoo;
};

// The service ID is a template parameter, so one class can stand for providers of different
// services; the cast in GetServiceID turns the plain number into the ID type.
template <uint32 Service>
class TestProvider : public CServiceProvider {
 public:
  using CServiceProvider::CServiceProvider;
  ServiceID GetServiceID() override { return ServiceID(Service); }
};

// Reaches the registry through the session, so a Host must exist before this is called. IDs passed
// here have to match the right-hand side of the pairs in kDefinitions, or creating the interface
// gives null.
template <class T>
void Install(ImplementationID id) {
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, nullptr,
                                  nullptr, nullptr);
}

// The IDs repeat the constants above as text (0xfdf01 is kIFooIID, 0xfdf02 is kIBarIID) and must
// change together with them. kOverrideBoss gets Bar from kChildBoss and replaces the Foo that came
// from kParentBoss. Providers A and C share 0xf7010 while B, between them, uses 0xf7011, so a
// lookup by service has to skip B and still keep the order of the file.
const char* kDefinitions = R"(
implementation 0xf7001 Foo1
boss 0xfbf01 kParentBoss {
  0xfdf01 -> 0xf7001
}
boss 0xfbf02 kChildBoss parent 0xfbf01 {
  0xfdf02 -> 0xf7003     # Bar reads Foo
}
boss 0xfbf03 kOverrideBoss parent 0xfbf02 {
  0xfdf01 -> 0xf7002     # another Foo replaces the parent's
}
boss 0xfbf04 kMissingBoss {
  0xfdf01 -> 0xf7099     # nobody installs this
}
boss 0xfbf10 kProviderA { 0xfd003 -> 0xf7010 }
boss 0xfbf11 kProviderB { 0xfd003 -> 0xf7011 }
boss 0xfbf12 kProviderC { 0xfd003 -> 0xf7010 }
)";

class ObjectModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEvents = &events;
    std::vector<std::string> errors;
    ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(kDefinitions, kTestPlugin, "test.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    // 0xf7099 gets no factory in this list; the test of missing implementations depends on that.
    Install<Foo<1>>(ImplementationID(0xf7001));
    Install<Foo<2>>(ImplementationID(0xf7002));
    Install<Bar>(ImplementationID(0xf7003));
    Install<TestProvider<0xfc901>>(ImplementationID(0xf7010));
    Install<TestProvider<0xfc902>>(ImplementationID(0xf7011));
  }
  // Runs before the fixture's members are destroyed, so implementations dropped while the host
  // goes down no longer write to the log.
  void TearDown() override { gEvents = nullptr; }
  // Declared before the host and therefore destroyed after it.
  std::vector<std::string> events;
  vlhost::Host host;
};

TEST_F(ObjectModelTest, ImplementationsAreMadeAtFirstQueryAndDroppedInReverseOrder) {
  {
    // The inner block matters: both pointers must be gone before the drop events can be checked.
    // CreateObject asks for IBar only, and Foo comes into being through Bar's constructor.
    InterfacePtr<IBar> bar(CreateObject<IBar>(ClassID(0xfbf02)));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Value(), 1);  // the parent's Foo, made from Bar's constructor
    // The Foo already made is answered again, which is why the log below holds a single "make
    // foo1".
    InterfacePtr<IFoo> foo(bar, UseDefaultIID());
    EXPECT_EQ(foo->Value(), 1);
    EXPECT_EQ((std::vector<std::string>{"make foo1", "make bar"}), events);
  }
  // Foo was finished first, inside Bar's constructor, so it is dropped last.
  EXPECT_EQ((std::vector<std::string>{"make foo1", "make bar", "drop bar", "drop foo1"}), events);
}

TEST_F(ObjectModelTest, ChildPairsReplaceParentPairs) {
  InterfacePtr<IBar> bar(CreateObject<IBar>(ClassID(0xfbf03)));
  ASSERT_TRUE(bar);
  // Bar is inherited, yet it reads the replaced Foo: its query goes to the boss being built, whose
  // class maps kIFooIID to 0xf7002, so the value is 2 and not 1.
  EXPECT_EQ(bar->Value(), 2);
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  EXPECT_EQ(registry->GetImplementationForInterface(ClassID(0xfbf03), kIFooIID), ImplementationID(0xf7002));
  EXPECT_EQ(registry->GetParentClass(ClassID(0xfbf03)), ClassID(0xfbf02));
  // Foo is defined in kParentBoss and again here but counts once; with the inherited Bar that
  // makes 2.
  EXPECT_EQ(registry->CountInterfaces(ClassID(0xfbf03)), 2);
  EXPECT_EQ(registry->GetClassName(ClassID(0xfbf03)), "kOverrideBoss");
  EXPECT_EQ(registry->GetImplementationName(ImplementationID(0xf7001)), "Foo1");
}

// Implementation records name a base and a content level, classes a content level; what the
// resources leave out is normal content without a base.
TEST_F(ObjectModelTest, ResourcesGiveBasesAndContentLevels) {
  std::vector<std::string> errors;
  ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(
      "implementation 0xf7101 A base 0xf7100 level 2\nboss 0xfbe01 kA level 0 { }\nboss 0xfbe02 kB { }", kTestPlugin,
      "levels.bosses", errors));
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  EXPECT_EQ(registry->GetBaseImplementation(ImplementationID(0xf7101)), ImplementationID(0xf7100));
  // 0xf7100 is named only as a base and has no line of its own. The registry still answers for it,
  // with no base and the normal level 1.
  EXPECT_EQ(registry->GetBaseImplementation(ImplementationID(0xf7100)), kInvalidImpl);
  EXPECT_EQ(registry->GetImplementationContentLevel(ImplementationID(0xf7101)), 2);
  EXPECT_EQ(registry->GetImplementationContentLevel(ImplementationID(0xf7100)), 1);
  EXPECT_EQ(registry->GetClassContentLevel(ClassID(0xfbe01)), 0);
  EXPECT_EQ(registry->GetClassContentLevel(ClassID(0xfbe02)), 1);
  EXPECT_EQ(registry->GetStreamFunction(ImplementationID(0xf7101)), nullptr) << "not installed";
}

TEST_F(ObjectModelTest, TheBossIsAnsweredUnderItsOwnIDAndCountsForAll) {
  InterfacePtr<IFoo> foo(CreateObject<IFoo>(ClassID(0xfbf01)));
  vlhost::Boss* boss = vlhost::Boss::FromUnknown(foo.get());
  ASSERT_NE(boss, nullptr);
  // The pointer holds an interface of the boss, but the count is the boss's own. A second pointer,
  // even under another ID, raises the same count to 2.
  EXPECT_EQ(boss->GetRefCount(), 1);
  {
    InterfacePtr<IRvUnknown> unknown(foo, kRvUnknownIID);
    // Asking any interface for kRvUnknownIID leads back to the boss itself, so this pointer can
    // serve to compare the identity of objects.
    EXPECT_EQ(unknown.get(), static_cast<IRvUnknown*>(boss));
    EXPECT_EQ(boss->GetRefCount(), 2);
  }
  EXPECT_EQ(boss->GetRefCount(), 1);
  EXPECT_EQ(GetClass(foo.get()), ClassID(0xfbf01));
  EXPECT_EQ(GetClass(nullptr), kInvalidClass);
  EXPECT_FALSE(InterfacePtr<IBar>(foo, UseDefaultIID()));  // this class has no IBar
}

TEST_F(ObjectModelTest, UnknownClassesAndMissingFactoriesGiveNil) {
  EXPECT_EQ(CreateObject(ClassID(0xfbfff), kIFooIID), nullptr);
  // The class is known here, unlike the one above, but its implementation 0xf7099 has no factory.
  // Both cases end in null.
  EXPECT_EQ(CreateObject(ClassID(0xfbf04), kIFooIID), nullptr);
  auto missing = host.GetObjectModel().MissingImplementations();
  ASSERT_EQ(missing.size(), 1u);
  // Only the class name and the hex ID are looked for, so the wording around them is free to
  // change.
  EXPECT_NE(missing[0].find("kMissingBoss"), std::string::npos);
  EXPECT_NE(missing[0].find("0xf7099"), std::string::npos);
}

TEST_F(ObjectModelTest, ServiceProvidersComeInDefinitionOrder) {
  InterfacePtr<IServiceRegistry> services(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(services);
  // Both matches come from 0xf7010: kProviderA at index 0 and kProviderC at index 1. Index 2 is
  // past the end and gives null.
  ASSERT_EQ(services->GetServiceProviderCount(ServiceID(0xfc901)), 2);
  InterfacePtr<IServiceProvider> first(services->QueryNthServiceProvider(ServiceID(0xfc901), 0));
  InterfacePtr<IServiceProvider> second(services->QueryNthServiceProvider(ServiceID(0xfc901), 1));
  EXPECT_EQ(GetClass(first.get()), ClassID(0xfbf10));
  EXPECT_EQ(GetClass(second.get()), ClassID(0xfbf12));
  EXPECT_FALSE(InterfacePtr<IServiceProvider>(services->QueryNthServiceProvider(ServiceID(0xfc901), 2)));
  InterfacePtr<IServiceProvider> byClass(
      services->QueryServiceProviderByClassID(ServiceID(0xfc902), ClassID(0xfbf11)));
  EXPECT_TRUE(byClass);
  EXPECT_EQ(services->GetServiceProviderCount(ServiceID(0xfc903)), 0);
}

TEST_F(ObjectModelTest, UtilitiesComeFromTheUtilitiesBossWithAFreshReference) {
  std::vector<std::string> errors;
  // "extend" adds pairs to a class that exists already, here the utilities boss. Foo<2> was
  // installed in SetUp, so the new pair can be created at once.
  ASSERT_TRUE(host.GetObjectModel().LoadDefinitions("extend 0xf8004 { 0xfdf01 -> 0xf7002 }", kTestPlugin, "utils",
                                                    errors));
  Utils<IFoo> a;
  Utils<IFoo> b;
  ASSERT_TRUE(a);
  // Two Utils objects share one instance, since the interface is made once on its boss. An
  // interface that was not added, such as IBar, gives null.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->Value(), 2);
  EXPECT_EQ(UtilsBoss::QueryUtils(kIBarIID), nullptr);
}

TEST_F(ObjectModelTest, TheSessionAnswersItsApplicationAndWorkspace) {
  ISession* session = GetExecutionContextSession();
  ASSERT_NE(session, nullptr);
  InterfacePtr<IRvUnknown> app(session->QueryApplication());
  InterfacePtr<IRvUnknown> workspace(session->QueryWorkspace());
  EXPECT_EQ(GetClass(app.get()), kApplicationBoss);
  EXPECT_EQ(GetClass(workspace.get()), kSessionWorkspaceBoss);
}

// An implementation whose resources mark its owned-object transfers as references; the
// mark is what the registry answers, and names without it answer false.
TEST(ReferenceStreamingTest, TheResourcesMarkImplementationsThatNameWhatTheyDoNotOwn) {
  vlhost::Host host;
  std::vector<std::string> errors;
  ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(
      "implementation 0xf7101 Base references\nimplementation 0xf7102 Plain\nboss 0xfbe21 kA { 0x1 -> 0xf7101 }",
      kTestPlugin, "refs.bosses", errors));
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), kPluginRegistryIID);
  ASSERT_TRUE(registry);
  EXPECT_TRUE(registry->StreamsReferencesAsObjects(ImplementationID(0xf7101)));
  EXPECT_FALSE(registry->StreamsReferencesAsObjects(ImplementationID(0xf7102)));
  // 0xf7103 appears nowhere in the text; an unknown ID answers false like an unmarked one.
  EXPECT_FALSE(registry->StreamsReferencesAsObjects(ImplementationID(0xf7103)));
  EXPECT_EQ(registry->GetImplementationName(ImplementationID(0xf7101)), "Base");
  // The class record copies walk.
  InterfacePtr<IClassRecord> record(registry->QueryClassRecord(ClassID(0xfbe21)));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->GetClassID(), ClassID(0xfbe21));
  ASSERT_EQ(record->CountInterfaces(), 1);
  EXPECT_EQ(record->GetNthInterface(0), RvIID(0x1));
  // The record gives the mapping from the definitions alone; no factory is installed in this test.
  // An absent interface or an index past the end gives the invalid ID.
  EXPECT_EQ(record->GetImplementation(RvIID(0x1)), ImplementationID(0xf7101));
  EXPECT_EQ(record->GetImplementation(RvIID(0x2)), kInvalidImpl);
  EXPECT_EQ(record->GetNthInterface(1), kInvalidInterfaceID);
  EXPECT_EQ(registry->QueryClassRecord(ClassID(0xfbe22)), nullptr);
  EXPECT_EQ(registry->QueryStreamingEntry(ImplementationID(0xf7101)), nullptr);  // not installed
}

struct DefinitionCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters and digits
  // without spaces.
  const char* name;
  const char* text;
  const char* error;  // nullptr: accepted
};

class DefinitionsTest : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(DefinitionsTest, ReadsOrRefuses) {
  vlhost::Host host;
  const DefinitionCase& c = GetParam();
  std::vector<std::string> errors;
  bool ok = host.GetObjectModel().LoadDefinitions(c.text, kTestPlugin, "case.bosses", errors);
  if (!c.error) {
    EXPECT_TRUE(ok) << (errors.empty() ? "" : errors.front());
    return;
  }
  EXPECT_FALSE(ok);
  ASSERT_FALSE(errors.empty());
  // Only the first error is compared, and as a substring. A case whose text breaks several rules
  // must therefore meet the expected one first.
  EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
  // A refused file defines nothing.
  EXPECT_EQ(host.GetObjectModel().FindClass(ClassID(0xfbe01)), nullptr);
}

// Some cases reach beyond a single line of text. "HostClassAgain" names 0xf8001 once, so the clash
// is with a class the host already defines. In "ParentLoop" kA names a parent that is defined
// after it, and the error is the loop, not an unknown parent. The number in "Overflow" needs 37
// bits and is refused instead of being cut to 32. "BaseAndLevels" gives base and level in both
// orders.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionsTest,
    ::testing::Values(DefinitionCase{"Plain", "boss 0xfbe01 kA { 0x1 -> 0x2 }", nullptr},
                      DefinitionCase{"Comments", "# x\nboss 0xfbe01 kA { # y\n 0x1 -> 0x2 # z\n}", nullptr},
                      DefinitionCase{"Decimal", "boss 1040897 kA { 1 -> 2 }", nullptr},
                      DefinitionCase{"UnknownKeyword", "bos 0xfbe01 kA {}", "unknown keyword"},
                      DefinitionCase{"Unclosed", "boss 0xfbe01 kA { 0x1 -> 0x2", "unclosed"},
                      DefinitionCase{"NoArrow", "boss 0xfbe01 kA { 0x1 0x2 }", "expected '->'"},
                      DefinitionCase{"BadNumber", "boss 0xfbe01 kA { 0x1 -> zz }", "implementation ID"},
                      DefinitionCase{"Overflow", "boss 0x1fbe01ffff kA { }", "class ID"},
                      DefinitionCase{"TwiceInOneFile", "boss 0xfbe01 kA {} boss 0xfbe01 kB {}", "defined twice"},
                      DefinitionCase{"HostClassAgain", "boss 0xfbe01 kA {} boss 0xf8001 kB {}", "defined twice"},
                      DefinitionCase{"SameIIDTwice", "boss 0xfbe01 kA { 0x1 -> 0x2 0x1 -> 0x3 }", "twice"},
                      DefinitionCase{"ExtendUnknown", "boss 0xfbe01 kA {} extend 0xfbe99 { 0x1 -> 0x2 }",
                                     "extend of undefined"},
                      DefinitionCase{"ParentLoop", "boss 0xfbe01 kA parent 0xfbe02 {} boss 0xfbe02 kB parent 0xfbe01 {}",
                                     "loops"},
                      DefinitionCase{"BaseAndLevels",
                                     "implementation 0xf7101 A base 0xf7100 level 2\nimplementation 0xf7102 B level 0 "
                                     "base 0xf7101\nboss 0xfbe01 kA level 0 { 0x1 -> 0x2 }",
                                     nullptr},
                      DefinitionCase{"LevelOutOfRange", "boss 0xfbe01 kA level 3 { }", "content level"},
                      DefinitionCase{"ImplementationLevelOutOfRange",
                                     "implementation 0xf7101 A level 7\nboss 0xfbe01 kA { }", "content level"},
                      DefinitionCase{"BaseWithoutNumber", "implementation 0xf7101 A base\nboss 0xfbe01 kA { }",
                                     "base implementation"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
