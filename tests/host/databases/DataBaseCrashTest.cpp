// Killing a saving process: a child saves a large database over and over and is killed
// with SIGKILL at random moments; after every kill the file opens and holds exactly the
// state of one whole save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DataBaseTestObjects.h"
#include "vellora/DBUtils.h"

namespace {

using namespace dbtest;
namespace fs = std::filesystem;

constexpr int32 kObjects = 2000;
constexpr int kKills = 30;

std::string LabelFor(int32 generation, int32 i) { return "generation " + std::to_string(generation) + " / " + std::to_string(i); }

// Sets every object to the generation, the way one command would.
void Stamp(IDataBase* db, int32 generation) {
  int32 i = 0;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid), ++i) {
    Get<IValue>(db, uid)->Set(generation);
    Get<ILabel>(db, uid)->Set(LabelFor(generation, i));
  }
}

// The generation every object of the file holds; -1 when they disagree.
int32 GenerationIn(IDataBase* db) {
  int32 generation = -2;
  int32 i = 0;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid), ++i) {
    const int32 value = Get<IValue>(db, uid)->Get();
    if (generation == -2) generation = value;
    if (value != generation || Get<ILabel>(db, uid)->Get() != LabelFor(generation, i)) return -1;
  }
  return i == kObjects ? generation : -1;
}

// The child: saves generation after generation, telling the parent of each finished one.
[[noreturn]] void SaveForever(const fs::path& path, int pipe) {
  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  if (db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal) != kSuccess) ::_exit(3);
  int32 generation = Get<IValue>(db, db->GetFirstUID())->Get();
  const char ready = 'R';
  if (::write(pipe, &ready, 1) != 1) ::_exit(4);
  for (;;) {
    Stamp(db, ++generation);
    // Both ways of writing the file: changes in place, and a whole new file renamed over it.
    const ErrorCode saved = generation % 3 == 0 ? db->SaveAs(VlFile(path), kFalse) : SaveInPlace(&*db);
    if (saved != kSuccess) ::_exit(5);
    if (::write(pipe, &generation, sizeof generation) != sizeof generation) ::_exit(6);
  }
}

TEST(DataBaseCrashTest, AKilledSaveLeavesTheOldOrTheNewState) {
  vlhost::Host host;
  InstallTestObjects(host);
  const fs::path path = host.GetProfileFolder() / "crash.vldoc";
  {
    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    for (int32 i = 0; i < kObjects; ++i) db->NewUID(kLabeledItemBoss);
    Stamp(db, 0);
    ASSERT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    DBUtils::DeleteDataBase(db);
  }

  std::mt19937 random(20240601);
  int32 known = 0;  // the last generation the file is known to hold
  int advanced = 0;
  // Kills fall within a few rounds of changing and saving, however fast this build is:
  // the first child's first round sets the scale.
  int64 roundMicros = 0;
  for (int kill = 0; kill <= kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForever(path, fds[1]);
    }
    ::close(fds[1]);
    char ready = 0;
    ASSERT_EQ(::read(fds[0], &ready, 1), 1) << "the child did not open the file";
    int32 reported = known;
    if (roundMicros == 0) {
      const auto start = std::chrono::steady_clock::now();
      int32 first = 0;
      ASSERT_EQ(::read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
      known = first;
      reported = first;
      roundMicros = std::max<int64>(
          1000, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    } else {
      // Every other child first finishes a save, so that some kills surely fall after
      // the file has moved on, however slow this build or machine is.
      if (kill % 2 == 1) {
        ASSERT_EQ(::read(fds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random() % (2 * roundMicros)));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
    int32 value = 0;
    while (::read(fds[0], &value, sizeof value) == sizeof value) reported = value;
    ::close(fds[0]);

    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess) << "after kill " << kill;
    const int32 generation = GenerationIn(db);
    DBUtils::DeleteDataBase(db);
    // The last save the child finished, or the one it was in when killed.
    EXPECT_TRUE(generation == reported || generation == reported + 1)
        << "after kill " << kill << ": file holds " << generation << ", child finished " << reported;
    if (generation > known) ++advanced;
    known = std::max(known, generation);
  }
  EXPECT_GT(advanced, 0);  // the kills did fall among saves
}


// The temporary files beside a target, by name.
std::vector<std::string> TempsOf(const fs::path& target) {
  std::vector<std::string> names;
  const std::string prefix = target.filename().string() + ".tmp-";
  for (const auto& entry : fs::directory_iterator(target.parent_path()))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file that another process holds open with the same lock a writing save takes.
class HeldTempFile {
 public:
  explicit HeldTempFile(const fs::path& path) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    fChild = ::fork();
    if (fChild == 0) {
      ::close(fds[0]);
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = 0;
      lock.l_len = 1;
      const char ready = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'L' : 'F';
      if (::write(fds[1], &ready, 1) != 1) ::_exit(1);
      ::pause();
      ::_exit(0);
    }
    ::close(fds[1]);
    char ready = 0;
    fLocked = ::read(fds[0], &ready, 1) == 1 && ready == 'L';
    ::close(fds[0]);
  }
  ~HeldTempFile() {
    if (fChild <= 0) return;
    ::kill(fChild, SIGKILL);
    ::waitpid(fChild, nullptr, 0);
  }
  bool Locked() const { return fLocked; }

 private:
  pid_t fChild = -1;
  bool fLocked = false;
};

// A Save As killed while it writes leaves its temporary file (and perhaps its journal);
// the next save to the same target removes it, but never one a live writer holds nor a
// file that only looks alike.
TEST(DataBaseCrashTest, ASaveAsKilledMidwayLeavesNothingForGood) {
  vlhost::Host host;
  InstallTestObjects(host);
  const fs::path target = host.GetProfileFolder() / "target.vldoc";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    if (db->CreateNew(0) != kSuccess) ::_exit(3);
    for (int32 i = 0; i < kObjects; ++i) db->NewUID(kLabeledItemBoss);
    Stamp(db, 1);
    db->SetProgressCallback([](int32 done, int32 total) -> bool16 {
      if (done > 0 && done < total) ::kill(::getpid(), SIGKILL);
      return kFalse;
    });
    db->SaveAs(VlFile(target), kFalse);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended by itself with " << WEXITSTATUS(status);
  const std::vector<std::string> left = TempsOf(target);
  ASSERT_FALSE(left.empty());
  EXPECT_FALSE(fs::exists(target));
  const fs::path journal = target.parent_path() / (left.front() + "-journal");
  if (!fs::exists(journal)) std::ofstream(journal) << "journal";

  const fs::path held = target.parent_path() / "target.vldoc.tmp-HELD01";
  HeldTempFile holder(held);
  ASSERT_TRUE(holder.Locked());
  const fs::path lookalike = target.parent_path() / "target.vldoc.tmp-1234567";
  const fs::path other = target.parent_path() / "other.vldoc.tmp-ABCDEF";
  std::ofstream(lookalike) << "x";
  std::ofstream(other) << "x";

  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  ASSERT_EQ(db->CreateNew(0), kSuccess);
  db->NewUID(kLabeledItemBoss);
  ASSERT_EQ(db->SaveAs(VlFile(target), kFalse), kSuccess);
  DBUtils::DeleteDataBase(db);
  EXPECT_TRUE(fs::is_regular_file(target));
  EXPECT_EQ(TempsOf(target), (std::vector<std::string>{"target.vldoc.tmp-1234567", "target.vldoc.tmp-HELD01"}));
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_TRUE(fs::exists(other));
}

}  // namespace
