// The host's document file handler on real documents: its save is the document's own,
// its close goes through the document list, and what each leaves on disk; the steps a
// close runs, window state outside the undo history, and the database's observers.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "DocumentFixture.h"
#include "StoredFormSupport.h"
#include "documents/IDocumentSignalData.h"
#include "vellora/CResponder.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ISignalMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/DocPrefsIDs.h"
#include "documents/IDocMiniSavePrefs.h"
#include "documents/IDocMiniSavePrefsCmdData.h"
#include "documents/IDocumentUIState.h"
#include "vellora/CDatabaseObserver.h"
#include "vellora/CmdUtils.h"
#include "vellora/ICommand.h"
#include "vellora/ICommandSequence.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/ObjectModel.h"
#include "vlhost/AlertService.h"
#include "vlhost/CommandManager.h"
#include "vlhost/DataBaseAccessMode.h"
#include "vlhost/DataBaseHost.h"
#include "vlhost/DocumentServices.h"

namespace {

using namespace doctest;

constexpr int32 kUndoSupport = 2;
constexpr int32 kNoConversion = 0;
// Button numbers of the close question, in the type the answer queue takes. Within this namespace
// kCancel is therefore the third button, not the error code of that name that the faceless handler
// returns.
constexpr int16 kSave = 1, kDontSave = 2, kCancel = 3;

// A file that can't be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HostFileHandlerTest : public DocumentFixture {
 protected:
  void TearDown() override {
    // Answers a test queued but didn't use would otherwise be given to the first question of a
    // later test.
    vlhost::AlertService::ClearQueue();
    DocumentFixture::TearDown();
  }

  // Each call makes a new handler, and one used as Handler()->Save(...) is released at the end of
  // that statement. Tests that call it several times after a close keep one instead.
  static InterfacePtr<IDocFileHandler> Handler() {
    return InterfacePtr<IDocFileHandler>(CreateObject<IDocFileHandler>(kDocFileHandlerBoss));
  }

  // A saved document, opened again through the list with its lock file.
  IDocument* OpenSaved(const std::string& name) {
    const fs::path path = folder / name;
    IDataBase* db = NewDataBase();
    {
      // The inner block releases this interface before the database it belongs to is deleted
      // below.
      InterfacePtr<IContentMgrAccess> access(
          static_cast<IContentMgrAccess*>(db->Instantiate(db->GetRootUID(), kContentMgrAccessIID)));
      EXPECT_TRUE(access && access->CreateContentMgr(db));
    }
    // EXPECT is used because the function returns a value, so a failed step doesn't stop it.
    // Callers check the returned pointer before using it.
    EXPECT_EQ(db->SaveAs(VlFile(path), kFalse), kSuccess);
    DBUtils::DeleteDataBase(db);
    IDocument* opened = List()->OpenDoc(VlFile(path), Q7::kSuppressUI, kTrue, kNoConversion, kTrue, kUndoSupport);
    EXPECT_NE(opened, nullptr);
    return opened;
  }

  // A change through a real command: the document's mini-save interval.
  static void Change(IDocument* document, int32 interval) {
    // Going through a command puts the change into the undo history and marks the document
    // modified, which the close and undo tests build on. A failed ASSERT leaves this function
    // alone, not the calling test.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetDocMiniSavePrefsCmdBoss));
    InterfacePtr<IDocMiniSavePrefsCmdData> data(command, UseDefaultIID());
    ASSERT_TRUE(command && data);
    data->SetTarget(document);
    data->SetInterval(interval);
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
  }

  static int32 StoredInterval(const fs::path& path) {
    // A separate database reads the file directly, past the document list, so the answer is what
    // is on disk and not what an open document holds in memory. A result of -1 means that the
    // document or its preferences weren't found.
    IDataBase* db = DBUtils::CreateDataBase(2, kFalse);
    EXPECT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID)));
    const int32 interval = document ? IntervalOf(document.get()) : -1;
    // The document must be let go before its database is deleted; at the end of the function it
    // would be too late.
    document.reset();
    DBUtils::DeleteDataBase(db);
    return interval;
  }

  static int32 IntervalOf(IDocument* document) {
    // The preferences sit on the document's workspace object, not on the document itself, hence
    // the detour through its reference.
    const UIDRef workspace = document->GetDocWorkSpace();
    InterfacePtr<IDocMiniSavePrefs> prefs(
        static_cast<IDocMiniSavePrefs*>(workspace.GetDataBase()->Instantiate(workspace.GetUID(), IDocMiniSavePrefs::kDefaultIID)));
    return prefs ? prefs->GetInterval() : -1;
  }

  // The order of a directory listing is unspecified, so tests rely on the number of names, or on
  // the name when there is exactly one.
  std::vector<std::string> LockFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".vllk") names.push_back(entry.path().filename().string());
    return names;
  }
};

TEST_F(HostFileHandlerTest, SaveIsTheDocumentsOwnSave) {
  IDocument* document = OpenSaved("Saved.vldb");
  ASSERT_TRUE(document);
  // The path is copied while the document is open, because the database that holds it goes with
  // the close.
  const fs::path path = GetDataBase(document)->GetSysFile()->GetPath();
  Change(document, 4000);
  // Sets the flag by hand so that the save has something to clear; a freshly opened document could
  // pass the check without it.
  document->SetConverted();
  Handler()->Save(GetUIDRef(document), Q7::kSuppressUI);
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  // What the document's save does besides writing: the converted flag goes, the file is
  // read-only again for the database.
  EXPECT_FALSE(document->IsConverted());
  EXPECT_FALSE(document->IsModified());
  EXPECT_EQ(vlhost::GetDataBaseAccessMode(GetDataBase(document)), IDataBaseAccess::kReading);
  List()->CloseDoc(document);
  // The document is closed first, so 4000 can have come from nowhere but the file that the
  // handler's save wrote.
  EXPECT_EQ(StoredInterval(path), 4000);
}

TEST_F(HostFileHandlerTest, SaveAsMovesTheLockAndSaveACopyLeavesTheDocumentAsItWas) {
  IDocument* document = OpenSaved("First.vldb");
  ASSERT_TRUE(document);
  ASSERT_EQ(LockFiles().size(), 1u);
  Change(document, 5000);
  const VlFile copy(folder / "Copy.vldb"), renamed(folder / "Second.vldb");
  Handler()->SaveACopy(GetUIDRef(document), &copy, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  // The copy holds the new interval, yet the document still counts as modified: writing a copy
  // doesn't settle its own unsaved change.
  EXPECT_TRUE(document->IsModified());
  EXPECT_EQ(StoredInterval(copy.GetPath()), 5000);

  Handler()->SaveAs(GetUIDRef(document), &renamed, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(NameOf(document), "Second.vldb");
  const std::vector<std::string> locks = LockFiles();
  // There was one lock file before and there is one now, so the lock for the old name is gone. The
  // new one carries the document's name in lower case between tildes, "~second~" for Second.vldb.
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_NE(locks[0].find("~second~"), std::string::npos) << locks[0];
}

TEST_F(HostFileHandlerTest, SavingOverAnotherFileNeedsAReplaceAnswer) {
  IDocument* document = OpenSaved("Mine.vldb");
  ASSERT_TRUE(document);
  const fs::path other = folder / "other.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the handler looks at it.
  std::ofstream(other) << "kept";
  const VlFile target(other);
  // Without a dialog the question has its default, Cancel.
  Handler()->SaveACopy(GetUIDRef(document), &target, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), 2);
  EXPECT_EQ(ReadAll(other), "kept");
  ErrorUtils::RvClearGlobalError();
  // The question comes up inside the call below, so its answer has to be waiting beforehand.
  vlhost::AlertService::QueueAnswer(1);
  Handler()->SaveACopy(GetUIDRef(document), &target, Q7::kFullUI, 0, kInvalidFileTypeInfoID);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_NE(ReadAll(other), "kept");
}

// An untouched document has the interval 60000 and a changed one 7000, so the stored number tells
// whether the change reached the file.
struct CloseCase {
  const char* name;
  bool modified;
  std::vector<int16> answers;
  bool closed;
  int32 stored;  // the interval in the file afterwards
};

TEST_F(HostFileHandlerTest, CloseAsksAboutAModifiedDocumentAndClosesForReal) {
  const CloseCase cases[] = {
      {"unchanged", false, {}, true, 60000},
      {"changed, Save", true, {kSave}, true, 7000},
      {"changed, Don't Save", true, {kDontSave}, true, 60000},
      {"changed, Cancel", true, {kCancel}, false, 60000},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name becomes the file name, which gives each case its own file and lock.
    IDocument* document = OpenSaved(std::string(c.name) + ".vldb");
    ASSERT_TRUE(document);
    const fs::path path = GetDataBase(document)->GetSysFile()->GetPath();
    if (c.modified) Change(document, 7000);
    vlhost::AlertService::QueueAnswers(c.answers);
    const ErrorCode result = Handler()->Close(GetUIDRef(document), Q7::kFullUI, kTrue, IDocFileHandler::kProcessClose);
    EXPECT_EQ(result == kSuccess, c.closed);
    // A cancelled close leaves the document listed and its lock file in place; a completed one
    // removes both.
    EXPECT_EQ(List()->GetDocCount(kFalse), c.closed ? 0 : 1);
    EXPECT_EQ(LockFiles().empty(), c.closed);
    ErrorUtils::RvClearGlobalError();
    // A cancelled document is still open and has to be closed before its file is read. The list's
    // close neither asks nor saves, so the file keeps 60000 although 7000 was set in memory.
    if (!c.closed) List()->CloseDoc(document);
    EXPECT_EQ(StoredInterval(path), c.stored);
    // Nothing left in the queue shows that the question was really asked in the cases that
    // prepared an answer.
    EXPECT_EQ(vlhost::AlertService::CountQueuedAnswers(), 0u);
  }
}

TEST_F(HostFileHandlerTest, ADocumentHeldAfterItsCloseAnswersAsClosed) {
  IDocument* document = OpenSaved("Held.vldb");
  ASSERT_TRUE(document);
  const UIDRef ref = GetUIDRef(document);
  // This extra reference keeps the document object alive past its close, so that its methods can
  // still be called below.
  InterfacePtr<IDocument> held(document, UseDefaultIID());
  InterfacePtr<IDocFileHandler> handler = Handler();
  ASSERT_EQ(handler->Close(ref, Q7::kSuppressUI, kFalse, IDocFileHandler::kProcessClose), kSuccess);
  EXPECT_TRUE(LockFiles().empty());
  // The reference names a database that is gone: nothing reaches it.
  EXPECT_FALSE(held->IsOpen());
  EXPECT_FALSE(held->IsModified());
  EXPECT_FALSE(held->IsSaved());
  EXPECT_EQ(held->GetDocWorkSpace(), UIDRef::gNull);
  // A save on a closed document must fail, not just do nothing. The error it sets is cleared next,
  // so the handler's own failure further down is seen by itself.
  EXPECT_NE(held->Save(), kSuccess);
  ErrorUtils::RvClearGlobalError();
  EXPECT_FALSE(handler->CanClose(ref));
  EXPECT_FALSE(handler->CanSave(ref));
  // Closing once more counts as success, since there is nothing left to close, while saving
  // through the same stale reference is an error.
  EXPECT_EQ(handler->Close(ref, Q7::kFullUI, kTrue, IDocFileHandler::kProcessClose), kSuccess);
  handler->Save(ref, Q7::kSuppressUI);
  EXPECT_NE(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  ErrorUtils::RvClearGlobalError();
}

TEST_F(HostFileHandlerTest, CloseTellsTheTasksTheWorkspaceAndTheCleanUpInOrder) {
  IDocument* document = OpenSaved("Steps.vldb");
  ASSERT_TRUE(document);
  // Once the document is closed, this pointer and the reference made from it serve just as values
  // to compare with the record; the database behind them no longer exists.
  IDataBase* db = GetDataBase(document);
  const UIDRef root(db, db->GetRootUID());
  // Opening the document may have recorded calls too, so the record starts afresh right before the
  // close.
  vlhost::ClearDocumentServiceCalls();
  List()->CloseDoc(document);
  static const std::set<std::string> kSteps{"NotifyDocumentTask", "WorkspaceDataBaseClosing", "SessionCleanup"};
  std::vector<vlhost::DocumentServiceCall> steps;
  for (const vlhost::DocumentServiceCall& call : vlhost::DocumentServiceCalls())
    if (kSteps.count(call.operation)) steps.push_back(call);
  // An ASSERT, because the lines below index the three entries. The tasks hear first, the
  // workspace while the database is still open, and the clean-up after it is gone.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].operation, "NotifyDocumentTask");
  EXPECT_EQ(steps[0].document, root);
  EXPECT_EQ(steps[1].operation, "WorkspaceDataBaseClosing");
  EXPECT_EQ(steps[1].key, db);
  EXPECT_EQ(steps[1].value, 0);
  EXPECT_TRUE(steps[1].dataBaseOpen) << "before the database goes";
  EXPECT_EQ(steps[2].operation, "SessionCleanup");
  EXPECT_EQ(steps[2].key, db);
  EXPECT_FALSE(steps[2].dataBaseOpen) << "after the database went";
}

TEST_F(HostFileHandlerTest, WindowStateIsSavedButNeverUndoneNorAChange) {
  IDocument* document = OpenSaved("Window.vldb");
  ASSERT_TRUE(document);
  IDataBase* db = GetDataBase(document);
  const fs::path path = db->GetSysFile()->GetPath();
  // As the host starts every document it opened (its workspace made first, as a new
  // document's is).
  document->GetDocWorkSpace();
  // Opening and making the workspace may leave history and a modified mark behind. Both are reset
  // so that the single undo step and the unmodified state checked below belong to this test's own
  // changes.
  vlhost::CommandManager::Get().ClearHistory(db);
  db->SetModified(kFalse);
  InterfacePtr<IDocumentUIState> state(document, UseDefaultIID());
  ASSERT_TRUE(state);

  // The zoom is set inside the sequence, next to a real change, so an undo of the sequence would
  // take it back if the window state were recorded in the history.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  ASSERT_TRUE(sequence);
  state->SetZoom(2.0, 3.0);
  EXPECT_FALSE(document->IsModified()) << "window state is no change of the document";
  Change(document, 8000);
  CmdUtils::EndCommandSequence(sequence);
  EXPECT_TRUE(document->IsModified());
  ASSERT_EQ(vlhost::CommandManager::Get().CountUndoSteps(db), 1);
  // The undo returns the interval from 8000 to 60000 while the zoom stays at 2.0 and 3.0. With the
  // one real change gone, the document counts as unmodified again.
  ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess);
  EXPECT_EQ(IntervalOf(document), 60000);
  RvReal first = 0, second = 0;
  state->GetZoom(first, second);
  EXPECT_EQ(first, 2.0);
  EXPECT_EQ(second, 3.0);
  EXPECT_FALSE(document->IsModified());

  // Saved with the document all the same.
  state->SetScrollPoint(RvPoint(10, 20));
  // A database in reading mode refuses to save over its file with kDBReadingModeError, so the mode
  // has to be switched around a direct save.
  ASSERT_EQ(db->GetAccess()->SwitchMode(IDataBaseAccess::kWriting), kSuccess);
  ASSERT_EQ(db->Save(), kSuccess);
  db->GetAccess()->SwitchMode(IDataBaseAccess::kReading);
  // This interface belongs to the document, so it is released before the document is closed.
  state.reset();
  List()->CloseDoc(document);
  IDocument* reopened = OpenDocument(path);
  ASSERT_TRUE(reopened);
  InterfacePtr<IDocumentUIState> read(reopened, UseDefaultIID());
  ASSERT_TRUE(read);
  read->GetZoom(first, second);
  EXPECT_EQ(first, 2.0);
  EXPECT_EQ(read->GetScrollPoint(), RvPoint(10, 20));
}

// Every notification, as the database sends it.
class RecordingObserver final : public IDatabaseObserver {
 public:
  // The observer lives on the test's stack, so counting references does nothing and can't delete
  // it. It must therefore outlive its use by the database, which the test ensures by closing the
  // document before it returns.
  IRvUnknown* QueryInterface(RvIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  void AfterOpenNotification() override { events.push_back("after open"); }
  void BeforeSaveNotification() override { events.push_back("before save"); }
  void AfterSaveNotification() override { events.push_back("after save"); }
  void BeforeRevertNotification() override { events.push_back("before revert"); }
  void BeforeCloseNotification() override { events.push_back("before close"); }
  // The number of the deleted object goes into the text, so the test can tell its own deletion
  // from others.
  void DeleteUIDNotification(UID uid, ClassID) override { events.push_back("deleted " + std::to_string(uid.Get())); }
  void AttachedTo(IDataBase* db) override { attachedTo = db; }
  int32 GetNotificationFlags() const override { return kAllNotifications; }

  std::vector<std::string> events;
  IDataBase* attachedTo = nullptr;
};

TEST_F(HostFileHandlerTest, ARealDatabaseTellsTheDocumentsObserverAndOthers) {
  IDocument* document = OpenSaved("Observed.vldb");
  ASSERT_TRUE(document);
  IDataBase* db = GetDataBase(document);
  const std::vector<IDatabaseObserver*> observers = vlhost::GetDataBaseObservers(db);
  // The next lines use the first observer, which is the one the document brings along, so an empty
  // list has to stop the test here.
  ASSERT_FALSE(observers.empty());
  EXPECT_EQ(GetImplementationID(observers[0], kDatabaseObserverIID), ImplementationID(0xe46));
  EXPECT_EQ(observers[0]->GetNotificationFlags(), IDatabaseObserver::kAllNotifications);

  RecordingObserver recorder;
  vlhost::AddDataBaseObserver(db, &recorder);
  EXPECT_EQ(recorder.attachedTo, db);
  // The object is made just to be deleted, which triggers the deletion notice; making it produces
  // no event.
  const UID loose = db->NewUID(kDocWorkspaceBoss);
  ASSERT_EQ(db->DeleteUID(loose), kSuccess);
  Handler()->Save(GetUIDRef(document), Q7::kSuppressUI);
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  List()->CloseDoc(document);
  // There is no "after open" because the recorder was added to a database already open. The save
  // made through the handler is reported by the database itself, as is the close.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"deleted " + std::to_string(loose.Get()), "before save",
                                                        "after save", "before close"}));
}

TEST_F(HostFileHandlerTest, OnlyADatabaseSwitchedToWritingSavesOverItsFile) {
  IDocument* document = OpenSaved("Mode.vldb");
  ASSERT_TRUE(document);
  IDataBase* db = GetDataBase(document);
  Change(document, 9000);
  // The refused save loses nothing: the change is still pending afterwards, and it is what the
  // save in writing mode then writes.
  EXPECT_EQ(db->Save(), kDBReadingModeError);
  EXPECT_TRUE(db->IsModified());
  // The refusal leaves an error on the database, which is cleared before the next attempt.
  db->ClearErrorRecord();
  ASSERT_EQ(db->GetAccess()->SwitchMode(IDataBaseAccess::kWriting), kSuccess);
  EXPECT_EQ(vlhost::GetDataBaseAccessMode(db), IDataBaseAccess::kWriting);
  EXPECT_EQ(db->Save(), kSuccess);
  ASSERT_EQ(db->GetAccess()->SwitchMode(IDataBaseAccess::kReading), kSuccess);
  // Refused even though nothing is left to save: the mode decides, not the state of the document.
  EXPECT_EQ(db->Save(), kDBReadingModeError);
}

// ---- the document signals around the handler's operations ----

constexpr PluginID kSignalTestPlugIn{0xf0a2f};
// SetUp prints this value into the class text for the responders, so the registered implementation
// and the classes that use it stay in step.
constexpr ImplementationID kSignalRecorderImpl{0xf15f8};

// The signal, the file it names and whether its document was still open.
struct Heard {
  uint32 signal;
  std::string file;
  bool documentOpen;
};
// The host creates the recorders itself from registered callbacks, so they have no way to reach
// the test object. What they hear goes into this shared list instead, which SetUp empties before
// each test.
std::vector<Heard> gHeard;

class SignalRecorder : public CResponder {
 public:
  explicit SignalRecorder(IRvUnknown* boss) : CResponder(boss) {}
  void Respond(ISignalMgr* signalMgr) override {
    InterfacePtr<IDocumentSignalData> data(signalMgr, UseDefaultIID());
    // A signal that carries no document data isn't recorded.
    if (!data) return;
    // The name and the open state are copied while the signal is being handled; read later, they
    // would no longer show how things stood at that moment.
    gHeard.push_back({signalMgr->GetSignalID().Get(), data->GetFile().GetFileName(),
                      data->GetDocument().GetDataBase() != nullptr});
  }
};

class HandlerSignalsTest : public HostFileHandlerTest {
 protected:
  void SetUp() override {
    HostFileHandlerTest::SetUp();
    gHeard.clear();
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    // The implementation is registered before the classes that name it are defined further down.
    registry->InstallImplementation(kSignalTestPlugIn, kSignalRecorderImpl,
                                    &ImplementationCallbacks<SignalRecorder>::Create,
                                    &ImplementationCallbacks<SignalRecorder>::Destroy,
                                    &ImplementationCallbacks<SignalRecorder>::SizeOf, nullptr, nullptr, nullptr);
    // One responder for each save and close signal, standing with its provider.
    std::string text;
    // The range has eleven providers, and leaving out two gives nine recorders, one for each
    // signal in the test below. Their class numbers follow the provider: 0xe36 gets 0xf9c01.
    for (uint32 provider = 0xe35; provider <= 0xe3f; ++provider) {
      if (provider == 0xe3c || provider == 0xe3d) continue;  // revert
      // The longest line this format makes here is well under 160 characters; snprintf would cut a
      // longer one, and the class text would be incomplete.
      char line[160];
      std::snprintf(line, sizeof line, "boss 0x%x kRecorder%x { 0xfd003 -> 0x%x\n 0x169 -> 0x%x }\n",
                    0xf9c00u + provider - 0xe35, provider, provider, kSignalRecorderImpl.Get());
      text += line;
    }
    storedtest::DefineClasses(fHost.GetHost(), text, "handler-signals-test.bosses");
  }
};

TEST_F(HandlerSignalsTest, SavesAndTheCloseAreAnnouncedBeforeAndAfter) {
  IDocument* document = OpenSaved("Told.vldb");
  ASSERT_TRUE(document);
  const UIDRef ref = GetUIDRef(document);
  InterfacePtr<IDocFileHandler> handler = Handler();
  Change(document, 3000);
  handler->Save(ref, Q7::kSuppressUI);
  const VlFile copy(folder / "Told copy.vldb"), other(folder / "Told again.vldb");
  handler->SaveACopy(ref, &copy, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  handler->SaveAs(ref, &other, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  handler->Close(ref, Q7::kSuppressUI, kFalse, IDocFileHandler::kProcessClose);

  std::vector<uint32> signals;
  for (const Heard& heard : gHeard) signals.push_back(heard.signal);
  // Read in the order of the calls: 0xe10 and 0xe11 come from the save, 0xe14 to 0xe16 from the
  // copy, 0xe12 and 0xe13 from the save under a new name, and 0xe19 and 0xe1a from the close.
  // OpenSaved adds none, since it saves through the bare database.
  EXPECT_EQ(signals, (std::vector<uint32>{0xe10, 0xe11, 0xe14, 0xe15, 0xe16, 0xe12, 0xe13, 0xe19, 0xe1a}));
  // Guards the indexing below: entries 0, 2 and 5 are the first signals of the three saves, and 7
  // and 8 belong to the close.
  ASSERT_EQ(gHeard.size(), 9u);
  EXPECT_EQ(gHeard[0].file, "Told.vldb");
  EXPECT_EQ(gHeard[2].file, "Told copy.vldb");
  EXPECT_EQ(gHeard[5].file, "Told again.vldb");
  EXPECT_TRUE(gHeard[7].documentOpen);
  EXPECT_FALSE(gHeard[8].documentOpen) << "after the close only its file is named";
  EXPECT_EQ(gHeard[8].file, "Told again.vldb");

  // A save that fails is not announced as done.
  gHeard.clear();
  IDocument* again = OpenSaved("Failing.vldb");
  ASSERT_TRUE(again);
  const VlFile nowhere(folder / "no such folder" / "x.vldb");
  handler->SaveAs(GetUIDRef(again), &nowhere, Q7::kSuppressUI, 0, kInvalidFileTypeInfoID);
  EXPECT_NE(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  ErrorUtils::RvClearGlobalError();
  signals.clear();
  for (const Heard& heard : gHeard) signals.push_back(heard.signal);
  // The announcement before the save, 0xe12, goes out ahead of the attempt; 0xe13, which followed
  // it in the successful run, is missing.
  EXPECT_EQ(signals, (std::vector<uint32>{0xe12}));
}

}  // namespace
