// A plug-in host with documents made the way the document list holds them: a database
// with a document boss at its root, registered with the application's document list.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "documents/DocumentList.h"
#include "documents/IDocument.h"
#include "support/QuireTestHost.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"

namespace doctest {

namespace fs = std::filesystem;

class DocumentFixture : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    folder = fHost.GetProfileFolder() / "docs";
    fs::create_directories(folder);
    ErrorUtils::RvClearGlobalError();
  }
  void TearDown() override {
    if (DocumentList* list = List()) list->CloseAllDocs();
    for (IDocument* doc : fLoose) {
      IDataBase* db = GetDataBase(doc);
      doc->Release();
      DBUtils::DeleteDataBase(db);
    }
  }

  static DocumentList* List() {
    InterfacePtr<IDocumentList> list(QueryDocumentList());
    return DocumentList::From(list.get());
  }

  // A new document in a database of its own; registered, the list holds its reference,
  // else the fixture does until the test ends.
  IDocument* NewDocument(bool registered = true) { return Adopt(NewDataBase(), registered); }

  // The document of a saved file, opened as the original.
  IDocument* OpenDocument(const fs::path& path, bool registered = true) {
    IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
    EXPECT_EQ(db->Open(VlFile(path), Q7::kSuppressUI, IDataBase::kOpenOriginal), kSuccess);
    return Adopt(db, registered);
  }

  static IDataBase* NewDataBase() {
    IDataBase* db = DBUtils::CreateDataBase(2, kTrue);
    EXPECT_EQ(db->CreateNew(0), kSuccess);
    EXPECT_NE(db->NewUID(kDocBoss), kInvalidUID);
    return db;
  }

  static std::string NameOf(IDocument* doc) {
    RvString name;
    doc->GetName(name);
    return name.GetUTF8String();
  }

  // The number of an untitled name, -1 for another name.
  static int32 UntitledNumber(const std::string& name) {
    const std::string prefix = "Untitled-";
    if (name.rfind(prefix, 0) != 0) return -1;
    return std::stoi(name.substr(prefix.size()));
  }

  static int32 CountOfClass(IDataBase* db, ClassID cls) {
    int32 count = 0;
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid))
      if (db->GetClass(uid) == cls) ++count;
    return count;
  }

  fs::path folder;

 private:
  IDocument* Adopt(IDataBase* db, bool registered) {
    auto* doc = static_cast<IDocument*>(db->Instantiate(db->GetRootUID(), kDocumentIID));
    EXPECT_NE(doc, nullptr);
    if (!doc) return nullptr;
    if (registered)
      List()->RegisterOpenDoc(doc);
    else
      fLoose.push_back(doc);
    return doc;
  }

  std::vector<IDocument*> fLoose;
};

}  // namespace doctest
