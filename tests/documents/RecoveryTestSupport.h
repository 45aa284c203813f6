// Helpers of the recovery tests: documents on real databases, and the recovery data
// file read and written directly.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "documents/IDocument.h"
#include "documents/IRecoveryList.h"
#include "documents/RecoveryData.h"
#include "documents/RecoveryList.h"
#include "vellora/DBUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IDocOpenUtils.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"

namespace recoverytest {

namespace fs = std::filesystem;

// A folder of its own for a test, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "recoverytest-XXXXXX").string();
    if (::mkdtemp(pattern.data())) fPath = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    if (!fPath.empty()) fs::remove_all(fPath, ec);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return fPath; }

 private:
  fs::path fPath;
};

// A document at the root of a database of its own; the database dies with it.
class TestDocument {
 public:
  TestDocument() : fDataBase(DBUtils::CreateDataBase(1, kTrue)) {
    fDataBase->CreateNew(0);
    const UID root = fDataBase->NewUID(kDocBoss);
    fDocument.reset(static_cast<IDocument*>(fDataBase->Instantiate(root, kDocumentIID)));
  }
  ~TestDocument() {
    fDocument.reset();
    DBUtils::DeleteDataBase(fDataBase);
  }
  TestDocument(const TestDocument&) = delete;
  TestDocument& operator=(const TestDocument&) = delete;

  IDocument* get() const { return fDocument.get(); }
  IDataBase* GetDataBase() const { return fDataBase; }
  UIDRef GetRef() const { return UIDRef(fDataBase, fDataBase->GetRootUID()); }
  // Gives the database a file of its own.
  bool SaveAs(const fs::path& path) { return fDataBase->SaveAs(VlFile(path), kFalse) == kSuccess; }
  // Leaves unsaved changes in recovery data of the database's own.
  bool WriteRecovery() {
    fDataBase->NewUID(kDocWorkspaceBoss);
    return fDataBase->WriteRecoveryData() == kSuccess;
  }

 private:
  IDataBase* fDataBase;
  InterfacePtr<IDocument> fDocument;
};

inline InterfacePtr<IRecoveryList> SessionRecoveryList() {
  return InterfacePtr<IRecoveryList>(GetExecutionContextSession(), UseDefaultIID());
}

// The session's list as the implementation, for what only the start-up recovery uses.
inline RecoveryList* SessionRecoveryListImpl(const InterfacePtr<IRecoveryList>& list) {
  return static_cast<RecoveryList*>(list.get());
}

inline fs::path RecoveryFolder() { return FileUtils::GetRecoveryFolder(RvString("")).GetPath(); }
inline fs::path ListFile() { return RecoveryFolder() / "RecoveryData"; }
inline fs::path SwapFile() { return RecoveryFolder() / "RecoveryData.SwapFile"; }

inline ClassID DefaultRecoveryClass() {
  Utils<IDocOpenUtils> utils;
  InterfacePtr<IRvUnknown> object(utils ? utils->QueryDefaultRecoveryObject(0) : nullptr);
  return GetClass(object.get());
}

inline RecoveryDataReadResult ReadFile(const fs::path& path, RecoveryDataContent& content) {
  InterfacePtr<IRvStream> stream(StreamUtil::CreateFileStreamRead(VlFile(path)));
  if (!stream) return {};
  return ReadRecoveryData(stream.get(), DefaultRecoveryClass(), content);
}

inline bool WriteFile(const fs::path& path, const RecoveryDataContent& content) {
  fs::create_directories(path.parent_path());
  InterfacePtr<IRvStream> stream(StreamUtil::CreateFileStreamWrite(VlFile(path)));
  if (!stream) return false;
  const bool ok = WriteRecoveryData(stream.get(), content);
  stream->Close();
  return ok;
}

inline RecoveryEntry Entry(const std::string& docPath, const std::string& secondPath, int32 kind,
                           int32 failedAttempts = 0) {
  RecoveryEntry entry;
  entry.kind = kind;
  entry.docPath = RvString(docPath.c_str(), RvString::kNoTranslate);
  entry.secondPath = RvString(secondPath.c_str(), RvString::kNoTranslate);
  entry.failedAttempts = failedAttempts;
  entry.recoverCmdClass = DefaultRecoveryClass();
  return entry;
}

inline std::string Text(const RvString& s) { return s.GetUTF8String(); }

inline std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace recoverytest
