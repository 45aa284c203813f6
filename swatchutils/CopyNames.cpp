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

namespace {

// The names of the list's swatches, read in UID order.
void ReadNames(ISwatchList* list, CopyNames::NameSet& names) {
  const int32 count = list ? list->CountSwatches() : 0;
  IDataBase* db = count > 0 ? list->GetNthSwatch(0).GetDataBase() : nullptr;
  if (!db) return;
  std::vector<UID> swatches;
  swatches.reserve(static_cast<size_t>(count));
  for (int32 i = 0; i < count; ++i) swatches.push_back(list->GetNthSwatch(i).GetUID());
  names.reserve(static_cast<size_t>(count));
  for (int32 i : PositionsByUID(swatches, count)) {
    InterfacePtr<IRenderingObject> object(static_cast<IRenderingObject*>(
        db->Instantiate(swatches[static_cast<size_t>(i)], kRenderingObjectIID)));
    if (!object) continue;
    const RvString& name = object->GetSwatchName();
    if (!name.IsEmpty()) names.insert(name.GetUTF16());
  }
}

// The innermost ListNames of this thread; each knows the one it was opened within.
thread_local CopyNames::ListNames* tOpenListNames = nullptr;

}  // namespace

CopyNames::ListNames::ListNames(ISwatchList* list) : fList(list), fOuter(tOpenListNames) { tOpenListNames = this; }

CopyNames::ListNames::~ListNames() { tOpenListNames = fOuter; }

CopyNames::ListNames* CopyNames::ListNames::OpenFor(ISwatchList* list) {
  if (!list) return nullptr;
  for (ListNames* open = tOpenListNames; open; open = open->fOuter)
    if (open->fList == list) return open;
  return nullptr;
}

std::shared_ptr<const CopyNames::NameSet> CopyNames::ListNames::Current() {
  const uint64 changes = fList->GetChangeCount();
  // A list that keeps no count is read every time.
  if (!fNames || changes == 0 || changes != fChangeCount) {
    fNames = std::make_shared<NameSet>();
    ReadNames(fList, *fNames);
    fChangeCount = changes;
    fCount = fList->CountSwatches();
  }
  return fNames;
}

void CopyNames::ListNames::Listed(UID swatch) {
  if (!fNames) return;
  const uint64 changes = fList->GetChangeCount();
  const int32 count = fList->CountSwatches();
  // Anything but the one change that listed the swatch: read the list again at next use.
  if (changes == 0 || changes != fChangeCount + 1 || count != fCount + 1) return;
  const int32 at = fList->IndexOf(swatch);
  if (at < 0) return;
  const UIDRef ref = fList->GetNthSwatch(at);
  IDataBase* db = ref.GetDataBase();
  InterfacePtr<IRenderingObject> object(
      db ? static_cast<IRenderingObject*>(db->Instantiate(swatch, kRenderingObjectIID)) : nullptr);
  // A CopyNames still holds the names as they were.
  if (fNames.use_count() > 1) fNames = std::make_shared<NameSet>(*fNames);
  if (object && !object->GetSwatchName().IsEmpty()) fNames->insert(object->GetSwatchName().GetUTF16());
  fChangeCount = changes;
  fCount = count;
}

CopyNames::CopyNames(ISwatchList* targetList) : fList(targetList) {}

void CopyNames::IndexList() {
  if (fListIndexed) return;
  fListIndexed = true;
  if (!fList) return;
  if (ListNames* shared = ListNames::OpenFor(fList)) {
    fListNames = shared->Current();
    return;
  }
  auto own = std::make_shared<NameSet>();
  ReadNames(fList, *own);
  fListNames = std::move(own);
}

bool16 CopyNames::IsTaken(const RvString& name) {
  IndexList();
  const std::u16string& key = name.GetUTF16();
  return fTaken.count(key) || (fListNames && fListNames->count(key)) ? kTrue : kFalse;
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
