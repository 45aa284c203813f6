// The names given to the copies of one duplication. The copies are not in the target
// list while they are being made, so every name handed out is made unique against the
// names handed out before it and against every name of the target list.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "vellora/Q7Vector.h"
#include "vellora/RvString.h"
#include "vellora/UIDRef.h"

class ISwatchList;

namespace swatchutils {

class CopyNames {
 public:
  // Without a list only the names handed out count as taken. The list is read once, at
  // the first name; it must not change while names are handed out.
  explicit CopyNames(ISwatchList* targetList = nullptr);
  CopyNames(const CopyNames&) = delete;
  CopyNames& operator=(const CopyNames&) = delete;

  // While the name is taken: trailing white space goes, then a last word that is a
  // number n above 0 becomes n + 1, else a blank and 2 are appended; again until the
  // name is free. The name is then recorded as handed out.
  void MakeUnique(RvString& name);
  // Records a name as handed out as it stands.
  void Record(const RvString& name);
  bool16 IsTaken(const RvString& name);
  // The names handed out, in order.
  const Q7Vector<RvString>& GetNames() const { return fNames; }

  using NameSet = std::unordered_set<std::u16string>;

  // While one lives, the CopyNames of its list take the list's names from it rather than
  // each reading the whole list: a copy that runs a command per swatch would read the
  // list once per swatch. The names are read again whenever the list's change count
  // moved, except over one change that listed a swatch the caller names.
  class ListNames {
   public:
    explicit ListNames(ISwatchList* list);
    ~ListNames();
    ListNames(const ListNames&) = delete;
    ListNames& operator=(const ListNames&) = delete;

    // The innermost one open for the list; null when none is.
    static ListNames* OpenFor(ISwatchList* list);
    // The caller just listed the swatch, in one change of the list.
    void Listed(UID swatch);

   private:
    friend class CopyNames;
    std::shared_ptr<const NameSet> Current();

    ISwatchList* fList;
    ListNames* fOuter;
    std::shared_ptr<NameSet> fNames;
    uint64 fChangeCount = 0;
    int32 fCount = 0;
  };

 private:
  void IndexList();

  ISwatchList* fList;
  bool fListIndexed = false;
  // The list's names as they were at the first name; shared with a ListNames.
  std::shared_ptr<const NameSet> fListNames;
  // The names handed out.
  NameSet fTaken;
  // Per stem (a name up to its last blank), the numbers from..next-1 after it are
  // known to be taken, so that a run of copies of one name does not walk the run again.
  struct Run {
    int64 from;
    int64 next;
  };
  std::unordered_map<std::u16string, Run> fRuns;
  Q7Vector<RvString> fNames;
};

}  // namespace swatchutils
