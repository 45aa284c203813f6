// The document list through a running host: counting and finding documents, closing
// them (with and without their lock file), the open-document counters, the database
// setting hooks and the pending-error alert.
#include <gtest/gtest.h>

#include "vlhost/DocumentHooks.h"

#include <algorithm>

#include "DocumentFixture.h"
#include "documents/IRvLockFileData.h"
#include "documents/IRvLockFileFactory.h"
#include "vellora/IMemoryPurgeCallbacks.h"
#include "vellora/ISession.h"
#include "vlhost/DataBaseJournal.h"
#include "vlhost/Services.h"

namespace {

using namespace doctest;

// The tests register documents through the fixture, act on the list, and then read the effect back
// from the host: its counters, its close listener, its alerts or the files on disk. Documents a
// test leaves registered are closed by the inherited TearDown, so a test releases by hand just the
// extra references it takes.
class DocumentListTest : public DocumentFixture {
 protected:
  // Counters are read by counterID but known here by metric, so each call searches the host's list
  // again. A metric without a counter gives nullopt, which compares unequal to 0u and so cannot
  // pass for a counter that stands at zero. The kind may also be kResetCounter, which makes the
  // read a reset.
  static std::optional<uint64> Counter(uint32 metric, int32 kind = PerformanceStats::kReadCounter) {
    for (const vlhost::CounterInfo& info : vlhost::ListCounters())
      if (info.metricID == metric) return vlhost::ReadCounter(info.counterID, kind);
    return std::nullopt;
  }
  // A document whose database was saved on the file (without the document's own Save
  // As, which would take the file's lock).
  IDocument* SavedDocument(const fs::path& path) {
    IDocument* doc = NewDocument();
    // The document is already registered when its database gets a file, so a later search by file
    // has to see the database's present file.
    EXPECT_EQ(GetDataBase(doc)->SaveAs(VlFile(path), kFalse), kSuccess);
    return doc;
  }
  // Empty when the session lacks the interface, so a caller tests the pointer before use.
  static InterfacePtr<IMemoryPurgeCallbacks> Hooks() {
    return InterfacePtr<IMemoryPurgeCallbacks>(GetExecutionContextSession(), UseDefaultIID{});
  }
};

TEST_F(DocumentListTest, AnEmptyListCountsNothingAndFindsNothing) {
  DocumentList* list = List();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->GetDocCount(kFalse), 0);
  EXPECT_EQ(list->GetDocCount(kTrue), 0);
  EXPECT_EQ(list->GetNthDoc(0), nullptr);
  EXPECT_EQ(list->FindDocByFile(VlFile(folder / "none.vldoc")), nullptr);
  EXPECT_EQ(list->FindVisibleDocByFile(VlFile(folder / "none.vldoc")), nullptr);
  // A null database is valid input and matches no document.
  EXPECT_EQ(list->FindDocByDataBase(nullptr), nullptr);
}

// Two of the three documents share one file, which makes the search direction visible: index 0 is
// the oldest registration, while a search by file returns the newest match.
TEST_F(DocumentListTest, DocumentsAreListedInRegistrationOrderAndFoundNewestFirst) {
  const fs::path path = folder / "same.vldoc";
  IDocument* older = SavedDocument(path);
  IDocument* unsaved = NewDocument();
  IDocument* newer = SavedDocument(path);  // the same file again
  DocumentList* list = List();

  ASSERT_EQ(list->GetDocCount(kFalse), 3);
  EXPECT_EQ(list->GetNthDoc(0), older);
  EXPECT_EQ(list->GetNthDoc(1), unsaved);
  EXPECT_EQ(list->GetNthDoc(2), newer);
  // An index equal to the count is already past the end and gives null.
  EXPECT_EQ(list->GetNthDoc(3), nullptr);

  EXPECT_EQ(list->FindDocByFile(VlFile(path)), newer);
  // The extra "." spells the path differently, yet it must match the same file.
  EXPECT_EQ(list->FindDocByFile(VlFile(folder / "." / "same.vldoc")), newer);
  EXPECT_EQ(list->FindDocByDataBase(GetDataBase(unsaved)), unsaved);
  EXPECT_EQ(list->FindDocByDataBase(GetDataBase(older)), older);

  // Closing the newer document uncovers the older one, so a second registration of a file hides
  // the first without replacing it.
  list->CloseDoc(newer);
  EXPECT_EQ(list->FindDocByFile(VlFile(path)), older);
  list->CloseDoc(older);
  EXPECT_EQ(list->FindDocByFile(VlFile(path)), nullptr);  // the unsaved one has no file
}

TEST_F(DocumentListTest, VisibleDocumentsAreFoundByTheirSourceFile) {
  const fs::path original = folder / "source.vldoc";
  // Saves a document and closes it at once, which leaves just the file to open a copy from.
  List()->CloseDoc(SavedDocument(original));
  IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
  ASSERT_EQ(db->Open(VlFile(original), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
  auto* copy = static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID));
  ASSERT_TRUE(copy);
  // The reference from Instantiate passes to the list here, so the test does not release the copy
  // itself.
  List()->RegisterOpenDoc(copy);

  EXPECT_EQ(List()->FindVisibleDocByFile(VlFile(original)), copy);
  // The copy's database is not on the original file, so the plain search misses it although the
  // search for visible documents goes by the source and finds it.
  EXPECT_EQ(List()->FindDocByFile(VlFile(original)), nullptr);

  // A document the host keeps out of sight is no visible match; counting with a flush
  // asks the host to finish first, without one it does not.
  vlhost::SetHiddenDocument(copy);
  EXPECT_EQ(List()->FindVisibleDocByFile(VlFile(original)), nullptr);
  vlhost::SetHiddenDocument(nullptr);
  EXPECT_EQ(List()->FindVisibleDocByFile(VlFile(original)), copy);
  // The flush count keeps running, so the checks compare with its value before the two calls:
  // kFalse leaves it alone and kTrue adds one.
  const int32 flushes = vlhost::CountDocumentListFlushes();
  EXPECT_EQ(List()->GetDocCount(kFalse), 1);
  EXPECT_EQ(vlhost::CountDocumentListFlushes(), flushes);
  EXPECT_EQ(List()->GetDocCount(kTrue), 1);
  EXPECT_EQ(vlhost::CountDocumentListFlushes(), flushes + 1);
}

TEST_F(DocumentListTest, CountersFollowRegistrationsAndTheMaximumCanBeReset) {
  ASSERT_TRUE(Counter(0x16301));
  ASSERT_TRUE(Counter(0x16302));
  bool named = false;
  for (const vlhost::CounterInfo& info : vlhost::ListCounters())
    if (info.metricID == 0x16302)
      named = info.name == "Maximum open document count" &&
              info.description == "Maximum number of Vellora Documents opened";
  EXPECT_TRUE(named);
  // Starts the maximum from zero, so that the 3 expected below comes from the documents made here.
  Counter(0x16302, PerformanceStats::kResetCounter);

  IDocument* a = NewDocument();
  NewDocument();
  NewDocument();
  List()->CloseDoc(a);
  // Three opened and one closed leaves 2 open, while the maximum stays at the peak of 3.
  EXPECT_EQ(Counter(0x16301), 2u);
  EXPECT_EQ(Counter(0x16302), 3u);

  EXPECT_EQ(Counter(0x16302, PerformanceStats::kResetCounter), 0u);
  EXPECT_EQ(Counter(0x16302), 0u);
  NewDocument();
  // Two documents were still open at the reset, so one more lifts the maximum from 0 straight to
  // 3, not to 1.
  EXPECT_EQ(Counter(0x16302), 3u);  // the count at that moment
  EXPECT_EQ(Counter(0x16301), 3u);
}

TEST_F(DocumentListTest, CloseAllClosesTheNewestFirstAndEmptiesTheList) {
  std::vector<IDataBase*> made;
  for (int i = 0; i < 3; ++i) made.push_back(GetDataBase(NewDocument()));
  std::vector<IDataBase*> closed;
  // The listener refers to a local vector and has to be removed before the test returns. It stores
  // the pointers for comparison and never follows them, as the databases are going away.
  const int32 token = vlhost::AddDataBaseCloseListener([&](IDataBase* db) { closed.push_back(db); });
  List()->CloseAllDocs();
  vlhost::RemoveDataBaseCloseListener(token);

  EXPECT_EQ(List()->GetDocCount(kFalse), 0);
  EXPECT_EQ(closed, (std::vector<IDataBase*>{made[2], made[1], made[0]}));
  EXPECT_EQ(Counter(0x16301), 0u);
}

TEST_F(DocumentListTest, ClosingADocumentDestroysItsDatabase) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  bool destroyed = false;
  // The flag is or-ed, so another database closing afterwards cannot turn it back to false.
  const int32 token = vlhost::AddDataBaseCloseListener([&](IDataBase* gone) { destroyed |= gone == db; });
  EXPECT_TRUE(doc->IsOpen());
  List()->CloseDoc(doc);
  vlhost::RemoveDataBaseCloseListener(token);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(List()->GetDocCount(kFalse), 0);
}

// A document the list does not hold is not its to close: nothing happens to it.
TEST_F(DocumentListTest, ClosingADocumentThatIsNotRegisteredDoesNothing) {
  IDocument* loose = NewDocument(false);
  NewDocument();
  List()->CloseDoc(loose);
  List()->CloseDocSilently(loose);
  List()->CloseDoc(nullptr);
  EXPECT_TRUE(loose->IsOpen());
  EXPECT_EQ(List()->GetDocCount(kFalse), 1);
  // Reading the root through the loose document shows that its database is still there after both
  // kinds of close.
  EXPECT_NE(GetDataBase(loose)->GetRootUID(), kInvalidUID);
}

TEST_F(DocumentListTest, RegisteringTwiceKeepsOneEntryAndUnregisteringReleasesEvenWhenNotListed) {
  IDocument* doc = NewDocument();
  // Registering hands a reference to the list, even for a document it already holds. Without this
  // AddRef the second call would use up the reference behind the first entry.
  doc->AddRef();
  List()->RegisterOpenDoc(doc);  // hands over the extra reference
  EXPECT_EQ(List()->GetDocCount(kFalse), 1);

  IDocument* loose = NewDocument(false);
  // Unregistering releases a reference whether or not the document is listed. Without this one it
  // would take the fixture's own, which TearDown releases again.
  loose->AddRef();
  List()->UnregisterOpenDoc(loose);  // releases the one just added
  EXPECT_EQ(List()->GetDocCount(kFalse), 1);
  EXPECT_TRUE(loose->IsOpen());
}

TEST_F(DocumentListTest, DatabaseSettingsReachEveryDocumentWhileAnyIsRegistered) {
  InterfacePtr<IMemoryPurgeCallbacks> hooks = Hooks();
  if (!hooks) GTEST_SKIP() << "the session offers no database-setting hooks";
  IDocument* a = NewDocument();
  IDocument* b = NewDocument();
  hooks->DataBaseOptionAChanged(7);
  hooks->DataBaseOptionBChanged(9);
  for (IDocument* doc : {a, b}) {
    EXPECT_EQ(GetDataBase(doc)->GetOptionA(), 7);
    EXPECT_EQ(GetDataBase(doc)->GetOptionB(), 9);
  }
  List()->CloseAllDocs();

  // Installed again with the next document.
  IDocument* c = NewDocument();
  // The hooks pointer fetched before the list was emptied still serves, and the new value reaches
  // a document registered later.
  hooks->DataBaseOptionAChanged(11);
  EXPECT_EQ(GetDataBase(c)->GetOptionA(), 11);

  // Goes through the list directly instead of through the hooks.
  List()->SetAllDataBasesOptionB(13);
  EXPECT_EQ(GetDataBase(c)->GetOptionB(), 13);
}

// Each lock is also held here, as a caller that closes silently to reopen the file
// holds it; the document's own hold ends with its database.
TEST_F(DocumentListTest, ClosingDeletesTheLockFileAndClosingSilentlyLeavesIt) {
  InterfacePtr<IRvLockFileFactory> factory(
      static_cast<IRvLockFileFactory*>(UtilsBoss::QueryUtils(kRvLockFileFactoryIID)));
  if (!factory) GTEST_SKIP() << "no lock files in this build";
  // Returns the document even when no lock could be made. The lock then has no path, and the
  // assertion on closedPath stops the test.
  auto lockedDocument = [&](const fs::path& path, InterfacePtr<IRvLockFile>& lock) -> IDocument* {
    IDocument* doc = SavedDocument(path);
    lock.reset(factory->CreateLockFile());
    InterfacePtr<IRvLockFileData> data(doc, UseDefaultIID{});
    if (!lock || !data) return doc;
    lock->Init(VlFile(path));
    lock->Lock();
    data->SetLockFile(lock.get());
    // One reference belongs to the document's data and the other to the caller's lock variable, so
    // the lock outlives the document.
    lock->AddRef();
    return doc;
  };
  auto lockPath = [](const InterfacePtr<IRvLockFile>& lock) {
    return lock && lock->GetLockFile() ? lock->GetLockFile()->GetPath() : fs::path();
  };

  InterfacePtr<IRvLockFile> closedLock, silentLock;
  IDocument* closed = lockedDocument(folder / "closed.vldoc", closedLock);
  IDocument* silent = lockedDocument(folder / "silent.vldoc", silentLock);
  // The paths are taken while the locks are held, since silentLock is empty by the time its file
  // is looked for the last time.
  const fs::path closedPath = lockPath(closedLock);
  const fs::path silentPath = lockPath(silentLock);
  ASSERT_FALSE(closedPath.empty());
  ASSERT_TRUE(fs::exists(closedPath));
  ASSERT_TRUE(fs::exists(silentPath));

  List()->CloseDoc(closed);
  EXPECT_FALSE(fs::exists(closedPath));
  List()->CloseDocSilently(silent);
  EXPECT_TRUE(fs::exists(silentPath));
  silentLock.reset();  // the last hold on an open lock removes its file
  EXPECT_FALSE(fs::exists(silentPath));
}

TEST_F(DocumentListTest, PendingErrorIsShownOnceAndClearedEitherWay) {
  DocumentList* list = List();
  const RvString message("The file could not be read.", RvString::kNoTranslate);
  ErrorUtils::RvSetGlobalErrorCode(0xe04, &message);
  // The flag picks the kind of alert, a warning for kTrue and an error for kFalse. The pending
  // code is cleared in the same call.
  list->ShowGlobalErrorAlert(kTrue);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  std::vector<vlhost::AlertRecord> alerts = fHost.GetAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].kind, CAlert::kWarningAlert);
  EXPECT_EQ(alerts[0].text, "The file could not be read.");
  EXPECT_EQ(alerts[0].code, 0xe04);

  ErrorUtils::RvSetGlobalErrorCode(0xe04, &message);
  list->ShowGlobalErrorAlert(kFalse);
  alerts = fHost.GetAlerts();
  // The host's alert records add up over the test, so the second alert is at index 1.
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[1].kind, CAlert::kErrorAlert);

  // A code with no text of its own shows nothing but is cleared all the same.
  const RvString empty("", RvString::kNoTranslate);
  ErrorUtils::RvSetGlobalErrorCode(0x7e7e7e, &empty);
  list->ShowGlobalErrorAlert(kTrue);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(fHost.GetAlerts().size(), 2u);

  list->ShowGlobalErrorAlert(kTrue);  // nothing pending
  EXPECT_EQ(fHost.GetAlerts().size(), 2u);
}

}  // namespace
