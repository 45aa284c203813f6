// Unique names for the copies of one duplication.
#include "swatchutils/CopyNames.h"

#include <algorithm>
#include <vector>

#include "color/ISwatchList.h"
#include "color/SwatchNames.h"
#include "vellora/IDataBase.h"
#include "vellora/IRenderingObject.h"
#include "vellora/InterfacePtr.h"
#include "vellora/UIDRef.h"

namespace swatchutils {

CopyNames::CopyNames(ISwatchList* targetList) : fList(targetList) {}

void CopyNames::IndexList() {
  if (fListIndexed) return;
  fListIndexed = true;
  if (!fList) return;
  const int32 count = fList->CountSwatches();
  IDataBase* db = count > 0 ? fList->GetNthSwatch(0).GetDataBase() : nullptr;
  if (!db) return;
  std::vector<UID> swatches;
  swatches.reserve(static_cast<size_t>(count));
  for (int32 i = 0; i < count; ++i) swatches.push_back(fList->GetNthSwatch(i).GetUID());
  fTaken.reserve(static_cast<size_t>(count));
  for (int32 i : PositionsByUID(swatches, count)) {
    InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(
        db->Instantiate(swatches[static_cast<size_t>(i)], kRenderingObjectIID)));
    if (!object) continue;
    const RvString& name = object->GetSwatchName();
    if (!name.IsEmpty()) fTaken.insert(name.GetUTF16());
  }
}

bool16 CopyNames::IsTaken(const RvString& name) {
  IndexList();
  return fTaken.count(name.GetUTF16()) ? kTrue : kFalse;
}

void CopyNames::Record(const RvString& name) {
  IndexList();
  fTaken.insert(name.GetUTF16());
  fNames.push_back(name);
}

void CopyNames::MakeUnique(RvString& name) {
  if (!IsTaken(name)) {
    Record(name);
    return;
  }
  name.StripWhiteSpace(RvString::kTrailingWhiteSpace);
  // The stem ends with the blank the number follows.
  RvString stem(name);
  int64 start = 2;
  const int32 blank = name.LastIndexOfCharacter(u' ');
  if (blank >= 0) {
    const RvString tail = name.Substring(blank + 1);
    int32 error = 0;
    // Only a plain number counts: "7b" or an overflowing number is a word like any other.
    const int32 number = tail.IsEmpty() ? 0 : tail.GetAsNumber(&error);
    if (!tail.IsEmpty() && error == 0 && number > 0) {
      stem = name.Substring(0, blank + 1);
      start = static_cast<int64>(number) + 1;
    }
  }
  if (stem.CharCount() == name.CharCount()) stem.Append(" ");

  const std::u16string key = stem.GetUTF16();
  int64 k = start;
  auto run = fRuns.find(key);
  if (run != fRuns.end() && run->second.from <= start && start <= run->second.next) k = run->second.next;
  RvString candidate;
  for (;; ++k) {
    candidate = stem;
    candidate.AppendNumber(k);
    if (!IsTaken(candidate)) break;
  }
  if (run != fRuns.end() && run->second.from <= start && start <= run->second.next)
    run->second.next = k + 1;
  else
    fRuns[key] = Run{start, k + 1};
  candidate.SetTranslatable(kFalse);
  name = candidate;
  Record(name);
}

}  // namespace swatchutils
