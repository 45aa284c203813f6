// The private swatch commands service: its registration, the swatch-library folder, the
// color-book look-up.
#include "swatchcommands/PrivateSwatchCommands.h"

#include "plugin/ImplementationFactory.h"
#include "vellora/ErrorUtils.h"
#include "vellora/FileUtils.h"
#include "vellora/IColorBook.h"
#include "vellora/IColorBookManager.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/MFileUtility.h"
#include "vellora/ObjectModel.h"

bool16 PrivateSwatchCommands::GetSwatchLibrariesFolder(VlFile* folder, const RvString& subFolder) {
  if (!folder) return kFalse;
  FileUtils::GetPresetsFolder(folder, RvString("Swatch Libraries", RvString::kNoTranslate), RvLocaleId{});
  bool16 exists = MFileUtility(*folder).FileExists();
  if (exists && !subFolder.IsNull()) {
    // A name that is not one path component would leave the presets folder.
    if (!FileUtils::AppendPath(folder, subFolder)) return kFalse;
    exists = MFileUtility(*folder).FileExists();
  }
  return exists;
}

int32 PrivateSwatchCommands::LookUpColorBookColor(const RvString& colorName, uint32 value1, uint32 value2) {
  UIDRef book = UIDRef::gNull;
  int32 entry = -1;
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IColorBookMgr> books(session, kColorBookMgrIID);
  if (!books) return 1;
  if (!books->FindColor(colorName, &book, &entry, 1, nullptr, kSwatchColorBookKind, 1))
    books->FindColor(colorName, &book, &entry, 1, nullptr, kSwatchColorBookKind, 2);
  if (book == UIDRef::gNull || entry < 0 || !book.GetDataBase()) return 1;
  InterfacePtr<IColorBook> found(static_cast<IColorBook*>(book.GetDataBase()->Instantiate(book.GetUID(), kColorBookIID)));
  if (!found) return 1;
  found->EntryRequest(entry, value1, value2, 0);
  return 0;
}

QUIRE_IMPLEMENTATION(PrivateSwatchCommands, kPrivateSwatchCommandsImpl);
