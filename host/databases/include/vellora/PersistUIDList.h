// A UID list that streams itself: a count, then each UID as an owned object (ReadWrite) or
// as a reference (ReadWriteReference). Reading replaces the list; a stored count is never
// trusted beyond the bytes that remain.
#pragma once
#include "vellora/IRvStream.h"
#include "vellora/UIDList.h"

class VL_API PersistUIDList : public UIDList {
 public:
  using UIDList::UIDList;
  PersistUIDList() = default;
  explicit PersistUIDList(const UIDList& list) : UIDList(list) {}

  void ReadWrite(IRvStream* stream, ImplementationID impl = kInvalidImpl);
  void ReadWriteReference(IRvStream* stream, ImplementationID impl = kInvalidImpl);

 private:
  void Transfer(IRvStream* stream, bool owned);
};
