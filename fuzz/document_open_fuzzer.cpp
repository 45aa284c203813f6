// Arbitrary bytes as a document file opened through the plug-in's document list, then
// every interface of every object instantiated: the content check, the conversion walk of
// old data, the damage check and every persistent read run on what the file holds.
// Nothing may crash, hang or allocate beyond the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/FuzzHost.h"
#include "documents/IDocument.h"
#include "documents/IDocumentList.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IPlugIn.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/AlertService.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/SessionStart.h"


namespace {

vlhost::Host* gHost = nullptr;
std::filesystem::path* gFile = nullptr;

void InstantiateEverything(IDataBase* db) {
  vlhost::ObjectModel& model = gHost->GetObjectModel();
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid))
    for (const vlhost::InterfacePair& pair : model.Resolve(db->GetClass(uid))) {
      InterfacePtr<IRvUnknown> object(db->Instantiate(uid, pair.iid));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  vlhost::StartSession();
  gFile = new std::filesystem::path(gHost->GetProfileFolder() / "fuzz.vldb");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* out = std::fopen(gFile->c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  std::error_code ec;
  std::filesystem::remove(gFile->string() + "-journal", ec);
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  if (!list) return 0;
  // Every question the open asks takes its default answer.
  vlhost::AlertService::ClearQueue();
  IDocument* document = list->OpenDoc(VlFile(*gFile), Q7::kSuppressUI, kTrue, 0, kFalse, 1);
  if (document) {
    InstantiateEverything(GetDataBase(document));
    list->CloseDoc(document);
  }
  ErrorUtils::RvClearGlobalError();
  return 0;
}
