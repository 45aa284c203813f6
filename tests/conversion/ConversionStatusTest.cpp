// The status check: plans made of chains of steps, the chain cache, plug-ins without
// conversion, removed and ignored plug-ins, aliases, and searches that meet cycles.
#include <gtest/gtest.h>

#include "ConversionMgrTestSupport.h"
#include "conversion/ChainSearch.h"

namespace {

using namespace convtest;

int32 Check(IConversionMgr* mgr, std::vector<VersionID> recorded) {
  InterfacePtr<IContentMgr> content = MakeContent(std::move(recorded));
  return mgr->GetConversionStatus(content.get());
}

Q7Vector<VersionStep> ChainSteps(IConversionMgr* mgr, const ConversionPlan& plan) {
  Q7Vector<VersionStep> steps;
  for (int32 i : plan.chain) {
    const ConversionRecord& r = Impl(mgr)->GetTables().Records()[static_cast<size_t>(i)];
    steps.push_back({r.from, r.to});
  }
  return steps;
}

class ConversionStatus : public ConversionFixture {};

TEST_F(ConversionStatus, AChainOfStepsMakesOnePlanAndIsCached) {
  FakeProviders()[kProviderA] = {{{{5, 15, kP}, {5, 16, kP}}, {{5, 16, kP}, {5, 17, kP}}}, {}};
  Start();
  RegisterPlugIn(kP, 5, 17);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}}), kConversionAvailable);
  const auto& plans = Impl(mgr.get())->GetPlans();
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_EQ(plans[0].plugin, kP);
  EXPECT_EQ(plans[0].specificID, 0u);
  const Q7Vector<VersionStep> expected{{{5, 15, kP}, {5, 16, kP}}, {{5, 16, kP}, {5, 17, kP}}};
  EXPECT_EQ(ChainSteps(mgr.get(), plans[0]), expected);
  EXPECT_EQ(mgr->CountPluginsWithoutConversion(), 0);
  ASSERT_EQ(Impl(mgr.get())->GetTables().Chains().size(), 1u);

  // The second check takes the cached chain, even when the table would now offer another.
  const VersionStep key{{5, 15, kP}, {5, 17, kP}};
  const Q7Vector<int32> cached = Impl(mgr.get())->GetTables().Chains().at(key);
  EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}}), kConversionAvailable);
  EXPECT_EQ(Impl(mgr.get())->GetPlans()[0].chain, cached);
  EXPECT_EQ(Impl(mgr.get())->GetTables().Chains().size(), 1u);
}

TEST_F(ConversionStatus, UnchangedMissingOrUncheckedContentNeedsNoConversion) {
  FakeProviders()[kProviderA] = {{{{5, 15, kP}, {5, 16, kP}}}, {}};
  Start();
  RegisterPlugIn(kP, 5, 15);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(mgr->GetConversionStatus(nullptr), kNoConversionNeeded);
  EXPECT_EQ(Check(mgr.get(), {}), kNoConversionNeeded);
  EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}}), kNoConversionNeeded);
  EXPECT_EQ(Check(mgr.get(), {{1, 0, kR}}), kNoConversionNeeded);  // R is not installed
  EXPECT_TRUE(Impl(mgr.get())->GetTables().Records().empty());     // the tables were not touched
}

TEST_F(ConversionStatus, AStepWithoutChainNamesItsPlugInAndTheCheckGoesOn) {
  FakeProviders()[kProviderA] = {{{{5, 15, kP}, {5, 16, kP}}, {{4, 0, kQ}, {4, 2, kQ}}}, {}};
  Start();
  RegisterPlugIn(kP, 5, 17);
  RegisterPlugIn(kQ, 4, 2);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}, {4, 0, kQ}}), kConversionMissing);
  ASSERT_EQ(mgr->CountPluginsWithoutConversion(), 1);
  EXPECT_EQ(mgr->GetNthPluginWithoutConversion(0), kP);
  EXPECT_EQ(mgr->GetNthPluginWithoutConversion(1), kInvalidPlugin);
  EXPECT_EQ(mgr->GetNthPluginWithoutConversion(-1), kInvalidPlugin);
  ASSERT_EQ(Impl(mgr.get())->GetPlans().size(), 1u);  // Q's plan was still made
  EXPECT_EQ(Impl(mgr.get())->GetPlans()[0].plugin, kQ);
  EXPECT_TRUE(Impl(mgr.get())->GetTables().Chains().count({{5, 15, kP}, {5, 17, kP}}) == 0);  // failures not cached
}

TEST_F(ConversionStatus, TheLargerStepIsTriedFirst) {
  FakeProviders()[kProviderA] = {{{{4, 1, kP}, {4, 2, kP}}, {{4, 2, kP}, {4, 3, kP}}, {{4, 1, kP}, {4, 3, kP}}}, {}};
  Start();
  RegisterPlugIn(kP, 4, 3);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(Check(mgr.get(), {{4, 1, kP}}), kConversionAvailable);
  const Q7Vector<VersionStep> expected{{{4, 1, kP}, {4, 3, kP}}};
  EXPECT_EQ(ChainSteps(mgr.get(), Impl(mgr.get())->GetPlans()[0]), expected);
}

TEST_F(ConversionStatus, RemovedAndIgnoredPlugInsComeFromTheStepsOfThePlansOnceEach) {
  FakeStep first{{5, 15, kP}, {5, 16, kP}, false, {kR, kQ}, {kR}};
  FakeStep second{{5, 16, kP}, {5, 17, kP}, false, {kR}, {}};
  FakeProviders()[kProviderA] = {{first, second}, {}};
  Start();
  RegisterPlugIn(kP, 5, 17);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(Check(mgr.get(), {{5, 15, kP}}), kConversionAvailable);
  Q7Vector<PluginID> removed{kP};  // appended to, not emptied
  mgr->GetRemovedPlugins(removed);
  EXPECT_EQ(removed, (Q7Vector<PluginID>{kP, kQ, kR}));  // asked from the last down
  Q7Vector<PluginID> ignored;
  mgr->GetIgnoredPlugins(ignored);
  EXPECT_EQ(ignored, (Q7Vector<PluginID>{kR}));
}

TEST_F(ConversionStatus, AChainThroughAnotherPlugInIsFoundOnlyWithoutTheRestriction) {
  // Registered with Q, the other plug-in, at a version a plan of its own would need.
  FakeProviders()[kProviderA] = {{{{4, 1, kP}, {1, 0, kQ}}, {{1, 0, kQ}, {4, 2, kP}}}, {}};
  Start();
  Q7Vector<ConversionRecord> records;
  for (const FakeStep& s : FakeProviders()[kProviderA].steps) records.emplace_back(nullptr, 0, s.from, s.to);
  Q7Vector<int32> chain;
  // 4.1 P -> 1.0 Q leaves P for neither the current nor the target plug-in.
  EXPECT_FALSE(FindConversionChain(records, true, {4, 1, kP}, {4, 2, kP}, chain));
  EXPECT_TRUE(chain.empty());
  EXPECT_TRUE(FindConversionChain(records, false, {4, 1, kP}, {4, 2, kP}, chain));
  EXPECT_EQ(chain, (Q7Vector<int32>{0, 1}));

  RegisterPlugIn(kP, 4, 2);
  RegisterPlugIn(kQ, 1, 0);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(Check(mgr.get(), {{4, 1, kP}}), kConversionAvailable);
  EXPECT_EQ(Impl(mgr.get())->GetPlans()[0].chain.size(), 2u);
}

TEST(ChainSearchCycles, StepsThatLeadBackOrStandStillEndTheSearch) {
  const PluginID p{0xfe201};
  Q7Vector<ConversionRecord> records;
  auto add = [&](VersionID from, VersionID to) { records.emplace_back(nullptr, 0, from, to); };
  add({4, 1, p}, {4, 1, p});  // stands still
  add({4, 1, p}, {4, 2, p});
  add({4, 2, p}, {4, 1, p});  // leads back
  add({4, 2, p}, {4, 4, p});
  add({4, 4, p}, {4, 2, p});
  add({4, 1, kInvalidPlugin}, {4, 2, p});  // any plug-in at 4.1
  // Sorted as the table is.
  std::stable_sort(records.begin(), records.end(),
                   [](const ConversionRecord& a, const ConversionRecord& b) { return VersionOrderLess(a.from, b.from); });
  Q7Vector<int32> chain;
  EXPECT_FALSE(FindConversionChain(records, false, {4, 1, p}, {4, 3, p}, chain));
  EXPECT_TRUE(chain.empty());
  EXPECT_TRUE(FindConversionChain(records, false, {4, 1, p}, {4, 4, p}, chain));
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(records[static_cast<size_t>(chain.back())].to, (VersionID{4, 4, p}));
  for (int32 i : chain) EXPECT_FALSE(VersionEqual(records[static_cast<size_t>(i)].from, records[static_cast<size_t>(i)].to));

  // A long chain does not need a deep call stack.
  Q7Vector<ConversionRecord> longChain;
  for (int32 i = 0; i < 100000; ++i) longChain.emplace_back(nullptr, 0, VersionID(1, i, p), VersionID(1, i + 1, p));
  chain.clear();
  EXPECT_TRUE(FindConversionChain(longChain, true, {1, 0, p}, {1, 100000, p}, chain));
  EXPECT_EQ(chain.size(), 100000u);
}

// Within plug-ins, each depth may stay in the plug-in of the version it expands or go to
// the target's: from a version of Q a restricted search does not step back into P.
TEST(ChainSearchRestriction, EachDepthStaysWithinThePlugInItExpands) {
  const PluginID p{0xfe201};
  const PluginID q{0xfe202};
  Q7Vector<ConversionRecord> records;
  auto add = [&](VersionID from, VersionID to) { records.emplace_back(nullptr, 0, from, to); };
  add({1, 0, p}, {2, 0, q});  // 0: to the target's plug-in
  add({2, 0, q}, {4, 0, q});  // 1: the larger step, tried first
  add({2, 0, q}, {3, 0, q});  // 2
  add({3, 0, q}, {9, 0, q});  // 3
  add({4, 0, q}, {7, 0, p});  // 4: back into P, the starting plug-in
  add({7, 0, p}, {9, 0, q});  // 5
  std::stable_sort(records.begin(), records.end(),
                   [](const ConversionRecord& a, const ConversionRecord& b) { return VersionOrderLess(a.from, b.from); });
  auto index = [&](VersionID from, VersionID to) {
    for (size_t i = 0; i < records.size(); ++i)
      if (VersionEqual(records[i].from, from) && VersionEqual(records[i].to, to)) return static_cast<int32>(i);
    return -1;
  };
  Q7Vector<int32> chain;
  ASSERT_TRUE(FindConversionChain(records, true, {1, 0, p}, {9, 0, q}, chain));
  EXPECT_EQ(chain, (Q7Vector<int32>{index({1, 0, p}, {2, 0, q}), index({2, 0, q}, {3, 0, q}),
                                    index({3, 0, q}, {9, 0, q})}));
  chain.clear();
  ASSERT_TRUE(FindConversionChain(records, false, {1, 0, p}, {9, 0, q}, chain));
  EXPECT_EQ(chain, (Q7Vector<int32>{index({1, 0, p}, {2, 0, q}), index({2, 0, q}, {4, 0, q}),
                                    index({4, 0, q}, {7, 0, p}), index({7, 0, p}, {9, 0, q})}));
}

TEST(ChainSearchCycles, AliasesThatLeadBackEndTheWalk) {
  const PluginID p{0xfe201};
  const PluginID q{0xfe202};
  Q7Vector<AliasRecord> aliases{
      {{4, 0, p}, {1, 0, q}, kTrue, 0x900, 0x901},
      {{1, 0, q}, {4, 0, p}, kTrue, 0x900, 0x902},  // back to where the first starts
      {{5, 0, p}, {4, 0, p}, kTrue, 0x950, 0x951},  // ends before it starts: follows itself
  };
  EXPECT_EQ(FollowAlias(aliases, 0), 1u);
  EXPECT_EQ(FollowAlias(aliases, 1), 0u);
  EXPECT_EQ(FollowAlias(aliases, 2), 2u);
}

TEST_F(ConversionStatus, RenumberedClassesArePlannedTowardsTheirNewPlugIn) {
  FakeProviders()[kProviderA] = {{{{4, 1, kP}, {4, 2, kP}}, {{4, 1, kP}, {5, 0, kQ}}, {{5, 0, kQ}, {5, 1, kQ}}},
                                 {{true, 0x900, {4, 1, kP}, 0x901, {5, 0, kQ}},
                                  {true, 0x700, {4, 1, kP}, 0x701, {2, 0, kR}}}};  // R is not installed
  Start();
  RegisterPlugIn(kP, 4, 2);
  RegisterPlugIn(kQ, 5, 1);
  InterfacePtr<IConversionMgr> mgr = SessionConversionMgr();
  EXPECT_EQ(Check(mgr.get(), {{4, 1, kP}}), kConversionAvailable);
  const auto& plans = Impl(mgr.get())->GetPlans();
  // P's own plan, the class renumbered into Q, and Q's plan from the version the chain
  // passes through; the alias into R is not planned.
  ASSERT_EQ(plans.size(), 3u);
  EXPECT_EQ(plans[0].specificID, 0u);
  EXPECT_EQ(plans[1].specificID, 0x900u);
  EXPECT_EQ(plans[1].to, (VersionID{5, 1, kQ}));
  const Q7Vector<VersionStep> expected{{{4, 1, kP}, {5, 0, kQ}}, {{5, 0, kQ}, {5, 1, kQ}}};
  EXPECT_EQ(ChainSteps(mgr.get(), plans[1]), expected);
  EXPECT_EQ(plans[2].plugin, kQ);
  EXPECT_EQ(plans[2].from, (VersionID{5, 0, kQ}));
  EXPECT_EQ(mgr->CountPluginsWithoutConversion(), 0);
}

}  // namespace
