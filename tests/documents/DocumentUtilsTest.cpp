// The session's document utilities: the question before a close, the save-all and
// close-all loops through the documents' file handlers, the throttled progress report
// and "Optimize Document".
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "DocumentFixture.h"
#include "documents/DocumentUtils.h"
#include "StoredFormSupport.h"
#include "color/ISwatchList.h"
#include "documents/IDocumentUtils.h"
#include "documents/IPrivateDocumentUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/IImageResourceRef.h"
#include "vellora/IItemBounds.h"
#include "vellora/IItemTransform.h"
#include "vellora/ILink.h"
#include "vellora/ILinkCurrent.h"
#include "vellora/ILinkManager.h"
#include "vellora/ILinkedObject.h"
#include "vellora/ILockedSwatchListData.h"
#include "vellora/IWorkspaceResources.h"
#include "vlhost/Images.h"
#include "vellora/IActiveContext.h"
#include "vellora/IDocumentWindowList.h"
#include "vellora/IViewFrame.h"
#include "vellora/IDocumentLayers.h"
#include "vellora/IHierarchy.h"
#include "vellora/ILayerEntry.h"
#include "vellora/LayoutIDs.h"
#include "vlhost/CommandManager.h"
#include "vlhost/Layers.h"
#include "vlhost/Render.h"
#include "vlhost/DocumentCommands.h"
#include "support/SwatchStubs.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/UIDList.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/OptimizeServices.h"
#include "vellora/IClassIDData.h"
#include "vellora/IDocFileHandler.h"
#include "vlhost/ApplicationProgress.h"
#include "vlhost/DocumentServices.h"
#include "vlhost/ProgressService.h"
#include "vlhost/Services.h"

namespace {

using doctest::DocumentFixture;

// The time of the next progress report belongs to the process: each test stops the clock
// later than any earlier one did.
void StopTheClockPastEveryReport() {
  // The start value grows by 1,000,000,000 with each call, while a test moves the clock on by
  // 2,500,000 at most. A new start therefore lies behind the last report of the test before it,
  // and the throttle cannot hold back a report because of an older, later time.
  static int64 next = int64(1) << 40;
  next += 1'000'000'000;
  vlhost::SetClock(0, next);
}

// Stand-ins for the swatch list of a document workspace and the swatch utilities.
struct SwatchState {
  int32 swatches = 0;
  int32 named = 0;
  std::vector<UID> unused;
  int gathered = 0;
  std::vector<int32> deleted;  // the length of each list given to DeleteSwatches
};
SwatchState gSwatches;

class StandInSwatchList : public quiretest::SwatchListStub {
 public:
  using SwatchListStub::SwatchListStub;
  int32 CountSwatches() const override { return gSwatches.swatches; }
  int32 CountNamedSwatches() const override { return gSwatches.named; }
};

class StandInSwatchUtils : public quiretest::SwatchUtilsStub {
 public:
  using SwatchUtilsStub::SwatchUtilsStub;
  // The arguments are checked here because the caller is the code under test: it must ask with
  // context 0, the flag set and scope 0. Only the unused list is filled; the used one is left as
  // it came.
  void GetUsedAndUnusedSwatches(IDataBase*, UIDList*, UIDList* unused, intptr_t context, bool16 flag,
                                int32 scope) override {
    ++gSwatches.gathered;
    EXPECT_EQ(context, 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(scope, 0);
    for (UID uid : gSwatches.unused) unused->Append(uid);
  }
  ErrorCode DeleteSwatches(UIDList* swatches) override {
    // The length is kept, not the pointer, as the list belongs to the caller and may be gone when
    // the test looks.
    gSwatches.deleted.push_back(swatches->Length());
    // A failure here must not undo the optimizing before it.
    ErrorUtils::RvSetGlobalErrorCode(kNoDeletableSwatchesError);
    // The failure is reported both ways, as global code and as result, so the caller has to deal
    // with each of them.
    return kNoDeletableSwatchesError;
  }
};

class DocumentUtilsTest : public DocumentFixture {
 protected:
  void SetUp() override {
    // The base goes first, since the utilities are then asked from the session of the running
    // host.
    DocumentFixture::SetUp();
    fUtils = InterfacePtr<IDocumentUtils>(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(fUtils);
    // The record of service calls lives outside the fixture, so calls of an earlier test would
    // otherwise be counted in this one.
    vlhost::ClearDocumentServiceCalls();
  }

  // A registered document handled by the host's own file handler; modified, and saved to
  // a file first when a name is given.
  IDocument* HandledDocument(const std::string& fileName = "") {
    IDocument* document = NewDocument();
    InterfacePtr<IClassIDData> handler(document, kDocFileHandlerDataIID);
    EXPECT_TRUE(handler);
    // The handler is found through this class id; a document from NewDocument alone has none,
    // which the test of a missing handler relies on.
    if (handler) handler->Set(kDocFileHandlerBoss);
    IDataBase* db = GetDataBase(document);
    if (!fileName.empty()) {
      // The database is saved directly and not through the file handler, so this preparation does
      // not appear among the recorded saves.
      EXPECT_EQ(db->SaveAs(VlFile(folder / fileName), kFalse), kSuccess);
    }
    // Marked last, because a save takes the modified mark away.
    db->SetModified(kTrue);
    return document;
  }

  // The documents the handler was asked to work on by the operation, in order.
  static std::vector<IDocument*> Handled(const std::string& operation, std::vector<int32>* values = nullptr,
                                         std::vector<int32>* uiFlags = nullptr) {
    std::vector<IDocument*> documents;
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    for (const vlhost::DocumentServiceCall& call : vlhost::DocumentServiceCalls()) {
      if (call.operation != operation) continue;
      // The document is looked up in the list of open documents, so this works only while it is
      // still open. Tests that really close documents compare the databases of the calls instead.
      documents.push_back(list->FindDocByDataBase(call.document.GetDataBase()));
      if (values) values->push_back(call.value);
      if (uiFlags) uiFlags->push_back(call.uiFlags);
    }
    return documents;
  }

  InterfacePtr<IDocumentUtils> fUtils;
};

TEST_F(DocumentUtilsTest, AnUnchangedDocumentClosesWithoutAQuestion) {
  IDocument* document = HandledDocument();
  // HandledDocument leaves its document modified; without taking that back the question would be
  // asked.
  GetDataBase(document)->SetModified(kFalse);
  EXPECT_TRUE(fUtils->AskSaveBeforeClose(document, kTrue));
  EXPECT_TRUE(fHost.GetAlerts().empty());
}

// A document never saved: Save fails through the host's handler.
TEST_F(DocumentUtilsTest, TheAnswerToTheSaveQuestion) {
  struct Case {
    const char* name;
    bool allowCancel;
    int16 answer;
    bool goOn;
    bool codeLeft;
  };
  // Answer 1 saves, 2 closes without saving and 3 cancels. The failed save shows the difference
  // cancel makes: where it is offered, the close stops and the error code is left for the caller;
  // where it is not, the user is warned, the code is cleared and the close goes on.
  const Case cases[] = {
      {"save fails, cancel offered: stop and keep the code", true, 1, false, true},
      {"save fails, no cancel: warn and go on", false, 1, true, false},
      {"don't save", true, 2, true, false},
      {"cancel", true, 3, false, false},
  };
  // The warning needs a text for the error code. Asking beforehand whether there is one lets the
  // test hold with and without loaded strings.
  const bool failureHasText = !ErrorUtils::RvGetErrorString(kDBNoFileError).IsEmpty();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDocument* document = HandledDocument();
    ErrorUtils::RvClearGlobalError();
    // The host's alerts add up over the cases, so the question of this case is the first one
    // behind the old count.
    const size_t alertsBefore = fHost.GetAlerts().size();
    fHost.QueueAlertAnswers({c.answer});
    EXPECT_EQ(fUtils->AskSaveBeforeClose(document, c.allowCancel) != 0, c.goOn);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode() != kSuccess, c.codeLeft);
    const std::vector<vlhost::AlertRecord> alerts = fHost.GetAlerts();
    ASSERT_GT(alerts.size(), alertsBefore);
    const vlhost::AlertRecord& question = alerts[alertsBefore];
    EXPECT_NE(question.text.find("before closing?"), std::string::npos);
    // The third button is the cancel button; its label is empty when cancelling is not offered.
    EXPECT_EQ(question.labels[2].empty(), !c.allowCancel);
    const bool warned = alerts.size() > alertsBefore + 1;
    // For the second case, with a text for the error, two alerts are new: the question and then
    // the warning. The other cases add the question alone.
    EXPECT_EQ(warned, !c.allowCancel && c.answer == 1 && failureHasText);
  }
  ErrorUtils::RvClearGlobalError();
}

TEST_F(DocumentUtilsTest, SaveAllSavesDocumentsWithFilesBeforeTheOthers) {
  // The untitled document is created first and still expected second, so the order of the saves
  // comes from having a file, not from the list.
  IDocument* untitled = HandledDocument();
  IDocument* saved = HandledDocument("Saved.vldoc");
  IDocument* unchanged = HandledDocument("Unchanged.vldoc");
  GetDataBase(unchanged)->SetModified(kFalse);

  // The untitled document cannot be saved without a file: the loop ends there.
  EXPECT_FALSE(fUtils->SaveAllModifiedDocuments());
  // The unchanged document is missing here: having a file is not enough, it must also be modified.
  EXPECT_EQ(Handled("Save"), (std::vector<IDocument*>{saved, untitled}));
  // Here the code of the failed save stays for the caller, whereas SaveModifiedDocuments clears
  // it.
  EXPECT_NE(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_FALSE(GetDataBase(saved)->IsModified());
  ErrorUtils::RvClearGlobalError();
}

TEST_F(DocumentUtilsTest, SaveModifiedDocumentsStopsOrGoesOnAsAsked) {
  struct Case {
    const char* name;
    bool stopOnError, showErrors, includeAll;
    size_t saves;
    bool answer;
  };
  // This loop follows the order of the list, in which the untitled document is first. Asked to
  // stop on errors, it ends after that one save and answers false; asked to go on, it makes all
  // three and answers true despite the failure. Without includeAll the untitled document is passed
  // over and both others are saved.
  const Case cases[] = {
      {"only documents with files", true, false, false, 2, true},
      {"all, stopping at the untitled one", true, false, true, 1, false},
      {"all, going on after the untitled one", false, true, true, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandledDocument();
    HandledDocument("B.vldoc");
    HandledDocument("C.vldoc");
    // Cleared for each case, since the expected number counts only this case's saves.
    vlhost::ClearDocumentServiceCalls();
    EXPECT_EQ(fUtils->SaveModifiedDocuments(c.stopOnError, c.showErrors, c.includeAll) != 0, c.answer);
    EXPECT_EQ(Handled("Save").size(), c.saves);
    // A failed save's code never outlives the loop.
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
    // The next case makes three documents of its own; any left open here would be saved with them.
    List()->CloseAllDocs();
  }
}

TEST_F(DocumentUtilsTest, ADocumentWithoutAHandlerAnswersAnError) {
  IDocument* document = NewDocument();
  GetDataBase(document)->SetModified(kTrue);
  // With no handler class set there is nothing to query, and each of the three saves must turn
  // that into an error instead of quietly doing nothing.
  EXPECT_EQ(fUtils->QueryDocFileHandler(GetUIDRef(document)), nullptr);
  EXPECT_NE(fUtils->SaveDocument(document), kSuccess);
  EXPECT_NE(fUtils->SaveDocumentAs(document), kSuccess);
  EXPECT_NE(fUtils->SaveDocumentACopy(document), kSuccess);
  EXPECT_TRUE(vlhost::DocumentServiceCalls().empty());
  ErrorUtils::RvClearGlobalError();
  // Closing all meets the same missing handler and answers false.
  EXPECT_FALSE(fUtils->CloseAllDocuments(kTrue, kTrue, IDocumentUtils::kCloseDocuments));
  ErrorUtils::RvClearGlobalError();
}

TEST_F(DocumentUtilsTest, CloseAllClosesFromTheLastDocument) {
  IDocument* a = HandledDocument();
  IDocument* b = HandledDocument();
  IDocument* c = HandledDocument();
  // The databases are noted before the close, because afterwards the documents can no longer be
  // asked for them. From then on the pointers are only compared, never followed.
  const std::vector<IDataBase*> databases{GetDataBase(c), GetDataBase(b), GetDataBase(a)};
  std::vector<int32> values, uiFlags;
  EXPECT_TRUE(fUtils->CloseAllDocuments(kTrue, kFalse, IDocumentUtils::kCloseDocuments));
  // They are closed for real: the list holds none of them now.
  EXPECT_EQ(List()->GetDocCount(kFalse), 0);
  std::vector<IDataBase*> closed;
  for (const vlhost::DocumentServiceCall& call : vlhost::DocumentServiceCalls())
    if (call.operation == "Close") {
      closed.push_back(call.document.GetDataBase());
      values.push_back(call.value);
      uiFlags.push_back(call.uiFlags);
    }
  EXPECT_EQ(closed, databases);
  EXPECT_EQ(values, (std::vector<int32>{1, 1, 1}));
  // The second argument decides about the user interface: kFalse reaches the handler as
  // kSuppressUI for each document. The first one arrives as the value 1.
  EXPECT_EQ(uiFlags, (std::vector<int32>{Q7::kSuppressUI, Q7::kSuppressUI, Q7::kSuppressUI}));

  // Nothing but documents is asked for: no other element is touched.
  vlhost::ClearDocumentServiceCalls();
  EXPECT_TRUE(fUtils->CloseAllDocuments(kTrue, kTrue, IDocumentUtils::kCloseOtherElements));
  EXPECT_TRUE(Handled("Close").empty());
}

TEST_F(DocumentUtilsTest, AFailedCloseStopsTheLoop) {
  IDocument* a = HandledDocument();
  IDocument* b = HandledDocument();
  // The handler now fails each close, so the documents stay in the list and Handled can still find
  // them.
  vlhost::SetDocumentCloseResult(kFailure);

  std::vector<int32> values;
  EXPECT_FALSE(fUtils->CloseAllDocuments(kTrue, kTrue, IDocumentUtils::kCloseDocuments));
  // The last document is asked first and fails, so the earlier one is never asked.
  EXPECT_EQ(Handled("Close", &values), (std::vector<IDocument*>{b}));
  ErrorUtils::RvClearGlobalError();

  // Without the close flag, every document is closed once more, without it.
  vlhost::ClearDocumentServiceCalls();
  // Handled appends, so the value of the first run has to go before the second is compared.
  values.clear();
  EXPECT_FALSE(fUtils->CloseAllDocuments(kFalse, kTrue, IDocumentUtils::kCloseDocuments));
  // The first b is the loop that stops at the failure. The b and a behind it are the further round
  // over the documents, which does not stop at one.
  EXPECT_EQ(Handled("Close", &values), (std::vector<IDocument*>{b, b, a}));
  EXPECT_EQ(values, (std::vector<int32>{0, 0, 0}));
  ErrorUtils::RvClearGlobalError();
  // The result is set for the whole host, so it must be put back or the closes of later tests fail
  // too.
  vlhost::SetDocumentCloseResult(kSuccess);
}

TEST_F(DocumentUtilsTest, ProgressIsReportedAtMostEveryThirtyTicks) {
  StopTheClockPastEveryReport();
  // Two calls 60 ticks apart bring the throttle into a known state: the second one is sure to
  // report, and the intervals below count from it.
  fUtils->ReportProgress(0, 10);
  vlhost::AdvanceClock(1'000'000);
  fUtils->ReportProgress(0, 10);
  const size_t start = vlhost::ApplicationProgressReports().size();

  // 1,000,000 units of the clock are 60 ticks, so a quarter of that is 15, half the interval, and
  // nothing may be reported.
  vlhost::AdvanceClock(250'000);  // 15 ticks
  EXPECT_FALSE(fUtils->ReportProgress(5, 10));
  EXPECT_EQ(vlhost::ApplicationProgressReports().size(), start);
  vlhost::AdvanceClock(250'000);  // 30 ticks since the last report
  // Exactly 30 ticks are enough, so the limit itself counts as elapsed. The call held back before
  // must not have started the interval anew, or only 15 ticks would have passed here.
  EXPECT_FALSE(fUtils->ReportProgress(5, 10));
  std::vector<vlhost::ApplicationProgressReport> reports = vlhost::ApplicationProgressReports();
  ASSERT_EQ(reports.size(), start + 1);
  EXPECT_EQ(reports.back().percent, 50);
  EXPECT_EQ(reports.back().value, 0);
  EXPECT_EQ(reports.back().limit, -1);

  vlhost::SetApplicationProgressCancelled(true);
  vlhost::AdvanceClock(1'000'000);
  // The answer is whether the user has cancelled, not whether a report was made: the report above
  // answered false.
  EXPECT_TRUE(fUtils->ReportProgress(1, 10));
  vlhost::UseRealClock();
}

TEST_F(DocumentUtilsTest, ProgressPercentagesStayInRange) {
  struct Case {
    int32 done, total, percent;
  };
  constexpr int32 kMax = std::numeric_limits<int32>::max();
  // A total of zero or less gives 0, and the result is held between 0 and 100: 20 of 10 is 100 and
  // -5 of 10 is 0. The largest values need wider arithmetic, as kMax times 100 does not fit an
  // int32. The result is cut off, not rounded: kMax / 2 of kMax is just below 50 and gives 49.
  const Case cases[] = {
      {5, 0, 0}, {5, -3, 0}, {0, 10, 0}, {10, 10, 100}, {kMax, kMax, 100}, {kMax / 2, kMax, 49}, {20, 10, 100},
      {-5, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
    EXPECT_EQ(DocumentUtils::Percent(c.done, c.total), c.percent);
  }
  // A total of 0 reaches the report without a division.
  StopTheClockPastEveryReport();
  // Three calls, each 60 ticks after the one before, so that at least one passes the throttle and
  // carries the total of 0 into the report.
  fUtils->ReportProgress(1, 0);
  vlhost::AdvanceClock(1'000'000);
  fUtils->ReportProgress(1, 0);
  vlhost::AdvanceClock(1'000'000);
  fUtils->ReportProgress(1, 0);
  ASSERT_FALSE(vlhost::ApplicationProgressReports().empty());
  EXPECT_EQ(vlhost::ApplicationProgressReports().back().percent, 0);
  vlhost::UseRealClock();
}

// The tasks of the one progress bar of an optimizing, in order.
std::vector<std::string> OptimizingTasks(std::string& title, int32& taskCount) {
  std::vector<std::string> tasks;
  for (const vlhost::ProgressEvent& e : vlhost::ProgressService::GetRecord()) {
    // Title and count come from the first bar with a title, since a filled title blocks later
    // ones. The caller must therefore pass an empty title, and both stay as they were when no bar
    // was opened.
    if (e.kind == vlhost::ProgressEvent::Kind::kOpen && title.empty()) {
      title = e.title;
      taskCount = e.taskCount;
    }
    if (e.kind == vlhost::ProgressEvent::Kind::kTask) tasks.push_back(e.text);
  }
  return tasks;
}

TEST_F(DocumentUtilsTest, OptimizingRunsTheAskedStepsInOrderUnderOneProgressBar) {
  IDocument* document = NewDocument();
  vlhost::SetUnusedMasterPages({UID(3), UID(4)});
  // The record goes on over the tests, so bars of earlier ones are dropped before the run.
  vlhost::ProgressService::ClearRecord();
  const uint32 all = IDocumentUtils::kOptimizeMasterPages | IDocumentUtils::kOptimizeLayers |
                     IDocumentUtils::kOptimizeXMLTags | IDocumentUtils::kOptimizeSwatches |
                     IDocumentUtils::kOptimizeCropImages;
  EXPECT_TRUE(fUtils->OptimizeDocument(document, all));
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);

  std::string title;
  int32 taskCount = 0;
  // Master pages have both a search and a deletion, as two unused ones were set up. For layers and
  // swatches the search alone appears, because this new document has nothing of theirs to delete;
  // its images add no task either.
  EXPECT_EQ(OptimizingTasks(title, taskCount),
            (std::vector<std::string>{"Looking For Unused Master Pages", "Deleting Unused Master Pages",
                                      "Looking For Unused Layers", "Deleting Unused XML Tags",
                                      "Looking For Unused Swatches"}));
  EXPECT_EQ(title, "Optimizing Document");
  // The bar counts seven tasks although five are named in this run, so the count does not tell how
  // many found work.
  EXPECT_EQ(taskCount, 7);
  EXPECT_TRUE(vlhost::ProgressService::GetOpenBars().empty());
  // Both pages go in a single deletion, not in one for each page.
  EXPECT_EQ(vlhost::DeletedMasterPages(), (std::vector<std::vector<UID>>{{UID(3), UID(4)}}));
  EXPECT_EQ(vlhost::CountXMLTagRemovals(), 1);
}

// Each step's failure stays its own: the later steps run and no code is left behind.
TEST_F(DocumentUtilsTest, AFailingStepNeitherStopsTheOthersNorLeavesItsCode) {
  struct Case {
    const char* name;
    uint32 options;
    bool changed;
  };
  // The answer tells whether something was changed, not whether all went well. A failed tag
  // removal alone changes nothing and answers false; together with a deleted master page the
  // answer is true, and the failure leaves no code in either case.
  const Case cases[] = {
      {"nothing asked", 0, false},
      {"no unused master pages", IDocumentUtils::kOptimizeMasterPages, false},
      {"failing tag removal", IDocumentUtils::kOptimizeXMLTags, false},
      {"failing tag removal, then master pages", IDocumentUtils::kOptimizeXMLTags | IDocumentUtils::kOptimizeMasterPages,
       true},
  };
  vlhost::SetXMLTagRemovalResult(kFailure);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An unused page exists only in the case that expects a change, so that page alone can make
    // the answer true.
    vlhost::SetUnusedMasterPages(c.changed ? std::vector<UID>{UID(9)} : std::vector<UID>{});
    EXPECT_EQ(fUtils->OptimizeDocument(NewDocument(), c.options) != 0, c.changed);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  }
  // Put back for the tests that follow, as the host keeps the result.
  vlhost::SetXMLTagRemovalResult(kSuccess);
}

TEST_F(DocumentUtilsTest, UnusedSwatchesAreLookedForOnlyBesideUnnamedOnes) {
  // The stand-ins take the places of the real list and utilities.
  constexpr PluginID kTestPlugIn{0xf0a3f};
  InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
  registry->InstallImplementation(kTestPlugIn, ImplementationID(0xf15f4),
                                  &ImplementationCallbacks<StandInSwatchList>::Create,
                                  &ImplementationCallbacks<StandInSwatchList>::Destroy,
                                  &ImplementationCallbacks<StandInSwatchList>::SizeOf, nullptr, nullptr, nullptr);
  registry->InstallImplementation(kTestPlugIn, ImplementationID(0xf15f5),
                                  &ImplementationCallbacks<StandInSwatchUtils>::Create,
                                  &ImplementationCallbacks<StandInSwatchUtils>::Destroy,
                                  &ImplementationCallbacks<StandInSwatchUtils>::SizeOf, nullptr, nullptr, nullptr);
  storedtest::DefineClasses(fHost.GetHost(), R"(
    extend 0x2202 { 0x1f02 -> 0xf15f4 }
    extend 0xf8004 { 0x16108 -> 0xf15f5 })",
                            "swatch-stand-ins.bosses");

  struct Case {
    const char* name;
    int32 swatches, named;
    std::vector<UID> unused;
    int gathered;
    std::vector<int32> deleted;
  };
  // Comparing the two counts spares the costly search: with 4 swatches, all 4 named, it is never
  // started, although UID 9 would be found. With 5 against 4 it runs once. When it finds nothing,
  // DeleteSwatches is not called at all, not even with an empty list.
  const Case cases[] = {
      {"only named swatches", 4, 4, {UID(9)}, 0, {}},
      {"unnamed swatches, two unused", 5, 4, {UID(9), UID(10)}, 1, {2}},
      {"unnamed swatches, none unused", 5, 4, {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the input and the two results are set here, so each case starts with no search and no
    // deletion counted.
    gSwatches = {c.swatches, c.named, c.unused, 0, {}};
    EXPECT_FALSE(fUtils->OptimizeDocument(NewDocument(), IDocumentUtils::kOptimizeSwatches));
    EXPECT_EQ(gSwatches.gathered, c.gathered);
    EXPECT_EQ(gSwatches.deleted, c.deleted);
    EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  }
}

}  // namespace

namespace {

// The document command carries its value and item: processed at once, or scheduled with
// its priority to run when the scheduled commands run; a failing command's code comes back.
TEST_F(DocumentUtilsTest, TheDocumentCommandCarriesItsValueAndItem) {
  vlhost::ClearDocumentCommandRuns();
  EXPECT_EQ(fUtils->ProcessDocumentCommand(5, 0x1234), kSuccess);
  ASSERT_EQ(vlhost::DocumentCommandRuns().size(), 1u);
  // The recorded class shows that the call became this one command, with value and item unchanged.
  EXPECT_EQ(vlhost::DocumentCommandRuns()[0].command, ClassID(0x133));
  EXPECT_EQ(vlhost::DocumentCommandRuns()[0].value, 5);
  EXPECT_EQ(vlhost::DocumentCommandRuns()[0].item, 0x1234);

  // Scheduled inside a sequence, it runs when the sequence ends.
  ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
  // Success says here that the command was scheduled; it has not run yet. The negative value
  // checks that the sign survives the way.
  EXPECT_EQ(fUtils->ScheduleDocumentCommand(-2, 77, ICommand::kHighPriority), kSuccess);
  EXPECT_EQ(vlhost::DocumentCommandRuns().size(), 1u) << "scheduled, not yet run";
  CmdUtils::EndCommandSequence(sequence);
  ASSERT_EQ(vlhost::DocumentCommandRuns().size(), 2u);
  EXPECT_EQ(vlhost::DocumentCommandRuns()[1].value, -2);
  EXPECT_EQ(vlhost::DocumentCommandRuns()[1].item, 77);
  EXPECT_EQ(vlhost::DocumentCommandRuns()[1].priority, ICommand::kHighPriority);

  // The result is set by command class and remains set, hence the return to kSuccess at the end.
  vlhost::SetDocumentCommandResult(ClassID(0x133), kFailure);
  EXPECT_EQ(fUtils->ProcessDocumentCommand(1, 2), kFailure);
  ErrorUtils::RvClearGlobalError();
  vlhost::SetDocumentCommandResult(ClassID(0x133), kSuccess);
}

// The private utilities each process their one command: the shared data of a document
// comes back from its command, a document made from shared data is the database its
// command answers, and the quiet command leaves the caller's error state as it was.
TEST_F(DocumentUtilsTest, ThePrivateUtilitiesProcessTheirCommands) {
  InterfacePtr<IPrivateDocumentUtils> utils(GetExecutionContextSession(), UseDefaultIID());
  ASSERT_TRUE(utils);
  IDocument* document = NewDocument();
  IDataBase* db = GetDataBase(document);
  // The document needs a file, because the shared data is recognized below by the path it carries.
  ASSERT_EQ(db->SaveAs(VlFile(folder / "Shared.vldoc"), kFalse), kSuccess);
  // Cleared after the preparation, since the list of commands is compared as a whole at the end.
  vlhost::ClearDocumentCommandRuns();

  boost::shared_ptr<DocumentSharedData> shared;
  ASSERT_EQ(utils->GetDocumentSharedData(GetUIDRef(document), shared), kSuccess);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->GetFile().GetPath(), folder / "Shared.vldoc");

  // The result starts as a valid reference, so the null reference expected after the failure must
  // have been written by the call and not simply have been there.
  UIDRef made(db, UID(9));
  // With no database set, the command has nothing to answer, which the utility must report as an
  // error.
  vlhost::SetDocumentFromSharedData(nullptr);
  EXPECT_NE(utils->CreateDocumentFromSharedData(shared, made), kSuccess);
  EXPECT_EQ(made, UIDRef::gNull);
  ErrorUtils::RvClearGlobalError();
  vlhost::SetDocumentFromSharedData(db);
  ASSERT_EQ(utils->CreateDocumentFromSharedData(shared, made), kSuccess);
  // The command answers a database; the utility completes it to a reference with the root object
  // of that database.
  EXPECT_EQ(made, UIDRef(db, db->GetRootUID()));

  // An error the caller already had. The quiet command then fails with another one, which must
  // come back as the result alone and not replace kCancel.
  ErrorUtils::RvSetGlobalErrorCode(kCancel);
  vlhost::SetDocumentCommandResult(ClassID(0xe67), kFailure);
  EXPECT_EQ(utils->ProcessQuietDocumentCommand(GetUIDRef(document)), kFailure);
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kCancel) << "the caller's state is kept";
  ErrorUtils::RvClearGlobalError();

  const std::vector<vlhost::DocumentCommandRun> runs = vlhost::DocumentCommandRuns();
  std::vector<uint32> classes;
  for (const vlhost::DocumentCommandRun& run : runs) classes.push_back(run.command.Get());
  // The second class appears twice because the creation without a database also ran its command;
  // the failure was seen only in the answer.
  EXPECT_EQ(classes, (std::vector<uint32>{0xe68, 0xe66, 0xe66, 0xe67}));
  // The runs are used by index from here on, so the number is asserted and not only expected.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].items, std::vector<UID>{GetUIDRef(document).GetUID()});
  EXPECT_TRUE(runs[1].withSharedData);
  EXPECT_EQ(runs[3].items, std::vector<UID>{GetUIDRef(document).GetUID()});
  vlhost::SetDocumentFromSharedData(nullptr);
}

}  // namespace

namespace {

// The names of the document's layers, bottom first.
std::vector<std::string> Names(IDataBase* db) {
  std::vector<std::string> names;
  InterfacePtr<IDocumentLayers> layers(static_cast<IDocumentLayers*>(db->Instantiate(db->GetRootUID(), kDocumentLayersIID)));
  // The check of the list is part of the loop condition: a database without layers gives an empty
  // result instead of a call through null.
  for (int32 i = 0; layers && i < layers->Count(); ++i) {
    InterfacePtr<ILayerEntry> layer(layers->QueryNthLayer(i));
    // An entry that cannot be had still takes its place, so the comparison fails on a readable
    // name and not on a shorter list.
    names.push_back(layer ? layer->GetName().GetUTF8String() : "?");
  }
  return names;
}

// Optimizing deletes unused layers that are shown and editable, one delete command each
// in one named step, and always leaves a layer; undo brings the deleted ones back.
TEST_F(DocumentUtilsTest, UnusedLayersAreDeletedButOneAlwaysRemains) {
  struct Layer {
    const char* name;
    bool used;
    bool visible;
    bool editable;
  };
  struct Case {
    const char* what;
    std::vector<Layer> layers;
    std::vector<std::string> left;
  };
  // A layer goes when it is unused, visible and editable, from the bottom up, as long as another
  // one remains. Of three unused ones A and B go and C stays. In the last case A is hidden, B is
  // locked and D is used, so C alone is deleted.
  const Case cases[] = {
      {"two unused: the first goes", {{"A", false, true, true}, {"B", false, true, true}}, {"B"}},
      {"one layer stays", {{"A", false, true, true}}, {"A"}},
      {"used layers stay", {{"A", true, true, true}, {"B", false, true, true}, {"C", true, true, true}}, {"A", "C"}},
      {"all but one of three unused",
       {{"A", false, true, true}, {"B", false, true, true}, {"C", false, true, true}},
       {"C"}},
      {"hidden and locked layers stay",
       {{"A", false, false, true}, {"B", false, true, false}, {"C", false, true, true}, {"D", true, true, true}},
       {"A", "B", "D"}},
  };
  for (const Case& c : cases) {
    IDocument* document = NewDocument();
    IDataBase* db = GetDataBase(document);
    // The spread must exist before the layers, because each layer gets its spread layer from it;
    // without one the at(0) below would throw.
    ASSERT_NE(vlhost::AddFirstSpread(db), kInvalidUID);
    for (const Layer& l : c.layers) {
      const UID uid = vlhost::AddDocumentLayer(db, RvString(l.name, RvString::kNoTranslate));
      ASSERT_NE(uid, kInvalidUID);
      InterfacePtr<ILayerEntry> entry(static_cast<ILayerEntry*>(db->Instantiate(uid, kLayerEntryIID)));
      entry->SetVisible(l.visible);
      entry->SetEditable(l.editable);
      if (!l.used) continue;
      InterfacePtr<IHierarchy> spreadLayer(
          static_cast<IHierarchy*>(db->Instantiate(entry->GetSpreadLayers().at(0), kHierarchyIID)));
      // A layer counts as used when something lies on its spread layer; an empty group is enough
      // for that.
      ASSERT_TRUE(spreadLayer->AddChild(db->NewUID(kGroupItemBoss)));
    }
    // Cleared for each case, as the tasks are counted below.
    vlhost::ProgressService::ClearRecord();
    const std::vector<std::string> all = Names(db);
    const bool changed = fUtils->OptimizeDocument(document, IDocumentUtils::kOptimizeLayers);
    EXPECT_EQ(changed, c.left.size() < c.layers.size()) << c.what;
    EXPECT_EQ(Names(db), c.left) << c.what;
    std::string title;
    int32 tasks = 0;
    const std::vector<std::string> texts = OptimizingTasks(title, tasks);
    // One task for the whole deletion, however many layers go, and none when nothing is to be
    // deleted.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Deleting Unused Layers"), changed ? 1 : 0) << c.what;
    if (changed) {
      // A single undo has to bring back each deleted layer in its old place, even where two were
      // deleted by two commands, so the commands must stay together in one step.
      ASSERT_EQ(vlhost::CommandManager::Get().Undo(db), kSuccess) << c.what;
      EXPECT_EQ(Names(db), all) << c.what << ": undone";
    }
  }
}

}  // namespace

namespace {

// Null when the document has no window list, so that the caller's assertion fails instead of this
// helper.
IRvUnknown* OpenWindow(IDocument* document) {
  InterfacePtr<IDocumentWindowList> windows(document, UseDefaultIID());
  return windows ? windows->OpenWindow() : nullptr;
}

// Closing all closes the documents without windows first, from the last, then the
// document of each window from the front one back.
TEST_F(DocumentUtilsTest, CloseAllClosesWindowlessDocumentsFirstThenFromTheFrontWindow) {
  IDocument* a = HandledDocument();
  IDocument* b = HandledDocument();
  IDocument* c = HandledDocument();
  IDocument* d = HandledDocument();
  ASSERT_TRUE(OpenWindow(a));
  IRvUnknown* window = OpenWindow(c);
  ASSERT_TRUE(window);
  ASSERT_TRUE(OpenWindow(a));  // a's second window is the front one now
  // Documents b and d have no window and go first, d before b as the later one. Then the windows
  // follow from the front: a, then c. The other window of a lies behind that of c, but a is closed
  // by then and must not be asked again.
  const std::vector<IDataBase*> expected{GetDataBase(d), GetDataBase(b), GetDataBase(a), GetDataBase(c)};
  EXPECT_TRUE(fUtils->CloseAllDocuments(kTrue, kFalse, IDocumentUtils::kCloseDocuments));
  std::vector<IDataBase*> closed;
  for (const vlhost::DocumentServiceCall& call : vlhost::DocumentServiceCalls())
    if (call.operation == "Close") closed.push_back(call.document.GetDataBase());
  EXPECT_EQ(closed, expected);
  EXPECT_EQ(List()->GetDocCount(kFalse), 0);

  // Bringing a window forward changes the order.
  IDocument* e = HandledDocument();
  IDocument* f = HandledDocument();
  InterfacePtr<IViewFrame> back(OpenWindow(e), UseDefaultIID());
  ASSERT_TRUE(OpenWindow(f));
  // The window of f was opened later and would be the front one; this brings e before it, so a
  // close in the order of opening would be noticed.
  back->BringToFront(0, 1);
  EXPECT_EQ(GetActiveContext()->GetContextDocument(), e);
  // The reference to the window is released before the close takes the window away.
  back.reset();
  vlhost::ClearDocumentServiceCalls();
  const std::vector<IDataBase*> frontFirst{GetDataBase(e), GetDataBase(f)};
  EXPECT_TRUE(fUtils->CloseAllDocuments(kTrue, kFalse, IDocumentUtils::kCloseDocuments));
  closed.clear();
  for (const vlhost::DocumentServiceCall& call : vlhost::DocumentServiceCalls())
    if (call.operation == "Close") closed.push_back(call.document.GetDataBase());
  EXPECT_EQ(closed, frontFirst);
}

// Saving all brings an untitled document's window forward before its save asks for a file.
TEST_F(DocumentUtilsTest, SaveAllBringsAnUntitledDocumentForwardFirst) {
  IDocument* saved = HandledDocument("Front.vldoc");
  IDocument* untitled = HandledDocument();
  ASSERT_TRUE(OpenWindow(untitled));
  ASSERT_TRUE(OpenWindow(saved));
  // The saved document is made the front one explicitly, so that the change seen below can come
  // only from saving all.
  vlhost::SetFrontDocument(saved);
  // The untitled document still has no file, so its save fails and the answer is false. What
  // counts here is the window brought forward before that.
  EXPECT_FALSE(fUtils->SaveAllModifiedDocuments());
  ErrorUtils::RvClearGlobalError();
  EXPECT_EQ(GetActiveContext()->GetContextDocument(), untitled);
  // The host keeps the chosen front document, so it is taken back for later tests.
  vlhost::SetFrontDocument(nullptr);
}

}  // namespace

namespace {

// One placed image in a frame, linked from the document, its resource kept by the
// workspace: optimizing collects it for downsampling or cropping as its scale,
// resolution, frame, flags and state say, and hands what it collected to the host's
// image command with the options.
TEST_F(DocumentUtilsTest, PlacedImagesAreCollectedForDownsamplingAndCropping) {
  constexpr uint32 kCrop = IDocumentUtils::kOptimizeCropImages;
  constexpr uint32 kDownsample = IDocumentUtils::kOptimizeDownsampleImages;
  struct Case {
    const char* what;
    uint32 options;
    RvReal scaleX, scaleY;
    RvReal dpi;
    RvReal frameBottom;  // the frame is 0,0 .. 100,frameBottom over the image 0,0 .. 100,100
    uint32 flags;
    int32 state;
    bool current;
    bool collected;
  };
  // Scale raises the resolution shown: 40 dpi at half size is 80 and is collected, 30 dpi is 60
  // and is not. Downsampling also needs equal scales, compared by size without the sign, and
  // clearly below 1. Cropping asks how much the frame shows: 85 of 100 is little enough, 95 is
  // not, and a frame ending at -10 shows nothing and is collected as well. Flag 0x1 keeps an image
  // from being cropped, 0x2 from being downsampled.
  const Case cases[] = {
      {"half size, 40 dpi", kDownsample, 0.5, 0.5, 40, 100, 0, 1, true, true},
      {"half size, 30 dpi", kDownsample, 0.5, 0.5, 30, 100, 0, 1, true, false},
      {"95 %", kDownsample, 0.95, 0.95, 300, 100, 0, 1, true, false},
      {"flipped scales count by size", kDownsample, -0.5, 0.5, 300, 100, 0, 1, true, true},
      {"not uniform", kDownsample, 0.5, 0.6, 300, 100, 0, 1, true, false},
      {"resolution kept", kDownsample, 0.5, 0.5, 300, 100, 0x2, 1, true, false},
      {"85 % shown", kCrop, 1, 1, 72, 85, 0, 1, true, true},
      {"95 % shown", kCrop, 1, 1, 72, 95, 0, 1, true, false},
      {"nothing shown", kCrop, 1, 1, 72, -10, 0, 1, true, true},
      {"kept uncropped", kCrop, 1, 1, 72, 85, 0x1, 1, true, false},
      {"both kept", kCrop | kDownsample, 0.5, 0.5, 300, 85, 0x3, 1, true, false},
      {"resource not in use", kCrop, 1, 1, 72, 85, 0, 0, true, false},
      {"link out of date", kCrop, 1, 1, 72, 85, 0, 1, false, false},
      {"downsampled, not also cropped", kCrop | kDownsample, 0.5, 0.5, 300, 85, 0, 1, true, true},
  };
  for (const Case& c : cases) {
    IDocument* document = NewDocument();
    IDataBase* db = GetDataBase(document);
    const auto get = [db](UID uid, RvIID iid) { return db->Instantiate(uid, iid); };
    const UID frame = db->NewUID(kImageFrameBoss), item = db->NewUID(kImageItemBoss);
    const UID resource = db->NewUID(kImageResourceBoss), link = db->NewUID(kLinkBoss);
    // The frame becomes the parent of the image, which is how the visible part can be found: the
    // bounds of the frame against those of the image.
    InterfacePtr<IHierarchy>(static_cast<IHierarchy*>(get(frame, kHierarchyIID)))->AddChild(item);
    InterfacePtr<IItemBounds>(static_cast<IItemBounds*>(get(frame, kItemBoundsIID)))->SetBounds(RvRect(0, 0, 100, c.frameBottom));
    InterfacePtr<IItemBounds>(static_cast<IItemBounds*>(get(item, kItemBoundsIID)))->SetBounds(RvRect(0, 0, 100, 100));
    InterfacePtr<ILinkedObject>(static_cast<ILinkedObject*>(get(item, kLinkedObjectIID)))->SetItemObject(item);
    InterfacePtr<IImageResourceRef>(static_cast<IImageResourceRef*>(get(item, kImageResourceRefIID)))->SetResource(resource);
    InterfacePtr<ILinkCurrent>(static_cast<ILinkCurrent*>(get(item, kLinkCurrentIID)))->SetCurrent(c.current);
    InterfacePtr<IItemTransform>(static_cast<IItemTransform*>(get(item, kItemTransformIID)))->SetScale(c.scaleX, c.scaleY);
    InterfacePtr<ILockedSwatchListData> values(static_cast<ILockedSwatchListData*>(get(resource, kLockedSwatchListDataIID)));
    values->SetFlags(kResourceFlagsKey, c.flags);
    // The resolution is stored as fixed-point number with 16 bits behind the point, so 40 dpi
    // becomes 2,621,440. A plain 40 would be read as almost nothing.
    values->SetFlags(kResourceResolutionKey, static_cast<uint32>(c.dpi * 65536));
    InterfacePtr<ILink>(static_cast<ILink*>(get(link, kLinkIID)))->SetLinkedItem(item);
    // The link has to be in the document's manager as well as point to the image; this is what
    // makes the image a linked one of this document.
    InterfacePtr<ILinkManager>(document, UseDefaultIID())->AddLink(link);
    const UIDRef workspace = document->GetDocWorkSpace();
    // The state is kept by the workspace beside the resource: 1 is in use and 0 is not, and an
    // unused resource is not worth collecting.
    InterfacePtr<IWorkspaceResources>(static_cast<IWorkspaceResources*>(get(workspace.GetUID(), kWorkspaceResourcesIID)))
        ->AddResource(resource, c.state);

    vlhost::ClearImageOptimizeRuns();
    EXPECT_EQ(fUtils->OptimizeDocument(document, c.options) != kFalse, c.collected) << c.what;
    const std::vector<vlhost::ImageOptimizeRun> runs = vlhost::ImageOptimizeRuns();
    // With nothing collected the image command is not run at all, instead of being run with an
    // empty list.
    ASSERT_EQ(runs.size(), c.collected ? 1u : 0u) << c.what;
    if (!c.collected) continue;
    // The image itself is handed over, not its frame, resource or link, and just once, even in the
    // last case, where both its scale and its frame would qualify it.
    EXPECT_EQ(runs[0].items, std::vector<UID>{item}) << c.what;
    // The options arrive unchanged, with both bits where both were asked for.
    EXPECT_EQ(runs[0].options, c.options) << c.what;
  }
}

}  // namespace
