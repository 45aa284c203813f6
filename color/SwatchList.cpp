// The swatch lists: the plain list the UI color lists keep, the swatch list of document
// workspaces with its name order, display order and reserved swatches, the
// application's list with its default swatches, and the session workspace's targets.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "ListSlot.h"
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
#include "vellora/ChangeRecords.h"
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
#include "vellora/RankedSequence.h"
#include "vellora/UIDList.h"

namespace {

// The UI color lists append, and a stream may repeat a UID: entries are numbered.
using Slot = ListSlot;
using Slots = ListSlots;

// The swatches in list order: insert, remove, position and n-th entry in logarithmic time,
// so that lists of thousands change an entry at a time at the cost of that entry.
class SwatchOrder {
 public:
  int32 Length() const { return static_cast<int32>(fSlots.size()); }
  UID At(int32 i) const { return UID(SlotAt(i).uid); }
  Slot SlotAt(int32 i) const { return fSlots.at(static_cast<std::size_t>(i)); }
  // -1 when the entry is not in the list.
  int32 PositionOf(const Slot& slot) const { return static_cast<int32>(fSlots.position(slot)); }
  // The UID's first entry, -1 when it is not listed.
  int32 Location(UID uid) const {
    const uint32 copies = Copies(uid.Get());
    if (copies == 0) return -1;
    std::ptrdiff_t first = fSlots.position({uid.Get(), 0});
    for (uint32 k = 1; k < copies; ++k) first = std::min(first, fSlots.position({uid.Get(), k}));
    return static_cast<int32>(first);
  }
  Slots::const_iterator begin() const { return fSlots.begin(); }
  Slots::const_iterator end() const { return fSlots.end(); }

  void Insert(int32 at, UID uid) {
    const Slot slot{uid.Get(), Copies(uid.Get())};
    if (at < 0 || !fSlots.insert(static_cast<std::size_t>(at), slot)) return;
    if (slot.copy > 0) fRepeated[slot.uid] = slot.copy + 1;
  }
  // Removes the entry at i. The UID's last entry takes the number of the one removed, so
  // that the numbers stay 0..n-1: the answer says which entry was renumbered to what,
  // for a display order to follow.
  std::optional<std::pair<Slot, Slot>> Remove(int32 i) {
    if (i < 0 || i >= Length()) return std::nullopt;
    const Slot gone = SlotAt(i);
    const uint32 copies = Copies(gone.uid);
    fSlots.erase_at(static_cast<std::size_t>(i));
    if (copies <= 1) return std::nullopt;
    if (copies == 2)
      fRepeated.erase(gone.uid);
    else
      fRepeated[gone.uid] = copies - 1;
    const Slot last{gone.uid, copies - 1};
    if (gone.copy == last.copy) return std::nullopt;
    const std::ptrdiff_t at = fSlots.position(last);
    fSlots.erase_at(static_cast<std::size_t>(at));
    fSlots.insert(static_cast<std::size_t>(at), gone);
    return std::make_pair(last, gone);
  }
  void Assign(const std::vector<UID>& uids) {
    std::unordered_map<uint32, uint32> counts;
    counts.reserve(uids.size());
    std::vector<Slot> slots;
    slots.reserve(uids.size());
    for (UID uid : uids) slots.push_back({uid.Get(), counts[uid.Get()]++});
    fSlots.assign(slots);
    fRepeated.clear();
    for (const auto& [uid, count] : counts)
      if (count > 1) fRepeated.emplace(uid, count);
  }
  std::vector<UID> UIDs() const {
    std::vector<UID> uids;
    uids.reserve(fSlots.size());
    for (const Slot& slot : fSlots) uids.push_back(UID(slot.uid));
    return uids;
  }
  std::vector<Slot> AllSlots() const { return fSlots.values(); }

 private:
  uint32 Copies(uint32 uid) const {
    if (!fSlots.contains({uid, 0})) return 0;
    const auto it = fRepeated.find(uid);
    return it == fRepeated.end() ? 1 : it->second;
  }

  Slots fSlots;
  // Entry counts of the UIDs listed more than once.
  std::unordered_map<uint32, uint32> fRepeated;
};

// One edit of a list's orders, kept by value so that it can be made backwards.
struct ListEdit {
  enum Kind : uint8 { kInsert, kErase, kShow, kHide };
  Kind kind;
  int32 at;       // position in the list
  int32 shownAt;  // position in the display order (kShow, kHide)
  UID uid;        // the swatch inserted or erased
};

// The edits of one change, filled while the change is made.
struct ListChanges {
  std::vector<ListEdit> edits;
};

class CSwatchList : public CRvUnknown<ISwatchList> {
 public:
  explicit CSwatchList(IRvUnknown* boss) : CRvUnknown(boss), fDataBase(::GetDataBase(boss)) {}

  void InitializeList() override {}
  UIDRef FindSwatchByName(const RvString& name) override {
    for (const Slot& slot : fOrder) {
      const RvString swatchName = SwatchName(UID(slot.uid));
      if (!swatchName.IsEmpty() && swatchName == name) return UIDRef(DataBase(), UID(slot.uid));
    }
    return UIDRef::gNull;
  }
  UIDRef FindSwatchByColorValues(const int32& colorSpace, const Q7Vector<RvReal>& values) override {
    for (const Slot& slot : fOrder) {
      InterfacePtr<IColorData> color(Instantiate<IColorData>(UID(slot.uid)));
      if (color && color->GetColorSpace() == colorSpace && EqualComponents(color->GetComponents(), values))
        return UIDRef(DataBase(), UID(slot.uid));
    }
    return UIDRef::gNull;
  }
  UIDRef FindSwatchByColorData(const IColorData* color) override {
    if (!color) return UIDRef::gNull;
    return FindSwatchByColorValues(color->GetColorSpace(), color->GetComponents());
  }
  UIDRef FindSwatchByGradient(const IGradientData* gradient) override {
    if (!gradient) return UIDRef::gNull;
    for (const Slot& slot : fOrder) {
      InterfacePtr<IGradientData> own(Instantiate<IGradientData>(UID(slot.uid)));
      if (own && own->IsEqual(gradient)) return UIDRef(DataBase(), UID(slot.uid));
    }
    return UIDRef::gNull;
  }
  int32 IndexOf(const UID& swatch) const override { return fOrder.Location(swatch); }
  int32 GetDisplayPosition(const UID& swatch) const override { return IndexOf(swatch); }
  int32 CountSwatches() const override { return fOrder.Length(); }
  int32 CountDisplayed() const override { return CountSwatches(); }
  int32 CountNamedSwatches() const override { return 0; }
  UIDRef GetNthSwatch(int32 i) const override {
    if (i < 0 || i >= fOrder.Length()) return UIDRef::gNull;
    return UIDRef(DataBase(), fOrder.At(i));
  }
  UIDRef GetNthDisplayedSwatch(int32 i) const override { return GetNthSwatch(i); }
  UIDRef GetNthNamedSwatch(int32) const override { return UIDRef::gNull; }
  void AddSwatch(const UID& swatch) override {
    Change change(*this, 1);
    change({ListEdit::kInsert, fOrder.Length(), 0, swatch});
  }
  // AddSwatch of each in turn, as one change.
  virtual void AddSwatches(const UIDList& swatches) {
    Change change(*this, static_cast<std::size_t>(swatches.Length()));
    for (UID uid : swatches) change({ListEdit::kInsert, fOrder.Length(), 0, uid});
  }
  void RemoveSwatch(const UID& swatch) override {
    const int32 at = fOrder.Location(swatch);
    if (at < 0) return;
    Change change(*this, 1);
    change({ListEdit::kErase, at, 0, swatch});
  }
  void RemoveSwatches(const UIDList& swatches) override {
    Change change(*this, static_cast<std::size_t>(swatches.Length()));
    for (UID uid : swatches) {
      const int32 at = fOrder.Location(uid);
      if (at >= 0) change({ListEdit::kErase, at, 0, uid});
    }
  }
  void MoveSwatch(int32 from, int32 to) override {
    if (from < 0 || from >= fOrder.Length() || to < 0 || to >= fOrder.Length()) return;
    Change change(*this, 2);
    const UID uid = fOrder.At(from);
    change({ListEdit::kErase, from, 0, uid});
    change({ListEdit::kInsert, to, 0, uid});
  }
  void ResetDisplayOrder() override {}
  UID GetBlackSwatchUID() override { return fBlack; }
  UID GetPaperSwatchUID() override { return fPaper; }
  UID GetRegistrationSwatchUID() override { return fRegistration; }
  UID GetNoneSwatchUID() override { return fNone; }
  uint64 GetChangeCount() const override { return fChangeCount; }
  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    int32 count = fOrder.Length();
    stream->XferCount(count, 4);
    // In one transfer.
    std::vector<UID> uids;
    if (!stream->IsReading()) {
      uids = fOrder.UIDs();
      stream->XferObjects(uids.data(), count);
      return;
    }
    uids.assign(static_cast<std::size_t>(count), kInvalidUID);
    stream->XferObjects(uids.data(), count);
    fOrder.Assign(uids);
    ++fChangeCount;
  }

  // Makes a journaled change again (forward) or takes it back.
  // The caches beside the orders (the named count, the reserved swatches, whether the
  // display order was checked) hang on the names of other objects, which the same undo
  // or redo restores; they are made again at next use, as when the list is read.
  void Replay(const ListChanges& changes, bool forward) {
    ++fChangeCount;
    if (forward) {
      for (const ListEdit& edit : changes.edits) Apply(edit, true);
    } else {
      for (auto it = changes.edits.rbegin(); it != changes.edits.rend(); ++it) Apply(*it, false);
    }
    fNamedCount = -1;
    fDisplayChecked = false;
    fBlack = fPaper = fRegistration = fNone = kInvalidUID;
  }

 protected:
  // One change of the list: marks it changed as PreDirty does and, when the running step
  // takes a record of it, keeps every edit made through it for undo and redo; otherwise
  // the step images the list. Edits are made at once.
  class Change {
   public:
    Change(CSwatchList& list, std::size_t expected);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;
    void operator()(const ListEdit& edit) {
      fList.Apply(edit, true);
      if (fChanges) fChanges->edits.push_back(edit);
    }

   private:
    CSwatchList& fList;
    std::shared_ptr<ListChanges> fChanges;
  };

  IDataBase* DataBase() const { return fDataBase; }
  template <class T>
  T* Instantiate(UID uid) const {
    IDataBase* db = DataBase();
    return db && uid != kInvalidUID ? static_cast<T*>(db->Instantiate(uid, T::kDefaultIID)) : nullptr;
  }
  RvString SwatchName(UID uid) const { return ::SwatchName(DataBase(), uid); }

  IDataBase* fDataBase;
  SwatchOrder fOrder;
  // The display order of a document list (see SwatchList): entries of the list.
  mutable Slots fDisplay;
  mutable int32 fNamedCount = -1;
  mutable bool fDisplayChecked = true;
  UID fBlack = kInvalidUID;
  UID fPaper = kInvalidUID;
  UID fRegistration = kInvalidUID;
  UID fNone = kInvalidUID;
  // Starts above 0, which stands for a list that keeps no count.
  uint64 fChangeCount = 1;

 private:
  void Apply(const ListEdit& edit, bool forward) {
    const int32 n = fOrder.Length();
    switch (edit.kind) {
      case ListEdit::kInsert:
      case ListEdit::kErase:
        if ((edit.kind == ListEdit::kInsert) == forward)
          fOrder.Insert(edit.at, edit.uid);
        else
          RemoveEntry(edit.at);
        break;
      case ListEdit::kShow:
      case ListEdit::kHide:
        if ((edit.kind == ListEdit::kShow) == forward) {
          if (edit.at >= 0 && edit.at < n && edit.shownAt >= 0)
            fDisplay.insert(static_cast<std::size_t>(edit.shownAt), fOrder.SlotAt(edit.at));
        } else if (edit.shownAt >= 0) {
          fDisplay.erase_at(static_cast<std::size_t>(edit.shownAt));
        }
        break;
    }
  }
  void RemoveEntry(int32 at) {
    const auto renumbered = fOrder.Remove(at);
    if (!renumbered) return;
    const std::ptrdiff_t shown = fDisplay.position(renumbered->first);
    if (shown < 0) return;
    fDisplay.erase_at(static_cast<std::size_t>(shown));
    fDisplay.insert(static_cast<std::size_t>(shown), renumbered->second);
  }
};

class ListRecord final : public ChangeRecord {
 public:
  explicit ListRecord(std::shared_ptr<const ListChanges> changes) : fChanges(std::move(changes)) {}
  // The host keeps the object at the start of its memory, where its CSwatchList is.
  void Undo(void* implementation) const override { static_cast<CSwatchList*>(implementation)->Replay(*fChanges, false); }
  void Redo(void* implementation) const override { static_cast<CSwatchList*>(implementation)->Replay(*fChanges, true); }
  std::size_t Size() const override {
    return sizeof(*this) + sizeof(ListChanges) + fChanges->edits.capacity() * sizeof(ListEdit);
  }

 private:
  std::shared_ptr<const ListChanges> fChanges;
};

CSwatchList::Change::Change(CSwatchList& list, std::size_t expected) : fList(list) {
  ++list.fChangeCount;
  const void* self = static_cast<const void*>(&list);
  if (!WantsChangeRecord(list.fBoss, self, kInvalidImpl)) {
    list.PreDirty();
    return;
  }
  fChanges = std::make_shared<ListChanges>();
  fChanges->edits.reserve(expected);
  RecordChange(list.fBoss, self, kInvalidImpl, std::make_unique<ListRecord>(fChanges));
}

CSwatchList::Change::~Change() {
  if (!fChanges) return;
  std::vector<ListEdit>& edits = fChanges->edits;
  if (edits.capacity() > 2 * edits.size() + 8) edits.shrink_to_fit();
}

class SwatchList : public CSwatchList {
 public:
  using CSwatchList::CSwatchList;

  void InitializeList() override { RefreshReservedSwatches(); }

  UIDRef FindSwatchByName(const RvString& name) override {
    const int32 at = FindNamedSwatchIndex(name);
    return at >= 0 ? GetNthSwatch(at) : UIDRef::gNull;
  }
  int32 GetDisplayPosition(const UID& swatch) const override {
    const int32 at = IndexOf(swatch);
    if (at < 0) return -1;
    CheckDisplayOrder();
    return static_cast<int32>(fDisplay.position(fOrder.SlotAt(at)));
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
    return UIDRef(DataBase(), UID(fDisplay.at(static_cast<std::size_t>(i)).uid));
  }
  UIDRef GetNthNamedSwatch(int32 i) const override {
    if (i < 0 || i >= CountNamedSwatches()) return UIDRef::gNull;
    return GetNthSwatch(i);
  }

  void AddSwatch(const UID& swatch) override {
    CheckDisplayOrder();
    Change change(*this, 2);
    // A swatch already listed stays where it is: entered twice, it would be owned twice.
    if (fOrder.Location(swatch) >= 0) return;
    AddOne(change, swatch);
  }

  void AddSwatches(const UIDList& swatches) override {
    CheckDisplayOrder();
    Change change(*this, 2 * static_cast<std::size_t>(swatches.Length()));
    for (UID uid : swatches)
      if (fOrder.Location(uid) < 0) AddOne(change, uid);
  }

  void RemoveSwatch(const UID& swatch) override {
    const int32 p = fOrder.Location(swatch);
    if (p < 0) return;
    CheckDisplayOrder();
    Change change(*this, 2);
    const bool named = !SwatchName(swatch).IsEmpty();
    Unlist(change, p);
    if (named && fNamedCount > 0) --fNamedCount;
    ForgetReserved(swatch);
  }

  void RemoveSwatches(const UIDList& swatches) override {
    CheckDisplayOrder();
    Change change(*this, 2 * static_cast<std::size_t>(swatches.Length()));
    bool removed = false, emptyAsked = false;
    for (UID uid : swatches) {
      // Stands for the entries of no swatch, which go below.
      if (uid == kInvalidUID) {
        emptyAsked = true;
        continue;
      }
      const int32 p = fOrder.Location(uid);
      if (p < 0) continue;
      if (!SwatchName(uid).IsEmpty() && fNamedCount > 0) --fNamedCount;
      Unlist(change, p);
      ForgetReserved(uid);
      removed = true;
    }
    // Entries of no swatch leave with any removal, as when the removed ones were blanked
    // and only the others kept.
    std::vector<int32> empty;
    int32 at = 0;
    for (const Slot& slot : fOrder) {
      if (slot.uid == kInvalidUID.Get()) empty.push_back(at);
      ++at;
    }
    if (!removed && !(emptyAsked && !empty.empty())) return;
    for (auto it = empty.rbegin(); it != empty.rend(); ++it) Unlist(change, *it);
  }

  void MoveSwatch(int32 from, int32 to) override {
    CheckDisplayOrder();
    const int32 n = static_cast<int32>(fDisplay.size());
    if (from < 0 || from >= n || to < 0 || to >= n) return;
    Change change(*this, 2);
    const int32 at = fOrder.PositionOf(fDisplay.at(static_cast<std::size_t>(from)));
    change({ListEdit::kHide, at, from, kInvalidUID});
    change({ListEdit::kShow, at, to, kInvalidUID});
  }

  void ResetDisplayOrder() override {
    std::vector<int32> shown;
    shown.reserve(fDisplay.size());
    for (const Slot& slot : fDisplay) shown.push_back(fOrder.PositionOf(slot));
    Change change(*this, 2 * shown.size() + 8);
    for (int32 d = static_cast<int32>(shown.size()) - 1; d >= 0; --d)
      change({ListEdit::kHide, shown[static_cast<size_t>(d)], d, kInvalidUID});
    const int32 named = CountNamedSwatches();
    int32 i = 0;
    for (auto it = fOrder.begin(); i < named && it != fOrder.end(); ++it, ++i) {
      if (SwatchName(UID(it->uid)).IsEmpty()) break;
      change({ListEdit::kShow, i, i, kInvalidUID});
    }
    fDisplayChecked = true;
  }

  // formerNames, when given, parallel to renames: the swatches are renamed already and
  // their former names stand for them in the name order.
  bool CanRefileRenamedAtOnce(const std::vector<std::pair<UID, RvString>>& renames,
                              const std::vector<RvString>* formerNames = nullptr) const {
    if (formerNames && formerNames->size() != renames.size()) return false;
    CheckDisplayOrder();
    const int32 named = CountNamedSwatches();
    const std::vector<UID> uids = fOrder.UIDs();
    const int32 n = static_cast<int32>(uids.size());
    std::unordered_map<uint32, const RvString*> former;
    if (formerNames) {
      former.reserve(renames.size());
      for (size_t r = 0; r < renames.size(); ++r) former.emplace(renames[r].first.Get(), &(*formerNames)[r]);
    }
    std::vector<RvString> names(static_cast<size_t>(named));
    std::vector<bool> visible(static_cast<size_t>(named));
    std::vector<uint32> bases(static_cast<size_t>(n));
    for (int32 i : PositionsByUID(uids, n)) {
      const UID uid = uids[static_cast<size_t>(i)];
      bases[static_cast<size_t>(i)] = BaseOf(DataBase(), uid).Get();
      if (i >= named) continue;
      InterfacePtr<IRenderingObject> object(Instantiate<IRenderingObject>(uid));
      const auto was = former.find(uid.Get());
      if (was != former.end())
        names[static_cast<size_t>(i)] = *was->second;
      else if (object)
        names[static_cast<size_t>(i)] = object->GetSwatchName();
      visible[static_cast<size_t>(i)] = object && object->GetVisibility();
    }
    if (!std::is_sorted(names.begin(), names.end())) return false;
    std::unordered_map<uint32, int32> index;
    index.reserve(static_cast<size_t>(n));
    for (int32 i = 0; i < n; ++i)
      if (!index.emplace(uids[static_cast<size_t>(i)].Get(), i).second) return false;
    // Members of one mixed-ink group ask once whether their base is a group.
    std::unordered_map<uint32, bool> plainBases;
    auto plainBase = [&](int32 at) {
      const uint32 base = bases[static_cast<size_t>(at)];
      if (base == kInvalidUID.Get()) return false;
      const auto [it, fresh] = plainBases.emplace(base, false);
      if (fresh) it->second = HasPlainBase(uids[static_cast<size_t>(at)]);
      return it->second;
    };
    std::vector<bool> shown(static_cast<size_t>(named), false);
    for (const Slot& slot : fDisplay) {
      const int32 at = fOrder.PositionOf(slot);
      if (at >= 0 && at < named) shown[static_cast<size_t>(at)] = true;
    }

    std::unordered_set<uint32> renamed;
    // Pointers: sorting the names themselves moved every string a dozen times.
    std::vector<const RvString*> newNames;
    for (const auto& [uid, name] : renames) {
      const auto it = index.find(uid.Get());
      if (it == index.end()) continue;
      const int32 at = it->second;
      if (at >= named || name.IsEmpty() || plainBase(at)) return false;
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
    const std::vector<UID> uids = fOrder.UIDs();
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
    for (int32 i : PositionsByUID(uids, named)) {
      const auto it = moving.find(uids[static_cast<size_t>(i)].Get());
      if (it != moving.end())
        given[static_cast<size_t>(i)] = it->second;
      else
        read[static_cast<size_t>(i)] = SwatchName(uids[static_cast<size_t>(i)]);
    }
    std::vector<Entry> moved, kept;
    for (int32 i = 0; i < named; ++i) {
      const RvString* name = given[static_cast<size_t>(i)];
      (name ? moved : kept).push_back({name ? name : &read[static_cast<size_t>(i)], i});
    }
    if (moved.empty()) return;
    Change change(*this, 2 * moved.size());
    // Sorted through pointers, so no name is moved.
    std::vector<const Entry*> sorted;
    sorted.reserve(moved.size());
    for (const Entry& entry : moved) sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return *a->name < *b->name; });
    // The names are distinct: each renamed swatch has one place among the others. The
    // places of the renamed ones, in the new order.
    std::vector<std::pair<int32, int32>> placed;  // new position, old position
    placed.reserve(moved.size());
    size_t m = 0, k = 0;
    for (int32 next = 0; m < sorted.size() || k < kept.size(); ++next) {
      if (k == kept.size() || (m < sorted.size() && *sorted[m]->name < *kept[k].name))
        placed.emplace_back(next, sorted[m++]->at);
      else
        ++k;
    }
    // Out of their places from the last, into the new ones from the first. The display
    // order holds the entries themselves, so it follows them; every UID is listed once.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
      change({ListEdit::kErase, it->at, 0, uids[static_cast<size_t>(it->at)]});
    for (const auto& [to, from] : placed) change({ListEdit::kInsert, to, 0, uids[static_cast<size_t>(from)]});
    for (const Entry& entry : moved) ForgetReserved(uids[static_cast<size_t>(entry.at)]);
  }

  UID GetBlackSwatchUID() override { return Reserved(fBlack); }
  UID GetPaperSwatchUID() override { return Reserved(fPaper); }
  UID GetRegistrationSwatchUID() override { return Reserved(fRegistration); }
  UID GetNoneSwatchUID() override { return Reserved(fNone); }

  void ReadWrite(IRvStream* stream, const ImplementationID& implementation) override {
    CSwatchList::ReadWrite(stream, implementation);
    if (!stream->IsReading()) {
      CheckDisplayOrder();
      std::vector<int32> entries;
      entries.reserve(fDisplay.size());
      for (const Slot& slot : fDisplay) entries.push_back(fOrder.PositionOf(slot));
      int32 count = static_cast<int32>(entries.size());
      stream->XferCount(count, 4);
      stream->XferInt32s(entries.data(), count);
      return;
    }
    int32 count = 0;
    stream->XferCount(count, 4);
    fNamedCount = -1;
    fBlack = fPaper = fRegistration = fNone = kInvalidUID;
    std::vector<int32> entries(static_cast<std::size_t>(count), 0);
    stream->XferInt32s(entries.data(), count);
    // Entries that name no entry of the list, or one named before, are dropped now;
    // whether they name named swatches is checked when the list is next used.
    const std::vector<Slot> slots = fOrder.AllSlots();
    std::vector<Slot> shown;
    shown.reserve(entries.size());
    for (int32 entry : entries)
      if (entry >= 0 && entry < static_cast<int32>(slots.size())) shown.push_back(slots[static_cast<size_t>(entry)]);
    fDisplay.assign(shown);
    fDisplayChecked = false;
  }

 protected:
  void RefreshReservedSwatches(bool byNameOnly = false) {
    fNone = FindSwatchByName(RvString("None", RvString::kNoTranslate)).GetUID();
    fBlack = FindSwatchByName(RvString("Black", RvString::kNoTranslate)).GetUID();
    fPaper = FindSwatchByName(RvString("Paper", RvString::kNoTranslate)).GetUID();
    fRegistration = FindSwatchByName(RvString("Registration", RvString::kNoTranslate)).GetUID();
    CheckDisplayOrder();
    if (!byNameOnly && !AllReservedKnown()) {
      for (const Slot& slot : fDisplay) {
        const UID uid(slot.uid);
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
    for (auto it = fOrder.begin(); it != fOrder.end() && !SwatchName(UID(it->uid)).IsEmpty(); ++it) ++named;
    fNamedCount = named;
  }

  // Stored entries that name no named swatch are dropped: every display query and change
  // relies on them being distinct named swatches (reading dropped the rest).
  void CheckDisplayOrder() const {
    if (fDisplayChecked) return;
    fDisplayChecked = true;
    const int32 named = CountNamedSwatches();
    std::vector<Slot> kept;
    kept.reserve(fDisplay.size());
    for (const Slot& slot : fDisplay) {
      const int32 at = fOrder.PositionOf(slot);
      if (at >= 0 && at < named) kept.push_back(slot);
    }
    if (kept.size() != fDisplay.size()) fDisplay.assign(kept);
  }

  // Takes the entry at p out of the display order and the list.
  void Unlist(Change& change, int32 p) {
    const std::ptrdiff_t shown = fDisplay.position(fOrder.SlotAt(p));
    if (shown >= 0) change({ListEdit::kHide, p, static_cast<int32>(shown), kInvalidUID});
    change({ListEdit::kErase, p, 0, fOrder.At(p)});
  }

  // Lists a swatch not listed yet: a named one at its place by name, shown last when it
  // is visible; an unnamed one at the end.
  void AddOne(Change& change, UID swatch) {
    const RvString name = SwatchName(swatch);
    if (name.IsEmpty()) {
      change({ListEdit::kInsert, fOrder.Length(), 0, swatch});
      return;
    }
    const int32 p = PlaceByName(swatch, name);
    if (p < 0) return;
    change({ListEdit::kInsert, p, 0, swatch});
    ++fNamedCount;
    InterfacePtr<IRenderingObject> object(Instantiate<IRenderingObject>(swatch));
    if (object && object->GetVisibility())
      change({ListEdit::kShow, p, static_cast<int32>(fDisplay.size()), kInvalidUID});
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
      const int32 order = CompareName(name, fOrder.At(mid));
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
    if (!HasPlainBase(fOrder.At(mid))) return mid;
    // A tint carries its base's name: the base stands first of the swatches of that name,
    // found by a search too, since a base may have a great many tints.
    int32 first = mid, below = 0;
    while (below < first) {
      const int32 probe = below + ((first - below) >> 1);
      if (CompareName(name, fOrder.At(probe)) > 0)
        below = probe + 1;
      else
        first = probe;
    }
    if (first < mid && BaseOf(DataBase(), fOrder.At(first)) == kInvalidUID) return first;
    return first > 0 ? ~(first - 1) : -1;
  }

  // Where a named swatch goes: right after the one the name lookup answers, else beside
  // its neighbour by name; -1 when the lookup answers the swatch itself.
  int32 PlaceByName(UID swatch, const RvString& name) const {
    if (CountNamedSwatches() == 0) return 0;
    const int32 r = FindNamedSwatchIndex(name);
    if (r < 0) {
      const int32 q = ~r;
      return CompareName(name, fOrder.At(q)) > 0 ? q + 1 : q;
    }
    if (fOrder.At(r) == swatch) return -1;
    return r + 1;
  }
};

}  // namespace

namespace swatchlists {

void AddAll(ISwatchList* list, const UIDList& swatches) {
  if (!list || swatches.IsEmpty()) return;
  if (auto* own = dynamic_cast<CSwatchList*>(list)) {
    own->AddSwatches(swatches);
    return;
  }
  for (UID uid : swatches) list->AddSwatch(uid);
}

}  // namespace swatchlists

namespace swatchrenames {

// The plug-in's own list class is reached through the interface: no other list files
// swatches by name.
bool CanRefileAtOnce(ISwatchList* list, const std::vector<std::pair<UID, RvString>>& renames) {
  auto* own = dynamic_cast<SwatchList*>(list);
  return own && own->CanRefileRenamedAtOnce(renames);
}

bool CanRefileAtOnce(ISwatchList* list, const std::vector<std::pair<UID, RvString>>& renames,
                     const std::vector<RvString>& formerNames) {
  auto* own = dynamic_cast<SwatchList*>(list);
  return own && own->CanRefileRenamedAtOnce(renames, &formerNames);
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
