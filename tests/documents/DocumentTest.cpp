// Documents through a running host: untitled names and their numbering, serial numbers,
// the document workspace and its preferences, state flags, saving, and the set-name
// command with its broadcast.
#include <gtest/gtest.h>

#include "vlhost/DocumentHooks.h"

#include <cstdlib>

#include "DocumentFixture.h"
#include "documents/DocErrorIDs.h"
#include "documents/IDocumentPrivate.h"
#include "documents/SetDocNameCmd.h"
#include "vellora/CObserver.h"
#include "vellora/CmdUtils.h"
#include "vellora/IApplication.h"
#include "vellora/ISubject.h"
#include "vellora/Preferences.h"

namespace {

using namespace doctest;

// Drives documents of a running host through the helpers of DocumentFixture and reads the outcome
// back from the document, its database or a reopened file. Untitled and serial numbers run on for
// the life of the process, so apart from the first test, which gets a process of its own, the
// tests read a current number and compare the next one with it. Files are written to the fixture's
// folder. Where several flags are checked, the order of the steps matters, because a save changes
// some of them and leaves others.
class DocumentTest : public DocumentFixture {};

// In a fresh process (the death-test child runs only this test), so no earlier document
// has taken a number.
TEST_F(DocumentTest, FirstUntitledNameAndFirstSerialNumberOfAProcessAreOne) {
  // The fast style would fork this process, and the child would inherit counters that earlier
  // tests had already moved on. The threadsafe style starts the program anew.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code, 0 when both numbers are one, since a failed
  // expectation inside it would not count in the parent.
  EXPECT_EXIT(
      {
        IDocument* doc = NewDocument();
        InterfacePtr<IDocumentPrivate> priv(doc, UseDefaultIID{});
        const bool ok = NameOf(doc) == "Untitled-1" && priv && priv->GetSerialNumber() == 1;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DocumentTest, UntitledNumbersAreNeverReusedAfterAClose) {
  IDocument* first = NewDocument();
  const int32 number = UntitledNumber(NameOf(first));
  ASSERT_GT(number, 0);
  EXPECT_EQ(NameOf(first), "Untitled-" + std::to_string(number));  // stays once given
  List()->CloseDoc(first);

  IDocument* second = NewDocument();
  // If the first document was Untitled-4, this one is Untitled-5, although the close has left 4
  // free.
  EXPECT_EQ(UntitledNumber(NameOf(second)), number + 1);
}

// The document holding the name after the clash comes first in the list, so only a walk
// that starts over after each rename finds it.
TEST_F(DocumentTest, UntitledNameSkipsEveryNameAnotherOpenDocumentCarries) {
  // Reading the probe's name uses up a number and so reveals the next one. The two holders below
  // are renamed before their names are read, and the expected next + 2 counts on them using none.
  IDocument* probe = NewDocument();
  const int32 next = UntitledNumber(NameOf(probe)) + 1;
  List()->CloseDoc(probe);

  IDocument* holdsSecond = NewDocument();
  holdsSecond->SetName(RvString(("Untitled-" + std::to_string(next + 1)).c_str(), RvString::kNoTranslate));
  IDocument* holdsFirst = NewDocument();
  holdsFirst->SetName(RvString(("Untitled-" + std::to_string(next)).c_str(), RvString::kNoTranslate));

  IDocument* fresh = NewDocument();
  // With the probe at Untitled-4, next is 5 and the holders carry 6 and 5. The fresh document
  // finds 5 taken, then 6, and ends as Untitled-7.
  EXPECT_EQ(NameOf(fresh), "Untitled-" + std::to_string(next + 2));
  EXPECT_EQ(NameOf(holdsFirst), "Untitled-" + std::to_string(next));
  EXPECT_EQ(NameOf(holdsSecond), "Untitled-" + std::to_string(next + 1));
}

TEST_F(DocumentTest, NamesAreKeptUntilReplacedAndAnEmptyNameBringsANewUntitledOne) {
  IDocument* doc = NewDocument();
  doc->SetName(RvString("Report", RvString::kNoTranslate));
  EXPECT_EQ(NameOf(doc), "Report");

  // A second document is made just to learn the current number. If it is Untitled-8, emptying the
  // name of the first must give Untitled-9.
  const int32 before = UntitledNumber(NameOf(NewDocument()));
  doc->SetName(RvString());
  EXPECT_EQ(UntitledNumber(NameOf(doc)), before + 1);
}

TEST_F(DocumentTest, EachDocumentGetsTheNextSerialNumber) {
  InterfacePtr<IDocumentPrivate> a(NewDocument(), UseDefaultIID{});
  InterfacePtr<IDocumentPrivate> b(NewDocument(), UseDefaultIID{});
  ASSERT_TRUE(a && b);
  // Reading a before b keeps the order fixed, whether a number is given when the document is made
  // or when it is first asked for.
  EXPECT_GT(a->GetSerialNumber(), 0);
  EXPECT_EQ(b->GetSerialNumber(), a->GetSerialNumber() + 1);
  // Asking again must not draw a new number.
  EXPECT_EQ(a->GetSerialNumber(), a->GetSerialNumber());

  EXPECT_FALSE(a->GetFlag());
  a->SetFlag(1);
  EXPECT_TRUE(a->GetFlag());
  EXPECT_FALSE(b->GetFlag());
}

TEST_F(DocumentTest, WorkspaceIsMadeOnceAndStoredWithTheDocument) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  const UIDRef first = doc->GetDocWorkSpace();
  const UIDRef second = doc->GetDocWorkSpace();
  ASSERT_TRUE(first.IsValid());
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.GetDataBase(), db);
  EXPECT_EQ(CountOfClass(db, kDocWorkspaceBoss), 1);
  InterfacePtr<IWorkspace> workspace(static_cast<IWorkspace*>(db->Instantiate(first.GetUID(), kWorkspaceIID)));
  ASSERT_TRUE(workspace);
  EXPECT_FALSE(workspace->IsSessionWorkspace());

  const fs::path path = folder / "workspace.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  // Closed first, so that the workspace found below comes from the file and not from the document
  // in memory.
  List()->CloseDoc(doc);

  IDocument* reopened = OpenDocument(path);
  ASSERT_TRUE(reopened);
  IDataBase* reopenedDB = GetDataBase(reopened);
  // Only the UIDs are compared: the reopened document has a database of its own, so the full
  // references would differ.
  EXPECT_EQ(reopened->GetDocWorkSpace().GetUID(), first.GetUID());
  EXPECT_EQ(CountOfClass(reopenedDB, kDocWorkspaceBoss), 1);
}

// A stored workspace UID that no longer names a workspace (a damaged file) is replaced.
TEST_F(DocumentTest, AWorkspaceThatIsGoneIsMadeAgain) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  const UID gone = doc->GetDocWorkSpace().GetUID();
  // The document still holds the UID, but nothing is stored under it any more. GetDocWorkSpace
  // therefore has to look at what the UID names, not just at whether one is set.
  ASSERT_EQ(db->DeleteUID(gone), kSuccess);
  const UIDRef again = doc->GetDocWorkSpace();
  EXPECT_NE(again.GetUID(), gone);
  EXPECT_EQ(db->GetClass(again.GetUID()), kDocWorkspaceBoss);
}

TEST_F(DocumentTest, PreferencesOfADocumentComeFromItsWorkspace) {
  IDocument* doc = NewDocument();
  // Asking for preferences must not create the workspace; the call to GetDocWorkSpace below does
  // that.
  EXPECT_EQ(QueryPreferences(kWorkspaceIID, doc), nullptr);  // no workspace yet

  const UIDRef ref = doc->GetDocWorkSpace();
  InterfacePtr<IWorkspace> workspace(static_cast<IWorkspace*>(QueryPreferences(kWorkspaceIID, doc)));
  ASSERT_TRUE(workspace);
  EXPECT_FALSE(workspace->IsSessionWorkspace());
  EXPECT_EQ(GetUIDRef(workspace.get()), ref);

  InterfacePtr<IWorkspace> session(static_cast<IWorkspace*>(QuerySessionPreferences(kWorkspaceIID)));
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->IsSessionWorkspace());
}

TEST_F(DocumentTest, StateFlagsFollowTheDatabaseAndTheDocumentsOwnMarks) {
  IDocument* doc = NewDocument();
  IDataBase* db = GetDataBase(doc);
  EXPECT_TRUE(doc->IsOpen());
  EXPECT_FALSE(doc->IsSaved());
  EXPECT_EQ(doc->IsModified(), db->IsModified());
  EXPECT_EQ(doc->IsReadOnly(), db->IsReadOnly());
  // The host's read-only utility answers for the document, over its database.
  ASSERT_FALSE(db->IsReadOnly());
  // The database was just found writable, so a read-only answer can come only from the utility.
  vlhost::SetHostReadOnlyDocument(doc);
  EXPECT_TRUE(doc->IsReadOnly());
  vlhost::SetHostReadOnlyDocument(nullptr);
  EXPECT_FALSE(doc->IsReadOnly());
  EXPECT_FALSE(doc->IsConverted());
  EXPECT_FALSE(doc->IsConversionPending());

  doc->SetConverted();
  doc->SetConversionPending();
  EXPECT_TRUE(doc->IsConverted());
  EXPECT_TRUE(doc->IsConversionPending());

  const fs::path path = folder / "flags.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  EXPECT_TRUE(doc->IsSaved());
  EXPECT_FALSE(doc->IsConverted());  // a successful save clears it
  // Unlike the converted mark, the pending mark survives the save.
  EXPECT_TRUE(doc->IsConversionPending());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->IsSecondaryOpenMode());

  // Changes only the document's own mark. The object stays usable, which is why it can still be
  // asked on the next line.
  doc->MarkClosed();
  EXPECT_FALSE(doc->IsOpen());
}

TEST_F(DocumentTest, SaveACopyWritesAnotherFileAndKeepsTheDocumentsOwn) {
  IDocument* doc = NewDocument();
  const fs::path own = folder / "own.vldoc";
  const fs::path copy = folder / "copy.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(own)), kSuccess);
  // Set after Save As, which would have cleared it. It can then show that Save A Copy leaves the
  // mark and Save removes it.
  doc->SetConverted();
  ASSERT_EQ(doc->SaveACopy(VlFile(copy)), kSuccess);
  EXPECT_TRUE(fs::exists(copy));
  EXPECT_EQ(GetDataBase(doc)->GetSysFile()->GetPath(), own);
  EXPECT_TRUE(doc->IsConverted());  // only Save and Save As clear it
  ASSERT_EQ(doc->Save(), kSuccess);
  EXPECT_FALSE(doc->IsConverted());

  IDocument* opened = OpenDocument(copy);
  ASSERT_TRUE(opened);
  EXPECT_EQ(GetDataBase(opened)->GetClass(GetDataBase(opened)->GetRootUID()), kDocBoss);
}

TEST_F(DocumentTest, SavingADocumentThatWasNeverSavedFailsWithTheSaveError) {
  IDocument* doc = NewDocument();
  EXPECT_EQ(doc->Save(), kSaveDocError);
  // The failure is reported twice, as the return value and as the global error. The global one
  // outlasts the call and is cleared at the end so it does not reach later code.
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSaveDocError);
  EXPECT_FALSE(doc->IsSaved());
  ErrorUtils::RvClearGlobalError();
}

TEST_F(DocumentTest, ADocumentOfACopyIsInSecondaryOpenMode) {
  const fs::path path = folder / "original.vldoc";
  ASSERT_EQ(NewDocument()->SaveAs(VlFile(path)), kSuccess);
  // Opens the file through a database made here, not through the document list, to pass kOpenCopy
  // directly.
  IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
  ASSERT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
  InterfacePtr<IDocument> copy(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsSecondaryOpenMode());
  // The document lives in this database, so the reference to it has to go before the database is
  // deleted.
  copy.reset();
  DBUtils::DeleteDataBase(db);
}

// Keeps each change and protocol in order of arrival, but only the last changer.
class NameObserver : public CObserver {
 public:
  NameObserver() : CObserver(nullptr) {}
  void Update(const ClassID& change, ISubject*, const RvIID& protocol, void* changedBy) override {
    changes.push_back(change);
    protocols.push_back(protocol);
    changer = changedBy;
  }
  std::vector<ClassID> changes;
  std::vector<RvIID> protocols;
  void* changer = nullptr;
};

TEST_F(DocumentTest, SetNameCommandNamesTheDocumentAndTellsItsObservers) {
  IDocument* doc = NewDocument();
  InterfacePtr<ISubject> subject(doc, UseDefaultIID{});
  ASSERT_TRUE(subject);
  NameObserver observer;
  subject->AttachObserver(&observer, kDocumentIID, kObserverIID);

  EXPECT_EQ(ProcessSetDocNameCmd(doc, RvString("Chapter 1", RvString::kNoTranslate)), kSuccess);
  EXPECT_EQ(NameOf(doc), "Chapter 1");
  // One rename must bring exactly one notice. Stopping here on another count also guards the
  // indexes below.
  ASSERT_EQ(observer.changes.size(), 1u);
  EXPECT_EQ(observer.changes[0], kSetDocNameCmdBoss);
  EXPECT_EQ(observer.protocols[0], kDocumentIID);
  EXPECT_NE(observer.changer, nullptr);
  // The observer is a local object, so it must be detached before it goes out of scope, or the
  // subject would be left with a dangling pointer.
  subject->DetachObserver(&observer, kDocumentIID, kObserverIID);
}

TEST_F(DocumentTest, SetNameCommandWithoutADocumentChangesNothing) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetDocNameCmdBoss));
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->GetUndoability(), ICommand::kNoUndo);
  // The bare command with no document set still succeeds, while the helper below answers kFailure
  // for a null document.
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
  EXPECT_EQ(ProcessSetDocNameCmd(nullptr, RvString("x", RvString::kNoTranslate)), kFailure);
}

}  // namespace
