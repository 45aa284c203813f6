// The content manager's hash table: chained buckets over the classic prime series, whose
// growth and head-first chains fix the order of every report and of the stored entries.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "vellora/Types.h"

namespace quire {

inline constexpr std::array<uint32, 28> kContentTablePrimes{
    53u,        97u,        193u,       389u,       769u,       1543u,      3079u,
    6151u,      12289u,     24593u,     49157u,     98317u,     196613u,    393241u,
    786433u,    1572869u,   3145739u,   6291469u,   12582917u,  25165843u,  50331653u,
    100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u};

// The first number of the series not below n (the last one when n is above them all).
inline uint32 NextContentTableSize(std::size_t n) {
  auto it = std::lower_bound(kContentTablePrimes.begin(), kContentTablePrimes.end(), n);
  return it == kContentTablePrimes.end() ? kContentTablePrimes.back() : *it;
}

template <class Value>
class ContentHashTable {
 public:
  ContentHashTable() : fBuckets(NextContentTableSize(100)) {}
  ~ContentHashTable() { Clear(); }
  ContentHashTable(const ContentHashTable&) = delete;
  ContentHashTable& operator=(const ContentHashTable&) = delete;

  std::size_t Count() const { return fCount; }
  std::size_t BucketCount() const { return fBuckets.size(); }

  Value* Find(uint32 key) {
    for (Node* n = fBuckets[key % fBuckets.size()]; n; n = n->next)
      if (n->key == key) return &n->value;
    return nullptr;
  }
  const Value* Find(uint32 key) const { return const_cast<ContentHashTable*>(this)->Find(key); }

  // Only when absent; a present key keeps its value. True when inserted.
  bool Insert(uint32 key, Value value) {
    Grow(fCount + 1);
    Node*& head = fBuckets[key % fBuckets.size()];
    for (Node* n = head; n; n = n->next)
      if (n->key == key) return false;
    head = new Node{key, std::move(value), head};
    ++fCount;
    return true;
  }

  bool Remove(uint32 key) {
    for (Node** at = &fBuckets[key % fBuckets.size()]; *at; at = &(*at)->next) {
      if ((*at)->key != key) continue;
      Node* gone = *at;
      *at = gone->next;
      delete gone;
      --fCount;
      return true;
    }
    return false;
  }

  // Keeps the bucket count: tables never shrink.
  void Clear() {
    for (Node*& head : fBuckets)
      while (head) {
        Node* gone = head;
        head = gone->next;
        delete gone;
      }
    fCount = 0;
  }

  // Removes every entry the predicate answers true for.
  template <class Pred>
  void RemoveIf(Pred pred) {
    for (Node*& head : fBuckets)
      for (Node** at = &head; *at;) {
        if (!pred((*at)->key, (*at)->value)) {
          at = &(*at)->next;
          continue;
        }
        Node* gone = *at;
        *at = gone->next;
        delete gone;
        --fCount;
      }
  }

  // Table order: buckets ascending, each chain from its head. fn(key, value) answers
  // false to stop.
  template <class Fn>
  void ForEach(Fn fn) const {
    for (Node* head : fBuckets)
      for (Node* n = head; n; n = n->next)
        if (!fn(n->key, n->value)) return;
  }
  template <class Fn>
  void ForEachMutable(Fn fn) {
    for (Node* head : fBuckets)
      for (Node* n = head; n; n = n->next)
        if (!fn(n->key, n->value)) return;
  }

  // The key after the given one in table order; false when it is absent or the last.
  bool NextKey(uint32 key, uint32& next) const {
    const std::size_t bucket = key % fBuckets.size();
    const Node* n = fBuckets[bucket];
    while (n && n->key != key) n = n->next;
    if (!n) return false;
    if (n->next) {
      next = n->next->key;
      return true;
    }
    for (std::size_t b = bucket + 1; b < fBuckets.size(); ++b)
      if (fBuckets[b]) {
        next = fBuckets[b]->key;
        return true;
      }
    return false;
  }

 private:
  struct Node {
    uint32 key;
    Value value;
    Node* next;
  };

  void Grow(std::size_t wanted) {
    if (wanted <= fBuckets.size()) return;
    const std::size_t size = NextContentTableSize(wanted);
    if (size <= fBuckets.size()) return;
    std::vector<Node*> grown(size, nullptr);
    for (Node*& head : fBuckets)
      while (head) {
        Node* moved = head;
        head = moved->next;
        Node*& to = grown[moved->key % size];
        moved->next = to;
        to = moved;
      }
    fBuckets.swap(grown);
  }

  std::vector<Node*> fBuckets;
  std::size_t fCount = 0;
};

}  // namespace quire
