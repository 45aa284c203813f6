// What a document knows of its file: the file it was opened from, recorded by the
// after-open responder, and the host file type of its database's file.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StoredFormSupport.h"
#include "documents/IDocFileType.h"
#include "documents/IDocument.h"
#include "documents/IDocumentSignalData.h"
#include "documents/IOpenedFileInfo.h"
#include "support/QuireTestHost.h"
#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/FileTypeRegistry.h"
#include "vellora/IDataBase.h"
#include "vellora/IDocumentSharedData.h"
#include "vellora/IImplementationRegistry.h"
#include "vellora/IOpenFileCmdData.h"
#include "vellora/IResponder.h"
#include "vellora/ISession.h"
#include "vellora/ISignalMgr.h"
#include "vellora/ObjectModel.h"
#include "vlhost/DataBaseHost.h"
#include "support/TestDataBase.h"

namespace {

namespace fs = std::filesystem;

constexpr ServiceID kAfterOpenDocSignal{3599};
constexpr ClassID kOpenedFileInfoOpenDocResponderBoss{0xf9400};
constexpr ImplementationID kDocFileTypeImpl{0x1632b};

// Test objects: open commands of the host's kinds.
constexpr PluginID kTestObjectsPlugin{0xf0a0f};
constexpr ImplementationID kTestCommandImpl{0xf0af1};
constexpr ImplementationID kTestOpenFileCmdDataImpl{0xf0af2};
constexpr ImplementationID kTestDocumentSharedDataImpl{0xf0af3};
constexpr ClassID kTestOpenFileCmdBoss{0xf89f3};
constexpr ClassID kTestPlainCmdBoss{0xf89f4};
constexpr ClassID kTestNotACommandBoss{0xf89f5};

class TestCommand final : public Command {
 public:
  explicit TestCommand(IRvUnknown* boss) : Command(boss) {}
};

class TestOpenFileCmdData final : public CRvUnknown<IOpenFileCmdData> {
 public:
  explicit TestOpenFileCmdData(IRvUnknown* boss) : CRvUnknown(boss) {}
  void Set(const VlFile& file, int32, int32, int32, int32) override { fFile = file; }
  const VlFile& GetFile() const override { return fFile; }
  int32 GetOption(int32) const override { return 0; }

 private:
  VlFile fFile;
};

class TestDocumentSharedData final : public CRvUnknown<IDocumentSharedData> {
 public:
  explicit TestDocumentSharedData(IRvUnknown* boss) : CRvUnknown(boss) {}
  void SetSharedData(const boost::shared_ptr<DocumentSharedData>& data) override { fData = data; }
  boost::shared_ptr<DocumentSharedData> GetSharedData() const override { return fData; }

 private:
  boost::shared_ptr<DocumentSharedData> fData;
};

template <class T>
void Install(IImplementationRegistry* registry, ImplementationID id) {
  registry->InstallImplementation(kTestObjectsPlugin, id, &ImplementationCallbacks<T>::Create,
                                  &ImplementationCallbacks<T>::Destroy, &ImplementationCallbacks<T>::SizeOf, nullptr,
                                  nullptr, nullptr);
}

using DBPtr = quiretest::DBPtr;

class OpenedFileInfoTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    storedtest::DefineClasses(fHost.GetHost(), R"(
      boss 0xf89f3 kTestOpenFileCmdBoss {
        0x1001 -> 0xf0af1   # ICommand
        0x730b -> 0xf0af2   # IOpenFileCmdData
        0xe14  -> 0xf0af3   # IDocumentSharedData
      }
      boss 0xf89f4 kTestPlainCmdBoss {
        0x1001 -> 0xf0af1   # ICommand
      }
      boss 0xf89f5 kTestNotACommandBoss {
        0x730b -> 0xf0af2   # IOpenFileCmdData
        0xe14  -> 0xf0af3   # IDocumentSharedData
      })",
                              "openedfile-test.bosses");
    InterfacePtr<IImplementationRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(registry);
    Install<TestCommand>(registry.get(), kTestCommandImpl);
    Install<TestOpenFileCmdData>(registry.get(), kTestOpenFileCmdDataImpl);
    Install<TestDocumentSharedData>(registry.get(), kTestDocumentSharedDataImpl);

    fDB.reset(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(fDB->CreateNew(0), kSuccess);
    fDocUID = fDB->NewUID(kDocBoss);
    ASSERT_NE(fDocUID, kInvalidUID);
  }
  void TearDown() override { vlhost::RecordPreDirtyCalls(false); }

  InterfacePtr<IOpenedFileInfo> Info() {
    return InterfacePtr<IOpenedFileInfo>(
        static_cast<IOpenedFileInfo*>(fDB->Instantiate(fDocUID, kOpenedFileInfoIID)));
  }
  // An open command of the class; the open data names openFile, the shared data (when
  // there is some) sharedFile.
  static InterfacePtr<IRvUnknown> Command(ClassID cls, const VlFile& openFile, const VlFile* sharedFile) {
    InterfacePtr<IRvUnknown> command(CreateObject(cls, kRvUnknownIID));
    InterfacePtr<IOpenFileCmdData> open(command, UseDefaultIID());
    if (open) open->Set(openFile, 1, 1, 0, 0);
    InterfacePtr<IDocumentSharedData> shared(command, UseDefaultIID());
    if (shared && sharedFile) shared->SetSharedData(boost::make_shared<DocumentSharedData>(*sharedFile));
    return command;
  }
  static InterfacePtr<ISignalMgr> Signal(IRvUnknown* initiator, const UIDRef& document, bool16 flag) {
    InterfacePtr<ISignalMgr> signal(CreateObject<ISignalMgr>(kDocumentSignalMgrBoss));
    InterfacePtr<IDocumentSignalData> data(signal, UseDefaultIID());
    data->Set(initiator, VlFile(), document, Q7::kFullUI);
    data->SetFlag(flag);
    return signal;
  }

  DBPtr fDB;
  UID fDocUID;
};

TEST_F(OpenedFileInfoTest, ResponderRecordsTheFileTheOpenCommandNames) {
  const VlFile opened(fs::path("/docs/opened.vldoc"));
  const VlFile shared(fs::path("/docs/shared.vldoc"));
  struct Case {
    const char* name;
    ClassID initiator;  // kInvalidClass: none
    bool16 flag;
    bool withSharedObject;
    bool withDocument;
    std::string recorded;
  };
  const std::vector<Case> cases = {
      {"open data", kTestOpenFileCmdBoss, kFalse, true, true, "/docs/opened.vldoc"},
      {"shared data when flagged", kTestOpenFileCmdBoss, kTrue, true, true, "/docs/shared.vldoc"},
      {"flagged, shared data empty", kTestOpenFileCmdBoss, kTrue, false, true, ""},
      {"flagged, command without shared data", kTestPlainCmdBoss, kTrue, true, true, ""},
      {"command without open data", kTestPlainCmdBoss, kFalse, true, true, ""},
      {"initiator that is no command", kTestNotACommandBoss, kFalse, true, true, ""},
      {"no initiator", kInvalidClass, kFalse, true, true, ""},
      {"no document", kTestOpenFileCmdBoss, kFalse, true, false, ""},
  };
  InterfacePtr<IResponder> responder(CreateObject<IResponder>(kOpenedFileInfoOpenDocResponderBoss));
  ASSERT_TRUE(responder);
  for (const Case& c : cases) {
    Info()->SetFile(VlFile());
    InterfacePtr<IRvUnknown> initiator;
    if (c.initiator.IsValid()) initiator = Command(c.initiator, opened, c.withSharedObject ? &shared : nullptr);
    const UIDRef document = c.withDocument ? UIDRef(fDB.get(), fDocUID) : UIDRef(nullptr, fDocUID);
    InterfacePtr<ISignalMgr> signal = Signal(initiator.get(), document, c.flag);
    responder->Respond(signal.get());
    EXPECT_EQ(Info()->GetFile().GetPathString(), c.recorded) << c.name;
  }
  responder->Respond(nullptr);  // nothing to read: nothing done
}

TEST_F(OpenedFileInfoTest, ResponderAnswersTheAfterOpenSignal) {
  InterfacePtr<IResponder> responder(CreateObject<IResponder>(kOpenedFileInfoOpenDocResponderBoss));
  ASSERT_TRUE(responder);
  EXPECT_EQ(responder->GetResponderService(), kAfterOpenDocSignal);

  const VlFile opened(fs::path("/docs/through-the-signal.vldoc"));
  InterfacePtr<IRvUnknown> command = Command(kTestOpenFileCmdBoss, opened, nullptr);
  InterfacePtr<ISignalMgr> signal = Signal(command.get(), UIDRef(fDB.get(), fDocUID), kFalse);
  EXPECT_EQ(signal->Signal(kAfterOpenDocSignal, ISignalMgr::kCallAll), kSuccess);
  EXPECT_EQ(Info()->GetFile().GetPath(), opened.GetPath());
}

TEST_F(OpenedFileInfoTest, OpenedFileInfoStartsEmptyAndKeepsWhatItIsGiven) {
  EXPECT_TRUE(Info()->GetFile().IsEmpty());
  Info()->SetFile(VlFile(fs::path("/a/b.vldoc")));
  EXPECT_EQ(Info()->GetFile().GetPathString(), "/a/b.vldoc");
}

// --- the document file type ---------------------------------------------------------------

TEST_F(OpenedFileInfoTest, FileTypeComesFromTheDatabasesFile) {
  const fs::path folder = fHost.GetProfileFolder() / "docs";
  fs::create_directories(folder);
  const std::string documentExtension =
      FileTypeRegistry::GetCurrentFileExtension(kDocumentFileTypeInfoID).GetUTF8String();
  struct Case {
    const char* name;
    std::string fileName;  // empty: never saved
    FileTypeInfoID expected;
  };
  const std::vector<Case> cases = {
      {"never saved", "", FileTypeInfoID(319)},
      {"a document", "saved." + documentExtension, kDocumentFileTypeInfoID},
      {"an unknown kind", "saved.unknownkind", FileTypeRegistry::GetFileTypeInfoIDForFile(VlFile(folder / "x.unknownkind"))},
  };
  for (const Case& c : cases) {
    DBPtr db(DBUtils::CreateDataBase(2, kTrue));
    ASSERT_EQ(db->CreateNew(0), kSuccess);
    UID doc = db->NewUID(kDocBoss);
    if (!c.fileName.empty()) {
      ASSERT_EQ(db->SaveAs(VlFile(folder / c.fileName), kFalse), kSuccess) << c.name;
      db.reset(DBUtils::CreateDataBase(2, kTrue));
      ASSERT_EQ(db->Open(VlFile(folder / c.fileName), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
      doc = db->GetRootUID();
    }
    InterfacePtr<IDocFileType> type(static_cast<IDocFileType*>(db->Instantiate(doc, kDocFileTypeIID)));
    ASSERT_TRUE(type) << c.name;
    EXPECT_EQ(type->GetFileTypeID(), c.expected) << c.name;
  }
}

TEST_F(OpenedFileInfoTest, SettingTheFileTypeChangesNothingStored) {
  InterfacePtr<IDocFileType> type(static_cast<IDocFileType*>(fDB->Instantiate(fDocUID, kDocFileTypeIID)));
  ASSERT_TRUE(type);
  vlhost::RecordPreDirtyCalls(true);
  type->SetFileTypeID(kEditorialDocumentFileTypeInfoID);
  EXPECT_EQ(type->GetFileTypeID(), kEditorialDocumentFileTypeInfoID);
  for (const vlhost::PreDirtyCall& call : vlhost::TakePreDirtyCalls()) EXPECT_NE(call.impl, kDocFileTypeImpl);
  EXPECT_FALSE(fDB->IsDirty(fDocUID, kDocFileTypeImpl));
}

}  // namespace
