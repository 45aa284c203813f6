// Lazy change data for lists: which entries were added, changed and deleted, given to
// observers after the commands that changed the list have finished.
#pragma once
#include <algorithm>

#include "vellora/Q7Vector.h"
#include "vellora/Types.h"

// What a subject hands to LazyUpdate; the subject owns it and merges the data of one
// protocol gathered while commands run.
class VL_API LazyNotificationData {
 public:
  virtual ~LazyNotificationData() = default;
  // Folds later data of the same protocol into this one; false when the kinds differ
  // (the subject then keeps both).
  virtual bool Merge(const LazyNotificationData& later) = 0;
};

template <class T>
class ListLazyNotificationData : public LazyNotificationData {
 public:
  // Above this many entries only "the whole list changed" is kept.
  static constexpr int32 kMaxEntries = 100;

  ListLazyNotificationData() = default;

  // Each call reports the net change since the data was made: an entry added and then
  // deleted was never there; one deleted and added again has changed.
  void ItemAdded(const T& item) {
    if (fWholeList) return;
    if (Erase(fDeleted, item)) {
      Insert(fChanged, item);
    } else {
      Insert(fAdded, item);
    }
    CheckSize();
  }
  void ItemChanged(const T& item) {
    if (fWholeList || Contains(fAdded, item) || Contains(fDeleted, item)) return;
    Insert(fChanged, item);
    CheckSize();
  }
  void ItemDeleted(const T& item) {
    if (fWholeList) return;
    if (Erase(fAdded, item)) return;
    Erase(fChanged, item);
    Insert(fDeleted, item);
    CheckSize();
  }
  void WholeListChanged() {
    fWholeList = true;
    fAdded.clear();
    fChanged.clear();
    fDeleted.clear();
  }

  bool IsWholeListChanged() const { return fWholeList; }
  // Entries in the order they were first reported; empty once the whole list changed.
  const Q7Vector<T>& GetAddedItems() const { return fAdded; }
  const Q7Vector<T>& GetChangedItems() const { return fChanged; }
  const Q7Vector<T>& GetDeletedItems() const { return fDeleted; }
  int32 CountEntries() const { return static_cast<int32>(fAdded.size() + fChanged.size() + fDeleted.size()); }

  bool Merge(const LazyNotificationData& later) override {
    auto* other = dynamic_cast<const ListLazyNotificationData<T>*>(&later);
    if (!other) return false;
    if (other->fWholeList) {
      WholeListChanged();
      return true;
    }
    for (const T& item : other->fAdded) ItemAdded(item);
    for (const T& item : other->fChanged) ItemChanged(item);
    for (const T& item : other->fDeleted) ItemDeleted(item);
    return true;
  }

 private:
  static bool Contains(const Q7Vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  static void Insert(Q7Vector<T>& list, const T& item) {
    if (!Contains(list, item)) list.push_back(item);
  }
  static bool Erase(Q7Vector<T>& list, const T& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
  }
  void CheckSize() {
    if (CountEntries() > kMaxEntries) WholeListChanged();
  }

  Q7Vector<T> fAdded;
  Q7Vector<T> fChanged;
  Q7Vector<T> fDeleted;
  bool fWholeList = false;
};
