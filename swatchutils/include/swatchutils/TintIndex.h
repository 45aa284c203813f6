// The tints of one swatch list by base, read from the list once, for a caller that looks
// up and makes many tints in it: FindTintSwatch walks every named swatch for each one.
#pragma once
#include <memory>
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
  bool16 Holds(UID base, RvReal tint) const { return Find(base, tint) != kInvalidUID; }
  // The first named swatch FindTintSwatch would find; kInvalidUID for none.
  UID Find(UID base, RvReal tint) const;
  // A named swatch just listed at the list's index at.
  void Insert(UID swatch, int32 at);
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

// A reading of a list's tints kept open on this thread by a caller that resolves many
// swatches into the list (a book's synchronisation): FindTintSwatch asks it instead of
// walking every named swatch. It is read again whenever the list's membership changed
// other than by the swatches the caller reports listed; the caller reports any other
// change it makes to the list's swatches.
class OpenTints {
 public:
  explicit OpenTints(ISwatchList* list);
  ~OpenTints();
  OpenTints(const OpenTints&) = delete;
  OpenTints& operator=(const OpenTints&) = delete;

  // The innermost one open for the list; null when none is.
  static OpenTints* For(ISwatchList* list);
  // FindTintSwatch's answer: false when the list keeps no change count (the caller walks).
  bool Find(UID base, RvReal tint, UID* out);
  // The caller just listed the swatch, in one change of the list.
  void Listed(UID swatch);
  // The caller changed swatches of the list in place.
  void Invalidate() { fIndex.reset(); }

 private:
  ISwatchList* fList;
  OpenTints* fOuter;
  std::unique_ptr<TintIndex> fIndex;
  uint64 fChangeCount = 0;
  int32 fNamed = 0;
};

}  // namespace swatchutils
