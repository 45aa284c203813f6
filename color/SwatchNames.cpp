#include "color/SwatchNames.h"

#include <unordered_set>

#include "scrap/IPersistUIDData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/InterfacePtr.h"

RvString SwatchName(IDataBase* db, UID swatch) {
  if (!db || swatch == kInvalidUID) return {};
  InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(db->Instantiate(swatch, kRenderingObjectIID)));
  return object ? object->GetSwatchName() : RvString();
}

UID BaseOf(IDataBase* db, UID swatch) {
  if (!db || swatch == kInvalidUID) return kInvalidUID;
  InterfacePtr<IPersistUIDData> base(static_cast<IPersistUIDData*>(db->Instantiate(swatch, kBaseUIDDataIID)));
  return base ? base->GetUID() : kInvalidUID;
}

UID RootOf(IDataBase* db, UID swatch) {
  std::unordered_set<UID> seen;
  for (UID at = swatch; at != kInvalidUID;) {
    if (!db || !db->IsValidUID(at) || !seen.insert(at).second) return kInvalidUID;
    const UID base = BaseOf(db, at);
    if (base == kInvalidUID) return at;
    at = base;
  }
  return kInvalidUID;
}
