// The session services the units rely on: the locale facts and the memory-purge
// registry.
#include <vector>

#include "UnitsTestSupport.h"
#include "vellora/IApplication.h"
#include "vellora/IMemoryPurgeCallbacks.h"

namespace {

using unitstest::UnitsTest;

// The locale object keeps no copy of the application's version: SetVersion(9, 2) shows through the
// info fetched before it. A value set on the host then wins over the application's.
TEST_F(UnitsTest, LocaleInfoAnswersTheSeparatorAndTheApplicationsVersionUnlessSet) {
  InterfacePtr<ISessionLocaleInfo> info(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(info);
  InterfacePtr<IRvUnknown> appBoss(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IApplication> application(appBoss, UseDefaultIID());
  EXPECT_EQ(info->GetDecimalSeparator().GetUTF8String(), ".");
  EXPECT_EQ(info->GetMajorVersion(), application->GetMajorVersion());
  application->SetVersion(9, 2);
  EXPECT_EQ(info->GetMajorVersion(), 9);
  EXPECT_EQ(info->GetMinorVersion(), 2);

  vlhost::SetDecimalSeparator(Text(","));
  vlhost::SetSessionVersion(17, 3);
  EXPECT_EQ(info->GetDecimalSeparator().GetUTF8String(), ",");
  EXPECT_EQ(info->GetMajorVersion(), 17);
  EXPECT_EQ(info->GetMinorVersion(), 3);
  vlhost::SetDecimalSeparator(RvString());
  EXPECT_EQ(info->GetDecimalSeparator().GetUTF8String(), ".");
  // The reset also drops the 17.3 set on the host, and the answer falls back to the 9 given to the
  // application above.
  vlhost::ResetSessionLocale();
  EXPECT_EQ(info->GetMajorVersion(), 9);
}

// The callbacks are plain functions that get a level and an object pointer, so they record their
// calls and reach the registry through these globals.
std::vector<std::pair<int32, int>> gCalls;
IMemoryPurgeCallbacks* gRegistry = nullptr;

// The object must point to an int; its value at the time of the call is recorded.
void Note(int32 level, void* object) { gCalls.emplace_back(level, *static_cast<int*>(object)); }
// Takes itself and the next pair out while it is called.
void RemoveItselfAndTheNext(int32 level, void* object) {
  Note(level, object);
  gRegistry->RemovePurgeCallback(&RemoveItselfAndTheNext, object);
  // The pair to remove is found by pointer arithmetic, so the object must have a successor in the
  // same array, registered with Note.
  gRegistry->RemovePurgeCallback(&Note, static_cast<int*>(object) + 1);
}

TEST_F(UnitsTest, PurgeCallbacksAreCalledInOrderAndMayRemovePairsMeanwhile) {
  InterfacePtr<IMemoryPurgeCallbacks> purge(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(purge);
  gRegistry = purge.get();
  gCalls.clear();
  int objects[3] = {1, 2, 3};
  purge->AddPurgeCallback(&RemoveItselfAndTheNext, &objects[0]);
  purge->AddPurgeCallback(&Note, &objects[1]);
  purge->AddPurgeCallback(&Note, &objects[2]);
  purge->AddPurgeCallback(&Note, &objects[2]);  // kept once
  // The first callback records {4, 1} and removes itself and the pair of object 2, which is then
  // skipped although it was registered when the purge began. Object 3 is still reached.
  purge->PurgeMemory(4);
  EXPECT_EQ(gCalls, (std::vector<std::pair<int32, int>>{{4, 1}, {4, 3}}));
  gCalls.clear();
  purge->PurgeMemory(2);
  EXPECT_EQ(gCalls, (std::vector<std::pair<int32, int>>{{2, 3}}));
  purge->RemovePurgeCallback(&Note, &objects[2]);
  // This pair is already gone, and removing it again must pass quietly.
  purge->RemovePurgeCallback(&Note, &objects[2]);
  gCalls.clear();
  purge->PurgeMemory(1);
  EXPECT_TRUE(gCalls.empty());

  // The database-option hooks are kept the same way, each kind on its own.
  purge->AddDataBaseOptionAHook(&Note, &objects[0]);
  purge->AddDataBaseOptionBHook(&Note, &objects[1]);
  // The record is still empty from the check above, so 7 must reach the A hook alone and 8 the B
  // hook alone.
  purge->DataBaseOptionAChanged(7);
  purge->DataBaseOptionBChanged(8);
  EXPECT_EQ(gCalls, (std::vector<std::pair<int32, int>>{{7, 1}, {8, 2}}));
  purge->RemoveDataBaseOptionAHook(&Note, &objects[0]);
  purge->RemoveDataBaseOptionBHook(&Note, &objects[1]);
  gCalls.clear();
  purge->DataBaseOptionAChanged(7);
  purge->DataBaseOptionBChanged(8);
  EXPECT_TRUE(gCalls.empty());
  // The global is a raw pointer, so it is cleared before the registry pointer of this test goes
  // away.
  gRegistry = nullptr;
}

}  // namespace
