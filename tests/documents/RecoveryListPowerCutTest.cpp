// Power cuts while the recovery list is written: its swap file written and flushed, the two
// files swapped, the folder flushed. Cut at each of those flushes (and right after the
// write), with the disk keeping any subset of what was not flushed, the list reads whole,
// as before the write or after it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RecoveryTestSupport.h"
#include "support/PowerCut.h"
#include "support/QuireTestHost.h"

namespace {

using namespace recoverytest;

class RecoveryListPowerCutTest : public quiretest::QuireTest {};

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(RecoveryListPowerCutTest, EveryCutLeavesTheOldOrTheNewList) {
  InterfacePtr<IRecoveryList> list = SessionRecoveryList();
  ASSERT_TRUE(list);
  list->SetFlag();
  list->ClearFlag();  // the list without the flag, the swap file with it
  const std::string listBytes = Bytes(ListFile());
  const std::string swapBytes = Bytes(SwapFile());
  int cuts = 0;
  for (int at = 1;; ++at) {
    ASSERT_LT(at, 50) << "the write never finished";
    for (const auto& [path, bytes] : {std::pair{ListFile(), listBytes}, std::pair{SwapFile(), swapBytes}}) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    const fs::path image = RecoveryFolder().parent_path() / "cut.image";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      powercut::Ledger& ledger = powercut::ArmChild(at, image);
      list->SetFlag();
      ledger.CutNow(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "at flush " << at;
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == 0 || code == powercut::kCutStatus) << "at flush " << at << ": " << code;
    powercut::Image cut;
    ASSERT_TRUE(cut.Load(image)) << "at flush " << at;
    for (const std::vector<bool>& kept : powercut::Subsets(cut.Units(), static_cast<uint32_t>(at), 32)) {
      cut.Keep(kept);
      RecoveryDataContent content;
      const bool reads = ReadFile(ListFile(), content).ok();
      if (code == 0)
        EXPECT_TRUE(reads && content.flag) << "the finished write, the power cut after it, with " << cut.Describe(kept);
      else
        EXPECT_TRUE(reads) << "cut at flush " << at << " left a list that does not read, with " << cut.Describe(kept);
    }
    if (code == 0) break;
    ++cuts;
  }
  EXPECT_GE(cuts, 3);
}

}  // namespace
