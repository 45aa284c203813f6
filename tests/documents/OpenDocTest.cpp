// Opening document files through the document list: locks held by this and by other
// processes, recovery, newer and convertible documents, missing plug-ins, and what a
// failed open leaves behind.
#include <gtest/gtest.h>

#include "vellora/IConversionReportUtils.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "../conversion/ContentMgrTestSupport.h"
#include "../conversion/ConversionMgrTestSupport.h"
#include "DataBaseCheck.h"
#include "DocumentFixture.h"
#include "RecoveryTestSupport.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/DocErrorIDs.h"
#include "documents/IDocumentLog.h"
#include "documents/IFileList.h"
#include "documents/IRvLockFileData.h"
#include "documents/IRvLockFileFactory.h"
#include "support/HoldingChild.h"
#include "vellora/IApplication.h"
#include "vellora/IConversionBracket.h"
#include "vellora/IObserver.h"
#include "vellora/ISubject.h"
#include "vellora/ISession.h"
#include "vellora/MLocaleSetting.h"
#include "vellora/StringUtils.h"
#include "vlhost/AlertService.h"
#include "vlhost/CommandManager.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/Services.h"

namespace {

namespace fs = std::filesystem;

// The code an open leaves when another process holds the document's lock.
constexpr ErrorCode kInUseError = 0x16301;
// The code left when missing plug-ins stop an open: in a newer document, after a cancelled
// question, or under conversion mode 2.
constexpr ErrorCode kRefusedError = 0x111;
// No test here registers this plug-in, so content that records it counts as having a missing
// plug-in.
constexpr PluginID kGonePlugin{0x7003};

using Shape = std::function<void(IDataBase*, IContentMgr*)>;

// Goes through the document root, whose access interface leads to the content manager. A root
// without that interface gives an empty pointer, so the caller checks the result or relies on
// MakeDocument having created the manager.
InterfacePtr<IContentMgr> ContentOf(IDataBase* db) {
  InterfacePtr<IContentMgrAccess> access(
      static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
  return InterfacePtr<IContentMgr>(access ? access->QueryContentMgr() : nullptr);
}

// Content written with a plug-in that this session does not have.
void WithGonePlugIn(IDataBase*, IContentMgr* content) {
  // The record is fed in as stored bytes of an old content form and read by the manager itself.
  // Dirty then marks the manager as changed, so that the save in MakeDocument, which follows the
  // shape, writes the record to the file.
  contenttest::OldContent old = contenttest::Version(6, 3);
  old.records = {{kGonePlugin.Get(), "Gone", 1, 0, kTrue, kPluginLevelNormal, {"a", "b", "c"}}};
  ASSERT_EQ(contenttest::Read(content, contenttest::MakeOldContent(old)), kStreamOK);
  content->Dirty();
}

// Sets the version of the running application. A database created afterwards carries this version,
// and an open compares against it, so a test can make a file at 9.2, go back to 7.0 and have a
// newer document.
void SetAppVersion(int32 major, int32 minor) {
  InterfacePtr<IRvUnknown> app(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<IApplication> application(app, UseDefaultIID{});
  application->SetVersion(major, minor);
}

// Builds the text a message should have in the current locale. The key is translated first, while
// it still has its ^1 to ^3 marks, because the lookup needs the key unchanged; the parameters go
// in afterwards.
std::string Translated(const char* key, const RvString& p1, const RvString& p2 = kNullString,
                       const RvString& p3 = kNullString) {
  RvString text(key);
  text.Translate();
  StringUtils::ReplaceStringParameters(&text, p1, p2, p3);
  return text.GetUTF8String();
}

// For file names and numbers used as parameters: they are marked as needing no translation, so
// they are not taken for string keys.
RvString Plain(const std::string& text) { return RvString(text.c_str(), RvString::kNoTranslate); }

// Reads the bytes as they are, without line-end conversion. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a host at version 7.0, a way to make saved files and open them through the
// document list, and one check that an open or a close has left nothing behind. Tests clear the
// global error themselves, since that check does not look at it.
class OpenDocTest : public doctest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be looked
    // for here before the test goes on with a host that is not ready.
    ASSERT_FALSE(HasFailure()) << "the host did not start as it should";
    SetAppVersion(7, 0);
    // Taken after the host has started, because the session may have databases of its own open.
    // Later counts are compared with this number, not with zero.
    fBaseDataBases = vlhost::OpenDataBases().size();
  }
  void TearDown() override {
    DocumentFixture::TearDown();
    // The table of fake providers is shared by the tests, so entries left in it would offer their
    // conversions to the next test.
    convtest::FakeProviders().clear();
  }

  // A saved document file with a content manager; shape changes it before the save.
  fs::path MakeDocument(const std::string& name, const Shape& shape = {}) {
    const fs::path path = folder / name;
    IDataBase* db = NewDataBase();
    {
      // The interface pointers of this block are released at its end, before the database they
      // come from is deleted below.
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
      // The manager has to exist before ContentOf asks for it: a new database has a root but no
      // content manager yet.
      EXPECT_TRUE(access && access->CreateContentMgr(db));
      InterfacePtr<IContentMgr> content(access ? ContentOf(db) : InterfacePtr<IContentMgr>());
      EXPECT_TRUE(content);
      if (shape && content) shape(db, content.get());
    }
    EXPECT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    // Kept from the moment of the save: a database opened later with a higher bound holds a UID
    // that the saved file did not have.
    fSavedBound = db->GetUIDBound();
    DBUtils::DeleteDataBase(db);
    return path;
  }

  // The defaults are the ordinary open by a person: the original, conversion mode 0, with a lock.
  // With original set to kFalse the same file opens as a copy.
  static IDocument* Open(const fs::path& path, bool16 original = kTrue, int32 mode = 0, bool16 lock = kTrue) {
    return List()->OpenDoc(VlFile(path), Q7::kFullUI, original, mode, lock, 2);
  }

  // Finds lock files by their extension in the test's folder, whichever process made them;
  // subfolders are not searched.
  std::vector<fs::path> LockFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".vllk") found.push_back(entry.path());
    return found;
  }

  static int32 RecoveryEntries() {
    InterfacePtr<IRecoveryList> list = recoverytest::SessionRecoveryList();
    return recoverytest::SessionRecoveryListImpl(list)->CountEntries();
  }

  // No document registered, no recovery entry, no database left open, no lock file.
  void ExpectNothingLeft() {
    EXPECT_EQ(List()->GetDocCount(kFalse), 0);
    EXPECT_EQ(RecoveryEntries(), 0);
    // Catches a database that a failed open created and did not delete, even when no document was
    // registered for it.
    EXPECT_EQ(vlhost::OpenDataBases().size(), fBaseDataBases);
    EXPECT_TRUE(LockFiles().empty());
    // An open can run inside another one, as conversion does. A depth other than zero means that
    // some path returned without leaving its level.
    EXPECT_EQ(List()->GetNestingDepth(), 0);
  }

  // Collects the event kinds in stored order and stops at the first index the log does not have. A
  // document without a log gives an empty list too.
  static std::vector<int32> Events(IDocument* doc) {
    InterfacePtr<IDocumentLog> log(doc, UseDefaultIID{});
    std::vector<int32> kinds;
    EventRecord record;
    for (int32 n = 0; log && log->GetNthEvent(n, record); ++n) kinds.push_back(record.kind);
    return kinds;
  }

  static InterfacePtr<IFileList> RecentFiles() {
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    return InterfacePtr<IFileList>(list, UseDefaultIID{});
  }

  // Answers null for a document that holds no lock, such as a copy. The callers just look at the
  // lock and do not release it.
  static IRvLockFile* LockOf(IDocument* doc) {
    InterfacePtr<IRvLockFileData> data(doc, UseDefaultIID{});
    return data ? data->GetLockFile() : nullptr;
  }

  // The whole log of this host so far, so a test that opens twice has to compare it with an
  // earlier reading to see what the second open added.
  std::string MessageLogText() const { return ReadAll(fHost.GetProfileFolder() / "MessageLog.txt"); }

  size_t fBaseDataBases = 0;
  uint32 fSavedBound = 0;
};

TEST_F(OpenDocTest, AnOpenDocumentHoldsItsLockUntilItCloses) {
  const fs::path path = MakeDocument("plain.vldoc");
  IDocument* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(List()->GetDocCount(kFalse), 1);
  EXPECT_EQ(NameOf(doc), "plain.vldoc");
  EXPECT_EQ(RecoveryEntries(), 1);
  EXPECT_EQ(List()->GetNestingDepth(), 0);
  IRvLockFile* lock = LockOf(doc);
  ASSERT_NE(lock, nullptr);
  ASSERT_EQ(LockFiles().size(), 1u);
  // The one lock file on disk is the one the document names, not a leftover of another open.
  EXPECT_EQ(LockFiles()[0], lock->GetLockFile()->GetPath());
  EXPECT_TRUE(Events(doc).empty());  // opened as it stands: nothing to log

  InterfacePtr<IFileList> recent = RecentFiles();
  ASSERT_TRUE(recent && recent->CountFiles() > 0);
  // The newest file stands at index 0.
  EXPECT_TRUE(FileUtils::IsEqual(*recent->GetNthFile(0), VlFile(path)));

  // The original again: the open document, without a second database or lock.
  const size_t databases = vlhost::OpenDataBases().size();
  EXPECT_EQ(Open(path), doc);
  EXPECT_EQ(List()->GetDocCount(kFalse), 1);
  EXPECT_EQ(vlhost::OpenDataBases().size(), databases);

  // A copy is a second document, which takes no lock and keeps no name.
  IDocument* copy = Open(path, kFalse);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, doc);
  EXPECT_EQ(LockOf(copy), nullptr);
  EXPECT_EQ(GetDataBase(copy)->GetSysFile(), nullptr);
  // UntitledNumber gives -1 for a name that is not of the untitled form, so any other value shows
  // that the copy was given an untitled name.
  EXPECT_NE(UntitledNumber(NameOf(copy)), -1);
  EXPECT_EQ(Events(copy), (std::vector<int32>{kOpenAsCopyEvent}));
  EXPECT_EQ(LockFiles().size(), 1u);

  List()->CloseDoc(copy);
  List()->CloseDoc(doc);
  ExpectNothingLeft();
}

TEST_F(OpenDocTest, ADocumentLockedByAnotherProcessIsRefused) {
  const fs::path path = MakeDocument("held.vldoc");
  {
    // The lock is taken in a second process, so that the open below meets a holder other than
    // itself. A false result from the function means that nothing is held, and the check of Held
    // then stops the test.
    quiretest::HoldingChild child([&] {
      Utils<IRvLockFileFactory> factory;
      IRvLockFile* lock = factory ? factory->CreateLockFile() : nullptr;
      if (!lock) return false;
      lock->Init(VlFile(path));
      return lock->Lock() != kFalse;  // kept for as long as the child lives
    });
    ASSERT_TRUE(child.Held());

    EXPECT_EQ(Open(path), nullptr);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kInUseError);
    const RvString* message = ErrorUtils::RvGetGlobalErrorString();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetUTF8String(), Translated("CantOpen^1Alert", Plain(path.string())));
    // Cleared here so that the opens that follow start without an error from this one.
    ErrorUtils::RvClearGlobalError();
    // ExpectNothingLeft cannot be used while the child lives, because the child's lock file is
    // still in the folder. The other conditions are checked one by one.
    EXPECT_EQ(List()->GetDocCount(kFalse), 0);
    EXPECT_EQ(RecoveryEntries(), 0);
    EXPECT_EQ(vlhost::OpenDataBases().size(), fBaseDataBases);
    EXPECT_EQ(LockFiles().size(), 1u);  // the other process's, untouched

    // A copy needs no lock.
    IDocument* copy = Open(path, kFalse);
    ASSERT_NE(copy, nullptr);
    List()->CloseDoc(copy);
  }
  // The holder is gone: its lock file is taken over.
  IDocument* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(LockOf(doc), nullptr);
  List()->CloseDoc(doc);
  ExpectNothingLeft();
}

TEST_F(OpenDocTest, RecoveryDataOfAWriterThatDiedIsRecovered) {
  const fs::path path = MakeDocument("crashed.vldoc");
  {
    // The child opens the file as a database, without the document list, adds one UID and writes
    // recovery data without saving. The file itself keeps the old UID bound.
    quiretest::HoldingChild writer([&] {
      IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
      if (db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal) != kSuccess) return false;
      db->NewUID(kDocWorkspaceBoss);
      return db->WriteRecoveryData() == kSuccess;
    });
    ASSERT_TRUE(writer.Held());
    // Killed, the writer gets no chance to save or to close, so its recovery data stays for the
    // next open to find.
    writer.Kill();
  }
  IDocument* doc = Open(path);
  ASSERT_NE(doc, nullptr) << ErrorUtils::RvGetGlobalErrorCode();
  IDataBase* db = GetDataBase(doc);
  // For example, if the file was saved with bound N, the child's NewUID raised it above N, and
  // only the recovery data can have brought that here.
  EXPECT_GT(db->GetUIDBound(), fSavedBound);  // the change that was never saved
  EXPECT_TRUE(db->IsModified());
  EXPECT_EQ(Events(doc), (std::vector<int32>{kRecoveredFileEvent}));
  InterfacePtr<IContentMgr> content = ContentOf(db);
  EXPECT_FALSE(content->GetMissingPluginsFlag());  // the damage check ran and passed
  EXPECT_EQ(LockFiles().size(), 1u);
  // The pointer belongs to the document's database, so it is released before the close deletes
  // that database.
  content.reset();
  List()->CloseDoc(doc);
  ExpectNothingLeft();
}

TEST_F(OpenDocTest, RecoveryDataOfAWriterStillRunningEndsTheProcess) {
  const fs::path path = MakeDocument("running.vldoc");
  // The writer lives in this process and stays open during the whole check, so its recovery data
  // belongs to a process that is still running.
  IDataBase* writer = DBUtils::CreateDataBase(2, kTrue);
  ASSERT_EQ(writer->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  writer->NewUID(kDocWorkspaceBoss);
  ASSERT_EQ(writer->WriteRecoveryData(), kSuccess);
  // Opened without a lock, so the outcome rests on the recovery data and not on a lock. The death
  // test runs the open in a child process, which is the one that ends with code 70; the empty
  // pattern accepts any error output.
  EXPECT_EXIT(Open(path, kTrue, 0, kFalse), ::testing::ExitedWithCode(70), "");
  DBUtils::DeleteDataBase(writer);
}

TEST_F(OpenDocTest, TheNewerDocumentRuleComparesMajorThenMinorPlusFive) {
  struct Case {
    int32 appMajor, appMinor, docMajor, docMinor;
    bool newer;
  };
  // Against 7.0, a document of 7.5 is newer because 5 reaches 0 + 5, while 7.4 is not. A higher
  // major version decides alone, so 7.0 is newer for 6.9, and 7.9 is not newer for 8.0.
  const Case cases[] = {
      {7, 0, 7, 5, true}, {7, 0, 7, 4, false}, {6, 9, 7, 0, true},
      {8, 0, 7, 9, false}, {7, 3, 7, 3, false}, {7, 0, 9, 2, true},
  };
  for (const Case& c : cases) {
    // The order matters: the database takes the version in force when it is created, and the
    // application then changes to the version it is compared with.
    SetAppVersion(c.docMajor, c.docMinor);
    IDataBase* db = NewDataBase();
    SetAppVersion(c.appMajor, c.appMinor);
    EXPECT_EQ(DocumentList::IsNewerDocument(db) != kFalse, c.newer)
        << c.appMajor << "." << c.appMinor << " against " << c.docMajor << "." << c.docMinor;
    DBUtils::DeleteDataBase(db);
  }
  // Without a database there is nothing to compare, and the answer is no.
  EXPECT_FALSE(DocumentList::IsNewerDocument(nullptr));
}

TEST_F(OpenDocTest, ANewerDocumentWithMissingPlugInsIsRefusedAndLogged) {
  // The file is made as 9.2 and opened as 7.0. Its higher major version makes it newer, and the
  // shape adds the missing plug-in that leads to the refusal.
  SetAppVersion(9, 2);
  const fs::path path = MakeDocument("newer.vldoc", &WithGonePlugIn);
  SetAppVersion(7, 0);

  EXPECT_EQ(Open(path), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kRefusedError);
  ErrorUtils::RvClearGlobalError();
  EXPECT_TRUE(fHost.GetAlerts().empty());  // no utility to tell a person: the log only
  const std::string expected =
      Translated("CannotConvertNewerDocument", Plain("newer.vldoc"), Plain("7"), Plain("2"));
  EXPECT_NE(MessageLogText().find(expected), std::string::npos) << MessageLogText();
  ExpectNothingLeft();

  // Where the host has someone to tell, the refusal is shown instead.
  convtest::InstallFakes(fHost.GetHost());
  std::vector<std::string> errors;
  // Loading these definitions gives the host its interactive report, which is what moves the
  // message from the log to an alert.
  ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(vlhost::InteractiveReportDefinitions(), convtest::kTestPlugin,
                                                      "report.bosses", errors));
  EXPECT_EQ(Open(path), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kRefusedError);
  ErrorUtils::RvClearGlobalError();
  const std::vector<vlhost::AlertRecord> alerts = fHost.GetAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].kind, CAlert::kErrorAlert);
  EXPECT_EQ(alerts[0].text, expected);
  ExpectNothingLeft();
}

TEST_F(OpenDocTest, MissingPlugInsAreHandledAsTheConversionModeSays) {
  struct Case {
    const char* name;
    int32 mode;
    // Answers queued for the alert, in order: 1 accepts and 2 cancels. The list is empty for modes
    // that do not ask.
    std::vector<int16> answers;
    bool opens;
    size_t alerts;
    // True for mode 3 alone: the document opens with its conversion still pending, and its log
    // then has no event for the missing plug-ins.
    bool pending;
    std::vector<int32> events;
  };
  const Case cases[] = {
      {"asked and accepted", 0, {1}, true, 1, false, {kOpenAsCopyEvent, kOpenMissingPluginsEvent}},
      {"asked and cancelled", 0, {2}, false, 1, false, {}},
      {"copied without asking", 1, {}, true, 0, false, {kOpenAsCopyEvent, kOpenMissingPluginsEvent}},
      {"refused", 2, {}, false, 0, false, {}},
      {"accepted without asking", 3, {}, true, 0, true, {kOpenAsCopyEvent}},
      {"any other mode copies", 7, {}, true, 0, false, {kOpenAsCopyEvent, kOpenMissingPluginsEvent}},
  };
  const fs::path path = MakeDocument("missing.vldoc", &WithGonePlugIn);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the alert record, so the count below belongs to this case and not to the ones before
    // it.
    vlhost::AlertService::ClearRecord();
    // Queued before the open, because the question is asked and answered inside that call.
    for (int16 answer : c.answers) vlhost::AlertService::QueueAnswer(answer);
    IDocument* doc = Open(path, kTrue, c.mode);
    EXPECT_EQ(fHost.GetAlerts().size(), c.alerts);
    if (!c.opens) {
      EXPECT_EQ(doc, nullptr);
      EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kRefusedError);
      ErrorUtils::RvClearGlobalError();
      ExpectNothingLeft();
      continue;
    }
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(GetDataBase(doc)->GetSysFile(), nullptr);  // a copy
    // Unlike a copy that was asked for, which gets an untitled name, this one keeps the name of
    // its file although it has no file of its own.
    EXPECT_EQ(NameOf(doc), "missing.vldoc");
    EXPECT_EQ(doc->IsConversionPending() != kFalse, c.pending);
    EXPECT_EQ(Events(doc), c.events);
    // The open asked for the original with a lock; once the result became a copy, that lock had to
    // be given up.
    EXPECT_TRUE(LockFiles().empty());
    List()->CloseDoc(doc);
    ExpectNothingLeft();
  }
}

TEST_F(OpenDocTest, AConvertibleDocumentComesBackAsAConvertedCopy) {
  // One provider with a single step, from 5.15 to 5.17. The document records 5.15 and 5.17 is
  // installed, so this step alone is the whole chain.
  convtest::FakeProviders()[convtest::kProviderA] = {{{{5, 15, convtest::kP}, {5, 17, convtest::kP}}}, {}};
  convtest::InstallFakes(fHost.GetHost());
  convtest::RegisterPlugIn(convtest::kP, 5, 17);
  // As a new document was made: its root owns the object of an empty bracket.
  const fs::path path = MakeDocument("old.vldoc", [](IDataBase* db, IContentMgr* content) {
    // Replaces the version recorded for the plug-in before the file is saved; this is what makes
    // the document an old one.
    content->SetPluginVersion(convtest::kP, VersionPair{5, 15});
    InterfacePtr<IConversionBracket> bracket(
        static_cast<IConversionBracket*>(db->Instantiate(db->GetRootUID(), kConversionBracketIID)));
    ASSERT_TRUE(bracket);
    bracket->BeginBracket();
    bracket->EndBracket();
  });

  IDocument* doc = Open(path);
  ASSERT_NE(doc, nullptr) << ErrorUtils::RvGetGlobalErrorCode();
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(doc->IsConverted());
  EXPECT_EQ(GetDataBase(doc)->GetSysFile(), nullptr);  // the original stays as it was
  EXPECT_EQ(NameOf(doc), "old.vldoc");
  // The order shows the path taken: the file was opened as a copy first, and the copy was then
  // converted.
  EXPECT_EQ(Events(doc), (std::vector<int32>{kOpenAsCopyEvent, kConvertedEvent}));
  EXPECT_TRUE(LockFiles().empty());  // the outer call's lock went with it
  EXPECT_EQ(List()->GetDocCount(kFalse), 1);

  InterfacePtr<IFileList> recent = RecentFiles();
  ASSERT_TRUE(recent && recent->CountFiles() > 0);
  // The recent files name the original that was opened, since the converted copy has no file yet.
  EXPECT_TRUE(FileUtils::IsEqual(*recent->GetNthFile(0), VlFile(path)));
  EXPECT_NE(MessageLogText().find(Translated("The document \"^1\" was converted", Plain("old.vldoc"))),
            std::string::npos);

  // Saved, the converted copy is sound, and so is the original left as it was.
  const fs::path saved = folder / "converted.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(saved)), kSuccess);
  // The document is closed before the checks, so that both files are examined at rest.
  List()->CloseDoc(doc);
  EXPECT_EQ(checktest::CheckFile(saved), std::vector<std::string>{});
  EXPECT_EQ(checktest::CheckFile(path), std::vector<std::string>{});
  ExpectNothingLeft();
}

// Runs a statement on the database file with the sqlite3 tool; answers what it printed.
std::string Sql(const fs::path& file, const std::string& statement) {
  // The path stands in single quotes and the statement in double quotes for the shell. Statements
  // may therefore use single quotes, as X'...' does, but no double quotes, and the path may hold
  // no single quote.
  const std::string command = "sqlite3 '" + file.string() + "' \"" + statement + "\"";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // Line ends at the end are gone by now, so a single value can be compared directly. A statement
  // that prints nothing, such as an UPDATE, gives an empty string.
  return out;
}

TEST_F(OpenDocTest, ADocumentWithoutAConversionChainIsReportedAndRefused) {
  // The provider stops short of the installed version.
  convtest::FakeProviders()[convtest::kProviderA] = {{{{5, 15, convtest::kP}, {5, 16, convtest::kP}}}, {}};
  convtest::InstallFakes(fHost.GetHost());
  convtest::RegisterPlugIn(convtest::kP, 5, 17);
  const fs::path path = MakeDocument("stuck.vldoc", [](IDataBase*, IContentMgr* content) {
    content->SetPluginVersion(convtest::kP, VersionPair{5, 15});
  });

  EXPECT_EQ(Open(path), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  ErrorUtils::RvClearGlobalError();
  // The status tells a missing chain apart from other failures, which the general kFailure code
  // does not. Here the steps reach 5.16 and the installed version is 5.17.
  EXPECT_EQ(List()->GetLastConversionStatus(), kConversionMissing);
  EXPECT_NE(MessageLogText().find(Translated("CannotConvertDocument", Plain("stuck.vldoc"))), std::string::npos)
      << MessageLogText();
  EXPECT_TRUE(fHost.GetAlerts().empty());
  ExpectNothingLeft();

  // Where someone can be told, the host's report tells them instead of the log.
  std::vector<std::string> errors;
  ASSERT_TRUE(fHost->GetObjectModel().LoadDefinitions(vlhost::InteractiveReportDefinitions(), convtest::kTestPlugin,
                                                      "report.bosses", errors));
  // Read before the second open, to show below that the alert took the place of a log entry and
  // did not come in addition to it.
  const std::string logged = MessageLogText();
  EXPECT_EQ(Open(path), nullptr);
  ErrorUtils::RvClearGlobalError();
  const std::vector<vlhost::AlertRecord> alerts = fHost.GetAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].kind, CAlert::kErrorAlert);
  EXPECT_EQ(alerts[0].text, Translated("CannotConvertDocument", Plain("stuck.vldoc")));
  EXPECT_EQ(MessageLogText(), logged);
  ExpectNothingLeft();
}

TEST_F(OpenDocTest, ContentOfANewerFormatIsReportedAsNotConvertible) {
  const fs::path path = MakeDocument("future.vldoc");
  // The content record's row: class item and implementation item headers (9 bytes each),
  // two words, then the format's major and minor version, little-endian.
  const std::string where = " WHERE class = " + std::to_string(kContentMgrBoss.Get());
  std::string hex = Sql(path, "SELECT hex(data) FROM objects" + where);
  // 9 + 9 bytes of headers, 8 for the two words and 4 for the major version put the minor version
  // at byte 30.
  constexpr size_t kMinorOffset = 30;
  // In hex each byte is two digits, so the text must be longer than 68 digits for the four bytes
  // of the minor version to lie inside it.
  ASSERT_GT(hex.size(), (kMinorOffset + 4) * 2);
  char minor[9];
  // One more than the current minor version, low byte first: a minor version of 2 would be written
  // as 03000000. The buffer has room for these eight digits and the closing zero.
  std::snprintf(minor, sizeof minor, "%02X000000", kContentMgrFormatMinor + 1);
  hex.replace(kMinorOffset * 2, 8, minor);
  Sql(path, "UPDATE objects SET data = X'" + hex + "'" + where);
  // Sql reports no errors of its own, so the row is read back to prove that the change reached the
  // file.
  ASSERT_EQ(Sql(path, "SELECT hex(data) FROM objects" + where), hex);

  EXPECT_EQ(Open(path), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kFailure);
  ErrorUtils::RvClearGlobalError();
  EXPECT_NE(MessageLogText().find(Translated("CannotConvertDocument", Plain("future.vldoc"))), std::string::npos)
      << MessageLogText();
  ExpectNothingLeft();
}

TEST_F(OpenDocTest, OpenFailureReportsFollowTheCode) {
  struct Case {
    const char* name;
    ErrorCode code;
    // Set when the open ran inside another open. An error already reported elsewhere is then not
    // shown at this level, and kFailure stays for the outer call.
    bool16 nested;
    bool withFile;
    bool16 stops;
    size_t alerts;
    // The global error after the call: an error shown here is cleared, while one reported
    // elsewhere leaves kFailure behind.
    ErrorCode left;
  };
  const Case cases[] = {
      {"nothing to report", kSuccess, kFalse, true, kFalse, 0, kSuccess},
      {"reported elsewhere, shown once", kOpenDocReportedError, kFalse, true, kTrue, 1, kFailure},
      {"reported elsewhere, nested", kOpenDocReportedError, kTrue, true, kTrue, 0, kFailure},
      {"any other code is shown and cleared", kOpenDocFailedError, kFalse, true, kTrue, 1, kSuccess},
      {"no file and no database: nothing to show", kOpenDocFailedError, kFalse, false, kTrue, 0, kSuccess},
  };
  const VlFile file(folder / "report.vldoc");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vlhost::AlertService::ClearRecord();
    // Without this, the kFailure left by one case would be found by the next one.
    ErrorUtils::RvClearGlobalError();
    EXPECT_EQ(List()->ReportOpenFailure(nullptr, c.withFile ? &file : nullptr, c.nested, c.code), c.stops);
    EXPECT_EQ(fHost.GetAlerts().size(), c.alerts);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), c.left);
  }
  ErrorUtils::RvClearGlobalError();
}

TEST_F(OpenDocTest, AFailureAfterRegistrationTakesTheDocumentOutAgain) {
  const fs::path path = MakeDocument("late.vldoc");
  constexpr ErrorCode kInjected = 0xfd3ff;
  // Makes the command that sets the document's name fail. By then the document is already in the
  // list, so the open has to undo the registration as well as the database and the lock.
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kAnyDo, kInjected, kSetDocNameCmdBoss, 0});
  EXPECT_EQ(Open(path), nullptr);
  // Removed before the second open below, which would otherwise fail in the same way.
  vlhost::CommandManager::Get().ClearInjectedFailures();
  // The caller gets the code of the command itself, not a general one for failed opens.
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kInjected);
  ErrorUtils::RvClearGlobalError();
  ExpectNothingLeft();

  IDocument* doc = Open(path);  // nothing in the way afterwards
  ASSERT_NE(doc, nullptr);
  List()->CloseDoc(doc);
  ExpectNothingLeft();
}

// Sets an error when the recent-files list hears of a file added: a failure after the
// document was registered with the recovery list.
class FailingRecentFilesListener : public IObserver {
 public:
  static constexpr ErrorCode kInjected = 0xfd3fe;
  // The listener lives on the test's stack, so counting references has no effect on its lifetime:
  // AddRef and Release do nothing.
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  void Update(const ClassID& change, ISubject*, const RvIID&, void*) override {
    // Sets the error in the middle of the open, while the recent-files list is telling its
    // observers. Other changes pass without effect.
    if (change == kFileListAddedMsg) ErrorUtils::RvSetGlobalErrorCode(kInjected);
  }
  void AutoAttach() override {}
  void AutoDetach() override {}
  void SetAttachIID(const RvIID&) override {}
  RvIID GetAttachIID() const override { return kObserverIID; }
  void SetEnabled(bool16) override {}
  bool16 IsEnabled() const override { return kTrue; }
  void LazyUpdate(ISubject*, const RvIID&, const LazyNotificationData*) override {}
};

TEST_F(OpenDocTest, AFailureAfterTheRecoveryListHadTheDocumentTakesItsEntryOutAgain) {
  const fs::path path = MakeDocument("later.vldoc");
  // Changes of the recent-files list are announced by the application object, so the listener is
  // attached there under kFileListIID.
  InterfacePtr<IRvUnknown> application(GetExecutionContextSession()->QueryApplication());
  InterfacePtr<ISubject> subject(application.get(), UseDefaultIID());
  ASSERT_TRUE(subject);
  FailingRecentFilesListener listener;
  subject->AttachObserver(&listener, kFileListIID, kObserverIID);
  EXPECT_EQ(Open(path), nullptr);
  // Detached with the same pair of IIDs as it was attached, and before the checks, because the
  // subject must not keep a pointer to a listener that goes out of scope.
  subject->DetachObserver(&listener, kFileListIID, kObserverIID);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), FailingRecentFilesListener::kInjected);
  ErrorUtils::RvClearGlobalError();
  ExpectNothingLeft();
  // Nor is it in the list's file, where the next start-up would find it.
  RecoveryDataContent stored;
  ASSERT_TRUE(recoverytest::ReadFile(recoverytest::ListFile(), stored).ok());
  EXPECT_TRUE(stored.entries.empty());
}

TEST_F(OpenDocTest, UnderScribantsFeatureSetACopyKeepsTheFilesNameAndStaysUnmodified) {
  const fs::path path = MakeDocument("scribant.vldoc");
  vlhost::SetFeatureSet(kScribantRomanFS);
  IDocument* copy = Open(path, kFalse);
  // Reset before the first check that can end the test, so that the feature set does not stay in
  // force for later tests.
  vlhost::ResetProductAndLocale();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(NameOf(copy), "scribant.vldoc");
  EXPECT_FALSE(copy->IsModified());
  // The copy still knows the file it was made from.
  const VlFile* source = GetDataBase(copy)->GetSourceFile();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(FileUtils::IsEqual(*source, VlFile(path)));
  EXPECT_EQ(List()->GetCopyLocaleFlag(), 1);
  List()->CloseDoc(copy);
  ExpectNothingLeft();
}

TEST_F(OpenDocTest, WithoutUserInterfaceTheMissingPlugInsQuestionTakesItsDefault) {
  const fs::path path = MakeDocument("quiet.vldoc", &WithGonePlugIn);
  // The answer would cancel the open if it were used, so a document that opens shows that the
  // default was taken instead.
  vlhost::AlertService::QueueAnswer(2);  // not used: nothing may be asked
  IDocument* doc = List()->OpenDoc(VlFile(path), Q7::kSuppressUI, kTrue, 0, kTrue, 2);
  ASSERT_NE(doc, nullptr) << ErrorUtils::RvGetGlobalErrorCode();
  // The one answer is still waiting, which proves that no alert took it. The queue is then
  // emptied, or a later question would get this answer.
  EXPECT_EQ(vlhost::AlertService::CountQueuedAnswers(), 1u);
  vlhost::AlertService::ClearQueue();
  // An alert may be recorded without user interface, but it must not have been shown.
  for (const vlhost::AlertRecord& alert : fHost.GetAlerts()) EXPECT_FALSE(alert.shown);
  List()->CloseDoc(doc);
  ExpectNothingLeft();
}

TEST_F(OpenDocTest, FilesThatCannotBeOpenedLeaveNothingBehind) {
  struct Case {
    const char* name;
    std::string content;  // empty: no file at all
  };
  const Case cases[] = {
      {"missing.vldoc", ""},
      {"garbage.vldoc", "this is no database of ours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / c.name;
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the open reads it.
    if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
    EXPECT_EQ(Open(path), nullptr);
    // A missing file and one that is no database end with the same code.
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kOpenDocFailedError);
    ErrorUtils::RvClearGlobalError();
    ExpectNothingLeft();
  }
}

}  // namespace
