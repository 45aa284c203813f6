// Document files made in the test's own host for the tests that run the vellora command
// on them, and the scratch folders (profile, documents) those runs use.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "documents/IDocument.h"
#include "documents/IDocumentLog.h"
#include "support/QuireTestHost.h"
#include "support/RunVellora.h"
#include "vellora/DBUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/RvString.h"
#include "vellora/StringUtils.h"

namespace velloratest {

namespace fs = std::filesystem;

// The lines of a run's output that begin with prefix.
inline std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

// A path as a session line takes it, spaces and all.
inline std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }


// A database as a new document has it: the document at the root with its workspace and
// its content manager, and a log that says it was made.
class DocumentBuilder {
 public:
  DocumentBuilder() : fDataBase(DBUtils::CreateDataBase(2, kTrue)) {
    EXPECT_EQ(fDataBase->CreateNew(0), kSuccess);
    fRoot = fDataBase->NewUID(kDocBoss);
    EXPECT_NE(fRoot, kInvalidUID);
    InterfacePtr<IContentMgrAccess> access(Root<IContentMgrAccess>());
    EXPECT_TRUE(access && access->CreateContentMgr(fDataBase));
    if (InterfacePtr<IContentMgr> content{access ? access->QueryContentMgr() : nullptr}) content->RegisterClass(kDocBoss);
    InterfacePtr<IDocument> document(Root<IDocument>());
    EXPECT_TRUE(document);
    if (document) fWorkspace = document->GetDocWorkSpace().GetUID();
    InterfacePtr<IDocumentLog> log(Root<IDocumentLog>());
    if (log) log->AddEvent(kCreatedEvent);
  }
  ~DocumentBuilder() { DBUtils::DeleteDataBase(fDataBase); }
  DocumentBuilder(const DocumentBuilder&) = delete;
  DocumentBuilder& operator=(const DocumentBuilder&) = delete;

  template <class T>
  T* Root() {
    return static_cast<T*>(fDataBase->Instantiate(fRoot, T::kDefaultIID));
  }

  IDataBase* DataBase() const { return fDataBase; }
  UID Workspace() const { return fWorkspace; }

  void SaveAs(const fs::path& path) { ASSERT_EQ(fDataBase->SaveAs(VlFile(path), kFalse), kSuccess); }

 private:
  IDataBase* fDataBase;
  UID fRoot = kInvalidUID;
  UID fWorkspace = kInvalidUID;
};

// A test with the plug-in's host in the test process, a document folder and a profile
// folder for the vellora runs.
class VelloraTest : public quiretest::QuireTest {
 protected:
  void SetUp() override {
    fs::create_directories(Documents());
    fs::create_directories(Profile());
  }

  fs::path Documents() const { return fScratch.Path() / "docs"; }
  fs::path Profile(const std::string& name = "profile") const { return fScratch.Path() / name; }

  // A plain new document saved under the name in the document folder.
  fs::path MakeDocument(const std::string& name) {
    const fs::path path = Documents() / name;
    DocumentBuilder builder;
    builder.SaveAs(path);
    return path;
  }

  // vellora with the profile and the arguments.
  quiretest::Outcome Vellora(const std::vector<std::string>& arguments, const std::string& profile = "profile") {
    std::vector<std::string> all{"--profile", Profile(profile).string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return quiretest::RunVellora(all);
  }

  // "vellora session" with the lines as its standard input.
  quiretest::Outcome Session(const std::string& lines, const std::vector<std::string>& options = {},
                             const std::string& profile = "profile") {
    std::vector<std::string> all{"--profile", Profile(profile).string()};
    all.insert(all.end(), options.begin(), options.end());
    all.push_back("session");
    return quiretest::RunVelloraWithInput(all, lines);
  }

  // The lock files in the document folder.
  std::vector<std::string> LockFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Documents()))
      if (entry.path().extension() == ".vllk") names.push_back(entry.path().filename().string());
    return names;
  }

  // The message the plug-in gives for a file that another process holds open.
  static std::string InUseMessage(const fs::path& path) {
    RvString message("CantOpen^1Alert");
    message.Translate();
    RvString name(path.string().c_str(), RvString::kNoTranslate);
    StringUtils::ReplaceStringParameters(&message, name);
    return message.GetUTF8String();
  }

 private:
  quiretest::ScratchFolder fScratch;
};

}  // namespace velloratest
