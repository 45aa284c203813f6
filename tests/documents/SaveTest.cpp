// Saving documents through a running host with real files: Save, Save As and Save a
// Copy, what each does to the name, the file, the lock and the recent files, how each
// is refused or fails, the document log and the save progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "DocumentFixture.h"
#include "color/ISwatchList.h"
#include "documents/DocErrorIDs.h"
#include "documents/DocPrefsIDs.h"
#include "documents/IDocMiniSavePrefs.h"
#include "documents/IDocMiniSavePrefsCmdData.h"
#include "documents/DocumentSaveProgress.h"
#include "documents/IDBErrorInfo.h"
#include "documents/IDocumentLog.h"
#include "documents/IFileList.h"
#include "documents/IRvLockFileData.h"
#include "documents/IRvLockFileFactory.h"
#include "support/HoldingChild.h"
#include "support/SwatchStubs.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/Command.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/UIDList.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vellora/IDataBaseAccess.h"
#include "vellora/ISession.h"
#include "vlhost/CommandManager.h"
#include "vlhost/DataBaseAccessMode.h"
#include "vlhost/DocumentServices.h"
#include "vlhost/DocumentTasks.h"
#include "vlhost/ProgressService.h"
#include "vlhost/Strings.h"

namespace {

using namespace doctest;
using vlhost::ProgressEvent;
using vlhost::ProgressService;

// Reads the whole file in binary mode, so comparing two results compares bytes. A file that cannot
// be opened reads as an empty string, so equal results prove "unchanged" just for a file that
// exists, which is why the tests create their targets first.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The helpers answer from three separate places: the lock's own record of its document, the
// database's file and the application's list of recent files. The tests compare these with each
// other and with the name, since a save has to move or keep them together. The progress record is
// shared by the process, so it is reset around each test.
class SaveTest : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    ProgressService::Reset();
  }
  // gtest also calls this when an ASSERT ended the test early, so the shared progress state is
  // reset even then. The reset comes before the base fixture is taken down.
  void TearDown() override {
    ProgressService::Reset();
    DocumentFixture::TearDown();
  }

  static IDocument* NewDoc() { return List()->NewDoc(kDocBoss, 0, nullptr, 2); }

  // Null stands for two cases: the document has no lock data, or it has the data but holds no
  // lock. The pointer is borrowed; callers compare it or read from it and never release it.
  static IRvLockFile* LockOf(IDocument* doc) {
    InterfacePtr<IRvLockFileData> data(doc, UseDefaultIID{});
    return data ? data->GetLockFile() : nullptr;
  }
  // An empty path means no lock or a lock without a document file, so comparing the result with a
  // real path fails in both cases instead of crashing on null.
  static fs::path LockedFileOf(IDocument* doc) {
    IRvLockFile* lock = LockOf(doc);
    return lock && lock->GetDocFile() ? lock->GetDocFile()->GetPath() : fs::path();
  }
  // Init ties the lock object to a document but does not take the lock; that needs a separate
  // Lock() call, as in the holding child process below.
  static InterfacePtr<IRvLockFile> NewLock(const fs::path& document) {
    InterfacePtr<IRvLockFileFactory> factory(
        static_cast<IRvLockFileFactory*>(UtilsBoss::QueryUtils(kRvLockFileFactoryIID)));
    InterfacePtr<IRvLockFile> lock(factory->CreateLockFile());
    lock->Init(VlFile(document));
    return lock;
  }
  // Asks a lock object that was never taken where its file would be, so the tests need not know
  // how lock files are named. Some tests expect no file at this path, so asking must not create
  // one.
  static fs::path LockPathFor(const fs::path& document) { return NewLock(document)->GetLockFile()->GetPath(); }

  static fs::path FileOf(IDocument* doc) {
    const VlFile* file = GetDataBase(doc)->GetSysFile();
    return file ? file->GetPath() : fs::path();
  }
  // Index 0 is the newest entry: after two Save As calls the tests expect the second file here. An
  // empty list gives an empty path.
  static fs::path FirstRecentFile() {
    InterfacePtr<IRvUnknown> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IFileList> files(app, UseDefaultIID{});
    const VlFile* file = files && files->CountFiles() > 0 ? files->GetNthFile(0) : nullptr;
    return file ? file->GetPath() : fs::path();
  }
  // -1 means the document has no log, which keeps that failure apart from a log with 0 events of
  // the kind.
  static int32 EventsOf(IDocument* doc, int32 kind) {
    InterfacePtr<IDocumentLog> log(doc, UseDefaultIID{});
    return log ? log->CountEventsOfKind(kind) : -1;
  }
  static int32 AccessMode(IDocument* doc) { return vlhost::GetDataBaseAccessMode(GetDataBase(doc)); }

  // The range bar of that title as it opened, and the positions reported on it.
  static bool FindBar(const std::string& title, ProgressEvent& opened, std::vector<int32>& positions) {
    // Guards the comparison with opened.bar, which holds nothing useful until a bar with the title
    // has been seen. When it stays false the caller's opened and positions are left untouched.
    bool found = false;
    for (const ProgressEvent& e : ProgressService::GetRecord()) {
      if (e.kind == ProgressEvent::Kind::kOpen && e.title == title) {
        opened = e;
        found = true;
        // A later bar with the same title replaces the earlier one, so after two saves of the same
        // kind the caller gets the positions of the last save and not a mixture of both.
        positions.clear();
      } else if (found && e.bar == opened.bar && e.kind == ProgressEvent::Kind::kPosition) {
        positions.push_back(e.value);
      }
    }
    return found;
  }
};

TEST_F(SaveTest, SaveAsMovesTheLockAndTheRecentEntryWithTheFile) {
  IDocument* doc = NewDoc();
  ASSERT_TRUE(doc);
  const fs::path first = folder / "First.vldoc";
  const fs::path second = folder / "Second.vldoc";

  ASSERT_EQ(doc->SaveAs(VlFile(first)), kSuccess);
  EXPECT_EQ(LockedFileOf(doc), first);
  EXPECT_TRUE(fs::exists(LockPathFor(first)));
  EXPECT_EQ(FirstRecentFile(), first);

  ASSERT_EQ(doc->SaveAs(VlFile(second)), kSuccess);
  EXPECT_EQ(NameOf(doc), "Second.vldoc");
  EXPECT_EQ(FileOf(doc), second);
  EXPECT_EQ(LockedFileOf(doc), second);
  EXPECT_FALSE(fs::exists(LockPathFor(first)));
  EXPECT_TRUE(fs::exists(LockPathFor(second)));
  EXPECT_EQ(FirstRecentFile(), second);
  EXPECT_EQ(AccessMode(doc), IDataBaseAccess::kReading);

  // Onto its own file the lock stays as it is.
  IRvLockFile* lock = LockOf(doc);
  ASSERT_EQ(doc->SaveAs(VlFile(second)), kSuccess);
  // Compares the pointers, not just the paths: releasing the lock and taking a new one on the same
  // file would show the right path too, but would leave a moment in which another process could
  // take the document.
  EXPECT_EQ(LockOf(doc), lock);
  EXPECT_EQ(AccessMode(doc), IDataBaseAccess::kReading);

  List()->CloseDoc(doc);
  EXPECT_FALSE(fs::exists(LockPathFor(second)));
}

TEST_F(SaveTest, ADocumentOpenedWithoutALockTakesNoneOnSaveAs) {
  IDocument* saved = NewDoc();
  ASSERT_TRUE(saved);
  const fs::path path = folder / "Plain.vldoc";
  ASSERT_EQ(saved->SaveAs(VlFile(path)), kSuccess);
  // Closes the document that made the file, so that the one under test is a reopened one. Its
  // missing lock is asserted before Save As; otherwise the check afterwards would prove nothing.
  List()->CloseDoc(saved);

  IDocument* doc = OpenDocument(path);
  ASSERT_TRUE(doc);
  ASSERT_EQ(LockOf(doc), nullptr);
  const fs::path other = folder / "Plain copy.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(other)), kSuccess);
  EXPECT_EQ(LockOf(doc), nullptr);
  EXPECT_FALSE(fs::exists(LockPathFor(other)));
}

// Another process or another open document holding the target: nothing is written, and
// the document keeps its name, file and lock.
TEST_F(SaveTest, SaveAsAndSaveACopyOntoAFileInUseAreRefusedBeforeWriting) {
  const fs::path held = folder / "Held.vldoc";
  std::ofstream(held) << "the other process's document";
  quiretest::HoldingChild other([&] {
    // The pointer would drop its reference at the end of the lambda. On success forget() gives
    // that reference up without releasing it, so the lock stays held after the lambda returns
    // true. On failure the pointer cleans up as usual.
    InterfacePtr<IRvLockFile> lock(NewLock(held));
    if (!lock->Lock()) return false;
    (void)lock.forget();
    return true;
  });
  ASSERT_TRUE(other.Held());

  IDocument* open = NewDoc();
  ASSERT_TRUE(open);
  const fs::path opened = folder / "Opened.vldoc";
  ASSERT_EQ(open->SaveAs(VlFile(opened)), kSuccess);
  // Taken once before the loop, while the loop takes its own copy for each case. The final
  // comparison with these bytes therefore covers the four attempts together.
  const std::string openedBytes = Contents(opened);

  IDocument* doc = NewDoc();
  ASSERT_TRUE(doc);
  const fs::path own = folder / "Own.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(own)), kSuccess);

  const struct {
    const char* what;
    fs::path target;
    bool copy;
  } cases[] = {
      {"save as, other process", held, false},
      {"save a copy, other process", held, true},
      {"save as, other document", opened, false},
      {"save a copy, other document", opened, true},
  };
  for (const auto& c : cases) {
    // The global error stays set until it is cleared. Without this, kSaveDocFailedError from the
    // case before would satisfy the check on the global code even if the present case set none.
    ErrorUtils::RvClearGlobalError();
    const std::string before = Contents(c.target);
    const ErrorCode result = c.copy ? doc->SaveACopy(VlFile(c.target)) : doc->SaveAs(VlFile(c.target));
    EXPECT_EQ(result, kSaveDocFailedError) << c.what;
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSaveDocFailedError) << c.what;
    // The error information must name the target that was refused, not the document's own file,
    // which is Own.vldoc in each case.
    InterfacePtr<IDBErrorInfo> info(ErrorUtils::RvGetGlobalErrorInfo(), UseDefaultIID{});
    ASSERT_TRUE(info) << c.what;
    EXPECT_EQ(info->GetFileName().GetUTF8String(), c.target.filename().string()) << c.what;
    EXPECT_EQ(Contents(c.target), before) << c.what;
    EXPECT_EQ(NameOf(doc), "Own.vldoc") << c.what;
    EXPECT_EQ(FileOf(doc), own) << c.what;
    EXPECT_EQ(LockedFileOf(doc), own) << c.what;
  }
  EXPECT_EQ(Contents(opened), openedBytes);
  // A refused save must not remove the other process's lock file while cleaning up after itself.
  EXPECT_TRUE(fs::exists(LockPathFor(held)));
}

TEST_F(SaveTest, AFailedSaveAsOntoItsOwnFileGoesBackToReading) {
  IDocument* doc = NewDoc();
  ASSERT_TRUE(doc);
  const fs::path path = folder / "Cancelled.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);

  // Cancels at the first time the save asks. The target is the document's own file, so the failure
  // must put the database back to reading and keep the lock that was there before.
  ProgressService::CancelAtQuery(1);
  EXPECT_EQ(doc->SaveAs(VlFile(path)), kCancel);
  // A cancelled save reports the cancel alone.
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kCancel);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorInfo(), nullptr);
  EXPECT_EQ(AccessMode(doc), IDataBaseAccess::kReading);
  EXPECT_EQ(LockedFileOf(doc), path);
  // Both have to be cleared before the next save: the cancel request would stop it again, and the
  // old error would still be set when it starts.
  ProgressService::ClearCancel();
  ErrorUtils::RvClearGlobalError();

  // The database is fit to save again.
  EXPECT_EQ(doc->Save(), kSuccess);
  EXPECT_EQ(AccessMode(doc), IDataBaseAccess::kReading);
}

TEST_F(SaveTest, SaveACopyLeavesTheDocumentAsItWas) {
  IDocument* doc = NewDoc();
  ASSERT_TRUE(doc);
  const fs::path path = folder / "Original.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  // Sets the flag so that the test can see it survive Save a Copy and then go with the Save at the
  // end. On a new document it would prove nothing.
  doc->SetConverted();
  IRvLockFile* lock = LockOf(doc);

  const fs::path copy = folder / "Copy.vldoc";
  ASSERT_EQ(doc->SaveACopy(VlFile(copy)), kSuccess);
  EXPECT_TRUE(fs::exists(copy));
  EXPECT_EQ(NameOf(doc), "Original.vldoc");
  EXPECT_EQ(FileOf(doc), path);
  EXPECT_EQ(LockOf(doc), lock);
  EXPECT_FALSE(fs::exists(LockPathFor(copy)));
  EXPECT_TRUE(doc->IsConverted());
  EXPECT_EQ(FirstRecentFile(), path);

  ProgressEvent bar;
  std::vector<int32> positions;
  ASSERT_TRUE(FindBar("Save a Copy", bar, positions));
  // The range begins below zero, so positions have to be scaled from the minimum and not from 0.
  // Half way through -10..100 is -10 + 110 / 2 = 45, one of the cases in the progress test below.
  EXPECT_EQ(bar.minimum, -10);
  EXPECT_EQ(bar.maximum, 100);

  // The copy is a document of its own.
  IDocument* opened = OpenDocument(copy);
  ASSERT_TRUE(opened);
  // One event comes from the Save As that made Original.vldoc and one from the copy itself, so the
  // copy's own event must be in the log before its file is written.
  EXPECT_EQ(EventsOf(opened, kSaveAsEvent), 2);

  // Save and Save As clear the converted flag.
  ASSERT_EQ(doc->Save(), kSuccess);
  EXPECT_FALSE(doc->IsConverted());
}

TEST_F(SaveTest, EverySaveIsRecordedInTheDocumentLog) {
  IDocument* doc = NewDoc();
  ASSERT_TRUE(doc);
  const fs::path path = folder / "Logged.vldoc";
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  ASSERT_EQ(doc->Save(), kSuccess);
  ASSERT_EQ(doc->Save(), kSuccess);
  EXPECT_EQ(EventsOf(doc, kSaveAsEvent), 1);
  // Only the newest "Most recent Save" is kept.
  EXPECT_EQ(EventsOf(doc, kMostRecentSaveEvent), 1);
  // Recording the event changes the document's log, yet the document must not count as modified
  // after the save.
  EXPECT_FALSE(doc->IsModified());
  // Closed before reopening, so the counts below come from what was written to the file and not
  // from the document in memory.
  List()->CloseDoc(doc);

  IDocument* reopened = OpenDocument(path);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(EventsOf(reopened, kCreatedEvent), 1);
  EXPECT_EQ(EventsOf(reopened, kSaveAsEvent), 1);
  EXPECT_EQ(EventsOf(reopened, kMostRecentSaveEvent), 1);
}

// A save files no undo step: its log event joins the last change, which one undo takes
// back with it, and a redo comes back to the state the save wrote.
TEST_F(SaveTest, ASaveJoinsTheLastChangeAndUndoesWithIt) {
  struct Case {
    const char* title;
    std::function<ErrorCode(IDocument*, const fs::path&)> save;
    int32 event;
    bool wroteItsFile;  // the document is then at its file's state
  };
  const Case cases[] = {
      {"Save", [](IDocument* doc, const fs::path&) { return doc->Save(); }, kMostRecentSaveEvent, true},
      {"Save As", [](IDocument* doc, const fs::path& to) { return doc->SaveAs(VlFile(to)); }, kSaveAsEvent, true},
      {"Save a Copy", [](IDocument* doc, const fs::path& to) { return doc->SaveACopy(VlFile(to)); }, kSaveAsEvent,
       false},
  };
  vlhost::CommandManager& commands = vlhost::CommandManager::Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    IDocument* doc = NewDoc();
    ASSERT_TRUE(doc);
    IDataBase* db = GetDataBase(doc);
    // Asked for before the first save, so that making the workspace falls before the point where
    // the test expects no undo step and an unmodified document.
    const UIDRef workspace = doc->GetDocWorkSpace();  // made when first asked for
    InterfacePtr<IDocMiniSavePrefs> interval(
        static_cast<IDocMiniSavePrefs*>(db->Instantiate(workspace.GetUID(), kDocMiniSavePrefsIID)));
    ASSERT_EQ(doc->SaveAs(VlFile(folder / (std::string(c.title) + ".vldoc"))), kSuccess);
    EXPECT_EQ(commands.CountUndoSteps(db), 0) << "making and saving a document leave no step";
    EXPECT_FALSE(doc->IsModified());
    // A starting count is needed because the Save As above has already logged an event. For the
    // Save As and Save a Copy cases it is 1 here, and the save under test makes it 2.
    const int32 events = EventsOf(doc, c.event);

    InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kSetDocMiniSavePrefsCmdBoss));
    InterfacePtr<IDocMiniSavePrefsCmdData> data(change, UseDefaultIID());
    ASSERT_TRUE(data);
    data->SetTarget(doc);
    data->SetInterval(4321);
    ASSERT_EQ(CmdUtils::ProcessCommand(change.get()), kSuccess);

    ASSERT_EQ(c.save(doc, folder / (std::string(c.title) + " Copy.vldoc")), kSuccess);
    EXPECT_EQ(commands.CountUndoSteps(db), 1);
    EXPECT_EQ(EventsOf(doc, c.event), events + 1);
    // Save and Save As wrote the change to the document's own file, so it is unmodified. Save a
    // Copy wrote it elsewhere, so the own file still lacks it and the document stays modified.
    EXPECT_EQ(doc->IsModified() != kFalse, !c.wroteItsFile);

    ASSERT_EQ(commands.Undo(db), kSuccess);
    EXPECT_EQ(interval->GetInterval(), 60000) << "the change is undone";
    EXPECT_EQ(EventsOf(doc, c.event), events) << "and the save's event with it";
    // The expectation turns round after the undo. A document whose file holds 4321 now differs
    // from it, while after Save a Copy the undo returns to the state the first Save As wrote,
    // which is unmodified. The redo turns it round again.
    EXPECT_EQ(doc->IsModified() != kFalse, c.wroteItsFile);
    EXPECT_EQ(commands.CountUndoSteps(db), 0);

    ASSERT_EQ(commands.Redo(db), kSuccess);
    EXPECT_EQ(interval->GetInterval(), 4321);
    EXPECT_EQ(EventsOf(doc, c.event), events + 1);
    EXPECT_EQ(doc->IsModified() != kFalse, !c.wroteItsFile);
    // The pointer holds an object of this document's database, so it is released before the
    // document is closed.
    interval.reset();
    List()->CloseDoc(doc);
  }
}

TEST_F(SaveTest, SavingANeverSavedDocumentFailsWithItsInformation) {
  IDocument* doc = NewDoc();
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Save(), kSaveDocError);
  InterfacePtr<IDBErrorInfo> info(ErrorUtils::RvGetGlobalErrorInfo(), UseDefaultIID{});
  ASSERT_TRUE(info);
  // There is no file to name yet, so the error information carries the document's name. The checks
  // after it require that the failure leaves no error in the database's record and leaves the
  // database in reading mode.
  EXPECT_EQ(info->GetFileName().GetUTF8String(), NameOf(doc));
  EXPECT_EQ(GetDataBase(doc)->GetErrorRecord()->fState, DBErrorRecord::kNone);
  EXPECT_EQ(AccessMode(doc), IDataBaseAccess::kReading);
}

// The database reports progress with a total of 0 and with counts beyond the total;
// positions stay within the bar's range.
TEST_F(SaveTest, ProgressPositionsNeverDivideByZeroOrLeaveTheRange) {
  // A total of 0 or less gives the minimum, and done is held within 0..total: 50 of 200 gives 25,
  // 300 of 200 gives 100 and -4 gives 0. The result is cut, not rounded, so 0x7ffffffe of
  // 0x7fffffff gives 99. Those last counts times 100 do not fit in 32 bits, so the product needs a
  // wider type.
  const struct {
    int32 minimum, maximum, done, total, expected;
  } cases[] = {
      {0, 100, 0, 0, 0},       {0, 100, 5, 0, 0},        {0, 100, 5, -3, 0},
      {0, 100, 50, 200, 25},   {0, 100, 300, 200, 100},  {0, 100, -4, 200, 0},
      {-10, 100, 1, 2, 45},    {0, 100, 0x7fffffff, 0x7fffffff, 100},
      {0, 100, 0x7ffffffe, 0x7fffffff, 99}, {100, 100, 3, 4, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressPosition(c.minimum, c.maximum, c.done, c.total), c.expected)
        << c.done << "/" << c.total << " in " << c.minimum << ".." << c.maximum;

  IDocument* doc = NewDoc();
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->SaveAs(VlFile(folder / "Progress.vldoc")), kSuccess);
  ProgressEvent bar;
  std::vector<int32> positions;
  ASSERT_TRUE(FindBar("Save Document As", bar, positions));
  ASSERT_FALSE(positions.empty());
  for (int32 p : positions) {
    EXPECT_GE(p, bar.minimum);
    EXPECT_LE(p, bar.maximum);
  }
  // Staying in range is not enough, since a bar stuck at its minimum would pass the loop. The last
  // position must also reach the end.
  EXPECT_EQ(positions.back(), 100);
}

// The preparation and the task calls in the order they came, with the file handed to
// the previews.
std::vector<std::string> PreparationCalls(std::vector<fs::path>* previewFiles = nullptr) {
  static const std::set<std::string> kNames{"ComposeTextForSave",     "PrepareDataBaseForSave", "FinishDataBaseForSave",
                                            "CleanUpDataBaseForSave", "SetPreviewFile",         "GeneratePreviews",
                                            "WaitForDocumentTasks",   "NotifyDocumentTask"};
  std::vector<std::string> calls;
  for (const vlhost::DocumentServiceCall& call : vlhost::DocumentServiceCalls()) {
    // Calls outside the set are skipped, so other services recorded during a save do not disturb
    // the expected order. A new preparation step has to be added to the set before the tests can
    // see it.
    if (!kNames.count(call.operation)) continue;
    calls.push_back(call.operation);
    if (previewFiles && call.hasFile) previewFiles->push_back(call.file.GetPath());
  }
  return calls;
}

TEST_F(SaveTest, ThePreparationRunsInItsOrderAndTheSaveWaitsForPendingWork) {
  IDocument* doc = NewDoc();
  ASSERT_TRUE(doc);
  const fs::path path = folder / "Prepared.vldoc";
  // Making the document may record calls of its own. Clearing here leaves just those of the save,
  // and the same is done before each later save whose calls are compared.
  vlhost::ClearDocumentServiceCalls();
  std::vector<fs::path> previews;
  ASSERT_EQ(doc->SaveAs(VlFile(path)), kSuccess);
  EXPECT_EQ(PreparationCalls(&previews),
            (std::vector<std::string>{"ComposeTextForSave", "PrepareDataBaseForSave", "FinishDataBaseForSave",
                                      "CleanUpDataBaseForSave", "SetPreviewFile", "GeneratePreviews",
                                      "WaitForDocumentTasks", "NotifyDocumentTask"}));
  EXPECT_EQ(previews, std::vector<fs::path>{path});

  // A copy makes no previews and tells no task of the document.
  vlhost::ClearDocumentServiceCalls();
  ASSERT_EQ(doc->SaveACopy(VlFile(folder / "Prepared copy.vldoc")), kSuccess);
  EXPECT_EQ(PreparationCalls(), (std::vector<std::string>{"ComposeTextForSave", "PrepareDataBaseForSave",
                                                           "FinishDataBaseForSave", "CleanUpDataBaseForSave",
                                                           "WaitForDocumentTasks"}));

  // Save asks until the pending work is done.
  vlhost::SetDocumentTaskWaits(3);
  vlhost::ClearDocumentServiceCalls();
  ASSERT_EQ(doc->Save(), kSuccess);
  const std::vector<std::string> calls = PreparationCalls();
  // Three waits that find work still pending and a fourth that finds it done make 4 calls.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "WaitForDocumentTasks"), 4);

  // Work that never ends does not hold the save for ever.
  vlhost::SetDocumentTaskWaits(-1);
  EXPECT_EQ(doc->Save(), kSuccess);
  // The setting outlives the save, so the endless wait is switched off again before the test ends.
  vlhost::SetDocumentTaskWaits(0);
}

TEST_F(SaveTest, EveryTextTheSavesShowHasAnEnglishText) {
  for (const char* key : {"#PrepareToSave", "#ComposingText", "#kSaveDocPreviews", "Save Document", "Save Document as",
                          "Save a Copy", "CannotSwitchDBMode", "unknown file"}) {
    // kNoTranslate keeps the key as it is, so the lookup gets the key itself and not a text that
    // was already translated.
    std::u16string text;
    EXPECT_TRUE(vlhost::LookUpTranslation(RvString(key, RvString::kNoTranslate).GetUTF16(), text)) << key;
  }
}

// ---- the trim of unused swatches before a save ----

// Stand-ins for the swatch list, the swatch utilities and the delete-swatches command,
// with what the trim asked of them.
struct TrimRecord {
  // The test fills swatches, named and unused before a save; the fakes answer from them and write
  // the remaining fields. Assigning a new TrimRecord therefore clears both the script and the
  // record.
  int32 swatches = 0;
  int32 named = 0;
  UIDList unused;
  int32 utilityCalls = 0;
  bool argumentsAsAsked = false;
  int32 deleteCommands = 0;
  UIDList deleted;
  UIDRef deletedFrom;
};
// Global because the object model creates the fakes and passes them nothing but their boss, so a
// test has no other way to hand them data.
TrimRecord gTrim;

class FakeSwatchList final : public quiretest::SwatchListStub {
 public:
  explicit FakeSwatchList(IRvUnknown* boss) : SwatchListStub(boss) {}
  int32 CountSwatches() const override { return gTrim.swatches; }
  int32 CountNamedSwatches() const override { return gTrim.named; }
};

class FakeSwatchUtils final : public quiretest::SwatchUtilsStub {
 public:
  explicit FakeSwatchUtils(IRvUnknown* boss) : SwatchUtilsStub(boss) {}
  void GetUsedAndUnusedSwatches(IDataBase* db, UIDList* used, UIDList* unused, intptr_t context, bool16 flag,
                                int32 scope) override {
    ++gTrim.utilityCalls;
    // Checked before unused is filled, because the caller must pass two empty lists. The loop
    // below would make the check on unused fail.
    gTrim.argumentsAsAsked = db && used && unused && used->IsEmpty() && unused->IsEmpty() && context == 0 &&
                             flag && scope == 0;
    for (int32 i = 0; unused && i < gTrim.unused.Length(); ++i) unused->Append(gTrim.unused.At(i));
  }
  // Deletes nothing and records nothing. A trim that deleted through this call instead of the
  // command would leave deleteCommands at 0 and fail the test.
  ErrorCode DeleteSwatches(UIDList*) override { return kSuccess; }
};

class FakeDeleteSwatchesCmd final : public Command {
 public:
  explicit FakeDeleteSwatchesCmd(IRvUnknown* boss) : Command(boss) {}

 protected:
  // Records what the command was given and deletes nothing, so the UIDs in the list need not be
  // real swatches. A missing target interface gives a null reference, which cannot equal the
  // workspace the test expects.
  void Do() override {
    ++gTrim.deleteCommands;
    gTrim.deleted = GetItemListReference();
    InterfacePtr<ITargetUIDData> list(fBoss, kTargetUIDDataIID);
    gTrim.deletedFrom = list ? list->GetRef() : UIDRef::gNull;
  }
};

constexpr PluginID kTrimTestPlugin{0xf7f48};
// These three numbers are repeated as text in kTrimDefinitions and must be changed together with
// it, or the classes would be installed under IDs that no boss uses.
constexpr ImplementationID kFakeSwatchListImpl{0xf14f0};
constexpr ImplementationID kFakeSwatchUtilsImpl{0xf14f1};
constexpr ImplementationID kFakeDeleteSwatchesCmdImpl{0xf14f2};

constexpr const char* kTrimDefinitions = R"(
implementation 0xf14f0 TestSwatchList
implementation 0xf14f1 TestSwatchUtils
implementation 0xf14f2 TestDeleteSwatchesCmd
extend 0x2202 {
  0x1f02 -> 0xf14f0
}
extend 0xf8004 {
  0x16108 -> 0xf14f1
}
extend 0x1f1e {
  0x1001 -> 0xf14f2
  0x1004 -> 0xf0610
}
)";

// Ties an implementation ID to the class that serves it through its create, destroy and size
// callbacks. The definitions then decide which boss and interface lead to that ID.
template <class T>
void InstallFake(IImplementationRegistry* registry, ImplementationID id) {
  registry->InstallImplementation(kTrimTestPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, nullptr,
                                  nullptr, nullptr);
}

class SwatchTrimTest : public SaveTest {
 protected:
  // The base set-up comes first because the host must run before definitions can be loaded. The
  // definitions then declare the implementation IDs, and the classes are installed under them
  // before any test makes a document.
  void SetUp() override {
    SaveTest::SetUp();
    gTrim = TrimRecord();
    vlhost::Host& host = fHost.GetHost();
    std::vector<std::string> errors;
    ASSERT_TRUE(host.GetObjectModel().LoadDefinitions(kTrimDefinitions, kTrimTestPlugin, "trim.bosses", errors))
        << (errors.empty() ? "" : errors.front());
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    InstallFake<FakeSwatchList>(registry.get(), kFakeSwatchListImpl);
    InstallFake<FakeSwatchUtils>(registry.get(), kFakeSwatchUtilsImpl);
    InstallFake<FakeDeleteSwatchesCmd>(registry.get(), kFakeDeleteSwatchesCmdImpl);
  }
};

TEST_F(SwatchTrimTest, OnlyLargeListsWithUnnamedSwatchesLoseTheirUnusedOnes) {
  // The trim needs more than 500 swatches and at least one without a name. 501 with 500 named
  // leaves one unnamed and is trimmed; 501 all named has none to lose; 500 is still at the limit,
  // even with none named.
  const struct {
    const char* what;
    int32 swatches, named;
    bool trimmed;
  } cases[] = {
      {"501, one unnamed", 501, 500, true},
      {"501, all named", 501, 501, false},
      {"500, none named", 500, 0, false},
      {"5000, none named", 5000, 0, true},
  };
  int32 n = 0;
  for (const auto& c : cases) {
    IDocument* doc = NewDoc();
    ASSERT_TRUE(doc);
    const UIDRef workspace = doc->GetDocWorkSpace();
    IDataBase* db = GetDataBase(doc);
    // Reset after the document and its workspace exist, so that calls made to the fakes while
    // creating them are not counted as the save's.
    gTrim = TrimRecord();
    gTrim.swatches = c.swatches;
    gTrim.named = c.named;
    // Two fresh UIDs from the document's own database play the unused swatches. Their class does
    // not matter here, since the fakes just pass the list on.
    gTrim.unused = UIDList(db, {db->NewUID(kDocWorkspaceBoss), db->NewUID(kDocWorkspaceBoss)});

    ASSERT_EQ(doc->SaveAs(VlFile(folder / ("Swatches " + std::to_string(++n) + ".vldoc"))), kSuccess) << c.what;
    EXPECT_EQ(gTrim.utilityCalls, c.trimmed ? 1 : 0) << c.what;
    EXPECT_EQ(gTrim.deleteCommands, c.trimmed ? 1 : 0) << c.what;
    if (!c.trimmed) continue;
    EXPECT_TRUE(gTrim.argumentsAsAsked) << c.what;
    EXPECT_EQ(gTrim.deleted, gTrim.unused) << c.what;
    EXPECT_EQ(gTrim.deletedFrom, workspace) << c.what;
  }

  // Nothing unused: no command.
  IDocument* doc = NewDoc();
  ASSERT_TRUE(doc);
  doc->GetDocWorkSpace();
  gTrim = TrimRecord();
  // 600 swatches with none named passes the limit, so the utility is asked once. It answers with
  // an empty list, and then no command may follow.
  gTrim.swatches = 600;
  ASSERT_EQ(doc->SaveAs(VlFile(folder / "No unused.vldoc")), kSuccess);
  EXPECT_EQ(gTrim.utilityCalls, 1);
  EXPECT_EQ(gTrim.deleteCommands, 0);
}

}  // namespace
