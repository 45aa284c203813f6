// Per-ID answers after a status check: which planned steps apply to a class in its
// context (specific over generic, a final answer, a parent's conversions), the ID's
// owner in the document along its renumberings, and its plug-in and version after.
#include <gtest/gtest.h>

#include "ConversionMgrTestSupport.h"

namespace {

using namespace convtest;

constexpr uint32 kX = 0x900;        // renumbered into Q
constexpr uint32 kLateX = 0x910;    // renumbered into Q from P 4.1 on
constexpr uint32 kY = 0x920;        // answered final by the second step
constexpr uint32 kParent = 0xfbc30;
constexpr uint32 kChild = 0xfbc31;  // no conversions of its own
constexpr uint32 kBaseImpl = 0xf7c11;
constexpr uint32 kDerivedImpl = 0xf7c12;  // no conversions of its own, based on kBaseImpl

const char* kClasses = R"(
boss 0xfbc30 kParentClass { 0x150 -> 0xf7c03 }
boss 0xfbc31 kChildClass parent 0xfbc30 { }
implementation 0xf7c11 TestBaseImpl
implementation 0xf7c12 TestDerivedImpl base 0xf7c11
)";

class ConversionQueries : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    FakeStep s0{{4, 0, kP}, {4, 1, kP}};
    s0.checks = {{kX, kConverted}, {kParent, kConverted}, {kBaseImpl, kConverted}};
    FakeStep s1{{4, 1, kP}, {4, 2, kP}};
    s1.checks = {{kX, kConverted}, {kY, kConvertedFinal}};
    FakeStep s2{{4, 0, kP}, {1, 0, kQ}};
    s2.checks = {{kX, kConverted}, {kY, kConverted}};
    FakeProviders()[kProviderA] = {{s0, s1, s2},
                                   {{true, kX, {4, 0, kP}, 0x901, {1, 0, kQ}},
                                    {true, kLateX, {4, 1, kP}, 0x911, {1, 0, kQ}}}};
    Start();
    std::vector<std::string> errors;
    ASSERT_TRUE(fHost->GetHost().GetObjectModel().LoadDefinitions(kClasses, kTestPlugin, "classes.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    RegisterPlugIn(kP, 4, 2);
    RegisterPlugIn(kQ, 1, 0);
    fMgr = SessionConversionMgr();
  }
  int32 Check(VersionID recorded) {
    InterfacePtr<IContentMgr> content = MakeContent({recorded});
    return fMgr->GetConversionStatus(content.get());
  }
  Q7Vector<VersionStep> Steps(const Q7Vector<int32>& chain) {
    Q7Vector<VersionStep> steps;
    for (int32 i : chain) {
      const ConversionRecord& r = Impl(fMgr.get())->GetTables().Records()[static_cast<size_t>(i)];
      steps.push_back({r.from, r.to});
    }
    return steps;
  }
  InterfacePtr<IConversionMgr> fMgr;
};

TEST_F(ConversionQueries, TheChainThatAppliesToAClassInItsContext) {
  ASSERT_EQ(Check({4, 0, kP}), kConversionAvailable);
  ConversionMgr* mgr = Impl(fMgr.get());
  struct Case {
    const char* what;
    uint32 id;
    uint32 appliesTo;
    Q7Vector<VersionStep> steps;
  };
  // The fakes' renumberings are steps of the alias provider too: {4,0,P}->{1,0,Q} for X and
  // {4,1,P}->{1,0,Q} for the late X. By versions alone X's plan could also reach Q through
  // P 4.1 and the late X's step, which never renumbers X; each plan runs its own.
  const Case cases[] = {
      {"the specific plan wins over the generic one", kX, kX, {{{4, 0, kP}, {1, 0, kQ}}}},
      {"a renumbered class runs its own renumbering", kLateX, kLateX, {{{4, 1, kP}, {1, 0, kQ}}}},
      {"a final answer ends the walk", kY, kY, {{{4, 1, kP}, {4, 2, kP}}}},
      {"a class without conversions takes its parent's", kChild, kParent, {{{4, 0, kP}, {4, 1, kP}}}},
      {"nothing applies", 0x999, 0x999, {}},
  };
  for (const Case& c : cases) {
    const ContextConversions e = mgr->ContextConversionsFor(true, c.id, 0);
    EXPECT_EQ(e.appliesToID, c.appliesTo) << c.what;
    EXPECT_EQ(Steps(e.chain), c.steps) << c.what;
    // The entry is kept per context and handed out again.
    EXPECT_EQ(mgr->ContextConversionsFor(true, c.id, 0).chain, e.chain) << c.what;
  }
  for (uint32 id : {kX, kLateX}) {
    const Q7Vector<int32> chain = mgr->ContextConversionsFor(true, id, 0).chain;
    ASSERT_FALSE(chain.empty()) << std::hex << id;
    EXPECT_EQ(mgr->GetTables().Records()[static_cast<size_t>(chain.back())].providerClass,
              kAliasConversionProviderBoss)
        << std::hex << id;
  }
  // Checked as an implementation the same number meets no class plan.
  EXPECT_TRUE(mgr->ContextConversionsFor(false, kChild, kParent).chain.empty());
}

// An implementation's record names its base: the base's conversions are inherited.
TEST_F(ConversionQueries, AnImplementationWithoutConversionsTakesItsBasesOnes) {
  ASSERT_EQ(Check({4, 0, kP}), kConversionAvailable);
  ConversionMgr* mgr = Impl(fMgr.get());
  const ContextConversions derived = mgr->ContextConversionsFor(false, kDerivedImpl, kParent);
  EXPECT_EQ(derived.appliesToID, kBaseImpl);
  EXPECT_EQ(Steps(derived.chain), (Q7Vector<VersionStep>{{{4, 0, kP}, {4, 1, kP}}}));
  EXPECT_EQ(Steps(mgr->ContextConversionsFor(false, kBaseImpl, kParent).chain),
            (Q7Vector<VersionStep>{{{4, 0, kP}, {4, 1, kP}}}));
  EXPECT_TRUE(mgr->ContextConversionsFor(false, 0xf7c13, kParent).chain.empty()) << "no base, no conversions";
}

TEST_F(ConversionQueries, DocumentOwnerFollowsTheRenumberingsOfTheDocumentsVersion) {
  ASSERT_EQ(Check({4, 0, kP}), kConversionAvailable);
  EXPECT_EQ(fMgr->GetDocumentClassPlugin(ClassID(kLateX)), kP);  // still P's at 4.0
  EXPECT_EQ(fMgr->GetDocumentClassPlugin(ClassID(kX)), kQ);
  EXPECT_EQ(fMgr->GetDocumentClassPlugin(ClassID(kParent)), kTestPlugin);  // from the registry
  EXPECT_EQ(fMgr->GetDocumentClassPlugin(ClassID(0x999)), kInvalidPlugin);
  VersionPair version;
  EXPECT_TRUE(fMgr->GetDocumentPluginVersion(kP, version));
  EXPECT_EQ(version, (VersionPair{4, 0}));
  EXPECT_FALSE(fMgr->GetDocumentPluginVersion(kR, version));

  // At P 4.1 the late X is Q's; its renumbering is a step of its own (the alias provider's).
  EXPECT_EQ(Check({4, 1, kP}), kConversionAvailable);
  EXPECT_EQ(fMgr->GetDocumentClassPlugin(ClassID(kLateX)), kQ);

  // Q's content of 0.5 has no step to Q 1.0, so the check fails; the owner is answered all
  // the same, and anew for the new document.
  ASSERT_EQ(Check({4, 0, kP}), kConversionAvailable);
  ASSERT_EQ(fMgr->GetDocumentClassPlugin(ClassID(kLateX)), kP);
  InterfacePtr<IContentMgr> failing = MakeContent({{4, 1, kP}, {0, 5, kQ}});
  EXPECT_EQ(fMgr->GetConversionStatus(failing.get()), kConversionMissing);
  EXPECT_EQ(fMgr->GetDocumentClassPlugin(ClassID(kLateX)), kQ);
}

TEST_F(ConversionQueries, TargetPlugInAndVersion) {
  ASSERT_EQ(Check({4, 0, kP}), kConversionAvailable);
  EXPECT_EQ(fMgr->GetTargetClassPlugin(ClassID(kX)), kQ);  // its specific plan
  EXPECT_EQ(fMgr->GetTargetClassPlugin(ClassID(kParent)), kTestPlugin);
  EXPECT_EQ(fMgr->GetTargetImplementationPlugin(kFakeProviderImpl), kTestPlugin);
  VersionPair version;
  EXPECT_TRUE(fMgr->GetTargetPluginVersion(kP, version));
  EXPECT_EQ(version, (VersionPair{4, 2}));
  EXPECT_FALSE(fMgr->GetTargetPluginVersion(PluginID(0xfe2ff), version));
  EXPECT_EQ(fMgr->GetCurrentUID(), kInvalidUID);
  uint32 id = 5;
  fMgr->ReservedOne(id);
  fMgr->ReservedTwo(id);
  EXPECT_EQ(id, 5u);
}

}  // namespace
