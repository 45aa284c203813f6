// Power cuts during saves: a child process saves with the power cut at one flush, then at
// the next, and so on until a save finishes (the power then cut right after it); after
// every cut a fresh open finds the old or the new content, whole, and after a finished
// save the new one. A kill cannot show this: the kernel still writes what a killed
// process left in its cache, a power cut throws it away.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DataBaseTestObjects.h"
#include "support/PowerCut.h"
#include "vellora/DBUtils.h"
#include "vlhost/SessionData.h"

namespace {

using namespace dbtest;
namespace fs = std::filesystem;

constexpr int32 kObjects = 300;

constexpr int32 kSessionObjects = 50;

// The values of every item in UID order; empty when the file does not open.
std::vector<int32> ValuesIn(IDataBase* db) {
  std::vector<int32> values;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid)) {
    if (db->GetClass(uid) != kLabeledItemBoss) continue;
    InterfacePtr<IValue> value = Get<IValue>(db, uid);
    InterfacePtr<ILabel> label = Get<ILabel>(db, uid);
    values.push_back(value && label && label->Get() == "value " + std::to_string(value->Get()) ? value->Get() : -1);
  }
  return values;
}

// Every n-th object (from the first) set to the value, the others left.
void Stamp(IDataBase* db, int32 value, int32 every) {
  int32 i = 0;
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid), ++i) {
    if (i % every != 0) continue;
    Get<IValue>(db, uid)->Set(value);
    Get<ILabel>(db, uid)->Set("value " + std::to_string(value));
  }
}

std::vector<int32> Expected(int32 every) {
  std::vector<int32> values(kObjects, 0);
  for (int32 i = 0; i < kObjects; i += every) values[static_cast<std::size_t>(i)] = 1;
  return values;
}

struct Save {
  const char* name;
  int32 every;  // which objects the save changes
  // In the child, with the document open as an original: changes it and saves.
  std::function<ErrorCode(IDataBase* db, const fs::path& doc, const fs::path& target)> save;
  bool recovery = false;  // the new content is in the recovery data, read back through it
  bool toTarget = false;  // the new content is in the target; the document stays old
  bool session = false;   // the session database gains items and saves when the session ends
};

const Save kSaves[] = {
    {"save into its file", 1, [](IDataBase* db, const fs::path&, const fs::path&) { return SaveInPlace(db); }},
    {"save as over a file", 2,
     [](IDataBase* db, const fs::path&, const fs::path& target) { return db->SaveAs(VlFile(target), kFalse); }, false,
     true},
    {"save a copy over a file", 3,
     [](IDataBase* db, const fs::path&, const fs::path& target) { return db->SaveAs(VlFile(target), kTrue); }, false,
     true},
    {"recovery save", 4, [](IDataBase* db, const fs::path&, const fs::path&) { return db->WriteRecoveryData(); },
     true},
    {"session database save", 1, [](IDataBase*, const fs::path&, const fs::path&) { return vlhost::SaveSessionDataBase(); },
     false, false, true},
};

class DataBasePowerCutTest : public testing::TestWithParam<Save> {
 protected:
  void SetUp() override {
    InstallTestObjects(host);
    folder = host.GetProfileFolder() / "docs";
    fs::create_directories(folder);
    pristine = folder / "pristine.vldoc";
    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    for (int32 i = 0; i < kObjects; ++i) db->NewUID(kLabeledItemBoss);
    Stamp(db, 0, 1);
    ASSERT_EQ(db->SaveAs(VlFile(pristine), kFalse), kSuccess);
    DBUtils::DeleteDataBase(db);
    session = vlhost::SessionDataFile();
    ASSERT_EQ(vlhost::OpenSessionDataBase(), "");
    vlhost::CloseSessionDataBase();
    pristineSession = folder / "pristine-session.vldb";
    fs::copy_file(session, pristineSession);
  }

  // The document and the target as they were before the save, nothing else beside them.
  void Reset() {
    std::error_code ec;
    for (const fs::path& dir : {folder, host.GetProfileFolder() / "Recovery"})
      for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path() != pristine && entry.path() != pristineSession) fs::remove(entry.path(), ec);
    fs::copy_file(pristine, doc, ec);
    fs::copy_file(pristine, target, ec);
    fs::remove(session.parent_path() / "SessionData.vlrecovery", ec);
    fs::copy_file(pristineSession, session, fs::copy_options::overwrite_existing, ec);
  }

  // What a fresh open of the file finds (through its recovery data when asked to).
  std::vector<int32> Open(const fs::path& path, bool recovery) {
    IDataBase* db = DBUtils::CreateDataBase(1, recovery ? kTrue : kFalse);
    ErrorCode opened = db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal);
    if (opened == kDBRecoveryNeededError && recovery) opened = db->OpenFrom(nullptr, Q7::kSuppressUI, Q7::kSuppressUI, 0);
    lastOpened = opened;
    std::vector<int32> values = opened == kSuccess ? ValuesIn(db) : std::vector<int32>();
    DBUtils::DeleteDataBase(db);
    return values;
  }

  bool Opens(const fs::path& path) {
    Open(path, false);
    return lastOpened == kSuccess;
  }

  vlhost::Host host;
  ErrorCode lastOpened = kSuccess;
  fs::path folder;
  fs::path pristine;
  fs::path doc;
  fs::path target;
  fs::path session;
  fs::path pristineSession;
};

TEST_P(DataBasePowerCutTest, EveryCutLeavesTheOldOrTheNewContentWhole) {
  const Save& save = GetParam();
  doc = folder / "doc.vldoc";
  target = folder / "target.vldoc";
  const std::vector<int32> before = save.session ? std::vector<int32>() : std::vector<int32>(kObjects, 0);
  const std::vector<int32> after = save.session ? std::vector<int32>(kSessionObjects, 1) : Expected(save.every);
  int cuts = 0;
  int newAfterCut = 0;
  for (int at = 1;; ++at) {
    ASSERT_LT(at, 200) << "the save never finished";
    Reset();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IDataBase* db = nullptr;
      if (save.session) {
        if (!vlhost::OpenSessionDataBase().empty()) ::_exit(3);
        db = vlhost::GetSessionDataBase();
        for (int32 i = 0; i < kSessionObjects; ++i) {
          const UID uid = db->NewUID(kLabeledItemBoss);
          Get<IValue>(db, uid)->Set(1);
          Get<ILabel>(db, uid)->Set("value 1");
        }
      } else {
        db = DBUtils::CreateDataBase(1, save.recovery ? kTrue : kFalse);
        if (db->Open(VlFile(doc), Q7::kSuppressUI, IDataBase::kOpenOriginal) != kSuccess) ::_exit(3);
        Stamp(db, 1, save.every);
      }
      powercut::Ledger& ledger = powercut::ArmChild(at);
      const ErrorCode saved = save.save(db, doc, target);
      // A save that says it is done survives the power going right after it.
      ledger.CutNow(saved == kSuccess ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << save.name << " at flush " << at;
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == 0 || code == powercut::kCutStatus) << save.name << " at flush " << at << ": " << code;
    const fs::path& written = save.session ? session : save.toTarget ? target : doc;
    const std::vector<int32> found = Open(written, save.recovery);
    const bool opens = save.session ? fs::exists(written) && Opens(written) : !found.empty();
    if (code == 0) {
      EXPECT_EQ(found, after) << save.name << ": the finished save, the power cut after it";
      break;
    }
    ++cuts;
    EXPECT_TRUE(opens && (found == before || found == after))
        << save.name << ": cut at flush " << at << " left " << (opens ? "mixed content" : "a file that does not open");
    if (found == after) ++newAfterCut;
    if (save.toTarget) {
      EXPECT_EQ(Open(doc, false), before) << save.name << " at flush " << at;
    }
    DBUtils::RefusedRecovery refused;
    EXPECT_FALSE(DBUtils::TakeRefusedRecovery(refused)) << save.name << ": recovery data refused after flush " << at;
  }
  EXPECT_GE(cuts, 2) << save.name;
  (void)newAfterCut;
}

INSTANTIATE_TEST_SUITE_P(Saves, DataBasePowerCutTest, testing::ValuesIn(kSaves), [](const auto& info) { return powercut::TestName(info.param.name); });

}  // namespace
