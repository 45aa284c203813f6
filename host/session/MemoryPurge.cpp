// The session's memory-purge callbacks and database-option hooks.
#include <algorithm>
#include <utility>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IMemoryPurgeCallbacks.h"
#include "vlhost/HostImplementation.h"

namespace {

constexpr ImplementationID kMemoryPurgeCallbacksImpl{0xf0c01};

// Registered pairs in order. Calls go over a snapshot, and each pair is checked again
// before its call, so a callback may add or remove pairs (itself included) safely.
template <class Fn>
class PairList {
 public:
  void Add(Fn fn, void* data) {
    if (!fn || Contains(fn, data)) return;
    fPairs.emplace_back(fn, data);
  }
  void Remove(Fn fn, void* data) { std::erase(fPairs, std::pair<Fn, void*>(fn, data)); }
  void CallAll(int32 value) const {
    const std::vector<std::pair<Fn, void*>> snapshot = fPairs;
    for (const auto& [fn, data] : snapshot)
      if (Contains(fn, data)) fn(value, data);
  }

 private:
  bool Contains(Fn fn, void* data) const {
    return std::find(fPairs.begin(), fPairs.end(), std::pair<Fn, void*>(fn, data)) != fPairs.end();
  }
  std::vector<std::pair<Fn, void*>> fPairs;
};

class MemoryPurgeCallbacks : public CRvUnknown<IMemoryPurgeCallbacks> {
 public:
  using CRvUnknown::CRvUnknown;

  void AddPurgeCallback(MemoryPurgeCallback callback, void* object) override { fPurge.Add(callback, object); }
  void RemovePurgeCallback(MemoryPurgeCallback callback, void* object) override { fPurge.Remove(callback, object); }
  void AddDataBaseOptionAHook(DataBaseSettingHook hook, void* userData) override { fOptionA.Add(hook, userData); }
  void RemoveDataBaseOptionAHook(DataBaseSettingHook hook, void* userData) override {
    fOptionA.Remove(hook, userData);
  }
  void AddDataBaseOptionBHook(DataBaseSettingHook hook, void* userData) override { fOptionB.Add(hook, userData); }
  void RemoveDataBaseOptionBHook(DataBaseSettingHook hook, void* userData) override {
    fOptionB.Remove(hook, userData);
  }

  void PurgeMemory(int32 level) override { fPurge.CallAll(level); }
  void DataBaseOptionAChanged(int32 value) override { fOptionA.CallAll(value); }
  void DataBaseOptionBChanged(int32 value) override { fOptionB.CallAll(value); }

 private:
  PairList<MemoryPurgeCallback> fPurge;
  PairList<DataBaseSettingHook> fOptionA;
  PairList<DataBaseSettingHook> fOptionB;
};
VL_HOST_IMPLEMENTATION(MemoryPurgeCallbacks, kMemoryPurgeCallbacksImpl);

}  // namespace
