// New documents, documents made from a file's content, and adopted databases, through a
// running host with real files: what each leaves registered, named, locked and logged,
// and that a failure at any step leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "DataBaseCheck.h"
#include "DocumentFixture.h"
#include "OldDocumentsSupport.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/DocErrorIDs.h"
#include "documents/IBlackBoxData.h"
#include "documents/IDocumentUtils.h"
#include "documents/IDBErrorInfo.h"
#include "documents/IDocumentLog.h"
#include "documents/IFileList.h"
#include "documents/IRecoveryList.h"
#include "documents/IRvLockFileData.h"
#include "documents/IRvLockFileFactory.h"
#include "documents/RecoveryList.h"
#include "support/HoldingChild.h"
#include "vellora/IApplication.h"
#include "vellora/IConversionBracket.h"
#include "vellora/IConvertedObjects.h"
#include "vellora/ISession.h"
#include "vlhost/CommandManager.h"
#include "vlhost/DocumentServices.h"
#include "vlhost/ProgressService.h"

namespace {

using namespace doctest;

// Documents are made through the document list in three ways: from a class, from a file, or by
// adopting an open database. Each result is then read back through the interfaces on the document,
// the recovery list, the recent files and the disk. SavedFile() supplies a closed file to start
// from, and ExpectNothingLeft() is the common check after a failed attempt. Failures and
// cancellation are injected into host services that outlive a test, so they have to be cleared
// again.
constexpr ClassID kUndefinedClass{0xf9a3f};
// The key of the data put into a source file, looked up again in the document made from it.
constexpr ClassID kKept{0x51};

class NewDocTest : public DocumentFixture {
 protected:
  // Injected failures and a pending cancel are dropped before the fixture's own teardown, so that
  // they cannot strike the work done there.
  void TearDown() override {
    vlhost::CommandManager::Get().ClearInjectedFailures();
    vlhost::ProgressService::ClearCancel();
    DocumentFixture::TearDown();
  }

  static int32 DocCount() { return List()->GetDocCount(kFalse); }

  // The cast gives access to the members of the concrete class. The smart pointer gives up its
  // reference on return, so the result is borrowed and relies on the session keeping its list.
  static RecoveryList* Recovery() {
    InterfacePtr<IRecoveryList> list(GetExecutionContextSession(), UseDefaultIID{});
    return static_cast<RecoveryList*>(list.get());
  }
  // Recovery entries that an open document holds.
  static int32 BoundRecoveryEntries() {
    RecoveryList* list = Recovery();
    // Entries without a document are not counted, and a missing list gives 0.
    int32 bound = 0;
    for (int32 i = 0; list && i < list->CountEntries(); ++i)
      if (list->GetEntryDocument(i)) ++bound;
    return bound;
  }
  static bool HasRecoveryEntry(IDocument* doc) {
    RecoveryList* list = Recovery();
    for (int32 i = 0; list && i < list->CountEntries(); ++i)
      if (list->GetEntryDocument(i) == doc) return true;
    return false;
  }

  // Null means either that the document has no lock data or that no lock was stored there. The
  // pointer is borrowed, so it must not be used after the document is closed.
  static IRvLockFile* LockOf(IDocument* doc) {
    InterfacePtr<IRvLockFileData> data(doc, UseDefaultIID{});
    return data ? data->GetLockFile() : nullptr;
  }
  // The lock file a document on the path would have.
  static fs::path LockPathFor(const fs::path& document) {
    InterfacePtr<IRvLockFileFactory> factory(
        static_cast<IRvLockFileFactory*>(UtilsBoss::QueryUtils(kRvLockFileFactoryIID)));
    InterfacePtr<IRvLockFile> lock(factory->CreateLockFile());
    // The lock is only initialised and never taken: asking for the path creates no file, and
    // letting go of this object leaves a lock file held by someone else in place.
    lock->Init(VlFile(document));
    return lock->GetLockFile()->GetPath();
  }

  static int32 EventsOf(IDocument* doc, int32 kind) {
    InterfacePtr<IDocumentLog> log(doc, UseDefaultIID{});
    // A missing log gives -1, so it fails an expectation of 0 events as well as one of 1.
    return log ? log->CountEventsOfKind(kind) : -1;
  }

  static fs::path FirstRecentFile() {
    InterfacePtr<IRvUnknown> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IFileList> files(app, UseDefaultIID{});
    const VlFile* file = files && files->CountFiles() > 0 ? files->GetNthFile(0) : nullptr;
    // An empty list gives an empty path, which cannot equal the path of a real file.
    return file ? file->GetPath() : fs::path();
  }

  static int32 ErrorInfoCode() {
    InterfacePtr<IDBErrorInfo> info(ErrorUtils::RvGetGlobalErrorInfo(), UseDefaultIID{});
    // Without error info the result is -1, to tell it apart from any code the tests expect.
    return info ? info->GetErrorCode() : -1;
  }

  // A file holding a saved new document, closed again.
  fs::path SavedFile(const std::string& name) {
    const fs::path path = folder / name;
    IDocument* doc = List()->NewDoc(kDocBoss, 0, nullptr, 2);
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is noted and
    // the path returned without a file behind it.
    EXPECT_TRUE(doc);
    if (!doc) return path;
    EXPECT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
    // Closing also gives up the lock that SaveAs took, so a test starts with a file nobody holds.
    List()->CloseDoc(doc);
    return path;
  }

  // The kFalse asks for the file's content to be taken; with kTrue in its place the file would
  // only be recorded as the source.
  IDocument* FromFile(const fs::path& path) {
    const VlFile file(path);
    return List()->NewDocFromFile(&file, 0, Q7::kSuppressUI, nullptr, kFalse, 2);
  }

  // Nothing of a failed attempt is left: no document, no recovery entry, no lock file.
  void ExpectNothingLeft(const fs::path& lockPath, const std::string& what) {
    EXPECT_EQ(DocCount(), 0) << what;
    EXPECT_EQ(BoundRecoveryEntries(), 0) << what;
    // An empty path means that the attempt had no file, so there is no lock file to look for.
    if (!lockPath.empty()) {
      EXPECT_FALSE(fs::exists(lockPath)) << what;
    }
  }
};

TEST_F(NewDocTest, ANewDocumentIsRegisteredUntitledRecordedAndUnsaved) {
  IDocument* doc = List()->NewDoc(kDocBoss, 0, nullptr, 2);
  ASSERT_TRUE(doc);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(DocCount(), 1);
  EXPECT_EQ(List()->GetNthDoc(0), doc);
  EXPECT_GE(UntitledNumber(NameOf(doc)), 1);
  EXPECT_FALSE(doc->IsSaved());
  // There is no file yet, so there is nothing to lock; the lock comes with the first SaveAs.
  EXPECT_EQ(LockOf(doc), nullptr);
  EXPECT_EQ(EventsOf(doc, kCreatedEvent), 1);
  EXPECT_TRUE(HasRecoveryEntry(doc));

  // Its content manager knows the document class.
  IDataBase* db = GetDataBase(doc);
  InterfacePtr<IContentMgrAccess> access(doc, UseDefaultIID{});
  ASSERT_TRUE(access);
  InterfacePtr<IContentMgr> content(access->QueryContentMgr());
  ASSERT_TRUE(content);
  PluginID plugin = kInvalidPlugin;
  EXPECT_EQ(content->GetClassPlugin(kDocBoss, plugin), kSuccess);
  // Creation leaves one transaction open on the new database.
  EXPECT_EQ(db->GetTransactionDepth(), 1);

  List()->CloseDoc(doc);
  EXPECT_EQ(DocCount(), 0);
  EXPECT_EQ(BoundRecoveryEntries(), 0);
}

TEST_F(NewDocTest, ANewDocumentSavedAsAFileOpensAgainWithItsHistory) {
  const fs::path path = folder / "Brochure.vldoc";
  IDocument* doc = List()->NewDoc(kDocBoss, 0, nullptr, 2);
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  EXPECT_EQ(NameOf(doc), "Brochure.vldoc");
  // The lock follows the file: it appears with SaveAs and is gone once the document is closed.
  EXPECT_TRUE(fs::exists(LockPathFor(path)));
  List()->CloseDoc(doc);
  EXPECT_FALSE(fs::exists(LockPathFor(path)));

  IDocument* reopened = List()->OpenDoc(VlFile(path), Q7::kSuppressUI, kTrue, 0, kTrue, 2);
  ASSERT_TRUE(reopened) << ErrorUtils::RvGetGlobalErrorCode();
  EXPECT_EQ(NameOf(reopened), "Brochure.vldoc");
  // Both events were logged before the document was closed, so finding them here shows that the
  // log is stored in the file.
  EXPECT_EQ(EventsOf(reopened, kCreatedEvent), 1);
  EXPECT_EQ(EventsOf(reopened, kSaveAsEvent), 1);
  InterfacePtr<IContentMgrAccess> access(reopened, UseDefaultIID{});
  InterfacePtr<IContentMgr> content(access ? access->QueryContentMgr() : nullptr);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->CountMissingPlugins(), 0);
  EXPECT_TRUE(LockOf(reopened));
}

TEST_F(NewDocTest, CreationFailuresLeaveNoDocument) {
  EXPECT_EQ(List()->NewDoc(kUndefinedClass, 0, nullptr, 2), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kNewDocFailedError);
  EXPECT_NE(ErrorUtils::RvGetGlobalErrorInfo(), nullptr);
  ExpectNothingLeft({}, "undefined class");
  // The first error is cleared so that the code checked below can only come from the second
  // attempt.
  ErrorUtils::RvClearGlobalError();

  // A failure once the document is registered and in the recovery list takes it all back.
  vlhost::CommandManager::Get().InjectFailure({vlhost::FailurePoint::kSequence, kFailure, kInvalidClass, 0});
  EXPECT_EQ(List()->NewDoc(kDocBoss, 0, nullptr, 2), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kNewDocFailedError);
  ExpectNothingLeft({}, "failed sequence");
}

TEST_F(NewDocTest, ADocumentFromAFileIsModifiedNamedLockedAndRecent) {
  const fs::path path = SavedFile("Report.vldoc");
  IDocument* doc = FromFile(path);
  ASSERT_TRUE(doc) << ErrorUtils::RvGetGlobalErrorCode();
  EXPECT_EQ(DocCount(), 1);
  // It counts as modified from the start, although nobody has edited it.
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(NameOf(doc), "Report.vldoc");
  // The file was written by the same version, so the log gains a recovery event but no conversion
  // event.
  EXPECT_EQ(EventsOf(doc, kRecoveredMiniSaveEvent), 1);
  EXPECT_EQ(EventsOf(doc, kConvertedEvent), 0);
  EXPECT_TRUE(HasRecoveryEntry(doc));
  ASSERT_TRUE(LockOf(doc));
  EXPECT_TRUE(fs::exists(LockPathFor(path)));
  EXPECT_EQ(FirstRecentFile(), path);

  List()->CloseDoc(doc);
  EXPECT_FALSE(fs::exists(LockPathFor(path)));
}

TEST_F(NewDocTest, ALockAnotherProcessHoldsIsNotStored) {
  const fs::path path = SavedFile("Shared.vldoc");
  // The lock is held in a separate process, which keeps it until it is killed. If the function
  // returns false, Held() is false and the test stops there.
  quiretest::HoldingChild other([&] {
    InterfacePtr<IRvLockFileFactory> factory(
        static_cast<IRvLockFileFactory*>(UtilsBoss::QueryUtils(kRvLockFileFactoryIID)));
    InterfacePtr<IRvLockFile> lock(factory->CreateLockFile());
    lock->Init(VlFile(path));
    if (!lock->Lock()) return false;
    (void)lock.forget();
    return true;
  });
  ASSERT_TRUE(other.Held());

  IDocument* doc = FromFile(path);
  // A lock that cannot be had does not prevent the document from being made; it merely has no lock
  // stored.
  ASSERT_TRUE(doc);
  EXPECT_EQ(LockOf(doc), nullptr);
  List()->CloseDoc(doc);
  // Closing did not take the other process's lock file away.
  EXPECT_TRUE(fs::exists(LockPathFor(path)));
}

// An old document made from its file is converted inside the root's bracket, which learns
// the objects whose data a step rewrote.
TEST_F(NewDocTest, AnOldDocumentFromAFileIsConvertedInsideTheRootsBracket) {
  const fs::path path = SavedFile("Old.vldoc");
  UID root;
  {
    // The database is opened directly, without the document list, so that its stored plug-in
    // version can be set back without making a document of it.
    IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
    ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    ASSERT_EQ(db->BeginTransaction(), kSuccess);
    root = db->GetRootUID();
    {
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(db->Instantiate(root, kContentMgrAccessIID)));
      InterfacePtr<IContentMgr> content(access->QueryContentMgr());
      // With 5.15 recorded as the version that wrote the content, the file is seen as old when it
      // is next read.
      content->SetPluginVersion(oldtest::kQuire, {5, 15});
    }
    ASSERT_EQ(quiretest::SaveInPlace(db), kSuccess);
    db->EndTransaction();
    // The database has to be gone before the file's bytes are edited below.
    DBUtils::DeleteDataBase(db);
  }
  {
    oldtest::FileEdit edit(path);
    // The root's log is replaced by one in the 5.15 form, so that the stored data agrees with the
    // version recorded above. The edit ends with its block, before the document is made from the
    // file.
    edit.ReplaceItem(root.Get(), oldtest::kDocumentLogImpl, oldtest::Log515());
  }
  IDocument* doc = FromFile(path);
  ASSERT_TRUE(doc) << std::hex << ErrorUtils::RvGetGlobalErrorCode();
  EXPECT_EQ(EventsOf(doc, kConvertedEvent), 2) << "the stored one of 5.15 and this conversion's";
  IDataBase* db = ::GetDataBase(doc);
  InterfacePtr<IConversionBracket> bracket(
      static_cast<IConversionBracket*>(db->Instantiate(db->GetRootUID(), kConversionBracketIID)));
  ASSERT_TRUE(bracket);
  // The conversion must have closed its bracket; one still open would mean that it stopped half
  // way.
  EXPECT_EQ(bracket->GetBracketState(), IConversionBracket::kEnded);
  // The bracket names the object that it used last, and that object carries the list of converted
  // objects.
  InterfacePtr<IConvertedObjects> converted(
      static_cast<IConvertedObjects*>(db->Instantiate(bracket->GetLastBracketUID(), kConvertedObjectsIID)));
  ASSERT_TRUE(converted);
  // The root is listed because its log was the data rewritten from the old form.
  EXPECT_NE(std::find(converted->GetAdded().begin(), converted->GetAdded().end(), root), converted->GetAdded().end());
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  // Saved, it is sound: the bracket object the new document had went when this one came.
  const fs::path saved = folder / "Converted.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(saved)), kSuccess);
  List()->CloseDoc(doc);
  // The check returns one text for each problem, so an empty list means that none was found.
  EXPECT_EQ(checktest::CheckFile(saved), std::vector<std::string>{});
}

TEST_F(NewDocTest, AMissingFileFailsWithCodeSix) {
  EXPECT_EQ(FromFile(folder / "Nowhere.vldoc"), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kNewDocFromFileFailedError);
  // The global error only says that making the document from a file failed; the particular reason,
  // 6, is in the error info.
  EXPECT_EQ(ErrorInfoCode(), 6);
  ExpectNothingLeft(LockPathFor(folder / "Nowhere.vldoc"), "missing file");
}

// Taking the content from no file gives an empty database here, which holds no
// document to make.
// Content from no file: with sourceOnly the file is only the document's source, so the
// document has the file's name and its lock but none of its content, and a Save has no
// file to go to and asks for one. Without a file the document is simply untitled.
TEST_F(NewDocTest, ACreationFromNoContentRecordsTheFileAsItsSource) {
  const fs::path path = folder / "Source.vldoc";
  {
    IDocument* doc = List()->NewDoc(kDocBoss, 0, nullptr, 2);
    ASSERT_TRUE(doc);
    InterfacePtr<IBlackBoxData> data(doc, UseDefaultIID{});
    ASSERT_TRUE(data);
    // The 13 bytes are the text without its closing zero. They mark the file's content, so their
    // absence below shows that it was not read.
    data->SetData(kKept, "from the file", 13);
    ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
    List()->CloseDoc(doc);
  }
  const VlFile file(path);
  // The kTrue makes the file a source only: its name and lock are used and its content is left
  // alone.
  IDocument* doc = List()->NewDocFromFile(&file, 0, Q7::kSuppressUI, nullptr, kTrue, 2);
  ASSERT_TRUE(doc) << ErrorUtils::RvGetGlobalErrorCode();
  IDataBase* db = ::GetDataBase(doc);
  // The database has no file of its own, which is why a plain Save has nowhere to write. The path
  // is kept only as the source file.
  EXPECT_EQ(db->GetSysFile(), nullptr);
  ASSERT_TRUE(db->GetSourceFile());
  EXPECT_EQ(db->GetSourceFile()->GetPath(), path);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(NameOf(doc), "Source.vldoc");
  InterfacePtr<IBlackBoxData> data(doc, UseDefaultIID{});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetDataLength(kKept), 0) << "the file's content is not taken";
  EXPECT_TRUE(fs::exists(LockPathFor(path)));

  // Emptied first, so that the list read below holds only the calls made by SaveDocument().
  vlhost::ClearDocumentServiceCalls();
  InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(utils);
  EXPECT_NE(utils->SaveDocument(doc), kSuccess);
  std::vector<std::string> operations;
  for (const vlhost::DocumentServiceCall& call : vlhost::DocumentServiceCalls()) operations.push_back(call.operation);
  EXPECT_EQ(operations, (std::vector<std::string>{"Save", "SaveAs"})) << "a Save of it asks for a name";
  // The Save above ended in an error, which is cleared before the next attempt with a name given.
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(doc->SaveAs(VlFile(folder / "Named.vldoc")), kSuccess);
  List()->CloseDoc(doc);
  // The document was saved under another name before it was closed, and the lock of its source
  // must be gone as well.
  EXPECT_FALSE(fs::exists(LockPathFor(path)));

  IDocument* untitled = List()->NewDocFromFile(nullptr, 0, Q7::kSuppressUI, nullptr, kFalse, 2);
  ASSERT_TRUE(untitled) << ErrorUtils::RvGetGlobalErrorCode();
  EXPECT_EQ(::GetDataBase(untitled)->GetSysFile(), nullptr);
  EXPECT_EQ(::GetDataBase(untitled)->GetSourceFile(), nullptr);
  EXPECT_FALSE(LockOf(untitled));
  List()->CloseDoc(untitled);
  ExpectNothingLeft({}, "closed again");
}

TEST_F(NewDocTest, AFileThatIsNoDocumentFailsFromTheDataBase) {
  const fs::path path = folder / "Notes.vldoc";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the file is read.
  std::ofstream(path) << "plain words, no document";
  EXPECT_EQ(FromFile(path), nullptr);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kNewDocFromFileFailedError);
  ExpectNothingLeft(LockPathFor(path), "not a document");
}

// Whichever command or sequence of the creation fails, before or after the document was
// registered, the attempt leaves nothing: no document, no recovery entry, no lock, and
// the file opens again.
TEST_F(NewDocTest, FailuresAtEveryStepOfCreationFromAFileLeaveNothingBehind) {
  const fs::path path = SavedFile("Steps.vldoc");
  // The last number is how many matching points pass before one fails: with 2, the first two
  // sequences run and the third fails. An invalid class stands for any command.
  const struct {
    const char* what;
    vlhost::FailurePoint point;
    ClassID command;
    int32 skip;
  } cases[] = {
      {"naming command", vlhost::FailurePoint::kAnyDo, kSetDocNameCmdBoss, 0},
      {"first sequence", vlhost::FailurePoint::kSequence, kInvalidClass, 0},
      {"second sequence", vlhost::FailurePoint::kSequence, kInvalidClass, 1},
      {"third sequence", vlhost::FailurePoint::kSequence, kInvalidClass, 2},
      {"fourth sequence", vlhost::FailurePoint::kSequence, kInvalidClass, 3},
      {"any command", vlhost::FailurePoint::kAnyDo, kInvalidClass, 0},
  };
  int32 failures = 0;
  for (const auto& c : cases) {
    ErrorUtils::RvClearGlobalError();
    vlhost::CommandManager::Get().ClearInjectedFailures();
    vlhost::CommandManager::Get().InjectFailure({c.point, kFailure, c.command, c.skip});
    IDocument* doc = FromFile(path);
    // Cleared before the document is closed: a failure that was never reached would otherwise
    // strike in CloseDoc().
    vlhost::CommandManager::Get().ClearInjectedFailures();
    // Creation may succeed in spite of the injection, for example when it runs fewer sequences
    // than the case skips. Such a case is closed and not counted.
    if (doc) {
      List()->CloseDoc(doc);
      continue;
    }
    ++failures;
    EXPECT_NE(ErrorUtils::RvGetGlobalErrorCode(), kSuccess) << c.what;
    ExpectNothingLeft(LockPathFor(path), c.what);
  }
  // Without this lower bound the test would pass even if no injected failure ever stopped a
  // creation.
  EXPECT_GE(failures, 2);

  ErrorUtils::RvClearGlobalError();
  // A document made with its lock shows that none of the failed attempts still holds the file.
  IDocument* again = FromFile(path);
  ASSERT_TRUE(again);
  EXPECT_TRUE(LockOf(again));
}

TEST_F(NewDocTest, CancellingTheDamageCheckEndsWithoutADocument) {
  const fs::path path = SavedFile("Cancelled.vldoc");
  // The cancel is given at the first query for it.
  vlhost::ProgressService::CancelAtQuery(1);
  EXPECT_EQ(FromFile(path), nullptr);
  const ErrorCode code = ErrorUtils::RvGetGlobalErrorCode();
  // Either code is accepted: the cancel itself, or the general failure of making a document from a
  // file.
  EXPECT_TRUE(code == kNewDocFromFileFailedError || code == kCancel) << code;
  ExpectNothingLeft(LockPathFor(path), "cancelled");
}

TEST_F(NewDocTest, AnAdoptedDatabaseIsRegisteredOnceAndNeverTwiceForOneFile) {
  const fs::path path = SavedFile("Clone.vldoc");
  IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
  // The test opens the database itself, since adoption takes one that is already open.
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);

  IDocument* doc = List()->AdoptOpenDataBase(db, RvString("Adopted", RvString::kNoTranslate));
  ASSERT_TRUE(doc);
  EXPECT_EQ(NameOf(doc), "Adopted");
  EXPECT_EQ(EventsOf(doc, kOpenACloneEvent), 1);
  // Adoption takes no lock and adds no recovery entry, unlike a document made from a file, but the
  // file still becomes the most recent one.
  EXPECT_EQ(LockOf(doc), nullptr);
  EXPECT_FALSE(HasRecoveryEntry(doc));
  EXPECT_EQ(FirstRecentFile(), path);
  // Adopting the same database again returns the document it already has, and the count stays at
  // 1.
  EXPECT_EQ(List()->AdoptOpenDataBase(db, RvString("Again", RvString::kNoTranslate)), doc);
  EXPECT_EQ(DocCount(), 1);

  // A second database on the same file is refused.
  IDataBase* second = DBUtils::CreateDataBase(2, kTrue);
  ASSERT_EQ(second->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
  // This is a different database object, so the refusal rests on the file that both have open.
  EXPECT_EQ(List()->AdoptOpenDataBase(second, RvString("Other", RvString::kNoTranslate)), nullptr);
  EXPECT_NE(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(DocCount(), 1);
  // A refused database still belongs to the caller, who has to delete it. The adopted one is not
  // deleted here, as its document uses it.
  DBUtils::DeleteDataBase(second);
  ErrorUtils::RvClearGlobalError();

  // An unsaved database already registered is refused too.
  IDocument* fresh = List()->NewDoc(kDocBoss, 0, nullptr, 2);
  ASSERT_TRUE(fresh);
  // The result is null and not the existing document, as it was for the database with a file
  // above.
  EXPECT_EQ(List()->AdoptOpenDataBase(GetDataBase(fresh), RvString("Fresh", RvString::kNoTranslate)), nullptr);
  // The adopted document and the fresh one, with nothing added by the refusals.
  EXPECT_EQ(DocCount(), 2);
}

}  // namespace
