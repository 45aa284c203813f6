// The UIDs of objects of one database (or of none), in order.
#pragma once
#include <initializer_list>
#include <vector>

#include "vellora/UIDRef.h"

class VL_API UIDList {
 public:
  UIDList() = default;
  explicit UIDList(IDataBase* db) : fDataBase(db) {}
  UIDList(IDataBase* db, UID uid) : fDataBase(db), fUIDs{uid} {}
  explicit UIDList(const UIDRef& ref) : UIDList(ref.GetDataBase(), ref.GetUID()) {}
  UIDList(IDataBase* db, std::initializer_list<UID> uids) : fDataBase(db), fUIDs(uids) {}
  virtual ~UIDList() = default;
  UIDList(const UIDList&) = default;
  UIDList(UIDList&&) noexcept = default;
  UIDList& operator=(const UIDList&) = default;
  UIDList& operator=(UIDList&&) noexcept = default;

  IDataBase* GetDataBase() const { return fDataBase; }
  // Rebinds the list; its UIDs stay.
  void SetDataBase(IDataBase* db) { fDataBase = db; }

  int32 Length() const { return static_cast<int32>(fUIDs.size()); }
  int32 size() const { return Length(); }
  bool16 IsEmpty() const { return fUIDs.empty() ? kTrue : kFalse; }

  // kInvalidUID for an index outside the list.
  UID At(int32 index) const;
  UID operator[](int32 index) const { return At(index); }
  UID First() const { return At(0); }
  UID Last() const { return At(Length() - 1); }
  // UIDRef::gNull's UID with the list's database for an index outside the list.
  UIDRef GetRef(int32 index) const { return UIDRef(fDataBase, At(index)); }

  void Append(UID uid) { fUIDs.push_back(uid); }
  // Appends the other list's UIDs; a list of another database is ignored (false).
  bool Append(const UIDList& other);
  bool Append(const UIDRef& ref);
  // index at Length() appends; an index outside 0..Length() is ignored.
  void Insert(UID uid, int32 index);
  void Remove(int32 index);
  // Removes the first occurrence; false when the UID is not listed.
  bool RemoveUID(UID uid);
  void Replace(int32 index, UID uid);
  void Clear() { fUIDs.clear(); }
  // Reserves room; false when the count is negative or the memory cannot be had.
  bool16 Preallocate(int32 count);

  // Index of the first occurrence, -1 when absent.
  int32 Location(UID uid) const;
  bool16 Contains(UID uid) const { return Location(uid) >= 0 ? kTrue : kFalse; }
  bool16 DoesExist(UID uid) const { return Contains(uid); }

  const std::vector<UID>& GetUIDs() const { return fUIDs; }
  std::vector<UID>::const_iterator begin() const { return fUIDs.begin(); }
  std::vector<UID>::const_iterator end() const { return fUIDs.end(); }

  bool operator==(const UIDList& other) const { return fDataBase == other.fDataBase && fUIDs == other.fUIDs; }

 protected:
  std::vector<UID>& MutableUIDs() { return fUIDs; }

 private:
  IDataBase* fDataBase = nullptr;
  std::vector<UID> fUIDs;
};

namespace UIDListUtils {
// Appends from's UIDs to to, in order; nothing when the databases differ (false).
VL_API bool AppendUIDLists(UIDList& to, const UIDList& from);
}  // namespace UIDListUtils
