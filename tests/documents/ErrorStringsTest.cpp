// The plug-in's error texts: the document codes with the error information passed with
// them (filled from a document, a database or a file), the database part of the text,
// the plug-in's own codes, and both services as the host's registry finds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "documents/DocErrorIDs.h"
#include "documents/IDBErrorInfo.h"
#include "documents/IDocument.h"
#include "documents/IUIDCheckStreamData.h"
#include "support/QuireTestHost.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IErrorStringService.h"
#include "vellora/IRvStream.h"
#include "vellora/IServiceProvider.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoDBInfo = "No further information about the error is available.";

using DBPtr = quiretest::DBPtr;

// A database that only reports an error record and its files: the host's databases
// never put a number into a file entry, which the database part of a text reads.
class ReportingDataBase final : public IDataBase {
 public:
  DBErrorRecord record;
  std::optional<VlFile> sysFile;
  std::optional<VlFile> sourceFile;

  const DBErrorRecord* GetErrorRecord() const override { return &record; }
  const VlFile* GetSysFile() const override { return sysFile ? &*sysFile : nullptr; }
  const VlFile* GetSourceFile() const override { return sourceFile ? &*sourceFile : nullptr; }

  UID NewUID(ClassID) override { return kInvalidUID; }
  ErrorCode DeleteUID(UID) override { return kFailure; }
  IRvUnknown* Instantiate(UID, RvIID) override { return nullptr; }
  UID GetRootUID() const override { return kInvalidUID; }
  bool16 IsReadOnly() const override { return kFalse; }
  bool16 IsModified() const override { return kFalse; }
  void SetModified(bool16) override {}
  void GetVersion(int32& major, int32& minor) const override { major = minor = 0; }
  void SetSourceFile(const VlFile& file) override { sourceFile = file; }
  int32 GetOpenMode() const override { return kOpenOriginal; }
  ErrorCode Open(const VlFile&, Q7::UIFlags, int32) override { return kFailure; }
  ErrorCode OpenFrom(const VlFile*, Q7::UIFlags, Q7::UIFlags, int32) override { return kFailure; }
  ErrorCode CreateNew(uint32) override { return kFailure; }
  bool16 IsRecoveryUnexpected() const override { return kFalse; }
  ErrorCode BeginTransaction() override { return kFailure; }
  ErrorCode EndTransaction() override { return kFailure; }
  ErrorCode Save() override { return kFailure; }
  ErrorCode SaveAs(const VlFile&, bool16) override { return kFailure; }
  void SetFileTypeInfo(const DBFileTypeInfo*) override {}
  DBProgressCallback SetProgressCallback(DBProgressCallback) override { return nullptr; }
  void ClearErrorRecord() override { record = DBErrorRecord(); }
  int32 CountDamagedItems() const override { return 0; }
  bool16 GetNthDamagedItem(int32, UID&, ImplementationID&) const override { return kFalse; }
  void SetOptionA(int32) override {}
  void SetOptionB(int32) override {}
  int32 GetStorageKind() const override { return kStorageNone; }
  VlFile GetSecondFile() const override { return VlFile(); }
  void SetMiniSaveInterval(int32) override {}
  int32 GetMiniSaveInterval() const override { return 0; }
  IDataBaseAccess* GetAccess() override { return nullptr; }
  UID NewUID(ClassID, UID) override { return kInvalidUID; }
  ClassID GetClass(UID) const override { return kInvalidClass; }
  bool16 IsValidUID(UID) const override { return kFalse; }
  UID GetFirstUID() const override { return kInvalidUID; }
  UID GetNextUID(UID) const override { return kInvalidUID; }
  uint32 GetUIDBound() const override { return 0; }
  int32 GetByteOrder() const override { return GetPlatformSwap(); }
  void PreDirty(UID, ImplementationID, bool16) override {}
  bool16 IsDirty(UID, ImplementationID) const override { return kFalse; }
  int32 GetSaveBlockCount() const override { return 0; }
  void AddSaveBlock(int32) override {}
  ErrorCode WriteRecoveryData() override { return kSuccess; }
  int32 GetUndoSupport() const override { return 1; }
  int32 GetOptionA() const override { return 0; }
  int32 GetOptionB() const override { return 0; }
  DBFileTypeInfo GetFileTypeInfo() const override { return {}; }
  int32 GetTransactionDepth() const override { return 0; }
  void PreDirtyWithoutSnapshot(UID, ImplementationID, bool16) override {}
  void DisableChangesMonitor() override {}
  void EnableChangesMonitor() override {}
};

class ErrorStringsTest : public quiretest::QuireTest {
 protected:
  void SetUp() override { ErrorUtils::RvClearGlobalError(); }
  void TearDown() override { ErrorUtils::RvClearGlobalError(); }

  static InterfacePtr<IDBErrorInfo> NewInfo() {
    InterfacePtr<IDBErrorInfo> info(CreateObject<IDBErrorInfo>(kDBErrorInfoBoss));
    EXPECT_TRUE(info);
    return info;
  }

  // The text the host shows for a code set with the error data.
  static std::string Shown(ErrorCode code, IRvUnknown* errorData = nullptr) {
    ErrorUtils::RvSetGlobalErrorCode(code, nullptr, errorData);
    const std::string text = ErrorUtils::RvGetErrorString(code).GetUTF8String();
    ErrorUtils::RvClearGlobalError();
    return text;
  }

  static InterfacePtr<IErrorStringService> Service(ClassID provider) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    if (!registry) return {};
    InterfacePtr<IServiceProvider> found(registry->QueryServiceProviderByClassID(kErrorStringService, provider));
    return InterfacePtr<IErrorStringService>(found.get(), UseDefaultIID());
  }

  fs::path Folder() const { return fHost.GetProfileFolder(); }
};

TEST_F(ErrorStringsTest, EachServiceAnswersItsOwnCodes) {
  InterfacePtr<IErrorStringService> documents = Service(kDocErrorStringServiceBoss);
  InterfacePtr<IErrorStringService> quire = Service(kQuireErrorStringServiceBoss);
  ASSERT_TRUE(documents && quire);
  struct Case {
    ErrorCode code;
    bool documents;
    bool quire;
  };
  const Case cases[] = {
      {0xdff, false, false}, {0xe00, true, false},    {kOpenDocFailedError, true, false},
      {0xeff, true, false},  {0xf00, false, false},   {0x16312, false, true},
      {0x16301, false, true}, {0x16300, false, false}, {0x16344, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    EXPECT_EQ(documents->HasUserErrorString(c.code, nullptr) != kFalse, c.documents);
    EXPECT_EQ(quire->HasUserErrorString(c.code, nullptr) != kFalse, c.quire);
    EXPECT_FALSE(documents->HasUserErrorDescription(c.code, nullptr));
    EXPECT_FALSE(quire->HasUserErrorDescription(c.code, nullptr));
  }
  EXPECT_EQ(quire->GetUserErrorString(0x16312, nullptr).GetUTF8String(), "None of the swatches can be deleted.");
  EXPECT_EQ(documents->GetUserErrorString(0xf00, nullptr).GetUTF8String(), "");
}

TEST_F(ErrorStringsTest, TheHostShowsBothServicesTexts) {
  InterfacePtr<IDBErrorInfo> info = NewInfo();
  info->SetErrorCode(3);
  struct Case {
    ErrorCode code;
    IRvUnknown* data;
    std::string text;
  };
  const Case cases[] = {
      // Entry 4 of the document texts, with entry 3 of the database texts as ^2.
      {kOpenDocFailedError, info.get(),
       "The document “unknown document” could not be opened. The file “unknown file” could not be read (error 0)."},
      {kSaveDocError, nullptr, std::string("The document “unknown document” could not be saved. ") + kNoDBInfo},
      {kNewDocFailedError, nullptr, std::string("A new document could not be created. ") + kNoDBInfo},
      // A document code without a text of its own takes the general one.
      {0xe01, nullptr,
       std::string("The operation on the document “unknown document” could not be completed. ") + kNoDBInfo},
      {0x16339, nullptr, "The document has no folder because it has not been saved."},
      {0x1633c, info.get(), "The document cannot be saved at the moment."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code);
    EXPECT_EQ(Shown(c.code, c.data), c.text);
  }
}

TEST_F(ErrorStringsTest, ErrorDataThatIsNoErrorInformationIsNotRead) {
  // Another kind of object passed as the error data: its interfaces are not taken for
  // error information.
  InterfacePtr<IRvStream> other(CreateObject<IRvStream>(kUIDCheckStreamBoss, kRvStreamIID));
  ASSERT_TRUE(other);
  EXPECT_EQ(Shown(kOpenDocFailedError, other.get()),
            std::string("The document “unknown document” could not be opened. ") + kNoDBInfo);
}

TEST_F(ErrorStringsTest, InformationFromADocumentWhoseSaveFailed) {
  DBPtr db(DBUtils::CreateDataBase(1, kTrue));
  ASSERT_EQ(db->CreateNew(0), kSuccess);
  InterfacePtr<IDocument> document(static_cast<IDocument*>(db->Instantiate(db->NewUID(kDocBoss), kDocumentIID)));
  ASSERT_TRUE(document);
  document->SetName(RvString("Quarterly Report", RvString::kNoTranslate));
  ASSERT_NE(db->SaveAs(VlFile(Folder() / "no such folder" / "Report.vldb"), kTrue), kSuccess);

  InterfacePtr<IDBErrorInfo> info = NewInfo();
  info->InitFromDocument(document.get());
  // The host's record says why: the folder is missing.
  EXPECT_EQ(info->GetErrorCode(), DBErrorRecord::kNoFolder);
  EXPECT_EQ(info->GetFileName().GetUTF8String(), "Quarterly Report");
  EXPECT_EQ(Shown(kSaveDocCopyError, info.get()),
            std::string("A copy of the document “Quarterly Report” could not be saved. The folder for the file "
                        "“Report.vldb” does not exist (error 2)."));
}

TEST_F(ErrorStringsTest, InformationFromADataBaseTakesItsFileThenItsSource) {
  const fs::path saved = Folder() / "Brochure.vldb";
  {
    DBPtr db(DBUtils::CreateDataBase(1, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    db->NewUID(kDocBoss);
    ASSERT_EQ(db->SaveAs(VlFile(saved), kFalse), kSuccess);
    db->AddSaveBlock(1);
    ASSERT_NE(db->Save(), kSuccess);

    InterfacePtr<IDBErrorInfo> info = NewInfo();
    info->InitFromDataBase(db.get());
    EXPECT_EQ(info->GetErrorCode(), DBErrorRecord::kFailed);
    EXPECT_EQ(info->GetFileName().GetUTF8String(), "Brochure.vldb");
    EXPECT_EQ(Shown(kSaveDocError, info.get()),
              std::string("The document “Brochure.vldb” could not be saved. ") + kNoDBInfo);
  }
  DBPtr copy(DBUtils::CreateDataBase(1, kTrue));
  ASSERT_EQ(copy->Open(VlFile(saved), Q7::kSuppressUI, IDataBase::kOpenCopy), kSuccess);
  InterfacePtr<IDBErrorInfo> info = NewInfo();
  info->InitFromDataBase(copy.get());
  EXPECT_EQ(info->GetErrorCode(), 0);
  EXPECT_EQ(info->GetFileName().GetUTF8String(), "Brochure.vldb");

  InterfacePtr<IDBErrorInfo> none = NewInfo();
  none->InitFromDataBase(nullptr);
  EXPECT_EQ(none->GetErrorCode(), 0);
  EXPECT_TRUE(none->GetFileName().IsEmpty());
}

TEST_F(ErrorStringsTest, InformationFromAFile) {
  InterfacePtr<IDBErrorInfo> info = NewInfo();
  const VlFile file(Folder() / "Spring Catalog.vldb");
  info->InitFromFile(&file);
  EXPECT_EQ(info->GetErrorCode(), 0);
  EXPECT_EQ(info->GetFileName().GetUTF8String(), "Spring Catalog.vldb");
  EXPECT_FALSE(info->GetFileName().IsTranslatable());
  EXPECT_TRUE(info->GetExtraMessage().IsEmpty());
  EXPECT_EQ(Shown(kNewDocFromFileFailedError, info.get()),
            std::string("A new document could not be created from “Spring Catalog.vldb”. ") + kNoDBInfo);
}

TEST_F(ErrorStringsTest, ANameHoldingAMarkerIsNotFilledIn) {
  InterfacePtr<IDBErrorInfo> info = NewInfo();
  const VlFile file(Folder() / "^2 and ^1.vldb");
  info->InitFromFile(&file);
  EXPECT_EQ(Shown(kOpenDocFailedError, info.get()),
            std::string("The document “^2 and ^1.vldb” could not be opened. ") + kNoDBInfo);
}

TEST_F(ErrorStringsTest, TheFirstInitialisationWins) {
  ReportingDataBase db;
  db.record.fState = 4;
  db.record.fFileA = {kTrue, VlFile(fs::path("/docs/a.vldb")), 5};
  db.sysFile = VlFile(fs::path("/docs/a.vldb"));
  const VlFile file(fs::path("/docs/other.vldb"));

  InterfacePtr<IDBErrorInfo> info = NewInfo();
  info->SetErrorCode(3);
  info->InitFromFile(&file);
  info->InitFromDataBase(&db);
  info->SetErrorCode(5);
  EXPECT_EQ(info->GetErrorCode(), 3);
  EXPECT_TRUE(info->GetFileName().IsEmpty());

  info->Reset();
  info->InitFromDataBase(&db);
  info->InitFromFile(&file);
  EXPECT_EQ(info->GetErrorCode(), 4);
  EXPECT_EQ(info->GetFileName().GetUTF8String(), "a.vldb");
  EXPECT_EQ(info->BuildErrorMessage().GetUTF8String(), "The file “a.vldb” could not be written (error 5).");
}

TEST_F(ErrorStringsTest, TheDataBasePartOfTheText) {
  const DBErrorFile none;
  auto entry = [](const char* path, int32 number) { return DBErrorFile{kTrue, VlFile(fs::path(path)), number}; };
  struct Case {
    const char* name;
    int32 code;
    DBErrorFile a;
    DBErrorFile b;
    std::string text;
  };
  const Case cases[] = {
      {"NoCode", 0, entry("/d/a.vldb", 3), none, ""},
      {"Cancelled", 1, entry("/d/a.vldb", 3), none, ""},
      {"FailedWithoutANumber", 2, entry("/d/a.vldb", 0), entry("/d/b.tmp", 0), ""},
      {"NumberedEntryBeforeTheOther", 2, entry("/d/a.vldb", 0), entry("/d/b.tmp", 77),
       "The database reported error 77 for the file “b.tmp”."},
      {"FirstEntryWhenBothHaveNumbers", 4, entry("/d/a.vldb", 5), entry("/d/b.tmp", 6),
       "The file “a.vldb” could not be written (error 5)."},
      {"EntryWithoutANumber", 4, none, entry("/d/b.tmp", 0), "The file “b.tmp” could not be written (error 0)."},
      {"UnsetEntriesAreNotTaken", 4, DBErrorFile{kFalse, VlFile(fs::path("/d/a.vldb")), 8}, none,
       "The file “unknown file” could not be written (error 0)."},
      {"NoEntry", 3, none, none, "The file “unknown file” could not be read (error 0)."},
      {"NumberOnly", 9, entry("/d/a.vldb", 12), none,
       "There is not enough memory to complete the operation (error 12)."},
      {"NoTextForTheCode", 40, entry("/d/a.vldb", 12), none, ""},
      {"AFolderMissing", 16, entry("/d/a.vldb", 2), none, "The folder for the file “a.vldb” does not exist (error 2)."},
      {"ADamagedObject", 15, entry("/d/a.vldb", 77), none,
       "The file “a.vldb” is damaged: its object with UID 77 does not read back."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportingDataBase db;
    db.record.fState = c.code;
    db.record.fFileA = c.a;
    db.record.fFileB = c.b;
    InterfacePtr<IDBErrorInfo> info = NewInfo();
    info->InitFromDataBase(&db);
    EXPECT_EQ(info->BuildErrorMessage().GetUTF8String(), c.text);
  }

  // Set with a code alone: the text from entry 3 with no file.
  InterfacePtr<IDBErrorInfo> info = NewInfo();
  info->SetErrorCode(3);
  EXPECT_EQ(info->BuildErrorMessage().GetUTF8String(), "The file “unknown file” could not be read (error 0).");
}

}  // namespace
