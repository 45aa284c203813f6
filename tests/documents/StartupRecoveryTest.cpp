// The recovery at start-up: the questions asked for each stored run state, the order and
// outcome of each entry's recovery command, and a real recovery of a document whose
// writer ended without saving.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <fstream>

#include "CrashedEditing.h"
#include "DocumentFixture.h"
#include "RecoveryTestSupport.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/IRecoverDocumentCmdData.h"
#include "documents/RecoverDocument.h"
#include "vellora/CmdUtils.h"
#include "vellora/IObserver.h"
#include "vellora/MLocaleSetting.h"
#include "vellora/ISubject.h"
#include "vlhost/RecoverDocumentHandler.h"
#include "vlhost/Services.h"

namespace {

using namespace recoverytest;

// The result codes the tests hand back from the recovery command. Each leads start-up recovery
// down its own path: 2 brings the question whether to continue with the rest, 260 the one about a
// file not found, and 262 ends the recovery without an alert.
constexpr ErrorCode kCancelled = 2;
constexpr ErrorCode kNotFound = 260;
constexpr ErrorCode kQuietFailure = 262;

const char kStartQuestion[] = "Do you want to start automatic recovery?";
// Only the beginning of the alert's text, so it is looked for with find and cannot be compared
// whole as kContinueQuestion is.
const char kRetryQuestionStart[] = "Orvane Q7 automatic recovery failed the last time";
const char kContinueQuestion[] = "There are more Orvane Q7 documents to recover. Continue automatic recovery?";

// What one recovery command was told.
struct RecoverCall {
  // Empty for an untitled document, which is known by secondPath alone.
  std::string docPath;
  std::string secondPath;
  int32 kind = 0;
  bool flag = false;
};

// The recovery commands' handler: records what each was told and answers queued results.
class RecordingHandler {
 public:
  // The installed lambda holds this object's address, so the destructor has to take it out again
  // before the object is gone.
  RecordingHandler() {
    vlhost::SetRecoverDocumentHandler([this](ICommand* command) { return Handle(command); });
  }
  ~RecordingHandler() { vlhost::SetRecoverDocumentHandler({}); }

  // One result is taken from the front for each call, and once the queue is empty every further
  // call succeeds. With {kCancelled} and three entries, the first call is cancelled and any later
  // ones return kSuccess.
  std::deque<ErrorCode> results;
  std::vector<RecoverCall> calls;

 private:
  ErrorCode Handle(ICommand* command) {
    // A command without this data is still recorded, as a RecoverCall with its default values, so
    // the number of calls stays right.
    InterfacePtr<IRecoverDocumentCmdData> data(command, UseDefaultIID());
    RecoverCall call;
    if (data) {
      call = {Text(data->GetDocPath()), Text(data->GetSecondPath()), data->GetKind(), data->GetFlag() != 0};
      data->SetResult(0);
    }
    calls.push_back(call);
    if (results.empty()) return kSuccess;
    const ErrorCode result = results.front();
    results.pop_front();
    return result;
  }
};

// fHost comes from the base class and fHandler is a member here, so the handler is installed after
// the host exists and removed before the host goes.
class StartupRecoveryTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    // The error code is global state: one left set from earlier would be taken for a failure of
    // the recovery under test.
    ErrorUtils::RvClearGlobalError();
    fs::create_directories(fHost.GetProfileFolder() / "docs");
  }

  // A file that exists, named in the entries that should find their document.
  fs::path ExistingFile(const std::string& name) {
    const fs::path path = fHost.GetProfileFolder() / "docs" / name;
    std::ofstream(path) << "x";
    return path;
  }
  fs::path MissingFile(const std::string& name) { return fHost.GetProfileFolder() / "docs" / name; }
  // A second file where the list accepts one: in the recovery folder.
  fs::path SecondFile(const std::string& name) {
    // An ofstream creates no folders, and its failure to open would go unnoticed here, so the
    // folder has to exist first.
    fs::create_directories(RecoveryFolder());
    const fs::path path = RecoveryFolder() / name;
    std::ofstream(path) << "x";
    return path;
  }

  // Writes the list the previous run left; the session's list reads it at its first use.
  void StoreList(int16 runState, std::vector<RecoveryEntry> entries) {
    RecoveryDataContent content;
    content.runState = runState;
    content.launchCount = 4;
    for (RecoveryEntry& e : entries) content.entries.push_back(std::move(e));
    ASSERT_TRUE(WriteFile(ListFile(), content));
  }

  RecoveryDataContent StoredList() {
    RecoveryDataContent content;
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and so compiles only
    // in functions returning void.
    EXPECT_TRUE(ReadFile(ListFile(), content).ok());
    return content;
  }

  std::vector<std::string> AlertTexts() { return fHost.GetAlertTexts(); }

  static bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    for (const std::string& t : texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }

  RecordingHandler fHandler;
};

// Hears the changes of one protocol on the session.
class ChangeListener : public IObserver {
 public:
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  // The listener is a local variable of the test, so reference counting does nothing and no
  // Release can delete it.
  void AddRef() const override {}
  void Release() const override {}
  void Update(const ClassID& change, ISubject*, const RvIID& protocol, void* changedBy) override {
    heard.push_back({change, protocol});
    by = changedBy;
  }
  void AutoAttach() override {}
  void AutoDetach() override {}
  void SetAttachIID(const RvIID&) override {}
  RvIID GetAttachIID() const override { return kObserverIID; }
  void SetEnabled(bool16) override {}
  bool16 IsEnabled() const override { return kTrue; }
  void LazyUpdate(ISubject*, const RvIID&, const LazyNotificationData*) override {}

  std::vector<std::pair<ClassID, RvIID>> heard;
  void* by = nullptr;
};

TEST_F(StartupRecoveryTest, TheCommandAnnouncesTheRecoveryOnTheSession) {
  InterfacePtr<ISubject> subject(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(subject);
  ChangeListener listener;
  // Attached for the recovery list's protocol only, so the single change expected below is one
  // announced under that protocol.
  subject->AttachObserver(&listener, kRecoveryListIID, kObserverIID);
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kStartRecoveryCmdBoss));
  ASSERT_TRUE(command);
  EXPECT_EQ(command->GetUndoability(), ICommand::kNoUndo);
  ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
  // The session's subject holds a plain pointer to the local listener, so it is detached before
  // the ASSERT below can leave the test.
  subject->DetachObserver(&listener, kRecoveryListIID, kObserverIID);
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].first, kStartRecoveryCmdBoss);
  // The command passes itself as the origin of the change. Only the address is compared; nothing
  // is called through it.
  EXPECT_EQ(listener.by, static_cast<void*>(command.get()));
}

TEST_F(StartupRecoveryTest, AnEmptyListAsksNothingAndStoresRunStateTwo) {
  // StoreList was not called, so there is no launch count to go on from and this launch is stored
  // as 1.
  ASSERT_EQ(ProcessStartRecovery(), kSuccess);
  EXPECT_TRUE(AlertTexts().empty());
  EXPECT_TRUE(fHandler.calls.empty());
  const RecoveryDataContent stored = StoredList();
  EXPECT_EQ(stored.runState, RecoveryList::kRecovered);
  EXPECT_EQ(stored.launchCount, 1);
  EXPECT_TRUE(stored.entries.empty());
}

// One recoverable entry, the run state the previous run left and the answers given.
TEST(StartupRecoveryCases, TheStoredRunStateDecidesTheQuestions) {
  struct Case {
    const char* name;
    int16 runState;
    bool interrupted;  // the entry was being recovered when the previous run ended
    // By button: 1 is Yes, 2 is No and 3 is Cancel.
    std::vector<int16> answers;
    const char* question;  // nullptr: no question at all
    // Counts the commands the handler was given. It opens no document, and a command that succeeds
    // leaves its entry in the list, which is why the Yes cases have 1 here and 1 in entriesLeft.
    size_t recovered;
    size_t entriesLeft;
  };
  // The state alone does not choose the question. kRecovering brings the retry question only if an
  // entry was also in progress; without one, the last case gets the ordinary start question. No
  // empties the list, while Cancel recovers nothing but keeps the entry for a later start.
  const Case cases[] = {
      {"confirmed run recovers at once", RecoveryList::kConfirmed, false, {}, nullptr, 1, 1},
      {"nothing recorded recovers at once", RecoveryList::kNothingRecorded, false, {}, nullptr, 1, 1},
      {"unconfirmed run, Yes", RecoveryList::kRecovered, false, {1}, kStartQuestion, 1, 1},
      {"unconfirmed run, No discards", RecoveryList::kRecovered, false, {2}, kStartQuestion, 0, 0},
      {"unconfirmed run, Cancel keeps", RecoveryList::kRecovered, false, {3}, kStartQuestion, 0, 1},
      {"interrupted recovery, retry Yes", RecoveryList::kRecovering, true, {1}, kRetryQuestionStart, 1, 1},
      {"interrupted recovery, retry No", RecoveryList::kRecovering, true, {2}, kRetryQuestionStart, 0, 0},
      {"interrupted recovery, retry Cancel", RecoveryList::kRecovering, true, {3}, kRetryQuestionStart, 0, 1},
      {"recovery run ended with nothing interrupted", RecoveryList::kRecovering, false, {2}, kStartQuestion, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a host of its own, because a session reads the stored list once, at its
    // first use. The handler is declared after it and so is removed while the host still exists.
    quiretest::QuireTestHost host;
    RecordingHandler handler;
    ErrorUtils::RvClearGlobalError();
    fs::create_directories(host.GetProfileFolder() / "docs");
    const fs::path file = host.GetProfileFolder() / "docs" / "a.vldoc";
    std::ofstream(file) << "x";
    RecoveryEntry entry = Entry(file.string(), "", 1);
    entry.inProgress = c.interrupted ? kTrue : kFalse;
    RecoveryDataContent content;
    content.runState = c.runState;
    content.entries.push_back(entry);
    ASSERT_TRUE(WriteFile(ListFile(), content));
    for (int16 answer : c.answers) host.QueueAlertAnswers({answer});

    ASSERT_EQ(ProcessStartRecovery(), kSuccess);
    const std::vector<std::string> texts = host.GetAlertTexts();
    if (c.question) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_NE(texts[0].find(c.question), std::string::npos) << texts[0];
    } else {
      EXPECT_TRUE(texts.empty());
    }
    EXPECT_EQ(handler.calls.size(), c.recovered);
    RecoveryDataContent stored;
    ASSERT_TRUE(ReadFile(ListFile(), stored).ok());
    EXPECT_EQ(stored.entries.size(), c.entriesLeft);
    // Whatever was answered, the run ends in the state the "unconfirmed run" cases start from, so
    // a next start with entries left would ask before recovering.
    EXPECT_EQ(stored.runState, RecoveryList::kRecovered);
    for (const RecoveryEntry& left : stored.entries) EXPECT_FALSE(left.inProgress);
    // The interrupted attempt counts as a failed one after Yes as well as after Cancel. After No
    // there is no entry left to look at.
    if (c.interrupted && c.entriesLeft == 1) {
      EXPECT_EQ(stored.entries[0].failedAttempts, 1);
    }
  }
}

TEST_F(StartupRecoveryTest, EntriesAreRecoveredFromTheLastToTheFirstWithTheirData) {
  const fs::path a = ExistingFile("a.vldoc");
  const fs::path second = SecondFile("untitled.vlrecovery");
  RecoveryEntry untitled = Entry("", second.string(), 2);
  untitled.flag = kTrue;
  // A confirmed run recovers without a question, so no answer has to be queued. The untitled entry
  // is stored second and therefore has to arrive as calls[0].
  StoreList(RecoveryList::kConfirmed, {Entry(a.string(), "", 1), untitled});

  ASSERT_EQ(ProcessStartRecovery(), kSuccess);
  ASSERT_EQ(fHandler.calls.size(), 2u);
  EXPECT_EQ(fHandler.calls[0].docPath, "");
  EXPECT_EQ(fHandler.calls[0].secondPath, second.string());
  EXPECT_EQ(fHandler.calls[0].kind, 2);
  EXPECT_TRUE(fHandler.calls[0].flag);
  EXPECT_EQ(fHandler.calls[1].docPath, a.string());
  EXPECT_EQ(fHandler.calls[1].kind, 1);
  EXPECT_FALSE(fHandler.calls[1].flag);
  EXPECT_TRUE(AlertTexts().empty());
}

TEST(StartupRecoveryCases, AMissingFileIsPostponedOrDropped) {
  for (const int16 answer : {int16(1), int16(2)}) {
    SCOPED_TRACE(answer == 1 ? "postponed" : "dropped");
    quiretest::QuireTestHost host;
    RecordingHandler handler;
    // The file is never created. That it is missing is noticed before a command is issued, so the
    // handler is not called whichever answer is given.
    const fs::path missing = host.GetProfileFolder() / "gone.vldoc";
    RecoveryDataContent content;
    content.runState = RecoveryList::kConfirmed;
    content.entries.push_back(Entry(missing.string(), "", 1));
    ASSERT_TRUE(WriteFile(ListFile(), content));
    host.QueueAlertAnswers({answer});

    ASSERT_EQ(ProcessStartRecovery(), kSuccess);
    const std::vector<std::string> texts = host.GetAlertTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("gone.vldoc could not be found"), std::string::npos) << texts[0];
    EXPECT_TRUE(handler.calls.empty());
    RecoveryDataContent stored;
    ASSERT_TRUE(ReadFile(ListFile(), stored).ok());
    // Answer 1 postpones and keeps the entry for a later start; answer 2 drops it. Neither counts
    // as an error, so the global code is clear afterwards.
    EXPECT_EQ(stored.entries.size(), answer == 1 ? 1u : 0u);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  }
}

TEST_F(StartupRecoveryTest, ACommandAnsweringNotFoundAsksToPostpone) {
  StoreList(RecoveryList::kConfirmed, {Entry(ExistingFile("a.vldoc").string(), "", 1)});
  // The file does exist, so the entry passes the check for a missing file. Here it is the
  // command's own result that brings up the same question, and answer 1 again keeps the entry.
  fHandler.results = {kNotFound};
  fHost.QueueAlertAnswers({1});
  ASSERT_EQ(ProcessStartRecovery(), kSuccess);
  EXPECT_TRUE(Contains(AlertTexts(), "a.vldoc could not be found"));
  EXPECT_EQ(StoredList().entries.size(), 1u);
}

TEST(StartupRecoveryCases, ACancelledRecoveryAsksWhetherToGoOnWithTheRest) {
  struct Case {
    const char* name;
    int16 answer;
    size_t recovered;
    size_t entriesLeft;
  };
  // The entries are a, b and c, and c comes first because recovery runs from the last to the
  // first. Its cancelling removes it and brings the question. Continue goes on to b and a, making
  // 3 calls with 2 entries left; both ways of stopping end after 1 call, with b and a either
  // dropped or kept.
  const Case cases[] = {
      {"continue", 1, 3, 2},
      {"stop and drop the rest", 2, 1, 0},
      {"stop and keep the rest", 3, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiretest::QuireTestHost host;
    RecordingHandler handler;
    ErrorUtils::RvClearGlobalError();
    RecoveryDataContent content;
    content.runState = RecoveryList::kConfirmed;
    for (const char* name : {"a", "b", "c"}) {
      const fs::path file = host.GetProfileFolder() / name;
      std::ofstream(file) << "x";
      content.entries.push_back(Entry(file.string(), "", 1));
    }
    ASSERT_TRUE(WriteFile(ListFile(), content));
    // Only the first command is cancelled; after "continue" the other two find the queue empty and
    // succeed.
    handler.results = {kCancelled};
    host.QueueAlertAnswers({c.answer});

    ASSERT_EQ(ProcessStartRecovery(), kSuccess);
    const std::vector<std::string> texts = host.GetAlertTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], kContinueQuestion);
    EXPECT_EQ(handler.calls.size(), c.recovered);
    RecoveryDataContent stored;
    ASSERT_TRUE(ReadFile(ListFile(), stored).ok());
    // The cancelled entry itself is always gone.
    EXPECT_EQ(stored.entries.size(), c.entriesLeft);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  }
}

TEST_F(StartupRecoveryTest, FailuresAreShownForTitledDocumentsOnly) {
  const fs::path second = SecondFile("untitled.vlrecovery");
  StoreList(RecoveryList::kConfirmed,
            {Entry(ExistingFile("titled.vldoc").string(), "", 1), Entry("", second.string(), 2)});
  // The untitled one (last) fails first, then the titled one; the code has a text.
  constexpr ErrorCode kNotSupported = 8;
  fHandler.results = {kNotSupported, kNotSupported};
  ASSERT_EQ(ProcessStartRecovery(), kSuccess);
  // Unlike a cancelled command or a quiet failure, this error neither asks nor stops: the next
  // entry is tried straight away.
  EXPECT_EQ(fHandler.calls.size(), 2u);
  int warnings = 0;
  for (const vlhost::AlertRecord& alert : fHost.GetAlerts()) {
    ASSERT_EQ(alert.kind, CAlert::kWarningAlert);
    ++warnings;
    EXPECT_EQ(alert.code, kNotSupported);
  }
  // The loop alone would also pass with no alert at all. Two commands failed, but just one warning
  // may have been shown.
  EXPECT_EQ(warnings, 1);
  // An entry whose recovery failed is dropped, shown or not, so it is not tried again at the next
  // start.
  EXPECT_TRUE(StoredList().entries.empty());
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
}

TEST_F(StartupRecoveryTest, AQuietFailureEndsTheRecovery) {
  StoreList(RecoveryList::kConfirmed,
            {Entry(ExistingFile("a.vldoc").string(), "", 1), Entry(ExistingFile("b.vldoc").string(), "", 1)});
  // b.vldoc is tried first and fails, which ends the run: b's entry is gone, and a's stays because
  // it was never reached.
  fHandler.results = {kQuietFailure};
  // The code stays set for a titled document.
  EXPECT_EQ(ProcessStartRecovery(), kQuietFailure);
  // The code is meant to be still set here, so the test clears it itself once it has been checked.
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(fHandler.calls.size(), 1u);
  EXPECT_TRUE(AlertTexts().empty());
  const RecoveryDataContent stored = StoredList();
  ASSERT_EQ(stored.entries.size(), 1u);
  EXPECT_EQ(Text(stored.entries[0].docPath), (fHost.GetProfileFolder() / "docs" / "a.vldoc").string());
}

TEST_F(StartupRecoveryTest, EntriesThatCannotBeRecoveredArePrunedFirst) {
  const fs::path a = ExistingFile("a.vldoc");
  // Nothing to recover (kind 0), and a second file without the kind that has one.
  StoreList(RecoveryList::kRecovered,
            {Entry(a.string(), "", 0), Entry("", SecondFile("orphan.vlrecovery").string(), 1), Entry(a.string(), "", 1)});
  // Both pruned entries name files that exist, so it is their kinds that rule them out. Of the
  // three entries one is left, and since the stored state is unconfirmed, the start question still
  // has to be answered for it.
  fHost.QueueAlertAnswers({1});
  ASSERT_EQ(ProcessStartRecovery(), kSuccess);
  EXPECT_EQ(fHandler.calls.size(), 1u);
  EXPECT_EQ(StoredList().entries.size(), 1u);
}

TEST_F(StartupRecoveryTest, TheServerEditionRecoversNothingAndWritesNothing) {
  vlhost::SetProductCode(kServerProductCode);
  StoreList(RecoveryList::kConfirmed, {Entry(ExistingFile("a.vldoc").string(), "", 1)});
  // The file is compared byte by byte because a normal start also writes the run state and the
  // launch count, which the entries alone would not show.
  const std::string before = Bytes(ListFile());
  ASSERT_EQ(ProcessStartRecovery(), kSuccess);
  EXPECT_TRUE(fHandler.calls.empty());
  EXPECT_EQ(Bytes(ListFile()), before);
}

// ---- A real recovery: the document's writer ends without saving. ----

class RecoveryAfterACrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fProfile = fFolder.path() / "profile";
    fDocFile = fFolder.path() / "Report.vldoc";
    // This host lives only as long as SetUp, so the child process and later the test can each
    // start their own on the same profile.
    quiretest::QuireTestHost host({fProfile});
    // The UID bound as it was saved, which the tests compare with the recovered one; 0 means that
    // the document could not be saved.
    fSavedBound = SaveNewDocument(fDocFile);
    ASSERT_NE(fSavedBound, 0u);
  }

  // In a child process: opens the document, registers it for recovery, changes it,
  // mini-saves and ends without saving or closing anything.
  void CrashWhileEditing() {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // EditAndCrash does not return, so the child never reaches waitpid or goes on running the
    // parent's tests.
    if (pid == 0) EditAndCrash();
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The crash is a simulated one: the child has to end by itself with status 0, which says the
    // editing worked. A child killed by a signal fails the test.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
  }

  // Ends the process while its host still runs, as a crash would.
  [[noreturn]] void EditAndCrash() {
    // _exit runs no destructors and no exit handlers, so this host is never shut down in order.
    // Edit's result becomes the status the parent checks.
    quiretest::QuireTestHost host({fProfile});
    ::_exit(Edit());
  }

  int Edit() { return EditAndMiniSave(fDocFile, kChanges); }

  static constexpr int kChanges = 3;
  TemporaryFolder fFolder;
  fs::path fProfile;
  fs::path fDocFile;
  uint32 fSavedBound = 0;
};

TEST_F(RecoveryAfterACrashTest, YesRecoversTheDocumentWithItsChangesAndMarksItModified) {
  CrashWhileEditing();
  quiretest::QuireTestHost host({fProfile});
  // The real recovery takes the place of the recording handler, so the document is actually
  // opened.
  vlhost::SetRecoverDocumentHandler(&RecoverDocumentFromCommand);
  host.QueueAlertAnswers({1});
  const ErrorCode result = ProcessStartRecovery();
  // Removed before the result is checked, because a failing ASSERT would leave the test with the
  // handler still installed.
  vlhost::SetRecoverDocumentHandler({});
  ASSERT_EQ(result, kSuccess);

  const std::vector<std::string> texts = host.GetAlertTexts();
  ASSERT_FALSE(texts.empty());
  // Only the first alert is fixed; opening the document may add others, and the message below
  // prints the second one if no document opened.
  EXPECT_EQ(texts[0], kStartQuestion);
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  ASSERT_EQ(list->GetDocCount(kFalse), 1) << (texts.size() > 1 ? texts[1] : std::string());
  IDocument* document = list->GetNthDoc(0);
  IDataBase* db = GetDataBase(document);
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(db->IsModified());
  EXPECT_TRUE(document->IsModified());
  // The changes that were never saved are back (the damage check drops the objects
  // themselves, which nothing owns).
  EXPECT_GE(db->GetUIDBound(), fSavedBound + kChanges);
  // The recovered database has to name the user's own file, so that a later save goes there.
  ASSERT_NE(db->GetSysFile(), nullptr);
  EXPECT_TRUE(FileUtils::IsEqual(*db->GetSysFile(), VlFile(fDocFile)));

  // The recovered document is registered again, bound to its old entry.
  RecoveryDataContent stored;
  ASSERT_TRUE(ReadFile(ListFile(), stored).ok());
  // One entry and not two: the reopened document takes over the entry it was recovered from.
  ASSERT_EQ(stored.entries.size(), 1u);
  EXPECT_EQ(Text(stored.entries[0].docPath), fDocFile.string());
  DocumentList::From(list.get())->CloseAllDocs();
}

// Under the feature sets whose opened documents stay unmodified, the open itself ends
// by clearing the modified mark: the recovery marks the document again, or its recovered
// changes would be closed away unasked.
TEST_F(RecoveryAfterACrashTest, ARecoveredDocumentIsModifiedEvenWhereOpenedDocumentsStayUnmodified) {
  CrashWhileEditing();
  quiretest::QuireTestHost host({fProfile});
  vlhost::SetFeatureSet(kScribantRomanFS);
  vlhost::SetRecoverDocumentHandler(&RecoverDocumentFromCommand);
  host.QueueAlertAnswers({1});
  const ErrorCode result = ProcessStartRecovery();
  vlhost::SetRecoverDocumentHandler({});
  // The feature set is put back before the ASSERT too, so that a failure here does not change the
  // tests that follow.
  vlhost::ResetProductAndLocale();
  ASSERT_EQ(result, kSuccess);
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  ASSERT_EQ(list->GetDocCount(kFalse), 1);
  IDocument* document = list->GetNthDoc(0);
  EXPECT_TRUE(document->IsModified());
  EXPECT_GE(GetDataBase(document)->GetUIDBound(), fSavedBound + kChanges);
  DocumentList::From(list.get())->CloseAllDocs();
}

TEST_F(RecoveryAfterACrashTest, NoDiscardsTheRecoveryAndOpensNothing) {
  CrashWhileEditing();
  quiretest::QuireTestHost host({fProfile});
  // With the real handler in place, a recovery started in spite of the No would show up as an open
  // document.
  vlhost::SetRecoverDocumentHandler(&RecoverDocumentFromCommand);
  host.QueueAlertAnswers({2});
  const ErrorCode result = ProcessStartRecovery();
  vlhost::SetRecoverDocumentHandler({});
  ASSERT_EQ(result, kSuccess);

  // The whole list is compared, so a second alert after the No would fail the test as well.
  EXPECT_EQ(host.GetAlertTexts(), std::vector<std::string>{kStartQuestion});
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  EXPECT_EQ(list->GetDocCount(kFalse), 0);
  RecoveryDataContent stored;
  ASSERT_TRUE(ReadFile(ListFile(), stored).ok());
  EXPECT_TRUE(stored.entries.empty());
}

}  // namespace
