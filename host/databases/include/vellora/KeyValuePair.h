// A key with its value, and the two ways vectors of them are kept: appended in the order
// of discovery and searched from the front, or sorted by the key as an unsigned 32-bit
// number, a new entry going in before the entries that already have its key.
#pragma once
#include <algorithm>

#include "vellora/IDType.h"
#include "vellora/Q7Vector.h"

template <class Key, class Value>
struct KeyValuePair {
  Key fKey;
  Value fValue;
};

namespace keyvalue {

template <class Key>
uint32 Unsigned(const Key& key) {
  return static_cast<uint32>(key.Get());
}

// Appended vectors: the first entry with the key, or nil.
template <class Key, class Value>
KeyValuePair<Key, Value>* FindFirst(Q7Vector<KeyValuePair<Key, Value>>& pairs, const Key& key) {
  for (auto& pair : pairs)
    if (pair.fKey == key) return &pair;
  return nullptr;
}

// Sorted vectors: the position of the first entry whose key is not below key.
template <class Key, class Value>
size_t LowerBound(const Q7Vector<KeyValuePair<Key, Value>>& pairs, const Key& key) {
  const auto it = std::lower_bound(pairs.begin(), pairs.end(), Unsigned(key),
                                   [](const KeyValuePair<Key, Value>& pair, uint32 k) { return Unsigned(pair.fKey) < k; });
  return static_cast<size_t>(it - pairs.begin());
}
template <class Key, class Value>
void InsertSorted(Q7Vector<KeyValuePair<Key, Value>>& pairs, const Key& key, Value value) {
  pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(LowerBound(pairs, key)),
               KeyValuePair<Key, Value>{key, std::move(value)});
}
// The first entry with the key, or nil.
template <class Key, class Value>
KeyValuePair<Key, Value>* FindSorted(Q7Vector<KeyValuePair<Key, Value>>& pairs, const Key& key) {
  const size_t at = LowerBound(pairs, key);
  return at < pairs.size() && pairs[at].fKey == key ? &pairs[at] : nullptr;
}
template <class Key, class Value>
void EraseSorted(Q7Vector<KeyValuePair<Key, Value>>& pairs, const Key& key) {
  const size_t at = LowerBound(pairs, key);
  if (at < pairs.size() && pairs[at].fKey == key) pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace keyvalue
