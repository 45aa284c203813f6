// Arbitrary bytes as a whole document database with the plug-in loaded: the file is opened as
// a copy, its content record read, a conversion the record calls for is run over every
// object, and the database check then has every object instantiate and stream all of its
// implementations. Nothing may crash, hang or allocate beyond the input; the seeds are
// documents of older plug-in versions, so the conversion walk runs on their content.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzHost.h"
#include "conversion/IContentMgr.h"
#include "conversion/IContentMgrAccess.h"
#include "conversion/IConversionMgr.h"
#include "documents/IUIDCheckStreamData.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IPlugIn.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"


namespace {

vlhost::Host* gHost = nullptr;
std::filesystem::path* gFile = nullptr;

void Convert(IDataBase* db, IContentMgr* content) {
  InterfacePtr<IConversionMgr> conversion(GetExecutionContextSession(), UseDefaultIID());
  if (!conversion) return;
  if (conversion->GetConversionStatus(content) == kConversionAvailable) conversion->ConvertDatabase(db);
  conversion->EndConversion();
}

void Check(IDataBase* db) {
  InterfacePtr<IRvStream> stream(CreateObject<IRvStream>(kUIDCheckStreamBoss, kRvStreamIID));
  InterfacePtr<IUIDCheckStreamData> data(stream, UseDefaultIID());
  if (!stream || !data) return;
  data->SetDataBase(db);
  if (!stream->Open()) return;
  UID root = db->GetRootUID();
  stream->XferObject(root);
  stream->Flush();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  gFile = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                    ("document-check-fuzz-" + std::to_string(::getpid()) + ".vldb"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(*gFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  if (db->Open(VlFile(*gFile), Q7::kSuppressUI, IDataBase::kOpenCopy) == kSuccess &&
      db->BeginTransaction() == kSuccess) {
    const UID root = db->GetRootUID();
    InterfacePtr<IContentMgrAccess> access(
        root.IsValid() ? static_cast<IContentMgrAccess*>(db->Instantiate(root, kContentMgrAccessIID)) : nullptr);
    InterfacePtr<IContentMgr> content(access ? access->QueryContentMgr() : nullptr);
    ErrorUtils::RvClearGlobalError();
    if (content && content->GetReadStatus() == kSuccess) Convert(db, content.get());
    ErrorUtils::RvClearGlobalError();
    Check(db);
    ErrorUtils::RvClearGlobalError();
    content.reset();
    access.reset();
    db->EndTransaction();
  }
  DBUtils::DeleteDataBase(db);
  ErrorUtils::RvClearGlobalError();
  return 0;
}
