// A document file opened only to be read: its database opened as a copy, with no lock,
// writing no recovery data, and never saved. What info, log and check look at.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "vellora/IDataBase.h"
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

 private:
  DocumentFile(IDataBase* db, std::filesystem::path path) : fDataBase(db), fPath(std::move(path)) {}

  IDataBase* fDataBase;
  std::filesystem::path fPath;
  bool fInTransaction = false;
};

}  // namespace vlapp
