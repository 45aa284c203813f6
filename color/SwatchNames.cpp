/*
 * Looks up a swatch's name, base and root through its database, and orders a UID list by UID; a
 * missing database, UID or interface gives an empty answer.
 */
#include "color/SwatchNames.h"

#include <algorithm>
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
    // A UID met twice means the chain loops; without this check the walk would never end.
    if (!db || !db->IsValidUID(at) || !seen.insert(at).second) return kInvalidUID;
    const UID base = BaseOf(db, at);
    // No base ends the chain, so the last swatch reached is the root.
    if (base == kInvalidUID) return at;
    at = base;
  }
  return kInvalidUID;
}

std::vector<int32> PositionsByUID(const std::vector<UID>& uids, int32 count) {
  count = std::clamp<int32>(count, 0, static_cast<int32>(uids.size()));
  // Sorted as one key each: the UID above, the position below.
  std::vector<uint64> keyed;
  keyed.reserve(static_cast<size_t>(count));
  // UIDs {7, 3} give keys 7<<32|0 and 3<<32|1, which sort to positions {1, 0}. Equal UIDs keep
  // their list order, since the position decides.
  for (int32 i = 0; i < count; ++i)
    keyed.push_back((static_cast<uint64>(uids[static_cast<size_t>(i)].Get()) << 32) | static_cast<uint32>(i));
  std::sort(keyed.begin(), keyed.end());
  std::vector<int32> positions;
  positions.reserve(keyed.size());
  for (uint64 key : keyed) positions.push_back(static_cast<int32>(key & 0xffffffffu));
  return positions;
}
