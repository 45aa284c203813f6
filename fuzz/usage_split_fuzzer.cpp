// Arbitrary bytes as a whole document database with the plug-in loaded, and a tail of
// bytes that damages its reverse-reference index (referrers the rows do not name): the
// used/unused split of every part of the swatch list, then deletions with and without a
// replacement, which make the replacement plan and re-point uses. Nothing may crash, hang
// or allocate beyond the input; the seeds are documents with items, text, tints, mixed
// inks and gradients.
#include <unistd.h>

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "color/ISwatchList.h"
#include "fuzz/FuzzHost.h"
#include "swatchutils/ISwatchUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/ISwatchUsageUtils.h"
#include "vlhost/Host.h"
#include "vlhost/SwatchReferenceIndex.h"

namespace {

vlhost::Host* gHost = nullptr;
std::filesystem::path* gFile = nullptr;
// The damage is given by the bytes past the file's last page: per entry three 16-bit
// numbers (referrer, referred, referring implementation), at most this many entries.
constexpr size_t kDamageEntries = 8;
constexpr size_t kPageBytes = 4096;
// Deletions tried per input.
constexpr int32 kDeletions = 6;

uint32 Read16(const uint8_t* at) { return static_cast<uint32>(at[0]) | static_cast<uint32>(at[1]) << 8; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gHost = StartFuzzHost();
  gFile = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                    ("usage-split-fuzz-" + std::to_string(::getpid()) + ".vldb"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A database file is whole pages: what is past the last whole page is the damage.
  const size_t tail = size % kPageBytes;
  const size_t fileBytes = size - tail;
  const size_t damageEnd = fileBytes + std::min(tail, kDamageEntries * 6);
  {
    std::ofstream out(*gFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(fileBytes));
  }
  IDataBase* db = DBUtils::CreateDataBase(1, kFalse);
  Utils<ISwatchUtils> utils;
  Utils<ISwatchUsageUtils> usage;
  if (utils && usage && db->Open(VlFile(*gFile), Q7::kSuppressUI, IDataBase::kOpenCopy) == kSuccess) {
    usage->RebuildIndex(db);
    vlhost::SwatchReferenceIndex& index = vlhost::SwatchReferenceIndex::Of(db);
    for (size_t at = fileBytes; at + 6 <= damageEnd; at += 6)
      index.DamageForTest(UID(Read16(data + at)), UID(Read16(data + at + 2)), ImplementationID(Read16(data + at + 4)));
    ErrorUtils::RvClearGlobalError();
    UIDList used(db), unused(db);
    for (int mode = 0; mode < 3; ++mode) {
      utils->GetUsedAndUnusedSwatches(db, &used, &unused, mode != 1, mode != 0, mode % 2);
      ErrorUtils::RvClearGlobalError();
    }
    InterfacePtr<ISwatchList> list(utils->QuerySwatchList(db));
    const int32 count = list && ::GetDataBase(list.get()) == db ? list->CountSwatches() : 0;
    for (int32 i = 0; i < count && i < kDeletions; ++i) {
      UIDList request(db, list->GetNthSwatch(i).GetUID());
      const UID replacement = i % 2 == 0 ? kInvalidUID : list->GetNthSwatch((i * 7) % count).GetUID();
      utils->DeleteSwatchesWithReplacement(&request, replacement);
      ErrorUtils::RvClearGlobalError();
    }
    utils->GetUsedAndUnusedSwatches(db, &used, &unused, kTrue, kTrue, 0);
    ErrorUtils::RvClearGlobalError();
  }
  DBUtils::DeleteDataBase(db);
  ErrorUtils::RvClearGlobalError();
  return 0;
}
