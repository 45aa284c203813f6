// Base of the content trackers: the stack of open classes and implementations that the
// stream reports; each tracker says what it does with what passes through.
#pragma once
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IContentTracker.h"

namespace quire {

class CContentTracker : public CRvUnknown<IContentTracker> {
 public:
  explicit CContentTracker(IRvUnknown* boss) : CRvUnknown(boss) { fItems.reserve(4); }

  void BeginClass(const ClassID& cls) override { fItems.push_back({true, cls.Get()}); }
  void BeginImplementation(const ImplementationID& impl) override { fItems.push_back({false, impl.Get()}); }
  // An unbalanced end leaves an empty stack empty.
  void EndItem() override {
    if (!fItems.empty()) fItems.pop_back();
  }
  void BeginTracking(IDataBase*, const UID&) override { CContentTracker::BeginImplementation(kInvalidImpl); }
  void EndTracking() override { CContentTracker::EndItem(); }

 protected:
  struct Item {
    bool isClass = false;
    uint32 id = 0;
  };
  // The innermost open item; the starting item when nothing is open.
  const Item* Top() const { return fItems.empty() ? nullptr : &fItems.back(); }

 private:
  std::vector<Item> fItems;
};

}  // namespace quire
