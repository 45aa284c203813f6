// Operating-system file locks: one exclusive holder among processes and open files,
// shared readers, release on close and on process death, and removal only by the holder.
#include <gtest/gtest.h>

#include "support/HoldingChild.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "vellora/FileLock.h"

namespace fs = std::filesystem;

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vellora-lock-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    fDir = pattern;
    fFile = VlFile(fDir / "~doc~000000.vllk");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  fs::path fDir;
  VlFile fFile;
};

// A child process that takes the lock and holds it until it is killed.
class LockHolder : public quiretest::HoldingChild {
 public:
  LockHolder(const VlFile& file, bool exclusive)
      : HoldingChild([&] {
          FileLock lock;
          const ErrorCode e = exclusive ? lock.OpenExclusive(file) : lock.OpenShared(file);
          if (e != 0) return false;
          // The child keeps the lock until it is killed.
          new FileLock(std::move(lock));
          return true;
        }) {}
};

TEST_F(FileLockTest, OneExclusiveHolderAmongOpenFiles) {
  FileLock first;
  ASSERT_EQ(first.OpenExclusive(fFile), 0);
  EXPECT_TRUE(fs::exists(fFile.GetPath()));
  EXPECT_TRUE(first.IsExclusive());
  EXPECT_EQ(first.OpenExclusive(fFile), EBUSY);  // this object is open already

  // Another open of the same file in this process is refused as another process is.
  FileLock second;
  EXPECT_EQ(second.OpenExclusive(fFile), EAGAIN);
  EXPECT_EQ(second.OpenShared(fFile), EAGAIN);
  EXPECT_FALSE(second.IsOpen());

  first.Close();
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(second.OpenExclusive(fFile), 0);

  // Moving keeps the lock held.
  FileLock moved(std::move(second));
  EXPECT_FALSE(second.IsOpen());
  EXPECT_TRUE(moved.IsExclusive());
  EXPECT_EQ(first.OpenShared(fFile), EAGAIN);
}

TEST_F(FileLockTest, SharedReadersExcludeTheExclusiveHolder) {
  FileLock reader;
  EXPECT_EQ(reader.OpenShared(fFile), ENOENT);  // never creates
  FileLock maker;
  ASSERT_EQ(maker.OpenExclusive(fFile), 0);
  maker.Close();

  FileLock other;
  ASSERT_EQ(reader.OpenShared(fFile), 0);
  EXPECT_FALSE(reader.IsExclusive());
  EXPECT_EQ(other.OpenShared(fFile), 0);
  FileLock writer;
  EXPECT_EQ(writer.OpenExclusive(fFile), EAGAIN);
  reader.Close();
  other.Close();
  EXPECT_EQ(writer.OpenExclusive(fFile), 0);
}

TEST_F(FileLockTest, ALockHeldByAnotherProcessEndsWithIt) {
  LockHolder child(fFile, true);
  ASSERT_TRUE(child.Held());
  FileLock lock;
  EXPECT_EQ(lock.OpenExclusive(fFile), EAGAIN);
  EXPECT_EQ(lock.OpenShared(fFile), EAGAIN);
  EXPECT_FALSE(lock.DeleteIfHeld(fFile));
  EXPECT_TRUE(fs::exists(fFile.GetPath()));

  child.Kill();
  EXPECT_EQ(lock.OpenExclusive(fFile), 0);

  // And the other way round: held here, the child cannot have it.
  LockHolder refused(fFile, true);
  EXPECT_FALSE(refused.Held());
  LockHolder reader(fFile, false);
  EXPECT_FALSE(reader.Held());
}

TEST_F(FileLockTest, OnlyTheHolderRemovesTheFileItLocked) {
  FileLock lock;
  EXPECT_FALSE(lock.DeleteIfHeld(fFile));  // not open
  ASSERT_EQ(lock.OpenExclusive(fFile), 0);

  // Someone put another file under the name: it is not ours to remove.
  const fs::path other = fDir / "other";
  std::ofstream(other) << "x";
  fs::rename(other, fFile.GetPath());
  EXPECT_FALSE(lock.DeleteIfHeld(fFile));
  EXPECT_TRUE(fs::exists(fFile.GetPath()));
  lock.Close();

  ASSERT_EQ(lock.OpenExclusive(fFile), 0);
  EXPECT_TRUE(lock.DeleteIfHeld(fFile));
  EXPECT_FALSE(fs::exists(fFile.GetPath()));
  EXPECT_TRUE(lock.IsExclusive());  // still open until closed

  // The old holder's lock is on a file without a name: a new lock file is free.
  FileLock next;
  EXPECT_EQ(next.OpenExclusive(fFile), 0);

  FileLock reader;
  next.Close();
  ASSERT_EQ(reader.OpenShared(fFile), 0);
  EXPECT_FALSE(reader.DeleteIfHeld(fFile));  // a reader never removes
  EXPECT_TRUE(fs::exists(fFile.GetPath()));
}

TEST_F(FileLockTest, RefusesWhatIsNotAPlainFile) {
  fs::create_symlink(fDir / "target", fFile.GetPath());
  FileLock lock;
  EXPECT_NE(lock.OpenExclusive(fFile), 0);
  EXPECT_FALSE(fs::exists(fDir / "target"));  // the link was not followed
  EXPECT_NE(lock.OpenExclusive(VlFile(fDir)), 0);
  EXPECT_NE(lock.OpenExclusive(VlFile(fDir / "missing" / "x.vllk")), 0);
  EXPECT_NE(lock.OpenExclusive(VlFile()), 0);
  EXPECT_NE(lock.OpenExclusive(VlFile(fDir / "absent.vllk"), kFalse), 0);
  EXPECT_FALSE(fs::exists(fDir / "absent.vllk"));
  EXPECT_FALSE(lock.IsOpen());
}

TEST_F(FileLockTest, VolumeState) {
  EXPECT_FALSE(FileLock::IsVolumeLocked(VlFile(fDir)));
  EXPECT_TRUE(FileLock::IsVolumeLocked(VlFile(fDir / "no such folder")));
  EXPECT_TRUE(FileLock::IsVolumeLocked(VlFile()));
}

}  // namespace
