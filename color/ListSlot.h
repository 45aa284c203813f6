// An entry of a list that may name one UID more than once (a stored list can): the UID
// and which of its entries this is, numbered from 0, so that each entry is a distinct
// value of a RankedSequence.
#pragma once
#include <cstddef>
#include <functional>

#include "vellora/RankedSequence.h"
#include "vellora/UIDRef.h"

struct ListSlot {
  uint32 uid;
  uint32 copy;
  bool operator==(const ListSlot& other) const { return uid == other.uid && copy == other.copy; }
};
struct ListSlotHash {
  std::size_t operator()(const ListSlot& slot) const {
    return std::hash<uint64>{}((static_cast<uint64>(slot.copy) << 32) | slot.uid);
  }
};
using ListSlots = RankedSequence<ListSlot, ListSlotHash>;
