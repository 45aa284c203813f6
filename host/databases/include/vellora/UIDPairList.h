// Two parallel UID vectors of one database: entry i of fFirst belongs to entry i of
// fSecond (an ink and the swatch that replaces it, an ink and the swatch that stands for it).
#pragma once
#include "vellora/IDType.h"
#include "vellora/Q7Vector.h"

class IDataBase;

struct UIDPairList {
  Q7Vector<UID> fFirst;
  Q7Vector<UID> fSecond;
  IDataBase* fDataBase = nullptr;

  UIDPairList() = default;
  explicit UIDPairList(IDataBase* db) : fDataBase(db) {}

  int32 Length() const { return static_cast<int32>(fFirst.size()); }
  void Append(UID first, UID second) {
    fFirst.push_back(first);
    fSecond.push_back(second);
  }
  // The index of the first entry whose first UID is uid, searched from the front; -1 when
  // none. A pair list whose vectors disagree in length is read up to the shorter one.
  int32 FindFirst(UID uid) const {
    const size_t n = fFirst.size() < fSecond.size() ? fFirst.size() : fSecond.size();
    for (size_t i = 0; i < n; ++i)
      if (fFirst[i] == uid) return static_cast<int32>(i);
    return -1;
  }
  void Clear() {
    fFirst.clear();
    fSecond.clear();
  }
};

// The ink replacements of a deletion are a pair list: the inks that go and their swatches.
using InkReplacementMap = UIDPairList;
