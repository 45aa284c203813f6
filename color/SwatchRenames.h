// Re-filing many renamed swatches of a document swatch list at once. One at a time, each
// re-filing walks the list and its display order; a command renaming thousands of swatches
// re-files them together where that ends exactly as re-filing each right after its rename.
// Listing many swatches at once, likewise.
#pragma once
#include <utility>
#include <vector>

#include "color/ISwatchList.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"

namespace swatchlists {

// Lists the swatches as AddSwatch on each in turn would, as one change of the list: the
// undo step keeps one record of it rather than one per swatch.
void AddAll(ISwatchList* list, const UIDList& swatches);

}  // namespace swatchlists

namespace swatchrenames {

// True when renaming these swatches in turn, each re-filed right after its rename, ends as
// renaming them all and then calling RefileAtOnce: the list is a document swatch list in
// name order, each listed swatch is named, has no base other than a mixed-ink group (whose
// members keep names of their own) and no listed tints, is displayed exactly when visible,
// and every new name is given once and is not in the list yet. Swatches not in the list
// are passed over, as re-filing passes them over.
bool CanRefileAtOnce(ISwatchList* list, const std::vector<std::pair<UID, RvString>>& renames);

// The same for swatches renamed already and not re-filed yet: formerNames[i] is the name
// the swatch of renames[i] had, which still stands for it in the list's name order.
bool CanRefileAtOnce(ISwatchList* list, const std::vector<std::pair<UID, RvString>>& renames,
                     const std::vector<RvString>& formerNames);

// A swatch already renamed, with the name it now has (kept by the caller meanwhile).
struct Renamed {
  UID uid;
  const RvString* name;
};

// Puts the renamed swatches at their places by name; the display order keeps every swatch
// where it was shown. Only after CanRefileAtOnce said true. The names given are not read
// again: of thousands of renamed swatches, reading each one's name is a pass through all.
void RefileAtOnce(ISwatchList* list, const std::vector<Renamed>& renamed);

}  // namespace swatchrenames
