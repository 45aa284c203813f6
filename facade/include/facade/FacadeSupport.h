// Small pieces every facade operation uses: interfaces of a swatch, the failing end of a
// command sequence, the facade itself for calls that must be checked and recorded.
#pragma once
#include "facade/ISwatchFacade.h"
#include "vellora/CmdUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"

namespace facade {

template <class T>
InterfacePtr<T> Of(IRvUnknown* object, RvIID iid = T::kDefaultIID) {
  return InterfacePtr<T>(object, iid);
}

template <class T>
InterfacePtr<T> At(IDataBase* db, UID uid, RvIID iid = T::kDefaultIID) {
  if (!db || uid == kInvalidUID) return InterfacePtr<T>();
  return InterfacePtr<T>(static_cast<T*>(db->Instantiate(uid, iid)));
}

// The code becomes the global error code before the sequence ends, so the host rolls back
// everything the sequence holds.
inline ErrorCode FailSequence(ICommandSequence* sequence, ErrorCode code) {
  ErrorUtils::RvSetGlobalErrorCode(code, nullptr, nullptr, nullptr);
  CmdUtils::EndCommandSequence(sequence);
  return code;
}

}  // namespace facade
