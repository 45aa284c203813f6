// The output-page list of print and export jobs: entries of several saved documents,
// documents reopened by their file and closed when the job ends, and databases that
// close under the list.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "DocumentFixture.h"
#include "vellora/FileUtils.h"
#include "vellora/IDocFileHandler.h"
#include "vellora/IOutputPages.h"
#include "vellora/ISpread.h"
#include "vellora/ISpreadUIDList.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/DocumentServices.h"
#include "vlhost/OutputServices.h"

namespace {

namespace fs = std::filesystem;

const RvRect kLetter(0, 0, 612, 792);
const RvRect kA4(0, 0, 595.276, 841.89);
const RvRect kLetterRight(612, 0, 1224, 792);

// A saved document file with one spread per entry of spreads, each with its pages.
struct SavedDocument {
  fs::path file;
  std::vector<UID> pages;    // in order over all spreads
  std::vector<UID> spreads;
};

class OutputPagesTest : public doctest::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    vlhost::SetDocOpenHandler([](const VlFile& file, Q7::UIFlags uiFlags, bool16 original, int32 mode,
                                 bool16 lock, int32 undo, UIDRef& out) {
      ++OpenCount();
      IDocument* document = List()->OpenDoc(file, uiFlags, original, mode, lock, undo);
      if (!document) return ErrorUtils::RvGetGlobalErrorCode();
      out = GetUIDRef(document);
      return kSuccess;
    });
    OpenCount() = 0;
    vlhost::ClearDocumentServiceCalls();
    fPages = NewList();
    ASSERT_TRUE(fPages);
  }
  void TearDown() override {
    fPages = InterfacePtr<IOutputPages>();
    vlhost::SetDocOpenHandler({});
    DocumentFixture::TearDown();
  }

  static int& OpenCount() {
    static int count = 0;
    return count;
  }

  static InterfacePtr<IOutputPages> NewList() {
    return InterfacePtr<IOutputPages>(CreateObject<IOutputPages>(kOutputPagesBoss));
  }

  // A document with spreads of the given pages, saved to name and left open.
  SavedDocument MakeOpen(const std::string& name, const std::vector<std::vector<RvRect>>& spreads) {
    SavedDocument saved;
    saved.file = folder / name;
    IDocument* document = List()->NewDoc(kDocBoss, 0, nullptr, 2);
    EXPECT_NE(document, nullptr);
    if (!document) return saved;
    IDataBase* db = GetDataBase(document);
    InterfacePtr<ISpreadUIDList> list(
        static_cast<ISpreadUIDList*>(db->Instantiate(db->GetRootUID(), kSpreadUIDListIID)));
    EXPECT_TRUE(list);
    for (const std::vector<RvRect>& pages : spreads) {
      const UID spreadUID = db->NewUID(kSpreadBoss);
      EXPECT_TRUE(list && list->Append(spreadUID));
      saved.spreads.push_back(spreadUID);
      InterfacePtr<ISpread> spread(static_cast<ISpread*>(db->Instantiate(spreadUID, kSpreadIID)));
      EXPECT_TRUE(spread);
      for (const RvRect& bounds : pages)
        if (spread) saved.pages.push_back(spread->AddPage(bounds));
    }
    EXPECT_EQ(db->SaveAs(VlFile(saved.file), kFalse), kSuccess);
    return saved;
  }

  // The same, closed again.
  SavedDocument MakeClosed(const std::string& name, const std::vector<std::vector<RvRect>>& spreads) {
    SavedDocument saved = MakeOpen(name, spreads);
    Close(saved.file);
    return saved;
  }

  static IDocument* Find(const fs::path& file) { return List()->FindDocByFile(VlFile(file)); }
  static IDataBase* DataBaseOf(const fs::path& file) {
    IDocument* document = Find(file);
    if (!document) document = List()->FindVisibleDocByFile(VlFile(file));
    return document ? GetDataBase(document) : nullptr;
  }
  static void Close(const fs::path& file) {
    IDocument* document = Find(file);
    if (!document) document = List()->FindVisibleDocByFile(VlFile(file));
    ASSERT_NE(document, nullptr);
    List()->CloseDoc(document);
  }

  // The files of the documents the file handler was asked to work on, in order.
  static std::vector<std::string> Handled(const std::string& operation) {
    std::vector<std::string> names;
    for (const vlhost::DocumentServiceCall& call : vlhost::DocumentServiceCalls()) {
      if (call.operation != operation) continue;
      names.push_back(call.hasFile ? call.file.GetFileName() : std::string("?"));
    }
    return names;
  }

  InterfacePtr<IOutputPages> fPages;
};

TEST_F(OutputPagesTest, EntriesOfTwoDocumentsKeepOrderFilesAndBounds) {
  const SavedDocument a = MakeOpen("a.vldoc", {{kLetter, kA4}});
  const SavedDocument b = MakeOpen("b.vldoc", {{kLetter}});
  IDataBase* dbA = DataBaseOf(a.file);
  IDataBase* dbB = DataBaseOf(b.file);

  fPages->AppendPage(UIDRef(dbA, a.pages[0]));
  fPages->PrependPage(UIDRef(dbB, b.pages[0]));
  fPages->AppendPage(UIDRef(dbA, a.pages[1]));
  fPages->AppendPage(UIDRef(dbA, a.pages[1]));  // a page twice is two entries

  ASSERT_EQ(fPages->Count(), 4);
  const std::vector<UIDRef> order = {UIDRef(dbB, b.pages[0]), UIDRef(dbA, a.pages[0]), UIDRef(dbA, a.pages[1]),
                                     UIDRef(dbA, a.pages[1])};
  const std::vector<fs::path> files = {b.file, a.file, a.file, a.file};
  const std::vector<RvRect> bounds = {kLetter, kLetter, kA4, kA4};
  for (int32 i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fPages->GetNthUIDRef(i, kFalse), order[static_cast<size_t>(i)]);
    EXPECT_EQ(fPages->GetNthUIDRef(i, kTrue), order[static_cast<size_t>(i)]);  // open: nothing to reopen
    ASSERT_NE(fPages->GetNthFile(i), nullptr);
    EXPECT_TRUE(FileUtils::IsEqual(*fPages->GetNthFile(i), VlFile(files[static_cast<size_t>(i)])));
    EXPECT_EQ(fPages->GetNthBounds(i), bounds[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(fPages->IndexOf(UIDRef(dbA, a.pages[1])), 2);
  EXPECT_EQ(fPages->IndexOf(UIDRef(dbB, a.pages[1])), -1);
  EXPECT_EQ(fPages->IndexOf(UIDRef(nullptr, a.pages[1])), -1);
  EXPECT_EQ(OpenCount(), 0);

  // Out of range, negative indexes included.
  for (int32 index : {-1, 4, 1 << 30}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(fPages->GetNthUIDRef(index, kTrue), UIDRef::gNull);
    EXPECT_EQ(fPages->GetNthFile(index), nullptr);
    EXPECT_EQ(fPages->GetNthBounds(index), RvRect());
    fPages->SetNthBounds(index, kLetter);
    fPages->RemovePage(index);
  }
  EXPECT_EQ(fPages->Count(), 4);

  // The size answer is cached: a later bounds change does not reset it, a removal does.
  EXPECT_FALSE(fPages->AllPagesSameSize());
  fPages->SetNthBounds(2, kLetterRight);
  fPages->SetNthBounds(3, kLetter);
  EXPECT_FALSE(fPages->AllPagesSameSize());
  fPages->RemovePage(3);
  EXPECT_TRUE(fPages->AllPagesSameSize());
  fPages->SetNthBounds(0, kA4);
  EXPECT_TRUE(fPages->AllPagesSameSize());
  fPages->SetAllPagesSameSize(kFalse);
  EXPECT_FALSE(fPages->AllPagesSameSize());

  fPages->Clear();
  EXPECT_EQ(fPages->Count(), 0);
  EXPECT_FALSE(fPages->AllPagesSameSize());
}

TEST_F(OutputPagesTest, FilesAreKeptOnlyWhenTheyCanBeRead) {
  const SavedDocument a = MakeOpen("a.vldoc", {{kLetter}});
  IDataBase* unsaved = GetDataBase(NewDocument());
  const VlFile gone(folder / "gone.vldoc");
  const VlFile there(a.file);

  fPages->AppendPage(UIDRef(unsaved, kInvalidUID));
  fPages->AppendPageWithBounds(UIDRef(nullptr, UID(7)), &gone, kA4);
  fPages->AppendPageWithBounds(UIDRef(nullptr, UID(8)), &there, kA4);
  fPages->AppendPageWithBounds(UIDRef(nullptr, UID(9)), nullptr, kA4);

  EXPECT_EQ(fPages->GetNthFile(0), nullptr);
  EXPECT_EQ(fPages->GetNthBounds(0), RvRect());  // not a page
  EXPECT_EQ(fPages->GetNthFile(1), nullptr);
  ASSERT_NE(fPages->GetNthFile(2), nullptr);
  EXPECT_EQ(fPages->GetNthBounds(2), kA4);
  EXPECT_EQ(fPages->GetNthFile(3), nullptr);
  // An entry without a file resolves to what it holds, even when asked to open.
  EXPECT_EQ(fPages->GetNthUIDRef(3, kTrue), UIDRef(nullptr, UID(9)));
  EXPECT_EQ(OpenCount(), 0);
}

TEST_F(OutputPagesTest, AClosedDocumentIsReopenedForTheJobAndClosedAtItsEnd) {
  const SavedDocument a = MakeOpen("a.vldoc", {{kLetter}});
  const SavedDocument b = MakeOpen("b.vldoc", {{kA4, kLetter}});
  IDataBase* dbA = DataBaseOf(a.file);
  fPages->AppendPage(UIDRef(dbA, a.pages[0]));
  fPages->AppendPage(UIDRef(DataBaseOf(b.file), b.pages[1]));
  Close(b.file);

  fPages->EndUse();  // unmatched: the count stays at 0, so the nesting below still holds
  fPages->BeginUse();
  // The closed database is never handed out; the entry keeps its UID, file and bounds.
  EXPECT_EQ(fPages->GetNthUIDRef(1, kFalse), UIDRef(nullptr, b.pages[1]));
  EXPECT_EQ(fPages->GetNthBounds(1), kLetter);

  const UIDRef reopened = fPages->GetNthUIDRef(1, kTrue);
  ASSERT_NE(reopened.GetDataBase(), nullptr);
  EXPECT_EQ(reopened.GetUID(), b.pages[1]);
  EXPECT_EQ(OpenCount(), 1);
  EXPECT_EQ(DataBaseOf(b.file), reopened.GetDataBase());
  InterfacePtr<IPageGeometry> page(
      static_cast<IPageGeometry*>(reopened.GetDataBase()->Instantiate(reopened.GetUID(), kPageGeometryIID)));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetBounds(), kLetter);
  // Asked again, the open document is found by its file.
  EXPECT_EQ(fPages->GetNthUIDRef(1, kTrue), reopened);
  EXPECT_EQ(fPages->GetNthUIDRef(0, kTrue), UIDRef(dbA, a.pages[0]));
  EXPECT_EQ(OpenCount(), 1);

  // A nested job shares what was opened; its end closes nothing.
  InterfacePtr<IOutputPages> inner(NewList());
  inner->BeginUse();
  inner->CopyFrom(fPages.get());
  EXPECT_EQ(inner->GetNthUIDRef(1, kTrue), reopened);
  inner->EndUse();
  EXPECT_TRUE(Handled("Close").empty());

  reopened.GetDataBase()->SetModified(kTrue);
  fPages->EndUse();
  // Only the document the job opened is closed, saved first because it changed; the
  // one already open stays as it was.
  EXPECT_EQ(Handled("Save"), std::vector<std::string>{"b.vldoc"});
  EXPECT_EQ(Handled("Close"), std::vector<std::string>{"b.vldoc"});
  // Closed for real: the list has only the document that was open before the job.
  EXPECT_EQ(List()->GetDocCount(kFalse), 1);
  EXPECT_EQ(Find(b.file), nullptr);
  for (const vlhost::DocumentServiceCall& call : vlhost::DocumentServiceCalls()) {
    if (call.operation != "Close") continue;
    EXPECT_EQ(call.uiFlags, Q7::kSuppressUI);
    EXPECT_EQ(call.value, 0);
    EXPECT_EQ(call.mode, IDocFileHandler::kScheduleClose);
  }
  EXPECT_EQ(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
}

TEST_F(OutputPagesTest, AJobOnAnotherThreadLeavesThisThreadsDocumentsOpen) {
  const SavedDocument b = MakeClosed("b.vldoc", {{kA4}});
  const VlFile fileB(b.file);
  fPages->AppendPageWithBounds(UIDRef(nullptr, b.pages[0]), &fileB, kA4);
  fPages->BeginUse();
  ASSERT_TRUE(fPages->GetNthUIDRef(0, kTrue).IsValid());

  InterfacePtr<IOutputPages> other(NewList());
  std::thread job([&other] {
    other->BeginUse();
    other->EndUse();
  });
  job.join();
  EXPECT_TRUE(Handled("Close").empty());

  fPages->EndUse();
  EXPECT_EQ(Handled("Close"), std::vector<std::string>{"b.vldoc"});
}

TEST_F(OutputPagesTest, ClosingADatabaseDropsWhatTheListsKeptOfIt) {
  const SavedDocument a = MakeOpen("a.vldoc", {{kLetter}});
  const SavedDocument b = MakeClosed("b.vldoc", {{kA4}});
  fPages->AppendPage(UIDRef(DataBaseOf(a.file), a.pages[0]));
  const VlFile fileB(b.file);
  fPages->AppendPageWithBounds(UIDRef(nullptr, b.pages[0]), &fileB, kA4);
  fPages->SetMasterDataBase(DataBaseOf(a.file));

  fPages->BeginUse();
  const UIDRef reopened = fPages->GetNthUIDRef(1, kTrue);
  ASSERT_TRUE(reopened.IsValid());
  // Both documents close under the job: the one it opened and the master.
  Close(b.file);
  Close(a.file);
  EXPECT_EQ(fPages->GetNthUIDRef(0, kFalse), UIDRef(nullptr, a.pages[0]));
  EXPECT_EQ(fPages->GetNthUIDRef(1, kFalse), UIDRef(nullptr, b.pages[0]));

  // The master is found again by its file, opened for the job.
  IDataBase* master = fPages->GetMasterDataBase();
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master, DataBaseOf(a.file));
  EXPECT_EQ(OpenCount(), 2);

  vlhost::ClearDocumentServiceCalls();
  fPages->EndUse();
  // The reopened b closed before the end and is not asked to close again.
  EXPECT_EQ(Handled("Close"), std::vector<std::string>{"a.vldoc"});
}

TEST_F(OutputPagesTest, ADocumentThatCannotBeOpenedCancelsTheEntry) {
  const SavedDocument a = MakeClosed("a.vldoc", {{kLetter}});
  const VlFile fileA(a.file);
  fPages->AppendPageWithBounds(UIDRef(nullptr, a.pages[0]), &fileA, kLetter);

  // The open itself fails: its error stays, nothing is reported here.
  fs::resize_file(a.file, 10);
  fPages->BeginUse();
  EXPECT_EQ(fPages->GetNthUIDRef(0, kTrue), UIDRef::gNull);
  EXPECT_NE(ErrorUtils::RvGetGlobalErrorCode(), kSuccess);
  EXPECT_TRUE(vlhost::MissingFileReports().empty());
  ErrorUtils::RvClearGlobalError();

  // The open answers no document: the file is reported as missing.
  vlhost::SetDocOpenHandler([](const VlFile&, Q7::UIFlags, bool16, int32, bool16, int32, UIDRef&) { return kSuccess; });
  EXPECT_EQ(fPages->GetNthUIDRef(0, kTrue), UIDRef::gNull);
  const std::vector<vlhost::MissingFileReport> reports = vlhost::MissingFileReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(FileUtils::IsEqual(reports[0].file, VlFile(a.file)));
  EXPECT_EQ(reports[0].text,
            "a.vldoc is either missing or can't be opened. The print job has been cancelled. Please update this file "
            "and try again.");
  fPages->EndUse();
  EXPECT_TRUE(Handled("Close").empty());
}

TEST_F(OutputPagesTest, ShortOfDatabasesAJobClosesAtMostFiveOfItsDocumentsButNeverTheMaster) {
  std::vector<SavedDocument> documents;
  for (int i = 0; i < 8; ++i)
    documents.push_back(MakeClosed("d" + std::to_string(i) + ".vldoc", {{kLetter}}));
  for (const SavedDocument& document : documents) {
    const VlFile file(document.file);
    fPages->AppendPageWithBounds(UIDRef(nullptr, document.pages[0]), &file, kLetter);
  }

  fPages->BeginUse();
  for (int32 i = 0; i < 7; ++i) ASSERT_TRUE(fPages->GetNthUIDRef(i, kTrue).IsValid()) << i;
  fPages->SetMasterDataBase(DataBaseOf(documents[0].file));
  EXPECT_TRUE(Handled("Close").empty());

  vlhost::SetDataBaseLimit(0);
  EXPECT_TRUE(fPages->GetNthUIDRef(7, kTrue).IsValid());
  EXPECT_EQ(Handled("Close"), (std::vector<std::string>{"d1.vldoc", "d2.vldoc", "d3.vldoc", "d4.vldoc", "d5.vldoc"}));
  vlhost::SetDataBaseLimit(256);

  vlhost::ClearDocumentServiceCalls();
  fPages->EndUse();
  // What is left, newest first; the master is the job's too.
  EXPECT_EQ(Handled("Close"), (std::vector<std::string>{"d7.vldoc", "d6.vldoc", "d0.vldoc"}));
}

TEST_F(OutputPagesTest, SpreadListsTakeEachSpreadOnce) {
  const SavedDocument a = MakeOpen("a.vldoc", {{kLetter, kLetterRight}, {kA4}});
  IDataBase* db = DataBaseOf(a.file);
  const UIDList pages(db, {a.pages[0], a.pages[1], a.pages[2], a.pages[1]});

  fPages->InitFromUIDList(pages, kTrue);
  EXPECT_TRUE(fPages->IsSpreadBased());
  ASSERT_EQ(fPages->Count(), 2);
  EXPECT_EQ(fPages->GetNthUIDRef(0, kFalse), UIDRef(db, a.spreads[0]));
  EXPECT_EQ(fPages->GetNthUIDRef(1, kFalse), UIDRef(db, a.spreads[1]));
  EXPECT_EQ(fPages->GetNthBounds(0), RvRect(0, 0, 1224, 792));
  EXPECT_EQ(fPages->GetNthBounds(1), kA4);

  fPages->InitFromUIDList(pages, kFalse);
  EXPECT_FALSE(fPages->IsSpreadBased());
  EXPECT_EQ(fPages->Count(), 4);

  // A page list turned into a spread list, settings and master carried over.
  fPages->SetName(RvString("job", RvString::kNoTranslate));
  fPages->SetAuxFlag(kTrue);
  fPages->SetMasterDataBase(db);
  InterfacePtr<IOutputPages> spreads(NewList());
  spreads->InitFromOutputPages(fPages.get(), kTrue);
  ASSERT_EQ(spreads->Count(), 2);
  EXPECT_EQ(spreads->GetNthUIDRef(1, kFalse), UIDRef(db, a.spreads[1]));
  RvString name;
  spreads->GetName(name);
  EXPECT_EQ(name.GetUTF8String(), "job");
  EXPECT_TRUE(spreads->GetAuxFlag());
  EXPECT_EQ(spreads->GetMasterDataBase(), db);

  // Copying keeps entries as they stand, with their bounds.
  fPages->SetNthBounds(3, kA4);
  InterfacePtr<IOutputPages> copy(NewList());
  copy->CopyFrom(fPages.get());
  ASSERT_EQ(copy->Count(), 4);
  EXPECT_EQ(copy->GetNthBounds(3), kA4);
  EXPECT_FALSE(copy->IsSpreadBased());
  copy->CopyFrom(copy.get());
  EXPECT_EQ(copy->Count(), 4);
}

TEST_F(OutputPagesTest, TheAttachedObjectIsHeldWhileAttached) {
  InterfacePtr<IOutputPages> other(NewList());
  IRvUnknown* object = other.get();
  fPages->SetAttachedObject(object);
  fPages->SetAttachedObject(object);
  EXPECT_EQ(fPages->GetAttachedObject(), object);
  other = InterfacePtr<IOutputPages>();  // the list still holds it
  InterfacePtr<IOutputPages> held(fPages->GetAttachedObject(), UseDefaultIID());
  ASSERT_TRUE(held);
  EXPECT_EQ(held->Count(), 0);
  fPages->SetAttachedObject(nullptr);
  EXPECT_EQ(fPages->GetAttachedObject(), nullptr);

  bool16 flag = kFalse;
  fPages->SetAssociatedFile(VlFile(folder / "x"), kTrue);
  EXPECT_EQ(fPages->GetAssociatedFile(&flag), VlFile(folder / "x"));
  EXPECT_TRUE(flag);
}

}  // namespace
