// A persistent object named by its database and its UID.
#pragma once
#include <functional>

#include "vellora/IDType.h"

class IDataBase;

class VL_API UIDRef {
 public:
  constexpr UIDRef() noexcept = default;
  constexpr UIDRef(IDataBase* db, UID uid) noexcept : fDataBase(db), fUID(uid) {}

  IDataBase* GetDataBase() const noexcept { return fDataBase; }
  UID GetUID() const noexcept { return fUID; }
  // A database and a UID other than kInvalidUID (whether the object lives is the database's).
  bool IsValid() const noexcept { return fDataBase != nullptr && fUID != kInvalidUID; }

  friend bool operator==(const UIDRef&, const UIDRef&) noexcept = default;
  bool operator<(const UIDRef& other) const noexcept {
    if (fDataBase != other.fDataBase) return std::less<IDataBase*>{}(fDataBase, other.fDataBase);
    return fUID < other.fUID;
  }

  // No database, kInvalidUID.
  static const UIDRef gNull;

 private:
  IDataBase* fDataBase = nullptr;
  UID fUID = kInvalidUID;
};

template <>
struct std::hash<UIDRef> {
  std::size_t operator()(const UIDRef& ref) const noexcept {
    return std::hash<IDataBase*>{}(ref.GetDataBase()) ^ (std::hash<UID>{}(ref.GetUID()) << 1);
  }
};
