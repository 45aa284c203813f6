// Document lock files: their names, exclusion of a second process for as long as the
// lock is held, release when the holder dies, removal only by the holder, and the
// document's holder of its lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "documents/IDocument.h"
#include "documents/IRvLockFileData.h"
#include "documents/IRvLockFileFactory.h"
#include "support/HoldingChild.h"
#include "support/QuireTestHost.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/ISession.h"
#include "vellora/MacFileUtils.h"
#include "vellora/ObjectModel.h"

namespace fs = std::filesystem;

namespace {

// A new lock from the factory on the utilities boss, initialised with the document.
InterfacePtr<IRvLockFile> NewLock(const fs::path& document) {
  InterfacePtr<IRvLockFileFactory> factory(
      static_cast<IRvLockFileFactory*>(UtilsBoss::QueryUtils(kRvLockFileFactoryIID)));
  EXPECT_TRUE(factory);
  if (!factory) return InterfacePtr<IRvLockFile>();
  InterfacePtr<IRvLockFile> lock(factory->CreateLockFile());
  EXPECT_TRUE(lock);
  if (lock) lock->Init(VlFile(document));
  return lock;
}

class LockFileTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vellora-doclock-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    fDir = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }

  fs::path fDir;
};

// Another process holding the lock of a document until it is killed.
class OtherProcess : public quiretest::HoldingChild {
 public:
  explicit OtherProcess(const fs::path& document)
      : HoldingChild([&] {
          InterfacePtr<IRvLockFile> lock(NewLock(document));
          if (!lock || !lock->Lock()) return false;
          // The child keeps the lock until it is killed.
          (void)lock.forget();
          return true;
        }) {}
};

TEST_F(LockFileTest, LockNamesFollowTheDocumentName) {
  const struct {
    const char* document;
    const char* lock;
  } cases[] = {
      {"Brochure.txt", "~brochure~r$wz3-.vllk"},
      {"BROCHURE.TXT", "~brochure~r$wz3-.vllk"},  // letter case does not matter
      {"A very long document name for spring.txt", "~a very long docume~bj5(i7.vllk"},
      {".profile", "~.profile~35kvws.vllk"},
      {"x.", "~x~000ifd.vllk"},
      {"x", "~x~00002(.vllk"},
      // Two-byte characters: cut to 18 bytes, not 18 characters.
      {"ééééééééééééééééééééé.txt", "~ééééééééé~41qm2(.vllk"},
      // Four-byte characters are never split.
      {"😀😀😀😀😀😀😀😀😀😀.txt", "~😀😀😀😀~h09fco.vllk"},
  };
  for (const auto& c : cases) {
    InterfacePtr<IRvLockFile> lock(NewLock(fDir / c.document));
    ASSERT_TRUE(lock && lock->GetLockFile()) << c.document;
    EXPECT_EQ(lock->GetLockFile()->GetPath(), fDir / c.lock) << c.document;
    EXPECT_EQ(lock->GetDocFile()->GetPath(), fDir / c.document);
  }
}

TEST_F(LockFileTest, LockNamesStayInTheDocumentsFolder) {
  for (const char* name : {"..", ".", ".. .txt", "a\\b.txt", "~.vllk", "...."}) {
    InterfacePtr<IRvLockFile> lock(NewLock(fDir / "sub" / name));
    ASSERT_TRUE(lock && lock->GetLockFile()) << name;
    const fs::path path = lock->GetLockFile()->GetPath();
    EXPECT_EQ(path.parent_path(), fDir / "sub") << name;
    const std::string leaf = path.filename().string();
    EXPECT_TRUE(leaf.starts_with("~") && leaf.ends_with(".vllk")) << leaf;
    EXPECT_NE(leaf, "..");
  }
  // A bare name's lock lies in the current folder.
  InterfacePtr<IRvLockFile> bare(NewLock("Brochure.txt"));
  ASSERT_TRUE(bare && bare->GetLockFile());
  EXPECT_EQ(bare->GetLockFile()->GetPath(), fs::path(".") / "~brochure~r$wz3-.vllk");

  InterfacePtr<IRvLockFile> none(NewLock(fs::path()));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetLockFile(), nullptr);
  EXPECT_FALSE(none->Lock());
  EXPECT_FALSE(none->Exists());
  none->Unlock(kTrue);
}

TEST_F(LockFileTest, AnotherProcessHoldingTheLockKeepsUsOutUntilItDies) {
  const fs::path document = fDir / "Brochure.vldoc";
  std::ofstream(document) << "doc";
  OtherProcess other(document);
  ASSERT_TRUE(other.Held());

  InterfacePtr<IRvLockFile> lock(NewLock(document));
  ASSERT_TRUE(lock->Exists());
  EXPECT_FALSE(lock->Lock());
  EXPECT_FALSE(lock->OpenReadOnly());
  EXPECT_FALSE(lock->Acquire());
  lock->Delete();  // not ours: it stays
  lock->Unlock(kTrue);
  EXPECT_TRUE(lock->Exists());

  other.Kill();  // the lock file stays behind, but nobody holds it
  EXPECT_TRUE(lock->Exists());
  EXPECT_TRUE(lock->Lock());

  // Now the other process is the one kept out.
  OtherProcess refused(document);
  EXPECT_FALSE(refused.Held());
}

TEST_F(LockFileTest, HoldingAndReleasing) {
  const fs::path document = fDir / "Brochure.vldoc";
  InterfacePtr<IRvLockFile> lock(NewLock(document));
  const fs::path lockPath = lock->GetLockFile()->GetPath();
  EXPECT_FALSE(lock->Exists());
  lock->Close();  // not open: nothing

  ASSERT_TRUE(lock->Lock());
  EXPECT_TRUE(fs::exists(lockPath));
  EXPECT_EQ(fs::file_size(lockPath), 0u);
  EXPECT_FALSE(lock->Lock());          // already held
  EXPECT_FALSE(lock->OpenReadOnly());  // already open
  uint32 creator = 0, type = 0;
  if (orvane::kfx::MacFileUtils::GetCreatorAndType(orvane::kfx::OFile(VlFile(lockPath)), creator, type)) {
    EXPECT_EQ(creator, FileTypeRegistry::GetCurrentFileCreator(kLockFileTypeInfoID));
    EXPECT_EQ(type, FileTypeRegistry::GetCurrentFileType(kLockFileTypeInfoID));
  }

  // A second lock object of the same document is refused too.
  InterfacePtr<IRvLockFile> second(NewLock(document));
  EXPECT_FALSE(second->Lock());

  lock->Unlock(kTrue);
  EXPECT_FALSE(fs::exists(lockPath));

  // Close, then Delete (as a closing document does): removed, since nobody holds it.
  ASSERT_TRUE(second->Lock());
  second->Close();
  EXPECT_TRUE(fs::exists(lockPath));
  second->Delete();
  EXPECT_FALSE(fs::exists(lockPath));

  // A stale lock file opens for reading; Acquire takes that way when the file exists.
  std::ofstream(lockPath).flush();
  EXPECT_TRUE(lock->Acquire());
  EXPECT_FALSE(second->Lock());  // a reader keeps the lock from being taken
  lock->Unlock(kFalse);
  EXPECT_TRUE(fs::exists(lockPath));
  fs::remove(lockPath);
  EXPECT_TRUE(lock->Acquire());  // no file: Lock
  EXPECT_TRUE(fs::exists(lockPath));
  lock->Unlock(kTrue);
  EXPECT_FALSE(fs::exists(lockPath));
}

TEST_F(LockFileTest, ALockDestroyedWhileHeldRemovesItsFile) {
  const fs::path document = fDir / "Brochure.vldoc";
  fs::path lockPath;
  {
    InterfacePtr<IRvLockFile> lock(NewLock(document));
    ASSERT_TRUE(lock->Lock());
    lockPath = lock->GetLockFile()->GetPath();
    ASSERT_TRUE(fs::exists(lockPath));
  }
  EXPECT_FALSE(fs::exists(lockPath));

  // One that was never held leaves another's file alone.
  OtherProcess other(document);
  ASSERT_TRUE(other.Held());
  {
    InterfacePtr<IRvLockFile> lock(NewLock(document));
    EXPECT_FALSE(lock->Lock());
  }
  EXPECT_TRUE(fs::exists(lockPath));
}

TEST_F(LockFileTest, TheDocumentKeepsItsLockUntilItGoes) {
  const fs::path document = fDir / "Brochure.vldoc";
  InterfacePtr<IRvLockFileData> data(CreateObject<IRvLockFileData>(kDocBoss, kRvLockFileDataIID));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetLockFile(), nullptr);
  fs::path lockPath;
  {
    InterfacePtr<IRvLockFile> lock(NewLock(document));
    ASSERT_TRUE(lock->Lock());
    lockPath = lock->GetLockFile()->GetPath();
    data->SetLockFile(lock.get());
    lock->AddRef();  // the data's reference
  }
  ASSERT_NE(data->GetLockFile(), nullptr);
  EXPECT_TRUE(fs::exists(lockPath));
  InterfacePtr<IRvLockFile> second(NewLock(document));
  EXPECT_FALSE(second->Lock());

  data.reset();  // the document boss goes, and its lock with it
  EXPECT_FALSE(fs::exists(lockPath));
  EXPECT_TRUE(second->Lock());
}

}  // namespace
