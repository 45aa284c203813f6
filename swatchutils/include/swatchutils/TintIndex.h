// The tints of one swatch list by base, read from the list once, for a caller that looks
// up and makes many tints in it: FindTintSwatch walks every named swatch for each one.
#pragma once
#include <unordered_map>
#include <vector>

#include "vellora/RvGeometry.h"
#include "vellora/UIDRef.h"

class ISwatchList;
class ISwatchUtils;

namespace swatchutils {

class TintIndex {
 public:
  // The list must change only through MakeTint while the index is in use.
  explicit TintIndex(ISwatchList* list);
  TintIndex(const TintIndex&) = delete;
  TintIndex& operator=(const TintIndex&) = delete;

  // What FindTintSwatch answers for the list.
  bool16 Holds(UID base, RvReal tint) const;
  // What GetOrCreateTintSwatch answers, the tint it makes taken into the index; a color
  // of another database or list is left to GetOrCreateTintSwatch itself.
  UID GetOrCreateTint(ISwatchUtils* utils, const UIDRef& color, RvReal tint);

 private:
  struct Entry {
    UID swatch;
    RvReal tint;
  };
  void Add(UID swatch);

  ISwatchList* fList;
  IDataBase* fDataBase = nullptr;
  std::unordered_map<uint32, std::vector<Entry>> fByBase;
};

}  // namespace swatchutils
