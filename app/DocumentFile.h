// A document file opened only to be read: its database opened as a copy, with no lock,
// writing no recovery data, and never saved. What info, log and check look at.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "vellora/IDataBase.h"
#include "conversion/IContentMgr.h"
#include "vellora/InterfacePtr.h"

namespace vlapp {

class DocumentFile {
 public:
  // Nil with a message when the file is missing or no readable document; code is what
  // the database answered.
  static std::unique_ptr<DocumentFile> Open(const std::filesystem::path& path, ErrorCode& code, std::string& error);
  ~DocumentFile();
  DocumentFile(const DocumentFile&) = delete;
  DocumentFile& operator=(const DocumentFile&) = delete;

  IDataBase* GetDataBase() const { return fDataBase; }
  const std::filesystem::path& GetPath() const { return fPath; }

  // The root object's interface with a reference; nil when the root has none.
  template <class T>
  InterfacePtr<T> QueryRoot(RvIID iid = T::kDefaultIID) const {
    return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(fDataBase->GetRootUID(), iid)));
  }

  // Whether the code means the file's content is damaged (rather than missing or foreign).
  static bool IsDamage(ErrorCode code);

  // The content record as open reads it; nil when the database holds none.
  InterfacePtr<IContentMgr> QueryContent() const;
  // Whether the content record's stored data did not read.
  bool ContentRecordDamaged(IContentMgr& content) const;
  // Old content converted in memory as open converts it, so that what is read is what an
  // open shows. The status the conversion manager found; with kConversionMissing or a
  // conversion that failed, error says why and nothing is converted.
  int32 ConvertInMemory(IContentMgr& content, std::string& error);

 private:
  DocumentFile(IDataBase* db, std::filesystem::path path) : fDataBase(db), fPath(std::move(path)) {}

  IDataBase* fDataBase;
  std::filesystem::path fPath;
  bool fInTransaction = false;
};

}  // namespace vlapp
