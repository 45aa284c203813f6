// Arbitrary bytes as recovery data: as the recovery file waiting for a document's file
// (changes over it) and as a second file named directly (a whole snapshot of a document
// never saved). Opening answers an error, or the document with or without the data, and
// every object reads; data that cannot be read is set aside, never a crash or a hang.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/FuzzHost.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IPlugIn.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Host.h"
#include "vlhost/ObjectModel.h"


namespace {

constexpr ClassID kDocBoss{0xe01};

vlhost::Host* gHost = nullptr;
std::filesystem::path* gBase = nullptr;
std::filesystem::path* gWaiting = nullptr;  // the name the base file's recovery data has

void InstantiateEverything(IDataBase* db) {
  vlhost::ObjectModel& model = gHost->GetObjectModel();
  for (UID uid = db->GetFirstUID(); uid != kInvalidUID; uid = db->GetNextUID(uid))
    for (const vlhost::InterfacePair& pair : model.Resolve(db->GetClass(uid))) {
      InterfacePtr<IRvUnknown> object(db->Instantiate(uid, pair.iid));
    }
}

void Write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
}

// Whatever a refusal set aside goes, so that every input starts alike.
void Sweep() {
  DBUtils::ClearRefusedRecoveries();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(DBUtils::GetRecoveryPath().GetPath(), ec))
    std::filesystem::remove(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  gBase = new std::filesystem::path(gHost->GetProfileFolder() / "base.vldb");
  IDataBase* db = DBUtils::CreateDataBase(1, kTrue);
  db->CreateNew(0);
  db->NewUID(kDocBoss);
  db->SaveAs(VlFile(*gBase), kFalse);
  db->NewUID(kDocBoss);
  db->WriteRecoveryData();
  gWaiting = new std::filesystem::path(db->GetSecondFile().GetPath());
  // Deleting the database removes its recovery data: its name is what is kept.
  std::error_code ec;
  std::filesystem::rename(*gWaiting, gHost->GetProfileFolder() / "kept", ec);
  DBUtils::DeleteDataBase(db);
  std::filesystem::rename(gHost->GetProfileFolder() / "kept", *gWaiting, ec);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  Sweep();
  IDataBase* db = DBUtils::CreateDataBase(1, kTrue);
  if (data[0] & 1) {
    // Waiting for the base file: Open asks for recovery, OpenFrom takes it (or not).
    Write(*gWaiting, data + 1, size - 1);
    ErrorCode result = db->Open(VlFile(*gBase), Q7::kSuppressUI, IDataBase::kOpenOriginal);
    if (result == kDBRecoveryNeededError) {
      db->ClearErrorRecord();
      result = db->OpenFrom(nullptr, Q7::kSuppressUI, Q7::kSuppressUI, 0);
    }
    if (result == kSuccess) InstantiateEverything(db);
  } else {
    const std::filesystem::path second = DBUtils::GetRecoveryPath().GetPath() / "Untitled-fuzz.vlrecovery";
    Write(second, data + 1, size - 1);
    DBUtils::RecoveryFileHeader header;
    DBUtils::ReadRecoveryFileHeader(VlFile(second), header);
    const VlFile file(second);
    if (db->OpenFrom(&file, Q7::kSuppressUI, Q7::kSuppressUI, 0) == kSuccess) InstantiateEverything(db);
  }
  DBUtils::DeleteDataBase(db);
  ErrorUtils::RvClearGlobalError();
  return 0;
}
