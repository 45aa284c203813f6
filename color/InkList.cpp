// The reference-counted ink list of a workspace.
#include <array>

#include "color/IInkList.h"
#include "color/IRvInkBossData.h"
#include "plugin/ImplementationFactory.h"
#include "scrap/IUIDRefCount.h"
#include "vellora/CmdUtils.h"
#include "vellora/CRvUnknown.h"
#include "vellora/DBUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IRvStream.h"
#include "vellora/ITargetUIDData.h"

namespace {

constexpr int32 kPreallocatedInks = 20;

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

class InkList : public CRvUnknown<IInkList> {
 public:
  explicit InkList(IRvUnknown* boss) : CRvUnknown(boss), fDataBase(::GetDataBase(boss)), fInks(fDataBase) {
    fInks.Preallocate(kPreallocatedInks);
  }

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
  int32 IndexOf(const UID& ink) const override { return fInks.Location(ink); }
  int32 CountInks() const override { return fInks.Length(); }
  UIDRef GetNthInk(int32 i) const override {
    if (i < 0 || i >= fInks.Length()) return UIDRef::gNull;
    return fInks.GetRef(i);
  }

  void AddInk(const UID& ink) override {
    PreDirty();
    InterfacePtr<IUIDRefCount> count(Instantiate<IUIDRefCount>(ink, kInkRefCountIID));
    // Only inks are counted; anything else is not entered.
    if (!count) return;
    if (count->GetCount() == 0 && fInks.Location(ink) < 0) {
      int32 at = fInks.Length();
      InterfacePtr<IRvInkBossData> data(Instantiate<IRvInkBossData>(ink, kInkBossDataIID));
      if (data && data->IsProcessInk()) {
        for (int32 i = 0; i < static_cast<int32>(kProcessInkRows.size()); ++i)
          if (data->GetInkName() == kProcessInkRows[static_cast<size_t>(i)].name && fInks.Length() >= i) at = i;
      }
      if (at >= fInks.Length())
        fInks.Append(ink);
      else
        fInks.Insert(ink, at);
    }
    count->Increment();
  }

  void RemoveInk(const UID& ink) override {
    const int32 at = fInks.Location(ink);
    if (at < 0) return;
    PreDirty();
    if (!fDataBase || !fDataBase->IsValidUID(ink)) {
      fInks.Remove(at);
      return;
    }
    InterfacePtr<IUIDRefCount> count(Instantiate<IUIDRefCount>(ink, kInkRefCountIID));
    if (!count) {
      fInks.Remove(at);
      return;
    }
    if (count->GetCount() > 0) count->Decrement();
    if (count->GetCount() <= 0) fInks.Remove(at);
  }

  UIDList GetSortedFilteredInks(int32 flags) const override {
    std::vector<UID> uids = fInks.GetUIDs();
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
    for (UID uid : uids) sorted.Append(uid);
    if (flags == 0) return sorted;
    for (int32 i = sorted.Length() - 1; i >= 0; --i) {
      InterfacePtr<IRvInkBossData> data(Instantiate<IRvInkBossData>(sorted.At(i), kInkBossDataIID));
      if (!data) continue;
      const bool drop = ((flags & kInkFilterOutputOnly) && !data->GetOutputFlag()) ||
                        ((flags & kInkFilterNoProcess) && (data->IsProcessInk() || data->GetInkFlag3())) ||
                        ((flags & kInkFilterNoAliased) && data->GetAliasInkUID() != kInvalidUID) ||
                        ((flags & kInkFilterNoInkFlag3) && data->GetInkFlag3());
      if (drop) sorted.Remove(i);
    }
    return sorted;
  }

  void ReadWrite(IRvStream* stream, const ImplementationID&) override {
    int32 count = fInks.Length();
    stream->XferCount(count, 4);
    if (stream->IsReading()) {
      fInks.Clear();
      for (int32 i = 0; i < count; ++i) {
        UID uid = kInvalidUID;
        stream->XferObject(uid);
        fInks.Append(uid);
      }
    } else {
      for (int32 i = 0; i < count; ++i) {
        UID uid = fInks.At(i);
        stream->XferObject(uid);
      }
    }
  }

 private:
  template <class T>
  T* Instantiate(UID uid, RvIID iid) const {
    return fDataBase && uid != kInvalidUID ? static_cast<T*>(fDataBase->Instantiate(uid, iid)) : nullptr;
  }
  UIDRef Find(const RvString& name) const {
    for (int32 i = 0; i < CountInks(); ++i) {
      InterfacePtr<IRvInkBossData> data(Instantiate<IRvInkBossData>(fInks.At(i), kInkBossDataIID));
      if (data && data->GetInkName() == name) return GetNthInk(i);
    }
    return UIDRef::gNull;
  }

  IDataBase* fDataBase;
  UIDList fInks;
};

}  // namespace

QUIRE_PERSISTENT_IMPLEMENTATION(InkList, kInkListImpl);
