// Power cuts during the recovery at start-up: a session crashed while editing a document,
// and the next one recovers it (answering Yes) with the power cut at one flush, then at the
// next, until the recovery is done (the power then cut right after it). Whatever subset of
// the writes not flushed the disk kept, the start after it recovers the document with the
// changes that were never saved, and refuses no recovery data.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CrashedEditing.h"
#include "documents/IRecoverDocumentCmdData.h"
#include "documents/RecoverDocument.h"
#include "support/PowerCut.h"
#include "vlhost/RecoverDocumentHandler.h"

namespace {

using namespace recoverytest;

class StartupRecoveryPowerCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fProfile = fFolder.path() / "profile";
    fDocFile = fFolder.path() / "Report.vldoc";
    {
      quiretest::QuireTestHost host({fProfile});
      fSavedBound = SaveNewDocument(fDocFile);
      ASSERT_NE(fSavedBound, 0u);
    }
    ASSERT_EQ(InChild([this] { return CrashWhileEditing(); }), 0);
    fPristine = fFolder.path() / "pristine";
    fs::create_directories(fPristine);
    fs::copy(fProfile, fPristine / "profile", fs::copy_options::recursive);
    fs::copy_file(fDocFile, fPristine / "Report.vldoc");
  }

  // What fn answers in a child process that ends right after it, as a crash would.
  static int InChild(const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) ::_exit(fn());
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  // Opens the document, registers it for recovery, changes it, mini-saves and ends while
  // its host still runs.
  [[noreturn]] int CrashWhileEditing() {
    quiretest::QuireTestHost host({fProfile});
    ::_exit(Edit());
  }
  int Edit() { return EditAndMiniSave(fDocFile, kChanges); }


  // The profile and the document as the crash left them.
  void Restore() {
    std::error_code ec;
    fs::remove_all(fProfile, ec);
    fs::copy(fPristine / "profile", fProfile, fs::copy_options::recursive, ec);
    fs::copy_file(fPristine / "Report.vldoc", fDocFile, fs::copy_options::overwrite_existing, ec);
  }

  // "" when a start recovers the document with its changes, else what it found.
  std::string NextStart() {
    quiretest::QuireTestHost host({fProfile});
    vlhost::SetRecoverDocumentHandler(&RecoverDocumentFromCommand);
    host.QueueAlertAnswers({1, 1, 1});
    const ErrorCode result = ProcessStartRecovery();
    vlhost::SetRecoverDocumentHandler({});
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    std::string fault;
    DBUtils::RefusedRecovery refused;
    if (result != kSuccess)
      fault = "the recovery failed";
    else if (DBUtils::TakeRefusedRecovery(refused))
      fault = "recovery data refused";
    else if (list->GetDocCount(kFalse) != 1)
      fault = "no document recovered";
    if (!fault.empty())
      for (const std::string& text : host.GetAlertTexts()) fault += "; asked \"" + text + "\"";
    else if (GetDataBase(list->GetNthDoc(0))->GetUIDBound() < fSavedBound + kChanges)
      fault = "the document without its changes";
    DocumentList::From(list.get())->CloseAllDocs();
    return fault;
  }

  static constexpr int kChanges = 3;
  TemporaryFolder fFolder;
  fs::path fProfile;
  fs::path fDocFile;
  fs::path fPristine;
  uint32 fSavedBound = 0;
};

TEST_F(StartupRecoveryPowerCutTest, EveryCutLeavesWhatTheNextStartRecovers) {
  const fs::path image = fFolder.path() / "cut.image";
  int cuts = 0;
  for (int at = 1;; ++at) {
    ASSERT_LT(at, 100) << "the recovery never finished";
    Restore();
    const int code = InChild([&] {
      quiretest::QuireTestHost host({fProfile});
      vlhost::SetRecoverDocumentHandler(&RecoverDocumentFromCommand);
      host.QueueAlertAnswers({1, 1, 1});
      powercut::Ledger& ledger = powercut::ArmChild(at, image);
      const ErrorCode result = ProcessStartRecovery();
      InterfacePtr<IDocumentList> list(QueryDocumentList());
      ledger.CutNow(result == kSuccess && list && list->GetDocCount(kFalse) == 1 ? 0 : 4);
      return 5;
    });
    ASSERT_TRUE(code == 0 || code == powercut::kCutStatus) << "at flush " << at << ": " << code;
    powercut::Image cut;
    ASSERT_TRUE(cut.Load(image)) << "at flush " << at;
    for (const std::vector<bool>& kept : powercut::Subsets(cut.Units(), static_cast<uint32_t>(at), 8)) {
      Restore();
      cut.Keep(kept);
      const std::string fault = NextStart();
      EXPECT_EQ(fault, "") << (code == 0 ? "after the finished recovery" : "cut at flush " + std::to_string(at))
                           << ", with " << cut.Describe(kept);
    }
    if (code == 0) break;
    ++cuts;
  }
  EXPECT_GE(cuts, 2);
}

}  // namespace
