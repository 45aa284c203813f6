// Arbitrary bytes as the recovery data a crashed session left beside its session database:
// the next session takes it back (or sets it aside and opens the file as it was saved),
// every interface of its workspace reads what is stored, and the session saves and closes
// it. Nothing may crash, hang or allocate beyond the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzHost.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/SessionData.h"

namespace {

namespace fs = std::filesystem;

vlhost::Host* gHost = nullptr;
fs::path* gSaved = nullptr;  // the session database as the crashed session last saved it

fs::path RecoveryFile() { return vlhost::SessionDataFile().parent_path() / "SessionData.vlrecovery"; }

void Write(const fs::path& path, const uint8_t* data, size_t size) {
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
}

// What one input left (files set aside, refusals) goes, so that every input starts alike.
void Sweep() {
  DBUtils::ClearRefusedRecoveries();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(gHost->GetProfileFolder(), ec))
    if (entry.path().filename().string().rfind("SessionData", 0) == 0) fs::remove(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  gSaved = new fs::path(gHost->GetProfileFolder() / "saved.vldb");
  Sweep();
  vlhost::OpenSessionDataBase();
  vlhost::CloseSessionDataBase();
  std::error_code ec;
  fs::copy_file(vlhost::SessionDataFile(), *gSaved, fs::copy_options::overwrite_existing, ec);
  // For seeding the corpus: the recovery data of a session that changed its workspace.
  if (const char* seed = std::getenv("VELLORA_FUZZ_WRITE_SEED")) {
    vlhost::OpenSessionDataBase();
    if (IDataBase* db = vlhost::GetSessionDataBase()) {
      db->NewUID(db->GetClass(db->GetRootUID()));
      db->SetModified(kTrue);
      if (db->WriteRecoveryData() == kSuccess) fs::copy_file(RecoveryFile(), seed, fs::copy_options::overwrite_existing, ec);
    }
    std::_Exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sweep();
  std::error_code ec;
  fs::copy_file(*gSaved, vlhost::SessionDataFile(), fs::copy_options::overwrite_existing, ec);
  Write(RecoveryFile(), data, size);
  vlhost::OpenSessionDataBase();
  if (IDataBase* db = vlhost::GetSessionDataBase()) {
    vlhost::ObjectModel& model = gHost->GetObjectModel();
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid))
      for (const vlhost::InterfacePair& pair : model.Resolve(db->GetClass(uid))) {
        InterfacePtr<IRvUnknown> object(db->Instantiate(uid, pair.iid));
      }
  }
  vlhost::CloseSessionDataBase();
  ErrorUtils::RvClearGlobalError();
  return 0;
}
