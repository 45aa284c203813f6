// The interfaces of stored swatches and inks, fetched by database and UID, shared by the
// three utility services.
#pragma once
#include "vellora/IDataBase.h"
#include "vellora/InterfacePtr.h"

namespace swatchutils {

// Nil for a nil database, kInvalidUID or an object without the interface.
template <class T>
InterfacePtr<T> Open(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

template <class T>
InterfacePtr<T> Open(const UIDRef& ref, RvIID iid = T::kDefaultIID) {
  return Open<T>(ref.GetDataBase(), ref.GetUID(), iid);
}

// A tint within this of -1 is no tint.
inline bool IsNoTint(double tint) { return tint + 1 < 1e-8 && tint + 1 > -1e-8; }

}  // namespace swatchutils
