// Arbitrary bytes as the profile's session database: the session opens it (or sets it
// aside and starts a fresh one), every interface of its workspace reads what is stored,
// and the session saves and closes it. Nothing may crash, hang or allocate beyond the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/FuzzHost.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IPlugIn.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"
#include "vlhost/SessionData.h"


namespace {

vlhost::Host* gHost = nullptr;

void RemoveLeftovers() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(gHost->GetProfileFolder(), ec))
    if (entry.path().filename().string().rfind("SessionData", 0) == 0) std::filesystem::remove(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RemoveLeftovers();
  if (FILE* out = std::fopen(vlhost::SessionDataFile().c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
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
