// The session's UID transfer map: pairs per (source, target) database pair, kept while a
// transfer between them runs and dropped when either database closes.
#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IDataBase.h"
#include "vellora/IUIDTransferMap.h"
#include "vlhost/DataBaseJournal.h"
#include "vellora/HostIDs.h"
#include "vlhost/HostImplementation.h"

namespace {

using DataBasePair = std::pair<IDataBase*, IDataBase*>;

struct PairTable {
  int32 depth = 0;  // transfers of this pair running now
  std::unordered_map<UID, UID> targets;
};

class UIDTransferMap : public CRvUnknown<IUIDTransferMap> {
 public:
  explicit UIDTransferMap(IRvUnknown* boss) : CRvUnknown(boss) {
    fCloseToken = vlhost::AddDataBaseCloseListener([this](IDataBase* db) { Forget(db); });
  }
  ~UIDTransferMap() override { vlhost::RemoveDataBaseCloseListener(fCloseToken); }

  IDataBase* GetSourceDataBase() const override { return fRunning.empty() ? nullptr : fRunning.back().first; }
  IDataBase* GetTargetDataBase() const override { return fRunning.empty() ? nullptr : fRunning.back().second; }

  void BeginTransfer(IDataBase* source, IDataBase* target) override {
    fRunning.push_back({source, target});
    ++fTables[{source, target}].depth;
  }

  void EndTransfer() override {
    if (fRunning.empty()) return;
    DataBasePair pair = fRunning.back();
    fRunning.pop_back();
    auto it = fTables.find(pair);
    if (it == fTables.end()) return;  // a database closed meanwhile
    if (--it->second.depth <= 0) fTables.erase(it);
  }

  // A target that a rollback or an undo deleted answers like no record: a UID the
  // database gave once and holds no longer (UIDs are never reused, so a live one is the
  // object recorded). A redo that restores it makes the pair answer again.
  UID FindMapping(IDataBase* source, IDataBase* target, const UID& sourceUID) const override {
    const UID* found = Find(source, target, sourceUID);
    if (!found) return kInvalidUID;
    if (target && found->IsValid() && found->Get() <= target->GetUIDBound() && !target->IsValidUID(*found))
      return kInvalidUID;
    return *found;
  }

  void AddMapping(IDataBase* source, IDataBase* target, const UID& sourceUID, const UID& targetUID) override {
    fTables[{source, target}].targets[sourceUID] = targetUID;
  }

  bool16 HasMapping(IDataBase* source, IDataBase* target, const UID& sourceUID) const override {
    return Find(source, target, sourceUID) ? kTrue : kFalse;
  }

 private:
  const UID* Find(IDataBase* source, IDataBase* target, const UID& sourceUID) const {
    auto table = fTables.find({source, target});
    if (table == fTables.end()) return nullptr;
    auto it = table->second.targets.find(sourceUID);
    return it == table->second.targets.end() ? nullptr : &it->second;
  }

  // A closed database's address may be given to a new one: nothing of it may survive.
  void Forget(IDataBase* db) {
    std::erase_if(fTables, [db](const auto& entry) { return entry.first.first == db || entry.first.second == db; });
    // A running transfer stays on the stack, so that its EndTransfer still matches.
    for (DataBasePair& running : fRunning)
      if (running.first == db || running.second == db) running = {nullptr, nullptr};
  }

  std::map<DataBasePair, PairTable> fTables;
  std::vector<DataBasePair> fRunning;
  int32 fCloseToken = 0;
};
VL_HOST_IMPLEMENTATION(UIDTransferMap, kUIDTransferMapImpl);

}  // namespace
