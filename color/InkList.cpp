// The reference-counted ink list of a workspace.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "InkNames.h"
#include "ListSlot.h"
#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IUIDRefCount.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/ChangeRecords.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/ITargetUIDData.h"
#include "vellora/RankedSequence.h"

namespace {

struct ProcessInkRow {
  const char* name;
  std::array<RvReal, 3> rgb;
  RvReal density;
};
const std::array<ProcessInkRow, 4> kProcessInkRows{{
    {"Process Cyan", {0.0, 178.0 / 255, 235.0 / 255}, 0.61},
    {"Process Magenta", {226.0 / 255, 0.0, 127.0 / 255}, 0.76},
    {"Process Yellow", {249.0 / 255, 244.0 / 255, 0.0}, 0.16},
    {"Process Black", {0.0, 0.0, 0.0}, 1.7},
}};

// AddInk never enters an ink that is listed; only a stored list names one twice.
using Slot = ListSlot;

class InkList : public CRvUnknown<IInkList> {
 public:
  explicit InkList(IRvUnknown* boss) : CRvUnknown(boss), fDataBase(::GetDataBase(boss)) {}

  void CreateProcessInks() override {
    for (size_t i = 0; i < kProcessInkRows.size(); ++i) {
      const ProcessInkRow& row = kProcessInkRows[i];
      InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAddInkCmdBoss));
      InterfacePtr<ITargetUIDData> target(cmd, kTargetUIDDataIID);
      InterfacePtr<IRvInkBossData> data(cmd, kInkBossDataIID);
      if (!cmd || !target || !data) continue;
      target->Set(this);
      data->SetInkName(RvString(row.name, RvString::kDontTranslateDuringCall));
      data->SetProcessInk(kTrue);
      data->SetDisplayRGB(Q7Vector<RvReal>(row.rgb.begin(), row.rgb.end()));
      data->SetInkOrder(static_cast<int32>(i));
      data->SetNeutralDensity(row.density);
      CmdUtils::ProcessCommand(cmd.get());
    }
  }

  UIDRef FindInkLike(const IRvInkBossData* ink) const override {
    return ink ? Find(ink->GetInkName()) : UIDRef::gNull;
  }
  UIDRef FindInkByName(const RvString& name) const override {
    if (name.IsEmpty()) return UIDRef::gNull;
    return Find(name);
  }
  int32 IndexOf(const UID& ink) const override { return static_cast<int32>(FirstAt(ink.Get())); }
  int32 CountInks() const override { return static_cast<int32>(fInks.size()); }
  UIDRef GetNthInk(int32 i) const override {
    if (i < 0 || i >= CountInks()) return UIDRef::gNull;
    return UIDRef(fDataBase, UID(fInks.at(static_cast<std::size_t>(i)).uid));
  }

  void AddInk(const UID& ink) override {
    InterfacePtr<IUIDRefCount> count(Instantiate<IUIDRefCount>(ink, kInkRefCountIID));
    // Only inks are counted; anything else is not entered.
    const bool enter = count && count->GetCount() == 0 && FirstAt(ink.Get()) < 0;
    std::size_t at = fInks.size();
    if (enter) {
      InterfacePtr<IRvInkBossData> data(Instantiate<IRvInkBossData>(ink, kInkBossDataIID));
      if (data && data->IsProcessInk()) {
        for (std::size_t i = 0; i < kProcessInkRows.size(); ++i)
          if (data->GetInkName() == kProcessInkRows[i].name && fInks.size() >= i) at = i;
      }
      JournalInsert(ink.Get(), at);
    } else {
      // The list is marked changed whatever follows; its entries stay as they are.
      JournalNothing();
    }
    if (!count) return;
    if (enter) InsertFirst(ink.Get(), at);
    count->Increment();
  }

  void RemoveInk(const UID& ink) override {
    const std::ptrdiff_t found = FirstAt(ink.Get());
    if (found < 0) return;
    const auto at = static_cast<std::size_t>(found);
    InterfacePtr<IUIDRefCount> count(fDataBase && fDataBase->IsValidUID(ink)
                                         ? Instantiate<IUIDRefCount>(ink, kInkRefCountIID)
                                         : nullptr);
    if (count && count->GetCount() > 0) count->Decrement();
    if (count && count->GetCount() > 0) {
      JournalNothing();
      return;
    }
    JournalRemove(ink.Get(), at);
    EraseFirst(ink.Get());
  }

  UIDList GetSortedFilteredInks(int32 flags) const override {
    std::vector<UID> uids;
    uids.reserve(fInks.size());
    for (const Slot& slot : fInks) uids.push_back(UID(slot.uid));
    std::vector<int32> orders;
    orders.reserve(uids.size());
    for (UID uid : uids) {
      InterfacePtr<IRvInkBossData> data(Instantiate<IRvInkBossData>(uid, kInkBossDataIID));
      orders.push_back(data ? data->GetInkOrder() : -1);
    }
    // A stable bubble sort with an early stop, as the order has always been made.
    for (size_t last = uids.size(); last > 1; --last) {
      bool swapped = false;
      for (size_t j = 0; j + 1 < last; ++j) {
        if (orders[j + 1] < orders[j]) {
          std::swap(orders[j], orders[j + 1]);
          std::swap(uids[j], uids[j + 1]);
          swapped = true;
        }
      }
      if (!swapped) break;
    }
    UIDList sorted(fDataBase);
    for (UID uid : uids) {
      InterfacePtr<IRvInkBossData> data(flags != 0 ? Instantiate<IRvInkBossData>(uid, kInkBossDataIID) : nullptr);
      const bool drop = data && (((flags & kInkFilterOutputOnly) && !data->GetOutputFlag()) ||
                                 ((flags & kInkFilterNoProcess) && (data->IsProcessInk() || data->GetInkFlag3())) ||
                                 ((flags & kInkFilterNoAliased) && data->GetAliasInkUID() != kInvalidUID) ||
                                 ((flags & kInkFilterNoInkFlag3) && data->GetInkFlag3()));
      if (!drop) sorted.Append(uid);
    }
    return sorted;
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    int32 count = CountInks();
    stream->XferCount(count, 4);
    if (stream->IsReading()) {
      std::vector<UID> read;
      read.reserve(static_cast<std::size_t>(count));
      for (int32 i = 0; i < count; ++i) {
        UID uid = kInvalidUID;
        stream->XferObject(uid);
        read.push_back(uid);
      }
      Assign(read);
    } else {
      for (const Slot& slot : fInks) {
        UID uid(slot.uid);
        stream->XferObject(uid);
      }
    }
  }

 private:
  // The entries of one ink that a stored list named more than once: occurrences first to
  // first + count - 1 (wrapping), in list order.
  struct Run {
    uint32 first;
    uint32 count;
  };

  template <class T>
  T* Instantiate(UID uid, RvIID iid) const {
    return fDataBase && uid != kInvalidUID ? static_cast<T*>(fDataBase->Instantiate(uid, iid)) : nullptr;
  }
  // The first listed ink of that name, in list order.
  UIDRef Find(const RvString& name) const {
    BringNamesUpToDate();
    auto it = fByName.find(name.GetUTF16());
    if (it == fByName.end()) return UIDRef::gNull;
    std::ptrdiff_t best = -1;
    uint32 found = 0;
    for (uint32 uid : it->second) {
      const std::ptrdiff_t at = FirstAt(uid);
      if (at >= 0 && (best < 0 || at < best)) {
        best = at;
        found = uid;
      }
    }
    return best < 0 ? UIDRef::gNull : UIDRef(fDataBase, UID(found));
  }

  // The name index answers for the list as it is: the list's own changes keep it, the log
  // of renames brings it up to date, and an undo, redo or rollback (which may restore any
  // ink's stored name) has it read again.
  void BringNamesUpToDate() const {
    const uint64 now = InkNameChangesNow();
    const uint64 replays = CountJournalReplays(fDataBase);
    std::vector<UID> renamed;
    if (fNamesBuilt && replays == fNamesReplays && InkNameChangesSince(fNamesSeen, fDataBase, renamed)) {
      for (UID uid : renamed) IndexName(uid.Get());
    } else {
      fByName.clear();
      fNameOf.clear();
      for (const Slot& slot : fInks)
        if (!fNameOf.count(slot.uid)) IndexName(slot.uid);
      fNamesBuilt = true;
    }
    fNamesSeen = now;
    fNamesReplays = replays;
  }
  // Reads one ink's name into the index again; a ink no longer listed leaves it.
  void IndexName(uint32 uid) const {
    Unindex(uid);
    if (RunOf(uid).count == 0) return;
    InterfacePtr<IRvInkBossData> data(Instantiate<IRvInkBossData>(UID(uid), kInkBossDataIID));
    if (!data) return;
    const std::u16string& name = data->GetInkName().GetUTF16();
    fByName[name].push_back(uid);
    fNameOf.emplace(uid, name);
  }
  void Unindex(uint32 uid) const {
    auto it = fNameOf.find(uid);
    if (it == fNameOf.end()) return;
    auto named = fByName.find(it->second);
    if (named != fByName.end()) {
      std::erase(named->second, uid);
      if (named->second.empty()) fByName.erase(named);
    }
    fNameOf.erase(it);
  }

  Run RunOf(uint32 uid) const {
    auto it = fRuns.find(uid);
    if (it != fRuns.end()) return it->second;
    return {0, fInks.contains(Slot{uid, 0}) ? 1u : 0u};
  }
  void SetRun(uint32 uid, Run run) {
    if (run.count == 0 || (run.first == 0 && run.count == 1))
      fRuns.erase(uid);
    else
      fRuns[uid] = run;
  }
  // The position of the ink's first entry, -1 when it is not listed.
  std::ptrdiff_t FirstAt(uint32 uid) const {
    const Run run = RunOf(uid);
    return run.count == 0 ? -1 : fInks.position(Slot{uid, run.first});
  }
  // A new first entry of the ink at position at (no later than its other entries).
  void InsertFirst(uint32 uid, std::size_t at) {
    const Run run = RunOf(uid);
    const uint32 occurrence = run.count == 0 ? run.first : run.first - 1;
    if (!fInks.insert(std::min(at, fInks.size()), Slot{uid, occurrence})) return;
    SetRun(uid, {occurrence, run.count + 1});
    if (fNamesBuilt && run.count == 0) IndexName(uid);
  }
  void EraseFirst(uint32 uid) {
    const Run run = RunOf(uid);
    if (run.count == 0 || fInks.erase(Slot{uid, run.first}) < 0) return;
    SetRun(uid, {run.first + 1, run.count - 1});
    if (run.count == 1) Unindex(uid);
  }
  void Assign(const std::vector<UID>& uids) {
    std::unordered_map<uint32, uint32> counts;
    counts.reserve(uids.size());
    std::vector<Slot> slots;
    slots.reserve(uids.size());
    for (UID uid : uids) slots.push_back(Slot{uid.Get(), counts[uid.Get()]++});
    fInks.assign(slots);
    fRuns.clear();
    fNamesBuilt = false;
    for (const auto& [uid, n] : counts)
      if (n > 1) fRuns[uid] = Run{0, n};
  }

  // What each change hands the journal: the entry and its position, enough to take it out
  // and put it back whatever the records of other objects did meanwhile.
  template <class UndoFn, class RedoFn>
  void Journal(UndoFn undo, RedoFn redo) {
    RecordChange(fBoss, this, kInvalidImpl, changerecords::Make<InkList>(std::move(undo), std::move(redo)));
  }
  void JournalInsert(uint32 uid, std::size_t at) {
    Journal([uid](InkList& list) { list.EraseFirst(uid); }, [uid, at](InkList& list) { list.InsertFirst(uid, at); });
  }
  void JournalRemove(uint32 uid, std::size_t at) {
    Journal([uid, at](InkList& list) { list.InsertFirst(uid, at); }, [uid](InkList& list) { list.EraseFirst(uid); });
  }
  void JournalNothing() {
    Journal([](InkList&) {}, [](InkList&) {});
  }

  IDataBase* fDataBase;
  ListSlots fInks;
  std::unordered_map<uint32, Run> fRuns;
  // The listed inks by name, built at the first lookup.
  mutable bool fNamesBuilt = false;
  mutable uint64 fNamesSeen = 0;     // the rename log's position it has taken in
  mutable uint64 fNamesReplays = 0;  // the database's replays when it was last good
  mutable std::unordered_map<std::u16string, std::vector<uint32>> fByName;
  mutable std::unordered_map<uint32, std::u16string> fNameOf;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(InkList, kInkListImpl);
