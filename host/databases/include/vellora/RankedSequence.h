// A sequence of distinct values with logarithmic insert at a position, erase, n-th entry
// and position of a value: the orders of lists of thousands, which change an entry at a
// time. Each entry carries an ordering label; a ranked index over the labels gives
// positions, a hashed index over the values finds an entry. Labels are spaced apart so
// that an insert between two entries rarely finds no room; when it does, only the
// smallest aligned range of labels around it that is sparse enough is spread out again,
// so that inserting many entries at one place still costs O(log n) each.
#pragma once
#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ranked_index.hpp>
#include <boost/multi_index_container.hpp>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

template <class T, class Hash = std::hash<T>>
class RankedSequence {
  struct Entry {
    std::uint64_t label;
    T value;
  };
  using Container = boost::multi_index_container<
      Entry, boost::multi_index::indexed_by<
                 boost::multi_index::ranked_unique<
                     boost::multi_index::member<Entry, std::uint64_t, &Entry::label>>,
                 boost::multi_index::hashed_unique<boost::multi_index::member<Entry, T, &Entry::value>, Hash>>>;
  using Ordered = typename Container::template nth_index<0>::type;

 public:
  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator() = default;
    explicit const_iterator(typename Ordered::const_iterator it) : fIt(it) {}
    const T& operator*() const { return fIt->value; }
    const T* operator->() const { return &fIt->value; }
    const_iterator& operator++() { ++fIt; return *this; }
    const_iterator operator++(int) { const_iterator was = *this; ++fIt; return was; }
    const_iterator& operator--() { --fIt; return *this; }
    bool operator==(const const_iterator& other) const { return fIt == other.fIt; }
    bool operator!=(const const_iterator& other) const { return fIt != other.fIt; }

   private:
    typename Ordered::const_iterator fIt;
  };

  RankedSequence() = default;
  RankedSequence(const RankedSequence&) = default;
  RankedSequence& operator=(const RankedSequence&) = default;
  RankedSequence(RankedSequence&&) noexcept = default;
  RankedSequence& operator=(RankedSequence&&) noexcept = default;

  std::size_t size() const { return fEntries.size(); }
  bool empty() const { return fEntries.empty(); }
  const_iterator begin() const { return const_iterator(Order().begin()); }
  const_iterator end() const { return const_iterator(Order().end()); }
  void clear() { fEntries.clear(); }

  // The entry at position i; i must be below size().
  const T& at(std::size_t i) const { return Order().nth(i)->value; }
  bool contains(const T& value) const { return Values().find(value) != Values().end(); }
  // The position of the value, or -1 when it is not in the sequence.
  std::ptrdiff_t position(const T& value) const {
    auto it = Values().find(value);
    if (it == Values().end()) return -1;
    return static_cast<std::ptrdiff_t>(Order().rank(fEntries.template project<0>(it)));
  }

  // Inserts the value before position at (at == size() appends); false when the value is
  // already in the sequence or at is past the end.
  bool insert(std::size_t at, const T& value) {
    if (at > size() || contains(value)) return false;
    std::uint64_t label = 0;
    if (!LabelFor(at, label)) {
      MakeRoom(at);
      LabelFor(at, label);
    }
    fEntries.insert(Entry{label, value});
    return true;
  }
  bool push_back(const T& value) { return insert(size(), value); }

  // Removes the entry at position i; false when there is none.
  bool erase_at(std::size_t i) {
    if (i >= size()) return false;
    fEntries.template get<0>().erase(Order().nth(i));
    return true;
  }
  // Removes the value; its former position, or -1 when it was not in the sequence.
  std::ptrdiff_t erase(const T& value) {
    auto& values = fEntries.template get<1>();
    auto it = values.find(value);
    if (it == values.end()) return -1;
    const auto at = static_cast<std::ptrdiff_t>(Order().rank(fEntries.template project<0>(it)));
    values.erase(it);
    return at;
  }

  // Replaces the content with the values in order; a repeated value is kept once, at its
  // first place.
  template <class Range>
  void assign(const Range& values) {
    fEntries.clear();
    std::uint64_t label = kStart;
    auto& order = fEntries.template get<0>();
    for (const T& value : values) {
      if (contains(value)) continue;
      order.insert(order.end(), Entry{label, value});
      label += kGap;
    }
  }
  std::vector<T> values() const { return std::vector<T>(begin(), end()); }

  bool operator==(const RankedSequence& other) const {
    if (size() != other.size()) return false;
    auto b = other.begin();
    for (auto a = begin(); a != end(); ++a, ++b)
      if (!(*a == *b)) return false;
    return true;
  }

 private:
  static constexpr std::uint64_t kGap = std::uint64_t{1} << 32;
  static constexpr std::uint64_t kStart = std::uint64_t{1} << 62;
  static constexpr int kLimitBits = 63;
  static constexpr std::uint64_t kLimit = std::uint64_t{1} << kLimitBits;  // labels lie below

  const Ordered& Order() const { return fEntries.template get<0>(); }
  const auto& Values() const { return fEntries.template get<1>(); }

  // A free label for an entry before position at; false when the neighbours leave none.
  bool LabelFor(std::size_t at, std::uint64_t& label) const {
    const std::size_t n = size();
    if (n == 0) {
      label = kStart;
      return true;
    }
    const std::uint64_t low = at > 0 ? Order().nth(at - 1)->label : 0;
    const std::uint64_t high = at < n ? Order().nth(at)->label : kLimit;
    if (high - low < 2) return false;
    const std::uint64_t step = std::min(kGap, (high - low) / 2);
    if (at == n)
      label = low + step;  // appends keep the wide gap, so that the next ones find room
    else if (at == 0)
      label = high - step;
    else
      label = low + (high - low) / 2;
    return true;
  }

  // Spreads out the labels of the smallest aligned range around the insert point whose
  // entries fill less than (3/4)^bits of it, so that the range then has room.
  void MakeRoom(std::size_t at) {
    auto& order = fEntries.template get<0>();
    const std::uint64_t anchor = order.nth(at > 0 ? at - 1 : at)->label;
    for (int bits = 2; bits <= kLimitBits; ++bits) {
      const std::uint64_t width = std::uint64_t{1} << bits;
      const std::uint64_t base = anchor & ~(width - 1);
      auto first = order.lower_bound(base);
      auto last = order.lower_bound(base + width);
      const std::size_t count = order.rank(last) - order.rank(first);
      if (static_cast<double>(count + 1) > std::pow(4.0 / 3.0, bits)) continue;
      std::vector<T> kept;
      kept.reserve(count);
      for (auto it = first; it != last; ++it) kept.push_back(it->value);
      auto hint = order.erase(first, last);
      const std::uint64_t step = width / (count + 1);
      std::uint64_t label = base;
      for (const T& value : kept) {
        label += step;
        hint = std::next(order.insert(hint, Entry{label, value}));
      }
      return;
    }
    Relabel();  // more entries than the label space was sized for
  }

  // Spaces every label apart again, keeping the order.
  void Relabel() {
    std::vector<T> kept = values();
    assign(kept);
  }

  Container fEntries;
};
