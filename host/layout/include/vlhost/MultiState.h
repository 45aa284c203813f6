// Walking a branch with its states: a multi-state object's hierarchy shows its active
// state only, while copying, deleting and listing a branch take every state along.
#pragma once
#include <vector>

#include "vellora/IDType.h"
#include "vellora/Types.h"

class IDataBase;

namespace vlhost {

// A node's children; for a multi-state object the items of every state, state by state.
VL_API std::vector<UID> EveryChild(IDataBase* db, UID node);
// The nearest ancestor of the item that carries IMultiStateObject; kInvalidUID for none.
VL_API UID FindStateOwner(IDataBase* db, UID item);

}  // namespace vlhost
