// Power cuts during saves: a child process saves with the power cut at one flush, then at
// the next, and so on until a save finishes (the power then cut right after it); after
// every cut, with the disk keeping any subset of what was not flushed, a fresh open finds
// the old or the new content, whole, and after a finished save the new one. A kill cannot
// show this: the kernel still writes what a killed process left in its cache, a power cut
// keeps some of it or none.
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

  // In a child: changes the content as the save would and saves it, the power cut at
  // flush at; exits 0 when the save finished (the power cut right after it).
  [[noreturn]] void SaveInChild(const Save& save, int at, powercut::Faults faults) {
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
    powercut::Ledger& ledger = powercut::ArmChild(at, image, faults);
    const ErrorCode saved = save.save(db, doc, target);
    // A save that says it is done survives the power going right after it.
    ledger.CutNow(saved == kSuccess ? 0 : 4);
  }

  // Cuts at every flush of the save, each laid out with every subset of what was not
  // flushed: what a fresh open finds each time, as "" when it is the old or the new
  // content whole (only the new one once the save finished), else what went wrong.
  std::vector<std::string> CutEverywhere(const Save& save, int randoms, powercut::Faults faults = {},
                                         bool stopAtFirst = false) {
    doc = folder / "doc.vldoc";
    target = folder / "target.vldoc";
    image = host.GetProfileFolder() / "cut.image";
    const std::vector<int32> before = save.session ? std::vector<int32>() : std::vector<int32>(kObjects, 0);
    const std::vector<int32> after = save.session ? std::vector<int32>(kSessionObjects, 1) : Expected(save.every);
    std::vector<std::string> faultsSeen;
    for (int at = 1;; ++at) {
      if (at >= 200) return {"the save never finished"};
      Reset();
      const pid_t child = ::fork();
      if (child < 0) return {"no child"};
      if (child == 0) SaveInChild(save, at, faults);
      int status = 0;
      if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {"the child died at flush " + std::to_string(at)};
      const int code = WEXITSTATUS(status);
      if (code != 0 && code != powercut::kCutStatus)
        return {"the child ended with " + std::to_string(code) + " at flush " + std::to_string(at)};
      powercut::Image cut;
      if (!cut.Load(image)) return {"no picture of the disk at flush " + std::to_string(at)};
      for (const std::vector<bool>& kept : powercut::Subsets(cut.Units(), static_cast<uint32_t>(at), randoms)) {
        Reset();
        cut.Keep(kept);
        const std::string fault = Look(save, before, after, code == 0);
        if (fault.empty()) continue;
        faultsSeen.push_back((code == 0 ? "after the finished save, " : "cut at flush " + std::to_string(at) + ", ") +
                             fault + " with " + cut.Describe(kept));
        if (stopAtFirst) return faultsSeen;
      }
      ++cuts;
      if (code == 0) return faultsSeen;
    }
  }

  // "" when the file is whole with the content expected.
  std::string Look(const Save& save, const std::vector<int32>& before, const std::vector<int32>& after, bool finished) {
    const fs::path& written = save.session ? session : save.toTarget ? target : doc;
    const std::vector<int32> found = Open(written, save.recovery);
    const bool opens = save.session ? fs::exists(written) && Opens(written) : !found.empty();
    DBUtils::RefusedRecovery refused;
    if (DBUtils::TakeRefusedRecovery(refused)) return "recovery data refused";
    if (!opens) return "a file that does not open";
    if (finished ? found != after : found != before && found != after) return finished ? "other content" : "mixed content";
    if (save.toTarget && Open(doc, false) != before) return "a changed document";
    return "";
  }

  fs::path image;
  int cuts = 0;
};

TEST_P(DataBasePowerCutTest, EveryCutLeavesTheOldOrTheNewContentWhole) {
  const std::vector<std::string> faults = CutEverywhere(GetParam(), 24);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
  EXPECT_GE(cuts, 3) << GetParam().name;
}

// The disk's picture has teeth: with the rollback journal's flushes doing nothing, some
// cut of a save into its file leaves content that is neither the old nor the new.
class DataBasePowerCutFaultTest : public DataBasePowerCutTest {};

TEST_F(DataBasePowerCutFaultTest, AJournalNeverFlushedIsSeen) {
  const std::vector<std::string> faults = CutEverywhere(kSaves[0], 24, {.journalFlushesDoNothing = true}, true);
  EXPECT_FALSE(faults.empty());
}

INSTANTIATE_TEST_SUITE_P(Saves, DataBasePowerCutTest, testing::ValuesIn(kSaves), [](const auto& info) { return powercut::TestName(info.param.name); });

}  // namespace
