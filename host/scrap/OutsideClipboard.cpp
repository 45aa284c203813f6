// The outside clipboard as an in-process flavor store.
#include <algorithm>
#include <mutex>
#include <utility>

#include "vlhost/Clipboard.h"

namespace vlhost {
namespace {

class FlavorStore final : public IRvDataObject {
 public:
  int32 CountFlavors() const override {
    std::lock_guard lock(fMutex);
    return static_cast<int32>(fEntries.size());
  }
  uint32 GetNthFlavor(int32 n) const override {
    std::lock_guard lock(fMutex);
    return n >= 0 && n < static_cast<int32>(fEntries.size()) ? fEntries[static_cast<size_t>(n)].flavor : 0;
  }
  bool16 HasFlavor(uint32 flavor) const override {
    std::lock_guard lock(fMutex);
    return Find(flavor) ? kTrue : kFalse;
  }
  bool16 GetFlavorData(uint32 flavor, std::vector<uint8>& bytes) const override {
    std::lock_guard lock(fMutex);
    const Entry* entry = Find(flavor);
    if (!entry || !entry->hasData) return kFalse;
    bytes = entry->bytes;
    return kTrue;
  }
  void SetFlavorData(uint32 flavor, const std::vector<uint8>& bytes) override {
    std::lock_guard lock(fMutex);
    Entry* entry = Find(flavor);
    if (!entry) entry = &fEntries.emplace_back(Entry{flavor, {}, false});
    entry->bytes = bytes;
    entry->hasData = true;
  }
  void AddPromise(uint32 flavor) override {
    std::lock_guard lock(fMutex);
    if (!Find(flavor)) fEntries.push_back(Entry{flavor, {}, false});
  }
  void Clear() {
    std::lock_guard lock(fMutex);
    fEntries.clear();
  }

 private:
  struct Entry {
    uint32 flavor;
    std::vector<uint8> bytes;
    bool hasData;
  };
  const Entry* Find(uint32 flavor) const {
    auto it = std::find_if(fEntries.begin(), fEntries.end(), [&](const Entry& e) { return e.flavor == flavor; });
    return it == fEntries.end() ? nullptr : &*it;
  }
  Entry* Find(uint32 flavor) { return const_cast<Entry*>(std::as_const(*this).Find(flavor)); }

  mutable std::mutex fMutex;
  std::vector<Entry> fEntries;
};

FlavorStore& Store() {
  static FlavorStore store;
  return store;
}

}  // namespace

IRvDataObject* OutsideClipboard() { return &Store(); }
void ClearOutsideClipboard() { Store().Clear(); }

}  // namespace vlhost
