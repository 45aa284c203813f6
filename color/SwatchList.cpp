// The swatch lists: the plain list the UI color lists keep, the swatch list of document
// workspaces with its name order, display order and reserved swatches, the
// application's list with its default swatches, and the session workspace's targets.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IInkList.h"
#include "color/ISwatchList.h"
#include "color/ITargetSwatchList.h"
#include "color/SwatchNames.h"
#include "color/SwatchRenames.h"
#include "plugin/ImplementationFactory.h"
#include "swatchutils/IColorSystemUtils.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IGradientData.h"
#include "vellora/IRenderingObject.h"
#include "vellora/IRvStream.h"
#include "vellora/ISession.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/UIDList.h"

namespace {

constexpr int32 kPreallocatedSwatches = 20;

// Adds delta to every entry from 'from' up, four entries to an operation: the display
// order of a list of thousands shifts at every add and remove.
void ShiftEntries(std::vector<int32>& entries, int32 from, int32 delta) {
  using Lanes = int32 __attribute__((vector_size(16)));
  constexpr std::size_t kLanes = 4;
  const Lanes bound{from, from, from, from}, step{delta, delta, delta, delta};
  int32* data = entries.data();
  std::size_t i = 0;
  for (; i + kLanes <= entries.size(); i += kLanes) {
    Lanes four;
    std::memcpy(&four, data + i, sizeof four);
    four += (four >= bound) & step;
    std::memcpy(data + i, &four, sizeof four);
  }
  for (; i < entries.size(); ++i)
    if (data[i] >= from) data[i] += delta;
}

// The list's UIDs with a count of each, so that asking whether a swatch is listed (at every
// add) does not walk a list of thousands.
class ListedUIDs {
 public:
  explicit ListedUIDs(IDataBase* db) : fUIDs(db) {}
  ListedUIDs& operator=(const UIDList& uids) {
    fUIDs = uids;
    fCounts.clear();
    for (UID uid : fUIDs) ++fCounts[uid.Get()];
    return *this;
  }

  IDataBase* GetDataBase() const { return fUIDs.GetDataBase(); }
  int32 Length() const { return fUIDs.Length(); }
  UID At(int32 index) const { return fUIDs.At(index); }
  UIDRef GetRef(int32 index) const { return fUIDs.GetRef(index); }
  const std::vector<UID>& GetUIDs() const { return fUIDs.GetUIDs(); }
  std::vector<UID>::const_iterator begin() const { return fUIDs.begin(); }
  std::vector<UID>::const_iterator end() const { return fUIDs.end(); }
  bool16 Preallocate(int32 count) { return fUIDs.Preallocate(count); }
  int32 Location(UID uid) const { return fCounts.count(uid.Get()) ? fUIDs.Location(uid) : -1; }

  void Append(UID uid) {
    fUIDs.Append(uid);
    ++fCounts[uid.Get()];
  }
  void Insert(UID uid, int32 index) {
    if (index < 0 || index > Length()) return;
    fUIDs.Insert(uid, index);
    ++fCounts[uid.Get()];
  }
  void Remove(int32 index) {
    if (index < 0 || index >= Length()) return;
    Forget(fUIDs.At(index));
    fUIDs.Remove(index);
  }
  void Replace(int32 index, UID uid) {
    if (index < 0 || index >= Length()) return;
    Forget(fUIDs.At(index));
    fUIDs.Replace(index, uid);
    ++fCounts[uid.Get()];
  }
  void Clear() {
    fUIDs.Clear();
    fCounts.clear();
  }

 private:
  void Forget(UID uid) {
    auto it = fCounts.find(uid.Get());
    if (it != fCounts.end() && --it->second == 0) fCounts.erase(it);
  }

  UIDList fUIDs;
  std::unordered_map<uint32, int32> fCounts;
};

class CSwatchList : public CRvUnknown<ISwatchList> {
 public:
  explicit CSwatchList(IRvUnknown* boss) : CRvUnknown(boss), fSwatches(::GetDataBase(boss)) {
    fSwatches.Preallocate(kPreallocatedSwatches);
  }

  void InitializeList() override {}
  UIDRef FindSwatchByName(const RvString& name) override {
    for (int32 i = 0; i < fSwatches.Length(); ++i) {
      const RvString swatchName = SwatchName(fSwatches.At(i));
      if (!swatchName.IsEmpty() && swatchName == name) return fSwatches.GetRef(i);
    }
    return UIDRef::gNull;
  }
  UIDRef FindSwatchByColorValues(const int32& colorSpace, const Q7Vector<RvReal>& values) override {
    for (int32 i = 0; i < fSwatches.Length(); ++i) {
      InterfacePtr<IColorData> color(Instantiate<IColorData>(fSwatches.At(i)));
      if (color && color->GetColorSpace() == colorSpace && EqualComponents(color->GetComponents(), values))
        return fSwatches.GetRef(i);
    }
    return UIDRef::gNull;
  }
  UIDRef FindSwatchByColorData(const IColorData* color) override {
    if (!color) return UIDRef::gNull;
    return FindSwatchByColorValues(color->GetColorSpace(), color->GetComponents());
  }
  UIDRef FindSwatchByGradient(const IGradientData* gradient) override {
    if (!gradient) return UIDRef::gNull;
    for (int32 i = 0; i < fSwatches.Length(); ++i) {
      InterfacePtr<IGradientData> own(Instantiate<IGradientData>(fSwatches.At(i)));
      if (own && own->IsEqual(gradient)) return fSwatches.GetRef(i);
    }
    return UIDRef::gNull;
  }
  int32 IndexOf(const UID& swatch) const override { return fSwatches.Location(swatch); }
  int32 GetDisplayPosition(const UID& swatch) const override { return IndexOf(swatch); }
  int32 CountSwatches() const override { return fSwatches.Length(); }
  int32 CountDisplayed() const override { return CountSwatches(); }
  int32 CountNamedSwatches() const override { return 0; }
  UIDRef GetNthSwatch(int32 i) const override {
    if (i < 0 || i >= fSwatches.Length()) return UIDRef::gNull;
    return fSwatches.GetRef(i);
  }
  UIDRef GetNthDisplayedSwatch(int32 i) const override { return GetNthSwatch(i); }
  UIDRef GetNthNamedSwatch(int32) const override { return UIDRef::gNull; }
  void AddSwatch(const UID& swatch) override {
    PreDirty();
    fSwatches.Append(swatch);
  }
  void RemoveSwatch(const UID& swatch) override {
    const int32 at = fSwatches.Location(swatch);
    if (at < 0) return;
    PreDirty();
    fSwatches.Remove(at);
  }
  void RemoveSwatches(const UIDList& swatches) override {
    PreDirty();
    for (UID uid : swatches) RemoveSwatch(uid);
  }
  void MoveSwatch(int32 from, int32 to) override {
    if (from < 0 || from >= fSwatches.Length() || to < 0 || to >= fSwatches.Length()) return;
    PreDirty();
    const UID uid = fSwatches.At(from);
    fSwatches.Remove(from);
    if (to == fSwatches.Length())
      fSwatches.Append(uid);
    else
      fSwatches.Insert(uid, to);
  }
  void ResetDisplayOrder() override {}
  UID GetBlackSwatchUID() override { return fBlack; }
  UID GetPaperSwatchUID() override { return fPaper; }
  UID GetRegistrationSwatchUID() override { return fRegistration; }
  UID GetNoneSwatchUID() override { return fNone; }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    int32 count = fSwatches.Length();
    stream->XferCount(count, 4);
    // In one transfer: the journal writes the whole list at each change of it.
    if (!stream->IsReading()) {
      // Writing leaves the buffer as it is.
      stream->XferObjects(const_cast<UID*>(fSwatches.GetUIDs().data()), count);
      return;
    }
    std::vector<UID> uids(static_cast<std::size_t>(count), kInvalidUID);
    stream->XferObjects(uids.data(), count);
    fSwatches.Clear();
    fSwatches.Preallocate(count);
    for (UID uid : uids) fSwatches.Append(uid);
  }

 protected:
  IDataBase* DataBase() const { return fSwatches.GetDataBase(); }
  template <class T>
  T* Instantiate(UID uid) const {
    IDataBase* db = DataBase();
    return db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, T::kDefaultIID)) : nullptr;
  }
  RvString SwatchName(UID uid) const { return ::SwatchName(DataBase(), uid); }

  ListedUIDs fSwatches;
  UID fBlack = kInvalidUID;
  UID fPaper = kInvalidUID;
  UID fRegistration = kInvalidUID;
  UID fNone = kInvalidUID;
};

class SwatchList : public CSwatchList {
 public:
  explicit SwatchList(IRvUnknown* boss) : CSwatchList(boss) { fDisplay.reserve(kPreallocatedSwatches); }

  void InitializeList() override { RefreshReservedSwatches(); }

  UIDRef FindSwatchByName(const RvString& name) override {
    const int32 at = FindNamedSwatchIndex(name);
    return at >= 0 ? fSwatches.GetRef(at) : UIDRef::gNull;
  }
  int32 GetDisplayPosition(const UID& swatch) const override {
    const int32 at = IndexOf(swatch);
    if (at < 0) return -1;
    CheckDisplayOrder();
    auto it = std::find(fDisplay.begin(), fDisplay.end(), at);
    return it == fDisplay.end() ? -1 : static_cast<int32>(it - fDisplay.begin());
  }
  int32 CountDisplayed() const override {
    CheckDisplayOrder();
    return static_cast<int32>(fDisplay.size());
  }
  int32 CountNamedSwatches() const override {
    if (fNamedCount < 0) RecountNamedSwatches();
    return fNamedCount;
  }
  UIDRef GetNthDisplayedSwatch(int32 i) const override {
    CheckDisplayOrder();
    if (i < 0 || i >= static_cast<int32>(fDisplay.size())) return UIDRef::gNull;
    return GetNthSwatch(fDisplay[static_cast<size_t>(i)]);
  }
  UIDRef GetNthNamedSwatch(int32 i) const override {
    if (i < 0 || i >= CountNamedSwatches()) return UIDRef::gNull;
    return GetNthSwatch(i);
  }

  void AddSwatch(const UID& swatch) override {
    PreDirty();
    // A swatch already listed stays where it is: entered twice, it would be owned twice.
    if (fSwatches.Location(swatch) >= 0) return;
    CheckDisplayOrder();
    const RvString name = SwatchName(swatch);
    if (name.IsEmpty()) {
      fSwatches.Append(swatch);
      return;
    }
    const int32 p = InsertSwatchSortedByName(swatch, name);
    if (p < 0) return;
    ++fNamedCount;
    ShiftEntries(fDisplay, p, 1);
    InterfacePtr<IRenderingObject> object(Instantiate<IRenderingObject>(swatch));
    if (object && object->GetVisibility()) fDisplay.push_back(p);
  }

  void RemoveSwatch(const UID& swatch) override {
    const int32 p = fSwatches.Location(swatch);
    if (p < 0) return;
    PreDirty();
    CheckDisplayOrder();
    const bool named = !SwatchName(swatch).IsEmpty();
    fSwatches.Remove(p);
    if (named && fNamedCount > 0) --fNamedCount;
    RemoveFromDisplayOrder(p);
    ForgetReserved(swatch);
  }

  void RemoveSwatches(const UIDList& swatches) override {
    PreDirty();
    CheckDisplayOrder();
    bool marked = false;
    for (UID uid : swatches) {
      const int32 p = fSwatches.Location(uid);
      if (p < 0) continue;
      if (!SwatchName(uid).IsEmpty() && fNamedCount > 0) --fNamedCount;
      auto it = std::find(fDisplay.begin(), fDisplay.end(), p);
      if (it != fDisplay.end()) fDisplay.erase(it);
      fSwatches.Replace(p, kInvalidUID);
      ForgetReserved(uid);
      marked = true;
    }
    if (!marked) return;
    std::vector<int32> newIndex(static_cast<size_t>(fSwatches.Length()), -1);
    int32 next = 0;
    for (int32 i = 0; i < fSwatches.Length(); ++i)
      if (fSwatches.At(i) != kInvalidUID) newIndex[static_cast<size_t>(i)] = next++;
    UIDList kept(fSwatches.GetDataBase());
    kept.Preallocate(fSwatches.Length());
    for (UID uid : fSwatches)
      if (uid != kInvalidUID) kept.Append(uid);
    fSwatches = kept;
    for (int32& entry : fDisplay) entry = newIndex[static_cast<size_t>(entry)];
  }

  void MoveSwatch(int32 from, int32 to) override {
    CheckDisplayOrder();
    const int32 n = static_cast<int32>(fDisplay.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return;
    PreDirty();
    const int32 v = fDisplay[static_cast<size_t>(from)];
    fDisplay.erase(fDisplay.begin() + from);
    if (to == static_cast<int32>(fDisplay.size()))
      fDisplay.push_back(v);
    else
      fDisplay.insert(fDisplay.begin() + to, v);
  }

  void ResetDisplayOrder() override {
    PreDirty();
    fDisplay.clear();
    const int32 named = CountNamedSwatches();
    for (int32 i = 0; i < named; ++i) {
      if (SwatchName(fSwatches.At(i)).IsEmpty()) break;
      fDisplay.push_back(i);
    }
    fDisplayChecked = true;
  }

  bool CanRefileRenamedAtOnce(const std::vector<std::pair<UID, RvString>>& renames) const {
    CheckDisplayOrder();
    const int32 named = CountNamedSwatches();
    std::vector<RvString> names(static_cast<size_t>(named));
    std::vector<bool> visible(static_cast<size_t>(named));
    std::vector<uint32> bases(static_cast<size_t>(fSwatches.Length()));
    for (int32 i : PositionsByUID(fSwatches.GetUIDs(), fSwatches.Length())) {
      const UID uid = fSwatches.At(i);
      bases[static_cast<size_t>(i)] = BaseOf(DataBase(), uid).Get();
      if (i >= named) continue;
      InterfacePtr<IRenderingObject> object(Instantiate<IRenderingObject>(uid));
      if (object) names[static_cast<size_t>(i)] = object->GetSwatchName();
      visible[static_cast<size_t>(i)] = object && object->GetVisibility();
    }
    if (!std::is_sorted(names.begin(), names.end())) return false;
    std::unordered_map<uint32, int32> index;
    index.reserve(static_cast<size_t>(fSwatches.Length()));
    for (int32 i = 0; i < fSwatches.Length(); ++i)
      if (!index.emplace(fSwatches.At(i).Get(), i).second) return false;
    std::vector<bool> shown(static_cast<size_t>(named), false);
    for (int32 entry : fDisplay) shown[static_cast<size_t>(entry)] = true;

    std::unordered_set<uint32> renamed;
    // Pointers: sorting the names themselves moved every string a dozen times.
    std::vector<const RvString*> newNames;
    for (const auto& [uid, name] : renames) {
      const auto it = index.find(uid.Get());
      if (it == index.end()) continue;
      const int32 at = it->second;
      if (at >= named || name.IsEmpty() || bases[static_cast<size_t>(at)] != kInvalidUID.Get()) return false;
      if (visible[static_cast<size_t>(at)] != shown[static_cast<size_t>(at)]) return false;
      if (!renamed.insert(uid.Get()).second) return false;
      newNames.push_back(&name);
    }
    // A listed tint of a renamed swatch would move with it.
    for (uint32 base : bases)
      if (renamed.count(base) > 0) return false;
    std::sort(newNames.begin(), newNames.end(), [](const RvString* a, const RvString* b) { return *a < *b; });
    for (size_t i = 1; i < newNames.size(); ++i)
      if (*newNames[i] == *newNames[i - 1]) return false;
    for (const RvString* name : newNames)
      if (std::binary_search(names.begin(), names.end(), *name)) return false;
    return true;
  }

  void RefileRenamedAtOnce(const std::vector<swatchrenames::Renamed>& renamed) {
    CheckDisplayOrder();
    const int32 named = CountNamedSwatches();
    std::unordered_map<uint32, const RvString*> moving;
    moving.reserve(renamed.size());
    for (const swatchrenames::Renamed& one : renamed) moving.emplace(one.uid.Get(), one.name);
    struct Entry {
      const RvString* name;
      int32 at;
    };
    // Only the names of the swatches kept in place are read.
    std::vector<const RvString*> given(static_cast<size_t>(named), nullptr);
    std::vector<RvString> read(static_cast<size_t>(named));
    for (int32 i : PositionsByUID(fSwatches.GetUIDs(), named)) {
      const auto it = moving.find(fSwatches.At(i).Get());
      if (it != moving.end())
        given[static_cast<size_t>(i)] = it->second;
      else
        read[static_cast<size_t>(i)] = SwatchName(fSwatches.At(i));
    }
    std::vector<Entry> moved, kept;
    for (int32 i = 0; i < named; ++i) {
      const RvString* name = given[static_cast<size_t>(i)];
      (name ? moved : kept).push_back({name ? name : &read[static_cast<size_t>(i)], i});
    }
    if (moved.empty()) return;
    PreDirty();
    // Sorted through pointers, so no name is moved.
    std::vector<const Entry*> sorted;
    sorted.reserve(moved.size());
    for (const Entry& entry : moved) sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return *a->name < *b->name; });
    // The names are distinct: each renamed swatch has one place among the others.
    std::vector<int32> newIndex(static_cast<size_t>(fSwatches.Length()));
    UIDList order(fSwatches.GetDataBase());
    order.Preallocate(fSwatches.Length());
    auto take = [&](const Entry& entry) {
      newIndex[static_cast<size_t>(entry.at)] = order.Length();
      order.Append(fSwatches.At(entry.at));
    };
    size_t m = 0, k = 0;
    while (m < sorted.size() || k < kept.size()) {
      if (k == kept.size() || (m < sorted.size() && *sorted[m]->name < *kept[k].name))
        take(*sorted[m++]);
      else
        take(kept[k++]);
    }
    for (int32 i = named; i < fSwatches.Length(); ++i) {
      newIndex[static_cast<size_t>(i)] = order.Length();
      order.Append(fSwatches.At(i));
    }
    fSwatches = order;
    for (int32& entry : fDisplay) entry = newIndex[static_cast<size_t>(entry)];
    for (const Entry& entry : moved) ForgetReserved(order.At(newIndex[static_cast<size_t>(entry.at)]));
  }

  UID GetBlackSwatchUID() override { return Reserved(fBlack); }
  UID GetPaperSwatchUID() override { return Reserved(fPaper); }
  UID GetRegistrationSwatchUID() override { return Reserved(fRegistration); }
  UID GetNoneSwatchUID() override { return Reserved(fNone); }

  void ReadWrite(IRvStream* stream, const ImplementationID& implementation) override {
    CSwatchList::ReadWrite(stream, implementation);
    if (!stream->IsReading()) CheckDisplayOrder();
    int32 count = static_cast<int32>(fDisplay.size());
    stream->XferCount(count, 4);
    if (stream->IsReading()) {
      fNamedCount = -1;
      fBlack = fPaper = fRegistration = fNone = kInvalidUID;
      fDisplay.assign(static_cast<std::size_t>(count), 0);
      stream->XferInt32s(fDisplay.data(), count);
      // Entries are checked against the names when the list is next used.
      fDisplayChecked = false;
    } else {
      stream->XferInt32s(fDisplay.data(), count);
    }
  }

 protected:
  void RefreshReservedSwatches(bool byNameOnly = false) {
    fNone = FindSwatchByName(RvString("None", RvString::kNoTranslate)).GetUID();
    fBlack = FindSwatchByName(RvString("Black", RvString::kNoTranslate)).GetUID();
    fPaper = FindSwatchByName(RvString("Paper", RvString::kNoTranslate)).GetUID();
    fRegistration = FindSwatchByName(RvString("Registration", RvString::kNoTranslate)).GetUID();
    CheckDisplayOrder();
    if (!byNameOnly && !AllReservedKnown()) {
      for (int32 entry : fDisplay) {
        const UID uid = fSwatches.At(entry);
        InterfacePtr<IRenderingObject> object(Instantiate<IRenderingObject>(uid));
        if (!object) continue;
        const ClassID cls = object->GetRenderingClass();
        if (cls == kNoneSwatchBoss) {
          fNone = uid;
        } else if (cls == kColorBoss) {
          InterfacePtr<IColorOverrides> overrides(Instantiate<IColorOverrides>(uid));
          const int32 type = overrides ? overrides->GetColorType() : kNormalColorType;
          if (fBlack == kInvalidUID && type == kBlackColorType)
            fBlack = uid;
          else if (fPaper == kInvalidUID && type == kPaperColorType)
            fPaper = uid;
          else if (fRegistration == kInvalidUID && type == kRegistrationColorType)
            fRegistration = uid;
        }
        if (AllReservedKnown()) break;
      }
    }
    RecountNamedSwatches();
  }

 private:
  bool AllReservedKnown() const {
    return fNone != kInvalidUID && fBlack != kInvalidUID && fPaper != kInvalidUID && fRegistration != kInvalidUID;
  }
  UID Reserved(const UID& cached) {
    if (cached == kInvalidUID) RefreshReservedSwatches();
    return cached;
  }
  void ForgetReserved(UID uid) {
    for (UID* cached : {&fBlack, &fPaper, &fRegistration, &fNone})
      if (*cached == uid) *cached = kInvalidUID;
  }

  void RecountNamedSwatches() const {
    int32 named = 0;
    while (named < fSwatches.Length() && !SwatchName(fSwatches.At(named)).IsEmpty()) ++named;
    fNamedCount = named;
  }

  // Stored entries that name no named swatch, or name one twice, are dropped: every
  // display query and change relies on them being indexes of distinct named swatches.
  void CheckDisplayOrder() const {
    if (fDisplayChecked) return;
    fDisplayChecked = true;
    const int32 named = CountNamedSwatches();
    std::vector<bool> seen(static_cast<size_t>(named), false);
    std::vector<int32> kept;
    kept.reserve(fDisplay.size());
    for (int32 entry : fDisplay) {
      if (entry < 0 || entry >= named || seen[static_cast<size_t>(entry)]) continue;
      seen[static_cast<size_t>(entry)] = true;
      kept.push_back(entry);
    }
    fDisplay.swap(kept);
  }

  void RemoveFromDisplayOrder(int32 p) {
    auto it = std::find(fDisplay.begin(), fDisplay.end(), p);
    if (it != fDisplay.end()) fDisplay.erase(it);
    ShiftEntries(fDisplay, p + 1, -1);
  }

  bool HasPlainBase(UID uid) const {
    // A swatch "has a base" unless the base is a mixed-ink group, whose members keep their
    // own names.
    const UID base = BaseOf(DataBase(), uid);
    if (base == kInvalidUID) return false;
    InterfacePtr<IColorOverrides> overrides(Instantiate<IColorOverrides>(base));
    return !(overrides && overrides->GetColorType() == kMixedInkGroupColorType);
  }

  // The order of `name` against the swatch's name, read in place: a binary search asks at
  // every probe, and copying each name cost as much as the rest of the probe.
  int32 CompareName(const RvString& name, UID uid) const {
    static const RvString kNoName;
    InterfacePtr<IRenderingObject> object(Instantiate<IRenderingObject>(uid));
    return name.Compare(kTrue, object ? object->GetSwatchName() : kNoName);
  }

  // The index of the named swatch, else the complement of a neighbouring index.
  int32 FindNamedSwatchIndex(const RvString& name) const {
    const int32 n = CountNamedSwatches();
    if (n == 0) return -1;
    int32 lo = 0, hi = n - 1, mid = hi / 2;
    for (;;) {
      const int32 order = CompareName(name, fSwatches.At(mid));
      if (order == 0) break;
      if (order > 0) {
        lo = mid + 1;
      } else {
        if (mid <= 0) return -1;
        hi = mid - 1;
      }
      mid = (lo + hi) >> 1;
      if (hi < lo) return ~mid;
    }
    if (!HasPlainBase(fSwatches.At(mid))) return mid;
    // A tint carries its base's name: the base stands before its tints.
    if (mid == 0) return -1;
    for (int32 j = mid - 1; j >= 0; --j) {
      const UID uid = fSwatches.At(j);
      const RvString here = SwatchName(uid);
      if (!(here == name)) return ~j;
      if (BaseOf(DataBase(), uid) == kInvalidUID) return j;
    }
    return -1;
  }

  int32 InsertSwatchSortedByName(UID swatch, const RvString& name) {
    if (CountNamedSwatches() == 0) {
      fSwatches.Insert(swatch, 0);
      return 0;
    }
    const int32 r = FindNamedSwatchIndex(name);
    int32 p;
    if (r < 0) {
      const int32 q = ~r;
      p = CompareName(name, fSwatches.At(q)) > 0 ? q + 1 : q;
    } else {
      if (fSwatches.At(r) == swatch) return -1;
      p = r + 1;
    }
    if (p >= fSwatches.Length())
      fSwatches.Append(swatch);
    else
      fSwatches.Insert(swatch, p);
    return p;
  }

  mutable std::vector<int32> fDisplay;
  mutable int32 fNamedCount = -1;
  mutable bool fDisplayChecked = true;
};

}  // namespace

namespace swatchrenames {

// The plug-in's own list class is reached through the interface: no other list files
// swatches by name.
bool CanRefileAtOnce(ISwatchList* list, const std::vector<std::pair<UID, RvString>>& renames) {
  auto* own = dynamic_cast<SwatchList*>(list);
  return own && own->CanRefileRenamedAtOnce(renames);
}

void RefileAtOnce(ISwatchList* list, const std::vector<Renamed>& renamed) {
  if (auto* own = dynamic_cast<SwatchList*>(list)) own->RefileRenamedAtOnce(renamed);
}

}  // namespace swatchrenames

namespace {

struct DefaultSwatch {
  const char* name;
  int32 colorSpace;
  bool canDelete;
  bool canEdit;
  int32 colorType;
  std::array<RvReal, 4> values;
};

class AppSwatchList : public SwatchList {
 public:
  explicit AppSwatchList(IRvUnknown* boss)
      : SwatchList(boss),
        fDefaults{{
            {"Registration", kCMYKColorSpace, false, false, kRegistrationColorType, {100, 100, 100, 100}},
            {"Paper", kCMYKColorSpace, false, true, kPaperColorType, {0, 0, 0, 0}},
            {"Black", kCMYKColorSpace, false, false, kBlackColorType, {0, 0, 0, 100}},
            {"Cyan", kCMYKColorSpace, false, false, kProcessInkColorType, {100, 0, 0, 0}},
            {"Magenta", kCMYKColorSpace, false, false, kProcessInkColorType, {0, 100, 0, 0}},
            {"Yellow", kCMYKColorSpace, false, false, kProcessInkColorType, {0, 0, 100, 0}},
            {"", kCMYKColorSpace, true, true, kNormalColorType, {100, 0, 0, 0}},
            {"", kCMYKColorSpace, true, true, kNormalColorType, {0, 100, 0, 0}},
            {"", kCMYKColorSpace, true, true, kNormalColorType, {0, 0, 100, 0}},
            {"", kCMYKColorSpace, true, true, kNormalColorType, {15, 100, 100, 0}},
            {"", kCMYKColorSpace, true, true, kNormalColorType, {75, 5, 100, 0}},
            {"", kCMYKColorSpace, true, true, kNormalColorType, {100, 90, 10, 0}},
        }} {}

  // The defaults are made only into an empty list. A command that fails stops the
  // filling with its error: the sequence then undoes what was made before it.
  void InitializeList() override {
    IDataBase* db = DataBase();
    IAutoUndoSequence* sequence = db ? CmdUtils::BeginAutoUndoSequence(db) : nullptr;
    PreDirty();
    if (CountSwatches() == 0) Fill();
    if (sequence) CmdUtils::EndAutoUndoSequence(sequence);
  }

 private:
  void Fill() {
    IDataBase* db = DataBase();
    if (!db) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    UIDList made(db);
    const UID none = Run(kNewNoneSwatchCmdBoss, [](ICommand*) { return true; });
    if (none == kInvalidUID) return;
    made.Append(none);
    Utils<IColorSystemUtils> colorUtils;
    for (const DefaultSwatch& entry : fDefaults) {
      const UID swatch = Run(kNewColorCmdBoss, [&](ICommand* cmd) { return Prepare(cmd, entry, colorUtils.get()); });
      if (swatch == kInvalidUID) return;
      InterfacePtr<IColorOverrides> overrides(Instantiate<IColorOverrides>(swatch));
      if (!overrides) {
        ErrorUtils::RvSetGlobalErrorCode(kFailure);
        return;
      }
      overrides->SetColorType(entry.colorType);
      made.Append(swatch);
    }
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddSwatchesCmdBoss));
    InterfacePtr<ITargetUIDData> target(add, kTargetUIDDataIID);
    if (!add || !target) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return;
    }
    target->Set(this);
    add->SetItemList(made);
    if (CmdUtils::ProcessCommand(add.get()) != kSuccess) return;
    RefreshReservedSwatches(true);
  }

  static bool Prepare(ICommand* cmd, const DefaultSwatch& entry, IColorSystemUtils* colorUtils) {
    InterfacePtr<IColorData> color(cmd, kColorDataIID);
    InterfacePtr<IInkData> inks(cmd, kInkDataIID);
    InterfacePtr<IRenderingObject> render(cmd, kRenderingObjectIID);
    if (!color || !inks || !render) return false;
    Q7Vector<RvReal> values;
    if (entry.colorSpace == kRGBColorSpace) {
      values.assign(entry.values.begin(), entry.values.begin() + 3);
    } else {
      for (RvReal v : entry.values) values.push_back(v / 100.0);
    }
    color->SetColorData(entry.colorSpace == kRGBColorSpace ? kRGBColorSpace : kCMYKColorSpace, values);
    inks->SetColorModel(kProcessColorModel);
    render->SetCanDelete(entry.canDelete);
    render->SetCanEdit(entry.canEdit);
    RvString name;
    int32 editInfo = 0;
    if (entry.colorType == kNormalColorType) {
      Q7Vector<RvReal> percent(entry.values.begin(), entry.values.end());
      if (colorUtils) name = colorUtils->MakeValueColorName(entry.colorSpace, percent, kFalse);
    } else {
      name = RvString(entry.name, RvString::kDontTranslateDuringCall);
      editInfo = entry.canEdit ? 3 : 7;
    }
    if (entry.colorType == kRegistrationColorType) inks->SetColorModel(kRegistrationColorModel);
    if (entry.colorType == kProcessInkColorType) {
      render->SetVisibility(kFalse);
      name.SetTranslatable(kFalse);
    }
    render->SetSwatchName(name);
    render->SetSpecialEditInfo(editInfo);
    return true;
  }

  // Runs a command made for this list; the first UID of its item list, kInvalidUID (with
  // the error left set) when it fails.
  template <class Fill>
  UID Run(ClassID cls, Fill fill) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
    if (!cmd || !target || !fill(cmd.get())) {
      ErrorUtils::RvSetGlobalErrorCode(kFailure);
      return kInvalidUID;
    }
    target->Set(this);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return kInvalidUID;
    const UIDList* items = cmd->GetItemList();
    const UID made = items && items->Length() > 0 ? items->First() : kInvalidUID;
    if (made == kInvalidUID) ErrorUtils::RvSetGlobalErrorCode(kFailure);
    return made;
  }

  const std::array<DefaultSwatch, 12> fDefaults;
};

class UIColorList : public CSwatchList {
 public:
  using CSwatchList::CSwatchList;
};

struct UIColorDefault {
  RvReal red, green, blue;
};
constexpr std::array<UIColorDefault, 37> kUIColorDefaults{{
    {0.31, 0.6, 1.0},   {1.0, 0.0, 0.0},    {0.31, 1.0, 0.31},  {0.0, 0.0, 1.0},    {1.0, 1.0, 0.31},
    {1.0, 0.31, 1.0},   {0.0, 1.0, 1.0},    {0.5, 0.5, 0.5},    {0.0, 0.0, 0.0},    {1.0, 0.4, 0.0},
    {0.0, 0.33, 0.0},   {0.0, 0.6, 0.6},    {0.8, 0.6, 0.4},    {0.6, 0.2, 0.0},    {0.6, 0.2, 1.0},
    {1.0, 0.6, 0.0},    {0.0, 0.0, 0.53},   {1.0, 0.6, 0.8},    {0.6, 0.6, 1.0},    {0.6, 0.0, 0.0},
    {0.4, 0.4, 0.0},    {1.0, 0.6, 0.6},    {0.6, 0.0, 0.2},    {0.6, 0.8, 0.0},    {0.6, 0.4, 0.0},
    {0.4, 0.0, 0.4},    {0.73, 0.73, 0.73}, {0.67, 0.64, 0.71}, {0.48, 0.73, 0.85}, {1.0, 0.71, 0.42},
    {0.97, 0.35, 0.42}, {0.55, 0.65, 0.42}, {0.81, 0.51, 0.71}, {0.51, 0.81, 0.76}, {0.81, 0.81, 0.51},
    {0.61, 0.87, 0.61}, {1.0, 1.0, 1.0},
}};

class AppUIColorList : public CSwatchList {
 public:
  using CSwatchList::CSwatchList;

  void InitializeList() override {
    if (CountSwatches() > 0) return;
    IDataBase* db = DataBase();
    if (!db) return;
    for (const UIColorDefault& entry : kUIColorDefaults) {
      const UID uid = db->NewUID(kUIColorBoss);
      InterfacePtr<IColorData> color(Instantiate<IColorData>(uid));
      if (!color) continue;
      color->SetColorData(kRGBColorSpace, Q7Vector<RvReal>{entry.red, entry.green, entry.blue});
      AddSwatch(uid);
    }
  }
};

class TargetSwatchList : public CRvUnknown<ITargetSwatchList> {
 public:
  using CRvUnknown::CRvUnknown;
  ISwatchList* GetTargetSwatchList() const override {
    if (fSwatches) fSwatches->AddRef();
    return fSwatches;
  }
  void SetTargetSwatchList(ISwatchList* list) override { fSwatches = list; }
  IInkList* GetTargetInkList() const override {
    if (fInks) fInks->AddRef();
    return fInks;
  }
  void SetTargetInkList(IInkList* list) override { fInks = list; }

 private:
  ISwatchList* fSwatches = nullptr;
  IInkList* fInks = nullptr;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(SwatchList, kSwatchListImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(AppSwatchList, kAppSwatchListImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(UIColorList, kUIColorListImpl);
QUIRE_PERSISTENT_IMPLEMENTATION(AppUIColorList, kAppUIColorListImpl);
QUIRE_IMPLEMENTATION(TargetSwatchList, kTargetSwatchListImpl);
