// UID references, lists and the list that streams itself.
#include <cstring>
#include <new>
#include <stdexcept>

#include "vellora/PersistUIDList.h"

// Holds UIDs in order for one database and carries them through a stream. Edits check their index
// or database first and leave the list unchanged on a mismatch. Nothing filters duplicates, so
// Location, and RemoveUID through it, act on the first match. Both stream entry points meet in
// Transfer, whose flag picks owned objects or references.
const UIDRef UIDRef::gNull{};

UID UIDList::At(int32 index) const {
  if (index < 0 || index >= Length()) return kInvalidUID;
  return fUIDs[static_cast<std::size_t>(index)];
}

bool UIDList::Append(const UIDList& other) {
  if (&other == this) {
    // Inserting a vector's own range into itself is undefined, since growth moves the elements
    // being read.
    const std::vector<UID> copy = fUIDs;
    fUIDs.insert(fUIDs.end(), copy.begin(), copy.end());
    return true;
  }
  // A bare UID means something only within its database; an empty list from another one adds
  // nothing and is accepted.
  if (other.fDataBase != fDataBase && !other.fUIDs.empty()) return false;
  fUIDs.insert(fUIDs.end(), other.fUIDs.begin(), other.fUIDs.end());
  return true;
}

bool UIDList::Append(const UIDRef& ref) {
  if (ref.GetDataBase() != fDataBase) return false;
  fUIDs.push_back(ref.GetUID());
  return true;
}

void UIDList::Insert(UID uid, int32 index) {
  // An index equal to Length() is allowed and appends.
  if (index < 0 || index > Length()) return;
  fUIDs.insert(fUIDs.begin() + index, uid);
}

void UIDList::Remove(int32 index) {
  if (index < 0 || index >= Length()) return;
  fUIDs.erase(fUIDs.begin() + index);
}

bool UIDList::RemoveUID(UID uid) {
  const int32 at = Location(uid);
  if (at < 0) return false;
  Remove(at);
  return true;
}

void UIDList::Replace(int32 index, UID uid) {
  if (index < 0 || index >= Length()) return;
  fUIDs[static_cast<std::size_t>(index)] = uid;
}

bool16 UIDList::Preallocate(int32 count) {
  if (count < 0) return kFalse;
  try {
    fUIDs.reserve(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return kFalse;
  } catch (const std::length_error&) {
    return kFalse;
  }
  return kTrue;
}

int32 UIDList::Location(UID uid) const {
  // Four UIDs to a compare, 32 to a test: lists of thousands are searched at every add.
  using Lanes = uint32 __attribute__((vector_size(16)));
  constexpr std::size_t kLanes = 4, kBlock = 32;
  const uint32 wanted = uid.Get();
  const UID* uids = fUIDs.data();
  const std::size_t size = fUIDs.size();
  std::size_t i = 0;
  for (; i + kBlock <= size; i += kBlock) {
    Lanes hits{};
    for (std::size_t j = 0; j < kBlock; j += kLanes) {
      Lanes four;
      std::memcpy(&four, uids + i + j, sizeof four);
      hits |= four == wanted;
    }
    // Breaking leaves i at the start of the matching block, so the loop below finds the exact
    // index. With 70 UIDs and a match at 40, block 0 passes, block 32 breaks, and the scan runs
    // from 32 to 40.
    if (hits[0] | hits[1] | hits[2] | hits[3]) break;
  }
  for (; i < size; ++i)
    if (uids[i].Get() == wanted) return static_cast<int32>(i);
  return -1;
}

namespace UIDListUtils {
bool AppendUIDLists(UIDList& to, const UIDList& from) { return to.Append(from); }
}  // namespace UIDListUtils

void PersistUIDList::ReadWrite(IRvStream* stream, ImplementationID) { Transfer(stream, true); }

void PersistUIDList::ReadWriteReference(IRvStream* stream, ImplementationID) { Transfer(stream, false); }

void PersistUIDList::Transfer(IRvStream* stream, bool owned) {
  if (!stream) return;
  int32 count = Length();
  stream->XferCount(count, 4);
  std::vector<UID>& uids = MutableUIDs();
  if (owned) {
    // Owned UIDs in one transfer: writing leaves them as they are, a short read keeps none.
    if (stream->IsReading()) uids.assign(static_cast<std::size_t>(count), kInvalidUID);
    stream->XferObjects(uids.data(), count);
    if (stream->IsReading() && stream->GetError() != kStreamOK) uids.clear();
    return;
  }
  if (!stream->IsReading()) {
    for (UID uid : GetUIDs()) stream->XferReference(uid);
    return;
  }
  // Unlike the owned branch, a failure here keeps the references read before it: if the third of
  // five fails, two remain.
  uids.clear();
  uids.reserve(static_cast<std::size_t>(count));
  for (int32 i = 0; i < count && stream->GetError() == kStreamOK; ++i) {
    UID uid;
    stream->XferReference(uid);
    if (stream->GetError() == kStreamOK) uids.push_back(uid);
  }
}
