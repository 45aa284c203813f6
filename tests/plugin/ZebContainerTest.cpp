// The interface container: tables published by name and version, and the client that
// reaches them only while it runs.
#include <gtest/gtest.h>

#include <string>

#include "vellora/Zeb.h"
#include "vlhost/Zeb.h"

namespace {

// Only the addresses of these two matter: the tests compare pointers and never read the numbers.
const int kTableA = 1;
const int kTableB = 2;

class ZebContainer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(ZebClientIsRunning()) << "an earlier start was not shut down"; }
  void TearDown() override {
    // Both versions are withdrawn whatever the test did, even if it published neither or has
    // already withdrawn one, so no table under this name reaches the next test.
    for (int32 version : {1, 2}) vlhost::WithdrawZebTable("QuireTestInterface", version);
  }
};

TEST_F(ZebContainer, LooksUpByExactNameAndVersion) {
  vlhost::PublishZebTable("QuireTestInterface", 1, &kTableA);
  vlhost::PublishZebTable("QuireTestInterface", 2, &kTableB);
  // The function is called directly with no client started, so the results below depend on the
  // container alone.
  ZebLookupFn lookup = GRUser::Instance()->GetLookupFunction();
  ASSERT_NE(lookup, nullptr);
  struct Case {
    const char* name;
    int32 version;
    const void* table;
  };
  // Two published versions of one name stay apart, while an unpublished version, a name in other
  // case, an empty name and a null name each answer null.
  const Case cases[] = {
      {"QuireTestInterface", 1, &kTableA}, {"QuireTestInterface", 2, &kTableB}, {"QuireTestInterface", 3, nullptr},
      {"quiretestinterface", 1, nullptr},  {"", 1, nullptr},                    {nullptr, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name ? c.name : "(nil)") + " " + std::to_string(c.version));
    EXPECT_EQ(lookup(c.name, c.version), c.table);
  }
  vlhost::PublishZebTable("QuireTestInterface", 1, &kTableB);
  EXPECT_EQ(lookup("QuireTestInterface", 1), &kTableB) << "a later publication replaces the first";
  vlhost::WithdrawZebTable("QuireTestInterface", 1);
  EXPECT_EQ(lookup("QuireTestInterface", 1), nullptr);
}

TEST_F(ZebContainer, TheClientRunsFromEachStartToItsShutdown) {
  vlhost::PublishZebTable("QuireTestInterface", 1, &kTableA);
  ZebLookupFn lookup = GRUser::Instance()->GetLookupFunction();
  EXPECT_EQ(ZebClientGetTable("QuireTestInterface", 1), nullptr) << "not started";
  // Zero means the start was refused, and a refused start is not counted: otherwise the two
  // shutdowns below would leave the client running.
  EXPECT_EQ(ZebClientStartup(nullptr), 0) << "no lookup function";
  EXPECT_FALSE(ZebClientIsRunning());

  // Each successful start needs its own shutdown. Two starts bring the count to 2, the first
  // shutdown to 1 with the client still running, and the second to 0.
  ASSERT_NE(ZebClientStartup(lookup), 0);
  ASSERT_NE(ZebClientStartup(lookup), 0);
  EXPECT_EQ(ZebClientGetTable("QuireTestInterface", 1), &kTableA);
  ZebClientShutdown();
  EXPECT_TRUE(ZebClientIsRunning()) << "one start is still open";
  ZebClientShutdown();
  EXPECT_FALSE(ZebClientIsRunning());
  ZebClientShutdown();  // one too many does nothing
  EXPECT_FALSE(ZebClientIsRunning());
  EXPECT_EQ(ZebClientGetTable("QuireTestInterface", 1), nullptr);
}

// Cells outlive their tables, so the test of a fresh cell takes a name no other test,
// nor an earlier repeat of itself, has used in this process.
std::string gKeptCellName;

// Another lookup function's answers, for a client started with it.
const void* OtherLookUp(const char* name, int32 version) {
  // For the same name and version the container holds kTableA, so kTableB in an answer proves that
  // this function was asked.
  return name && name == gKeptCellName && version == 1 ? &kTableB : nullptr;
}

TEST_F(ZebContainer, AKeptCellAnswersAsTheLookupByName) {
  static int repeat = 0;
  gKeptCellName = "QuireKeptCellInterface" + std::to_string(++repeat);
  // The pointer stays valid for the whole test because the string is not assigned again until the
  // next repeat.
  const char* const kName = gKeptCellName.c_str();
  EXPECT_EQ(ZebFindTableCell(kName, 1), nullptr) << "never published";
  EXPECT_EQ(ZebFindTableCell(nullptr, 1), nullptr);
  vlhost::PublishZebTable(kName, 1, &kTableA);
  const ZebTableCell* cell = ZebFindTableCell(kName, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(ZebFindTableCell(kName, 2), nullptr);
  // Every call passes the same cell, so a change in the answer comes only from publishing,
  // withdrawing, or the client's state.
  auto answer = [&] { return ZebClientGetTableIn(cell, kName, 1); };
  EXPECT_EQ(answer(), nullptr) << "not started";
  ASSERT_NE(ZebClientStartup(GRUser::Instance()->GetLookupFunction()), 0);
  EXPECT_EQ(answer(), &kTableA);
  vlhost::WithdrawZebTable(kName, 1);
  EXPECT_EQ(answer(), nullptr) << "withdrawn";
  vlhost::PublishZebTable(kName, 1, &kTableA);
  // Withdrawing empties the cell but does not remove it, so a caller may keep the pointer across a
  // withdrawal and a new publication.
  EXPECT_EQ(ZebFindTableCell(kName, 1), cell) << "the same cell again";
  EXPECT_EQ(answer(), &kTableA);
  EXPECT_EQ(ZebClientGetTableIn(nullptr, kName, 1), nullptr);
  ZebClientShutdown();
  EXPECT_EQ(answer(), nullptr) << "stopped";
  // The cell holds kTableA at this point, yet the answer must be kTableB: a kept cell may not
  // bypass the lookup function the running client was started with.
  ASSERT_NE(ZebClientStartup(&OtherLookUp), 0);
  EXPECT_EQ(answer(), &kTableB) << "that client's lookup is asked";
  ZebClientShutdown();
  EXPECT_EQ(answer(), nullptr);
  // TearDown withdraws only "QuireTestInterface", so this test has to withdraw its own name.
  vlhost::WithdrawZebTable(kName, 1);
}

TEST_F(ZebContainer, TheTestSwitchKeepsTheClientFromStarting) {
  ZebLookupFn lookup = GRUser::Instance()->GetLookupFunction();
  {
    vlhost::ZebStartupFailureScope failing;
    EXPECT_TRUE(vlhost::GetZebClientStartupFails());
    EXPECT_EQ(ZebClientStartup(lookup), 0);
    EXPECT_FALSE(ZebClientIsRunning());
  }
  EXPECT_FALSE(vlhost::GetZebClientStartupFails());
  // The same lookup function that was refused above now starts the client, so the refusal came
  // from the switch alone.
  EXPECT_NE(ZebClientStartup(lookup), 0);
  ZebClientShutdown();
}

}  // namespace
