// Making swatches: from rendering objects of a class, tints of colors, process and spot
// colors from values, the swatches of ink names and color-book entries, and locking.
#pragma once
#include "swatchutils/ISwatchUtils.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"

class IRenderingObject;

namespace swatchutils {

// A new in-memory rendering object of the class (from source, or a fresh default one);
// nil when no render-object service serves the class. One reference for the caller.
IRenderingObject* CreateRenderingObjectOfClass(const ClassID& cls, const IRenderingObject* source);

// Makes the persistent swatch through the class's service and puts it into the database's
// list when the service has not; kInvalidUID when none was made.
UID CreateSwatchBoss(const ClassID& cls, IDataBase* db, IRenderingObject* object, int32 option);

// One "New Swatch" step; makeDefault also makes the swatch a default of the database.
UID CreateSwatch(const ClassID& cls, IRvUnknown* object, IDataBase* db, bool16 makeDefault, int32 option);
UID CreateSwatchForOwner(ISwatchUtils* self, const ClassID& cls, IRvUnknown* object, IRvUnknown* owner,
                         bool16 makeDefault, int32 option);

// A new color swatch of the space, values and model, in the owner's database.
UID CreateColorSwatch(ISwatchUtils* self, IRvUnknown* owner, const RvString& name, int32 colorSpace,
                      const Q7Vector<RvReal>& values, int32 model);

bool16 FindTintSwatch(ISwatchUtils* self, const UID& base, const RvReal& tint, IRvUnknown* listOwner, UIDRef* out);
UID GetOrCreateTintSwatch(ISwatchUtils* self, const UIDRef& color, const RvReal& tint);

// A new visible color swatch named name (null: unnamed), locked or not, in the document
// of owner (an object of the document's database, its swatch list); a list outside a
// document is itself the owner. kInvalidUID when none was made.
UID CreateSpotSwatchObject(ISwatchUtils* self, IRvUnknown* owner, const RvString& name, int32 colorSpace,
                           const Q7Vector<RvReal>& values, const int32& model, bool16 lock);

// Locks (cannot be deleted, edit info 29) or unlocks one swatch of owner's database (owner:
// the swatch list) by one change-color command; 0 without a command when nothing changes.
ErrorCode SetSwatchLockedCmd(IRvUnknown* owner, const UID& swatch, bool16 lock);

// Ink names.
UIDRef FindProcessSwatchByLocalizedName(ISwatchList* list, const RvString& name);
int32 FindSwatchForInkName(ISwatchUtils* self, ISwatchList* list, const RvString& inkName, UIDRef* out,
                           RvString* outBookName);
UID GetOrCreateSwatchForInkName(ISwatchUtils* self, ISwatchList* list, const RvString& inkName, int32 colorSpace,
                                const Q7Vector<RvReal>& values);

// Color books.
void UseAlternateColorRepresentation(IRvUnknown* object, int32 mode);
UID CreateSwatchFromColorBook(ISwatchUtils* self, IRvUnknown* owner, const UIDRef& book, int32 entry,
                              const RvString& name, bool16 lock);

}  // namespace swatchutils
