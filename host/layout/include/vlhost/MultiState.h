// Walking a branch with its states: a multi-state object's hierarchy shows its active
// state only, while copying, deleting and listing a branch take every state along.
#pragma once
#include <vector>

#include "vellora/IDType.h"
#include "vellora/Types.h"

class IDataBase;
class IHierarchy;
class UIDList;

namespace vlhost {

// A node's children; for a multi-state object the items of every state, state by state.
VL_API std::vector<UID> EveryChild(IDataBase* db, UID node);
// Deletes the object and its whole branch, every state included, without recursion (a
// deep branch costs no stack); an object met twice in damaged links is deleted once.
VL_API void DeleteBranch(IDataBase* db, UID top);
// The nearest ancestor of the item that carries IMultiStateObject; kInvalidUID for none.
VL_API UID FindStateOwner(IDataBase* db, UID item);

// What every IHierarchy answers for QueryRoot and CollectObjectsWith: the top of the
// node's tree (a loop in damaged links ends the walk), and the branch's objects that carry
// the interface, every state of a multi-state object included, without recursion.
VL_API IHierarchy* QueryTreeRoot(const IHierarchy* node);
VL_API void CollectBranchObjects(const IHierarchy* node, UIDList* out, const RvIID& iid);

}  // namespace vlhost
