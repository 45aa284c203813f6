// The damage check of an opened database: unowned objects deleted without a question,
// dangling references (a row removed behind the database's back) put to the user, and
// checks that do not run or are cut short left pending for the next open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../conversion/ContentMgrTestSupport.h"
#include "DocumentFixture.h"
#include "RecoveryTestSupport.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "vellora/StringUtils.h"
#include "vlhost/AlertService.h"
#include "vlhost/ApplicationProgress.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/ProgressService.h"

namespace {

namespace fs = std::filesystem;

InterfacePtr<IContentMgr> ContentOf(IDataBase* db) {
  InterfacePtr<IContentMgrAccess> access(
      static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
  return InterfacePtr<IContentMgr>(access ? access->QueryContentMgr() : nullptr);
}

// Runs a statement on the database file with the sqlite3 tool, as damage from outside.
bool Damage(const fs::path& file, const std::string& statement) {
  const std::string command = "sqlite3 '" + file.string() + "' '" + statement + "'";
  return std::system(command.c_str()) == 0;
}

class DamageCheckTest : public doctest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    ASSERT_FALSE(HasFailure()) << "the host did not start as it should";
  }

  // A document owning a workspace, with one object that nothing owns.
  fs::path MakeDocument(const std::string& name, bool missingFlag = false) {
    const fs::path path = folder / name;
    IDataBase* db = NewDataBase();
    {
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
      EXPECT_TRUE(access && access->CreateContentMgr(db));
      InterfacePtr<IDocument> doc(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
      if (!doc) {
        ADD_FAILURE() << "no document at the root";
        DBUtils::DeleteDataBase(db);
        return path;
      }
      fWorkspace = doc->GetDocWorkSpace().GetUID();
      fUnowned = db->NewUID(kDocWorkspaceBoss);
      if (missingFlag) ContentOf(db)->SetMissingPluginsFlag(kTrue);
    }
    EXPECT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    DBUtils::DeleteDataBase(db);
    return path;
  }

  // The file's database opened as the document list opens it, before the check.
  static IDataBase* OpenDataBase(const fs::path& path) {
    IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
    EXPECT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    EXPECT_EQ(db->BeginTransaction(), kSuccess);
    return db;
  }

  static void CloseDataBase(IDataBase* db) {
    db->EndTransaction();
    DBUtils::DeleteDataBase(db);
  }

  void RemoveWorkspaceRow(const fs::path& path) {
    // The row count in the meta table is kept right: the file still reads, one object short.
    ASSERT_TRUE(Damage(path, "DELETE FROM objects WHERE uid=" + std::to_string(fWorkspace.Get()) +
                                 "; UPDATE meta SET value = value - 1 WHERE key = \"count\";"));
  }

  static std::string Prompt(const char* name) {
    RvString text("^1 may be damaged. Do you want to open it anyway?");
    text.Translate();
    StringUtils::ReplaceStringParameters(&text, RvString(name, RvString::kNoTranslate));
    return text.GetUTF8String();
  }

  UID fWorkspace;
  UID fUnowned;
};

TEST_F(DamageCheckTest, UnownedObjectsAreDeletedWithoutAQuestion) {
  const fs::path path = MakeDocument("unowned.vldoc", true);
  IDataBase* db = OpenDataBase(path);
  ASSERT_TRUE(db->IsValidUID(fUnowned));
  List()->ConfirmOpenDamagedDoc(db);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(fHost.GetAlerts().empty());
  EXPECT_FALSE(db->IsValidUID(fUnowned));
  EXPECT_TRUE(db->IsValidUID(fWorkspace));
  EXPECT_TRUE(db->IsValidUID(db->GetRootUID()));
  EXPECT_FALSE(ContentOf(db)->GetMissingPluginsFlag());
  CloseDataBase(db);
}

TEST_F(DamageCheckTest, ADanglingReferenceIsPutToTheUser) {
  struct Case {
    const char* name;
    int16 answer;
    ErrorCode error;
    bool pending;
  };
  const Case cases[] = {{"opened anyway", 1, kSuccess, false}, {"declined", 2, kCancel, true}};
  const fs::path path = MakeDocument("dangling.vldoc");
  RemoveWorkspaceRow(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlhost::AlertService::ClearRecord();
    vlhost::AlertService::QueueAnswer(c.answer);
    IDataBase* db = OpenDataBase(path);
    List()->ConfirmOpenDamagedDoc(db);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.error);
    ErrorUtils::RvClearGlobalError();
    const std::vector<vlhost::AlertRecord> alerts = fHost.GetAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, Prompt("dangling.vldoc"));
    EXPECT_EQ(alerts[0].defaultButton, 2);
    EXPECT_EQ(alerts[0].cancelButton, 2);
    EXPECT_FALSE(db->IsValidUID(fUnowned));  // deleted before the question, either way
    EXPECT_EQ(ContentOf(db)->GetMissingPluginsFlag() != kFalse, c.pending);
    CloseDataBase(db);
  }
}

TEST_F(DamageCheckTest, ADeclinedPromptFailsTheOpenAndLeavesNothingBehind) {
  const size_t databases = vlhost::OpenDataBases().size();
  const fs::path path = MakeDocument("declined.vldoc", true);  // pending from an earlier open
  RemoveWorkspaceRow(path);
  vlhost::AlertService::QueueAnswer(2);
  EXPECT_EQ(List()->OpenDoc(VlFile(path), Q7::kFullUI, kTrue, 0, kTrue, 2), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kCancel);
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(List()->GetDocCount(kFalse), 0);
  EXPECT_EQ(vlhost::OpenDataBases().size(), databases);
  for (const auto& entry : fs::directory_iterator(folder)) EXPECT_NE(entry.path().extension(), ".vllk");
  InterfacePtr<IRecoveryList> recovery = recoverytest::SessionRecoveryList();
  EXPECT_EQ(recoverytest::SessionRecoveryListImpl(recovery)->CountEntries(), 0);

  // Accepted the next time, the document opens and the check is no longer pending.
  vlhost::AlertService::QueueAnswer(1);
  IDocument* doc = List()->OpenDoc(VlFile(path), Q7::kFullUI, kTrue, 0, kTrue, 2);
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(ContentOf(GetDataBase(doc))->GetMissingPluginsFlag());
  List()->CloseDoc(doc);
}

TEST_F(DamageCheckTest, ChecksThatDoNotRunOrAreCutShortStayPending) {
  const fs::path path = MakeDocument("pending.vldoc");
  RemoveWorkspaceRow(path);

  // With a plug-in missing the content cannot be judged: no walk, no deletion.
  IDataBase* db = OpenDataBase(path);
  // Held, so the content read in stays loaded.
  InterfacePtr<IContentMgr> content = ContentOf(db);
  contenttest::OldContent old = contenttest::Version(6, 3);
  old.records = {{0x7003, "Gone", 1, 0, kTrue, kPluginLevelNormal, {"a", "b", "c"}}};
  ASSERT_EQ(contenttest::Read(content.get(), contenttest::MakeOldContent(old)), kStreamOK);
  ASSERT_TRUE(content->HasMissingPlugin());
  List()->ConfirmOpenDamagedDoc(db);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(fHost.GetAlerts().empty());
  EXPECT_TRUE(db->IsValidUID(fUnowned));
  EXPECT_TRUE(content->GetMissingPluginsFlag());
  content.reset();
  CloseDataBase(db);

  // A walk cancelled through its progress bar deletes nothing and asks nothing.
  db = OpenDataBase(path);
  vlhost::ProgressService::CancelAtQuery(1);
  List()->ConfirmOpenDamagedDoc(db);
  vlhost::ProgressService::ClearCancel();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(fHost.GetAlerts().empty());
  EXPECT_TRUE(db->IsValidUID(fUnowned));
  EXPECT_TRUE(ContentOf(db)->GetMissingPluginsFlag());
  CloseDataBase(db);

  // So does a walk the application reports interrupted.
  db = OpenDataBase(path);
  vlhost::SetApplicationProgressCancelled(true);
  List()->ConfirmOpenDamagedDoc(db);
  vlhost::SetApplicationProgressCancelled(false);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(fHost.GetAlerts().empty());
  EXPECT_TRUE(db->IsValidUID(fUnowned));
  EXPECT_TRUE(ContentOf(db)->GetMissingPluginsFlag());
  CloseDataBase(db);
}

}  // namespace
