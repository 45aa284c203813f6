// Arbitrary bytes as a whole document database with the plug-in loaded: the usage
// utilities build its reverse-reference index from the rows, ask for the referrers and the
// uses of every object, and build it again after each object's rows were changed by the
// reference handlers' repairs. Nothing may crash, hang or allocate beyond the input; the
// seeds are documents with tints, mixed inks and aliased inks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzHost.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vlhost/Host.h"

namespace {

vlhost::Host* gHost = nullptr;
std::filesystem::path* gFile = nullptr;
// Objects asked about per input: the walk stays linear in the input.
constexpr int32 kAsked = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  gFile = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                    ("reference-index-fuzz-" + std::to_string(::getpid()) + ".vldb"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(*gFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  Utils<ISwatchUsageUtils> usage;
  if (usage && db->Open(VlFile(*gFile), Q7::kSuppressUI, IDataBase::kOpenCopy) == kSuccess &&
      db->BeginTransaction() == kSuccess) {
    usage->RebuildIndex(db);
    ErrorUtils::RvClearGlobalError();
    int32 asked = 0;
    for (UID uid = db->GetFirstUID(); uid != kInvalidUID && asked < kAsked; uid = db->GetNextUID(uid), ++asked) {
      std::vector<SwatchReferrer> referrers;
      usage->CollectReferrers(db, UIDList(db, uid), &referrers);
      SwatchUsageDetail detail;
      usage->IsSwatchInUse(db, uid, nullptr, &detail);
      // The handlers repair with a nil notification: inks lose aliases, nothing else.
      usage->ReplaceSwatchUses(db, uid, nullptr);
      ErrorUtils::RvClearGlobalError();
    }
    usage->RebuildIndex(db);
    ErrorUtils::RvClearGlobalError();
    db->EndTransaction();
  }
  DBUtils::DeleteDataBase(db);
  ErrorUtils::RvClearGlobalError();
  return 0;
}
