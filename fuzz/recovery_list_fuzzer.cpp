// Arbitrary bytes as the recovery list's file, read by the session's recovery list as a
// start-up does: a list that reads gives its entries, one that does not is set aside and
// the recovery files of the folder are offered from their own heads. Nothing may crash,
// hang, or touch a file outside the recovery folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/FuzzHost.h"
#include "documents/IRecoveryList.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IPlugIn.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Boss.h"
#include "vlhost/Host.h"


namespace {

constexpr ClassID kSessionBoss{0xf8001};
constexpr ClassID kDocBoss{0xe01};

vlhost::Host* gHost = nullptr;
std::filesystem::path* gFolder = nullptr;

bool IsSeed(const std::filesystem::path& path) { return path.filename().string().rfind("seed-", 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  gFolder = new std::filesystem::path(gHost->GetProfileFolder() / "Recovery");
  std::filesystem::create_directories(*gFolder);
  // Recovery files for the folder's offer: a snapshot and changes over a document file.
  IDataBase* untitled = DBUtils::CreateDataBase(1, kTrue);
  untitled->CreateNew(0);
  untitled->NewUID(kDocBoss);
  untitled->WriteRecoveryData();
  std::error_code ec;
  std::filesystem::copy_file(untitled->GetSecondFile().GetPath(), *gFolder / "seed-untitled.vlrecovery", ec);
  DBUtils::DeleteDataBase(untitled);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(*gFolder, ec))
    if (!IsSeed(entry.path())) std::filesystem::remove(entry.path(), ec);
  if (FILE* out = std::fopen((*gFolder / "RecoveryData").c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  // A session of its own: its list reads the file at first use.
  vlhost::Boss* session = vlhost::Boss::Create(kSessionBoss);
  if (!session) return 0;
  if (InterfacePtr<IRecoveryList> list(static_cast<IRecoveryList*>(session->QueryInterface(kRecoveryListIID)));
      list) {
    list->HasRememberedFile();
    list->GetFlag();
  }
  session->Release();
  ErrorUtils::RvClearGlobalError();
  return 0;
}
