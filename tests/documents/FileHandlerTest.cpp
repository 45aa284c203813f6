// Document file handlers: which class the factory answers where, and what the faceless
// handler does and refuses, checked against the host's record of its base and utilities.
#include <gtest/gtest.h>

#include <set>

#include <thread>

#include "RecoveryTestSupport.h"
#include "documents/DocErrorIDs.h"
#include "documents/IDocumentUIActions.h"
#include "support/QuireTestHost.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDocFileHandler.h"
#include "vlhost/DocumentServices.h"
#include "vlhost/Services.h"
#include "vlhost/Strings.h"

namespace {

using namespace recoverytest;
using vlhost::DocumentServiceCall;

// On the desktop a worker thread gets the handler without a user interface, while the server
// product gets one class on both threads.
TEST(DocFileHandlerFactoryTest, TheClassDependsOnTheProductAndTheThreadDomain) {
  struct Case {
    const char* what;
    ProductCode product;
    ClassID onMainThread;
    ClassID onWorker;
  } const cases[] = {
      {"desktop", kVelloraProductCode, kDocFileHandlerBoss, kNoUIDocFileHandlerBoss},
      {"server", kServerProductCode, kServerDocFileHandlerBoss, kServerDocFileHandlerBoss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A host for each case makes the factory anew. With one host shared by both, the factory made
    // for the desktop would go on answering in the server case.
    quiretest::QuireTestHost host;
    // The factory reads the product when it is made, at its first use.
    vlhost::SetProductCode(c.product);
    Utils<IDocumentUIActions> actions;
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->GetDocFileHandlerClass(), c.onMainThread);
    ClassID onWorker;
    // The join comes before the comparison, so the worker has finished writing to the captured
    // variable when it is read.
    std::thread([&] { onWorker = actions->GetDocFileHandlerClass(); }).join();
    EXPECT_EQ(onWorker, c.onWorker);
    // Every class answered is a handler the host can make.
    for (ClassID cls : {c.onMainThread, c.onWorker}) {
      InterfacePtr<IDocFileHandler> handler(CreateObject<IDocFileHandler>(cls));
      EXPECT_TRUE(handler);
    }
  }
}

class FacelessHandlerTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    // The handler is made by its class rather than through the factory, which would answer with
    // the desktop handler on this thread.
    fHandler.reset(CreateObject<IDocFileHandler>(kNoUIDocFileHandlerBoss));
    ASSERT_TRUE(fHandler);
    ErrorUtils::RvClearGlobalError();
  }
  // The global error outlives a single call, and several tests here provoke one on purpose; left
  // set, it would still be there for whatever runs next.
  void TearDown() override { ErrorUtils::RvClearGlobalError(); }

  // The handler's own calls and what it reports; the document's save in between does
  // its own preparation.
  static std::vector<std::string> Operations() {
    // Names outside this set are dropped, so a new call by the handler stays unnoticed in the
    // order checks until its name is added here.
    static const std::set<std::string> kHandlerCalls{"Save", "SaveAs", "SaveACopy", "Close", "Revert",
                                                    "HandleCheckIn", "AfterSaveCopy", "BeforeRevert",
                                                    "BeforeRevertWithFlags"};
    std::vector<std::string> names;
    for (const DocumentServiceCall& call : vlhost::DocumentServiceCalls())
      if (kHandlerCalls.count(call.operation)) names.push_back(call.operation);
    return names;
  }
  // The count is checked with EXPECT because an ASSERT can't leave a function that returns a
  // value. After a failure the caller goes on with the last match, or with a default record if
  // there was none.
  static DocumentServiceCall Only(const std::string& operation) {
    DocumentServiceCall found;
    int count = 0;
    for (const DocumentServiceCall& call : vlhost::DocumentServiceCalls())
      if (call.operation == operation) {
        found = call;
        ++count;
      }
    EXPECT_EQ(count, 1) << operation;
    return found;
  }
  fs::path Folder() { return fHost.GetProfileFolder(); }

  InterfacePtr<IDocFileHandler> fHandler;
};

using Strings = std::vector<std::string>;

TEST_F(FacelessHandlerTest, SavingWithoutAFileIsRefusedWithoutAskingTheBase) {
  TestDocument document;
  using SaveFn = void (IDocFileHandler::*)(const UIDRef&, const VlFile*, Q7::UIFlags, uchar, FileTypeInfoID);
  // A file object without a path and a null pointer are the two ways of giving no file, and both
  // must be refused alike.
  const VlFile empty;
  for (SaveFn save : {&IDocFileHandler::SaveAs, &IDocFileHandler::SaveACopy}) {
    // The cast gives both list elements one type; a bare nullptr next to &empty would not compile
    // in this loop.
    for (const VlFile* file : {static_cast<const VlFile*>(nullptr), &empty}) {
      // Cleared before each of the four calls, so that the code checked below can't be left over
      // from the one before.
      ErrorUtils::RvClearGlobalError();
      (fHandler.get()->*save)(document.GetRef(), file, Q7::kFullUI, 1, kInvalidFileTypeInfoID);
      EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kNoUIFileHandlerError);
      EXPECT_EQ(ErrorUtils::RvGetGlobalErrorString(), nullptr);
    }
  }
  // The refusal comes ahead of the base: after four attempts the host has recorded no call, and
  // the document still has no file.
  EXPECT_TRUE(vlhost::DocumentServiceCalls().empty());
  EXPECT_EQ(document.GetDataBase()->GetSysFile(), nullptr);
}

TEST_F(FacelessHandlerTest, SaveAsWritesTheFileAndChecksItIn) {
  TestDocument document;
  const VlFile file(Folder() / "Saved.vldoc");
  // The flags, the 1 and the file type 0x101 reappear as uiFlags, value and mode in the recorded
  // call, which shows that the handler passes them on to the base as given.
  fHandler->SaveAs(document.GetRef(), &file, Q7::kMinimalUI, 1, FileTypeInfoID(0x101));
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(fs::exists(file.GetPath()));
  ASSERT_TRUE(document.GetDataBase()->GetSysFile());
  EXPECT_EQ(*document.GetDataBase()->GetSysFile(), file);

  // The order matters here: the check-in names the file, so it follows the save that writes it.
  EXPECT_EQ(Operations(), (Strings{"SaveAs", "HandleCheckIn"}));
  const DocumentServiceCall saveAs = Only("SaveAs");
  EXPECT_EQ(saveAs.uiFlags, Q7::kMinimalUI);
  EXPECT_EQ(saveAs.value, 1);
  EXPECT_EQ(saveAs.mode, 0x101);
  const DocumentServiceCall checkIn = Only("HandleCheckIn");
  EXPECT_EQ(checkIn.file, file);
  EXPECT_EQ(checkIn.text, "");
}

TEST_F(FacelessHandlerTest, ACopyIsReportedToTheVersionStoreOnlyWhenItWasWritten) {
  TestDocument document;
  const VlFile copy(Folder() / "Copy.vldoc");
  fHandler->SaveACopy(document.GetRef(), &copy, Q7::kFullUI, 0, kInvalidFileTypeInfoID);
  ASSERT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(fs::exists(copy.GetPath()));
  EXPECT_EQ(document.GetDataBase()->GetSysFile(), nullptr) << "the document keeps its own file";
  EXPECT_EQ(Operations(), (Strings{"SaveACopy", "AfterSaveCopy"}));
  const DocumentServiceCall reported = Only("AfterSaveCopy");
  EXPECT_EQ(reported.file, copy);
  EXPECT_EQ(reported.text, "");
  EXPECT_EQ(reported.value, 2);

  // The first copy left both calls in the record; without clearing, they would be compared again
  // with those of the failing copy.
  vlhost::ClearDocumentServiceCalls();
  // The missing folder makes the write itself fail. The base is still asked, so "SaveACopy" is
  // recorded, but the report that would follow it is left out.
  const VlFile nowhere(Folder() / "no such folder" / "Copy.vldoc");
  fHandler->SaveACopy(document.GetRef(), &nowhere, Q7::kFullUI, 0, kInvalidFileTypeInfoID);
  EXPECT_NE(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_EQ(Operations(), (Strings{"SaveACopy"}));
}

TEST_F(FacelessHandlerTest, CloseAlwaysProcessesAtOnceUnlessTheWorkflowRefuses) {
  TestDocument document;
  // A request to schedule the close reaches the base as kProcessClose too, so callers of this
  // handler can't count on a delayed close.
  for (IDocFileHandler::CloseCmdMode mode : {IDocFileHandler::kScheduleClose, IDocFileHandler::kProcessClose}) {
    vlhost::ClearDocumentServiceCalls();
    EXPECT_EQ(fHandler->Close(document.GetRef(), Q7::kSuppressUI, 1, mode), kSuccess);
    const DocumentServiceCall close = Only("Close");
    EXPECT_EQ(close.mode, IDocFileHandler::kProcessClose);
    EXPECT_EQ(close.uiFlags, Q7::kSuppressUI);
    EXPECT_EQ(close.value, 1);
    EXPECT_EQ(close.document, document.GetRef());
  }

  vlhost::ClearDocumentServiceCalls();
  // The text set here comes back as the global error string. The refusal precedes the base, so no
  // "Close" is recorded and the answer is kCancel.
  vlhost::SetDocumentsManaged(true, "Checked out by Ada.");
  EXPECT_EQ(fHandler->Close(document.GetRef(), Q7::kFullUI, 1, IDocFileHandler::kProcessClose), kCancel);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kCancel);
  ASSERT_TRUE(ErrorUtils::RvGetGlobalErrorString());
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorString()->GetUTF8String(), "Checked out by Ada.");
  EXPECT_TRUE(Operations().empty());
}

TEST_F(FacelessHandlerTest, RevertConsultsTheUtilitiesOnlyWhenItMayShowSomething) {
  TestDocument document;
  vlhost::SetDocumentsManaged(true, "Checked out by Ada.");
  // Without a user interface the managed state isn't consulted, so even a managed document gets as
  // far as the base's "Revert". With one, a managed document ends in kCancel before any of these
  // calls, and an unmanaged one passes both preparations first.
  struct Case {
    const char* what;
    Q7::UIFlags uiFlags;
    bool managed;
    ErrorCode answer;
    Strings calls;
  } const cases[] = {
      // The base then fails: the document was never saved, so there is no file to go back to.
      {"no user interface, managed", Q7::kSuppressUI, true, kFailure, {"Revert"}},
      {"user interface", Q7::kFullUI, false, kFailure, {"BeforeRevert", "BeforeRevertWithFlags", "Revert"}},
      {"user interface, managed", Q7::kMinimalUI, true, kCancel, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vlhost::ClearDocumentServiceCalls();
    ErrorUtils::RvClearGlobalError();
    vlhost::SetDocumentsManaged(c.managed);
    EXPECT_EQ(fHandler->Revert(document.GetRef(), c.uiFlags), c.answer);
    EXPECT_EQ(Operations(), c.calls);
  }
  // The last case left the documents managed, which would cancel this revert before the utilities
  // are reached.
  vlhost::SetDocumentsManaged(false);
  vlhost::ClearDocumentServiceCalls();
  fHandler->Revert(document.GetRef(), Q7::kMinimalUI);
  const DocumentServiceCall prepared = Only("BeforeRevertWithFlags");
  EXPECT_EQ(prepared.uiFlags, Q7::kMinimalUI);
  EXPECT_EQ(prepared.value, 0);
  EXPECT_EQ(prepared.mode, 0) << "kInvalidUID";
}

TEST_F(FacelessHandlerTest, CanCloseAndCanRevertAskTheVersionStoreAndTheBase) {
  TestDocument document;
  EXPECT_TRUE(fHandler->CanClose(document.GetRef()));
  vlhost::SetVersionStoreAllowsClose(false);
  EXPECT_FALSE(fHandler->CanClose(document.GetRef()));
  // The version store's refusal is still in force here, yet the handler accepts even the null
  // reference: this question doesn't depend on the store.
  EXPECT_TRUE(fHandler->CanHandleDocument(UIDRef::gNull));

  // The base allows a revert of a saved document with changes; HandleCanRevert says no.
  EXPECT_FALSE(fHandler->CanRevert(document.GetRef()));
  ASSERT_TRUE(document.SaveAs(Folder() / "Revertible.vldoc"));
  // The document has a file now but no changes since the save, so there is nothing to go back
  // from.
  EXPECT_FALSE(fHandler->CanRevert(document.GetRef()));
  // A new object changes the database but not the file, which supplies the condition still missing
  // for a revert.
  document.GetDataBase()->NewUID(kDocWorkspaceBoss);
  ASSERT_TRUE(document.GetDataBase()->IsModified());
  EXPECT_TRUE(fHandler->CanRevert(document.GetRef()));
}

TEST_F(FacelessHandlerTest, TheCopyFileIsNamedAfterTheDocumentsFile) {
  // The suffix goes before the extension, as in "Brochure copy.txt". A dot at the very start
  // begins no extension, so ".profile" becomes ".profile copy". A document that was never saved
  // has no folder, so the answer is a bare name and the flag says so.
  struct Case {
    const char* what;
    const char* fileName;  // nil: never saved
    std::string expected;
    bool nameOnly;
  } const cases[] = {
      {"with an extension", "Brochure.txt", (Folder() / "Brochure copy.txt").string(), false},
      {"without an extension", "README", (Folder() / "README copy").string(), false},
      {"a leading dot only", ".profile", (Folder() / ".profile copy").string(), false},
      {"untitled", nullptr, "Untitled-", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDocument document;
    if (c.fileName) {
      ASSERT_TRUE(document.SaveAs(Folder() / c.fileName));
    }
    VlFile file;
    // Starts as kTrue, so a handler that left the flag alone would fail the cases with a file.
    bool16 nameOnly = kTrue;
    fHandler->GetCopyFile(document.GetRef(), file, nameOnly);
    EXPECT_EQ(nameOnly != kFalse, c.nameOnly);
    if (c.nameOnly) {
      // Searching backwards from position 0 can match just at the start, so this is a prefix test;
      // what follows "Untitled-" is left open.
      EXPECT_EQ(file.GetPathString().rfind(c.expected, 0), 0u) << file.GetPathString();
    } else {
      EXPECT_EQ(file.GetPathString(), c.expected);
    }
  }
}

TEST_F(FacelessHandlerTest, TheCopySuffixIsTranslatedAndNeverNamesTheOriginal) {
  TestDocument document;
  ASSERT_TRUE(document.SaveAs(Folder() / "Brochure.txt"));
  std::vector<std::string> errors;
  // In the table \s stands for a space, so the key is " copy" and its German form " Kopie", giving
  // "Brochure Kopie.txt".
  ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0x16301), "de", "\\scopy = \\sKopie\n", "test", errors));
  // This suffix holds a path separator and a step to the parent folder, so joining it to the file
  // name would lead somewhere else. The expected answer is a name without a folder.
  ASSERT_TRUE(vlhost::LoadStringTable(PluginID(0x16301), "xx", "\\scopy = /..\n", "test", errors));
  struct Case {
    const char* locale;
    std::string expected;
    bool nameOnly;
  } const cases[] = {
      {"de", (Folder() / "Brochure Kopie.txt").string(), false},
      {"xx", "Brochure", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    vlhost::SetTranslationLocale(c.locale);
    VlFile file;
    // Starts as kFalse, the opposite of the test above, so here the case that expects a bare name
    // shows that the handler sets the flag.
    bool16 nameOnly = kFalse;
    fHandler->GetCopyFile(document.GetRef(), file, nameOnly);
    EXPECT_EQ(nameOnly != kFalse, c.nameOnly);
    EXPECT_NE(file, VlFile(Folder() / "Brochure.txt"));
    if (!c.nameOnly) {
      EXPECT_EQ(file.GetPathString(), c.expected);
    }
  }
  // The locale stays set until changed, and later tests expect the English suffix. The loop uses
  // EXPECT, so control gets here even after a mismatch.
  vlhost::SetTranslationLocale("en");
}

}  // namespace
