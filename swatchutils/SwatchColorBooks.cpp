// Swatches from color-book entries: the entry's color object, in the representation the
// document's color-book mode asks for, made a swatch in one "New Swatch" step.
#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "documents/IDocument.h"
#include "swatchutils/SwatchCreation.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/DBUtils.h"
#include "vellora/IBookColorModePref.h"
#include "vellora/IColorBook.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"

namespace swatchutils {
namespace {

constexpr int32 kLockedEditInfo = 29;

// The color-book mode of the document whose database holds owner; false when the
// database is no document's or its workspace keeps no mode.
bool BookColorModeOf(IRvUnknown* owner, int32* mode) {
  IDataBase* db = owner ? ::GetDataBase(owner) : nullptr;
  InterfacePtr<IDocument> document = Open<IDocument>(db, db ? db->GetRootUID() : kInvalidUID, kDocumentIID);
  if (!document) return false;
  InterfacePtr<IBookColorModePref> preference = Open<IBookColorModePref>(document->GetDocWorkSpace());
  if (!preference) return false;
  *mode = preference->GetBookColorMode();
  return true;
}

}  // namespace

void UseAlternateColorRepresentation(IRvUnknown* object, int32 mode) {
  InterfacePtr<IColorData> color(object, kColorDataIID);
  InterfacePtr<IColorData> alternate(object, kAltColorDataIID);
  if (!color || !alternate) return;
  const int32 from = color->GetColorSpace(), to = alternate->GetColorSpace();
  const bool swap = mode == 0 ? from == kCMYKColorSpace && to == kLABColorSpace
                              : from == kLABColorSpace && to == kCMYKColorSpace;
  if (!swap) return;
  const Q7Vector<RvReal> values = color->GetComponents();
  const Q7Vector<RvReal> alternateValues = alternate->GetComponents();
  color->SetColorSpace(to);
  color->SetComponents(alternateValues);
  alternate->SetColorSpace(from);
  alternate->SetComponents(values);
}

UID CreateSwatchFromColorBook(ISwatchUtils* self, IRvUnknown* owner, const UIDRef& book, int32 entry,
                              const RvString& name, bool16 lock) {
  InterfacePtr<IColorBook> colorBook = Open<IColorBook>(book);
  InterfacePtr<IRenderingObject> object(colorBook ? colorBook->QueryEntryRenderingObject(entry) : nullptr);
  if (!object) return kInvalidUID;
  int32 mode = 0;
  if (BookColorModeOf(owner, &mode)) UseAlternateColorRepresentation(object.get(), mode);
  if (lock) {
    object->SetCanDelete(kFalse);
    object->SetSpecialEditInfo(kLockedEditInfo);
  }
  // The names the service gives stand as they are: never translated.
  RvString own(name.IsEmpty() ? RvString(object->GetSwatchName()) : name);
  own.SetTranslatable(kFalse);
  object->SetSwatchName(own);
  return self->CreateSwatch(kColorBoss, object.get(), owner ? ::GetDataBase(owner) : nullptr, kFalse, 0);
}

}  // namespace swatchutils
