// Base of the content trackers: the stack of open classes and implementations that the
// stream reports; each tracker says what it does with what passes through.
#pragma once
#include <array>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IContentTracker.h"

namespace quire {

class CContentTracker : public CRvUnknown<IContentTracker> {
 public:
  explicit CContentTracker(IRvUnknown* boss) : CRvUnknown(boss) {}

  void BeginClass(const ClassID& cls) override { Push({true, cls.Get()}); }
  void BeginImplementation(const ImplementationID& impl) override { Push({false, impl.Get()}); }
  // An unbalanced end leaves an empty stack empty.
  void EndItem() override {
    if (fCount == 0) return;
    if (fCount > kFew) fMore.pop_back();
    --fCount;
  }
  void BeginTracking(IDataBase*, const UID&) override { CContentTracker::BeginImplementation(kInvalidImpl); }
  void EndTracking() override { CContentTracker::EndItem(); }

 protected:
  struct Item {
    bool isClass = false;
    uint32 id = 0;
  };
  // The innermost open item; the starting item when nothing is open.
  const Item* Top() const {
    if (fCount == 0) return nullptr;
    return fCount <= kFew ? &fFew[fCount - 1] : &fMore.back();
  }

 private:
  // Four open items without allocating: a save nests its tracking, the object's, its class
  // and an implementation, and opens and ends an item for every implementation it writes.
  static constexpr std::size_t kFew = 4;
  void Push(Item item) {
    if (fCount < kFew) [[likely]] {
      fFew[fCount++] = item;
      return;
    }
    PushMore(item);
  }
  // Apart, so that the usual push saves no registers for the vector's growth.
  [[gnu::noinline]] void PushMore(Item item) {
    fMore.push_back(item);
    ++fCount;
  }
  std::array<Item, kFew> fFew{};
  std::vector<Item> fMore;  // those beyond the first four
  std::size_t fCount = 0;
};

}  // namespace quire
