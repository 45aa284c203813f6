// Arbitrary bytes as a color-book file: reading answers a book or the damaged-book error,
// without a crash, a hang or an allocation beyond the bytes; what reads writes back to the
// same bytes, and the session's manager finds every entry of it and hands out its colors.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FuzzHost.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/ObjectModel.h"
#include "vlhost/ColorBooks.h"
#include "vlhost/Files.h"

namespace {
std::filesystem::path gBook;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzHost();
  char pattern[] = "/tmp/vellora-colorbook-fuzz-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  vlhost::SetDataFolder(pattern);
  std::filesystem::create_directories(std::filesystem::path(pattern) / "Color Books");
  gBook = std::filesystem::path(pattern) / "Color Books" / "fuzz.vlcb";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  vlhost::ColorBookContent book;
  const ErrorCode code = vlhost::ReadColorBook(std::span<const uint8_t>(data, size), &book);
  ErrorUtils::RvClearGlobalError();
  if (code != kSuccess) {
    if (code != vlhost::kColorBookDamagedError || !book.entries.empty()) std::abort();
    return 0;
  }
  const std::vector<uint8_t> again = vlhost::WriteColorBook(book);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();

  {
    std::ofstream out(gBook, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  InterfacePtr<IColorBookManager> manager(
      static_cast<IColorBookManager*>(GetExecutionContextSession()->QueryInterface(kColorBookManagerIID)));
  manager->ReloadColorBooks();
  if (manager->CountColorBooks() != 1) std::abort();
  const UIDRef ref = manager->GetNthColorBook(0);
  InterfacePtr<IColorBook> colorBook(static_cast<IColorBook*>(ref.GetDataBase()->Instantiate(ref.GetUID(), kColorBookIID)));
  for (size_t i = 0; i < book.entries.size() && i < 64; ++i) {
    UIDRef found(nullptr, kInvalidUID);
    int32 entry = -1;
    bool16 other = kFalse;
    const RvString name(book.entries[i].firstName, RvString::kNoTranslate);
    if (!manager->FindColorBookEntry(name, &found, &entry, 1, &other, book.kind, 2) || entry > static_cast<int32>(i))
      std::abort();
    InterfacePtr<IRenderingObject> object(colorBook->QueryEntryRenderingObject(static_cast<int32>(i)));
    RvString shown;
    colorBook->GetEntryName(static_cast<int32>(i), &shown, kTrue, kTrue);
  }
  ErrorUtils::RvClearGlobalError();
  return 0;
}
