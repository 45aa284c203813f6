// Multi-state objects: one hierarchy holds the items of every state, showing the active
// state's as its children; the state interface, the state commands and the walks that
// take every state along.
#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/Command.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IDataBase.h"
#include "vellora/IHierarchy.h"
#include "vellora/IMultiStateObject.h"
#include "vellora/PersistUIDList.h"
#include "vellora/UIDList.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/MultiState.h"

namespace {

// Keeps the items of several states in one hierarchy object and shows the active state's items as
// its children. MultiStateHierarchy owns the data; MultiStateObject finds it through StatesOf and
// forwards to it, and the commands work through that interface. An item's place is recorded twice,
// in its state's list and in its own parent link, and AddItem and RemoveChild change both
// together. Ordinary child calls see the active state alone, so code that must reach hidden items
// goes through EveryChild, as the deleting and collecting walks at the end do.
constexpr ImplementationID kMultiStateHierarchyImpl{0xf1280};
constexpr ImplementationID kMultiStateObjectImpl{0xf1281};
constexpr ImplementationID kStateCmdDataImpl{0xf1282};
constexpr ImplementationID kDeleteStateCmdImpl{0xf1283};
constexpr ImplementationID kAddStateCmdImpl{0xf1284};
constexpr ImplementationID kMoveToStateCmdImpl{0xf1285};
constexpr ImplementationID kMultiStateUtilsImpl{0xf1286};
constexpr ImplementationID kSetActiveStateCmdImpl{0xf1287};

// A state's value and the size of its stored header (value, item count).
constexpr int32 kStateHeaderSize = 4 + 4;

// The value identifies the state and the position in fStates gives its order; the two are
// independent, so values 4, 0, 2 in that order are fine.
struct State {
  int32 value = 0;
  std::vector<UID> items;
};

// Gives null for a missing database or an invalid or deleted UID, so callers test just the result.
// The reference goes to the caller, who puts it in an InterfacePtr.
IHierarchy* QueryNode(IDataBase* db, UID uid) {
  if (!db || !uid.IsValid() || !db->IsValidUID(uid)) return nullptr;
  return static_cast<IHierarchy*>(db->Instantiate(uid, kHierarchyIID));
}

// The hierarchy of a multi-state object. Stored: the parent as a reference, the active
// state, a count of states and for each its value and its items as owned objects.
class MultiStateHierarchy : public CRvUnknown<IHierarchy> {
 public:
  // A new object starts with an empty state 0, which is also the active one, so AddChild works
  // before any state has been added.
  explicit MultiStateHierarchy(IRvUnknown* boss) : CRvUnknown(boss) { fStates.push_back({0, {}}); }

  UID GetParentUID() const override { return fParent; }
  IHierarchy* QueryParent() const override { return QueryNode(::GetDataBase(this), fParent); }

  int32 GetChildCount() const override {
    const State* state = Find(fActive);
    return state ? static_cast<int32>(state->items.size()) : 0;
  }
  UID GetChildUID(int32 n) const override { return Item(fActive, n); }
  IHierarchy* QueryChild(int32 n) const override { return QueryNode(::GetDataBase(this), GetChildUID(n)); }
  // An item of a hidden state gives -1 here even though its parent link names this object.
  int32 GetChildIndex(UID child) const override {
    const State* state = Find(fActive);
    if (!state) return -1;
    const auto it = std::find(state->items.begin(), state->items.end(), child);
    return it == state->items.end() ? -1 : static_cast<int32>(it - state->items.begin());
  }

  // A child added through the plain hierarchy call joins the active state and must pass the tests
  // of AddItem.
  bool16 AddChild(UID child, int32 position) override { return AddItem(child, fActive, position); }

  // Searches every state: an item goes from whichever state holds it.
  bool16 RemoveChild(UID child) override {
    for (std::size_t s = 0; s < fStates.size(); ++s) {
      auto& items = fStates[s].items;
      const auto it = std::find(items.begin(), items.end(), child);
      if (it == items.end()) continue;
      PreDirty();
      fStates[s].items.erase(it);
      InterfacePtr<IHierarchy> node(QueryNode(::GetDataBase(this), child));
      // The parent link is cleared only while it still names this object; an item whose link
      // already points elsewhere keeps it.
      if (node && node->GetParentUID() == ::GetUID(this)) node->SetParentUID(kInvalidUID);
      return kTrue;
    }
    return kFalse;
  }

  void SetParentUID(UID parent) override {
    if (parent == fParent) return;
    PreDirty();
    fParent = parent;
  }

  IHierarchy* QueryRoot() const override { return vlhost::QueryTreeRoot(this); }
  UID GetRootUID() const override {
    InterfacePtr<IHierarchy> root(QueryRoot());
    return root ? ::GetUID(root.get()) : kInvalidUID;
  }
  void CollectObjectsWith(UIDList* out, const RvIID& iid) const override {
    vlhost::CollectBranchObjects(this, out, iid);
  }

  // ---- the states, for the state interface ----
  int32 StateOfItem(UID item) const {
    IDataBase* db = ::GetDataBase(this);
    std::unordered_set<UID> seen;
    // Up from the item to the child of this object that holds it.
    for (UID at = item; at.IsValid() && seen.insert(at).second;) {
      for (const State& state : fStates)
        if (std::find(state.items.begin(), state.items.end(), at) != state.items.end()) return state.value;
      InterfacePtr<IHierarchy> node(QueryNode(db, at));
      at = node ? node->GetParentUID() : kInvalidUID;
      // Arriving at this object means that the node just left names it as parent but is in none of
      // its states, so the search ends without an answer.
      if (at == ::GetUID(this)) break;
    }
    return IMultiStateObject::kNoState;
  }
  int32 Active() const { return fActive; }
  void SetActive(int32 value) {
    // A value that names no state is ignored without an error; SetActiveStateCmd looks it up first
    // so that it can report a failure.
    if (value == fActive || !Find(value)) return;
    PreDirty();
    fActive = value;
  }
  int32 Count() const { return static_cast<int32>(fStates.size()); }
  int32 NthState(int32 n) const {
    return n >= 0 && n < Count() ? fStates[static_cast<std::size_t>(n)].value : IMultiStateObject::kNoState;
  }
  // Values are unique and not negative; the negative range stays free so that kNoState cannot be
  // mistaken for a state.
  bool16 AddState(int32 value, int32 position) {
    if (value < 0 || Find(value)) return kFalse;
    PreDirty();
    // With three states, position 1 puts the new one second, while -1, 3 and 7 all put it at the
    // end.
    const std::size_t at = position < 0 || position > Count() ? fStates.size() : static_cast<std::size_t>(position);
    fStates.insert(fStates.begin() + static_cast<std::ptrdiff_t>(at), State{value, {}});
    // The first state added to an object that had none becomes active, since fActive held kNoState
    // until then.
    if (fStates.size() == 1) fActive = value;
    return kTrue;
  }
  bool16 RemoveState(int32 value) {
    const auto it = std::find_if(fStates.begin(), fStates.end(), [value](const State& s) { return s.value == value; });
    // A state that still holds items is refused: erasing it would leave items whose parent link
    // names this object while no list holds them. The caller empties the state first, as
    // DeleteStateCmd does.
    if (it == fStates.end() || !it->items.empty()) return kFalse;
    PreDirty();
    fStates.erase(it);
    // Runs after the erase, so the front is a state that remains. Of states 0, 1 and 2 with 0
    // active, removing 0 makes 1 active.
    if (value == fActive) fActive = fStates.empty() ? IMultiStateObject::kNoState : fStates.front().value;
    return kTrue;
  }
  int32 ItemCount(int32 value) const {
    const State* state = Find(value);
    return state ? static_cast<int32>(state->items.size()) : 0;
  }
  // Serves hidden states as well as the active one. An unknown state or an index out of range
  // gives kInvalidUID, so callers need no test of their own beforehand.
  UID Item(int32 value, int32 n) const {
    const State* state = Find(value);
    if (!state || n < 0 || n >= static_cast<int32>(state->items.size())) return kInvalidUID;
    return state->items[static_cast<std::size_t>(n)];
  }
  bool16 AddItem(UID child, int32 value, int32 position) {
    IDataBase* db = ::GetDataBase(this);
    InterfacePtr<IHierarchy> node(QueryNode(db, child));
    const State* state = Find(value);
    // The item must be free: no parent and in none of the states, since it can have one place in
    // the tree. Refusing this object and its ancestors keeps the tree without loops. All of this
    // is settled before PreDirty, so a refusal changes nothing.
    if (!state || !node || node->GetParentUID() != kInvalidUID || Holds(child) || IsSelfOrAncestor(child))
      return kFalse;
    PreDirty();
    auto& items = Find(value)->items;
    const int32 count = static_cast<int32>(items.size());
    const std::size_t at = position < 0 || position > count ? items.size() : static_cast<std::size_t>(position);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), child);
    // The second half of the link; without it the item would be listed here but could not find its
    // way up to this object.
    node->SetParentUID(::GetUID(this));
    return kTrue;
  }
  // Runs through the states in their order, hidden ones included: states holding a, b and c, d
  // give a, b, c, d.
  std::vector<UID> AllItems() const {
    std::vector<UID> out;
    for (const State& state : fStates) out.insert(out.end(), state.items.begin(), state.items.end());
    return out;
  }

  // Reading drops kInvalidUID, an item a state before held already and a repeated state
  // value; an active value that names no state gives the first state. A damaged stream
  // keeps the states read whole before the damage.
  void ReadWrite(IRvStream* stream, ImplementationID impl) {
    // The order of these transfers is the stored form, shared by writing and reading, so a change
    // here must fit data that is already stored.
    stream->XferReference(fParent);
    stream->XferInt32(fActive);
    int32 count = Count();
    stream->XferCount(count, kStateHeaderSize);
    if (!stream->IsReading()) {
      for (State& state : fStates) {
        stream->XferInt32(state.value);
        PersistUIDList items;
        for (UID uid : state.items) items.Append(uid);
        items.ReadWrite(stream, impl);
      }
      return;
    }
    // Drops the state 0 made by the constructor, which would otherwise make a stored state 0 look
    // like a repeat.
    fStates.clear();
    std::unordered_set<UID> held;
    for (int32 n = 0; n < count && stream->GetError() == kStreamOK; ++n) {
      State state;
      stream->XferInt32(state.value);
      PersistUIDList items;
      // The items are read before the value is judged, so that the stream stands at the next state
      // even when this one is dropped.
      items.ReadWrite(stream, impl);
      if (stream->GetError() != kStreamOK) break;
      // Stored states 0 {a, b}, 0 {c}, 1 {b, d} become 0 {a, b} and 1 {d}: the second 0 is skipped
      // whole, and b already belongs to the first state.
      if (state.value < 0 || Find(state.value)) continue;
      for (UID uid : items)
        if (uid.IsValid() && held.insert(uid).second) state.items.push_back(uid);
      fStates.push_back(std::move(state));
    }
    // An error anywhere in the read drops the parent link too, even when the link itself was read
    // before the damage.
    if (stream->GetError() != kStreamOK) fParent = kInvalidUID;
    if (!Find(fActive)) fActive = fStates.empty() ? IMultiStateObject::kNoState : fStates.front().value;
  }

 private:
  // The pointer leads into fStates and holds good until a state is added or erased.
  const State* Find(int32 value) const {
    for (const State& state : fStates)
      if (state.value == value) return &state;
    return nullptr;
  }
  State* Find(int32 value) {
    for (State& state : fStates)
      if (state.value == value) return &state;
    return nullptr;
  }
  // Looks through all the states, so an item of a hidden state cannot be added a second time to
  // the active one.
  bool Holds(UID uid) const {
    for (const State& state : fStates)
      if (std::find(state.items.begin(), state.items.end(), uid) != state.items.end()) return true;
    return false;
  }
  // Walks up the parent links; a loop in stored links ends the walk.
  bool IsSelfOrAncestor(UID uid) const {
    IDataBase* db = ::GetDataBase(this);
    std::unordered_set<UID> seen;
    UID at = ::GetUID(this);
    while (at.IsValid() && seen.insert(at).second) {
      if (at == uid) return true;
      InterfacePtr<IHierarchy> node(QueryNode(db, at));
      at = node ? node->GetParentUID() : kInvalidUID;
    }
    return false;
  }

  UID fParent = kInvalidUID;
  // A state's value, not its position. It names one of fStates, or is kNoState when there are
  // none; each method that changes the states keeps this true.
  int32 fActive = 0;
  std::vector<State> fStates;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(MultiStateHierarchy, kMultiStateHierarchyImpl);

// Gives null when the object's hierarchy is of another class, and the methods of the state
// interface then answer as if there were no states. The pointer is borrowed: use it within the
// call and do not release it.
MultiStateHierarchy* StatesOf(const IRvUnknown* self) {
  InterfacePtr<IHierarchy> node(const_cast<IRvUnknown*>(self), kHierarchyIID);
  // The reference goes with node; the boss keeps the implementation alive.
  return dynamic_cast<MultiStateHierarchy*>(node.get());
}

// The state interface over the object's hierarchy, which keeps the states.
class MultiStateObject : public CRvUnknown<IMultiStateObject> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 GetStateOfItem(UID item) const override {
    MultiStateHierarchy* states = StatesOf(this);
    return states ? states->StateOfItem(item) : kNoState;
  }
  int32 GetActiveState() const override {
    MultiStateHierarchy* states = StatesOf(this);
    return states ? states->Active() : kNoState;
  }
  // The second argument has no effect on the result.
  void SetActiveState(int32 state, int32) override {
    if (MultiStateHierarchy* states = StatesOf(this)) states->SetActive(state);
  }
  int32 GetStateCount() const override {
    MultiStateHierarchy* states = StatesOf(this);
    return states ? states->Count() : 0;
  }
  int32 GetNthState(int32 n) const override {
    MultiStateHierarchy* states = StatesOf(this);
    return states ? states->NthState(n) : kNoState;
  }
  bool16 AddState(int32 state, int32 position) override {
    MultiStateHierarchy* states = StatesOf(this);
    return states ? states->AddState(state, position) : kFalse;
  }
  bool16 RemoveState(int32 state) override {
    MultiStateHierarchy* states = StatesOf(this);
    return states ? states->RemoveState(state) : kFalse;
  }
  int32 GetItemCount(int32 state) const override {
    MultiStateHierarchy* states = StatesOf(this);
    return states ? states->ItemCount(state) : 0;
  }
  UID GetNthItem(int32 state, int32 n) const override {
    MultiStateHierarchy* states = StatesOf(this);
    return states ? states->Item(state, n) : kInvalidUID;
  }
  bool16 AddItem(UID item, int32 state, int32 position) override {
    MultiStateHierarchy* states = StatesOf(this);
    return states ? states->AddItem(item, state, position) : kFalse;
  }
};
VL_HOST_IMPLEMENTATION(MultiStateObject, kMultiStateObjectImpl);

// Carries the state value into a command, and for AddStateCmd also back out. Left unset it is
// kNoState.
class StateCmdData : public CRvUnknown<IStateCmdData> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetState(int32 state) override { fState = state; }
  int32 GetState() const override { return fState; }

 private:
  int32 fState = IMultiStateObject::kNoState;
};
VL_HOST_IMPLEMENTATION(StateCmdData, kStateCmdDataImpl);

// The state commands: the owner is the first entry of the item list.
class StateCommand : public Command {
 public:
  using Command::Command;

 protected:
  void SetUpTarget() override {
    if (IDataBase* db = GetItemListReference().GetDataBase()) SetTarget(db);
  }
  // The result is empty when the list is empty, the UID is not valid or the object has no state
  // interface; each Do tests for this before using it.
  InterfacePtr<IMultiStateObject> Owner() {
    const UIDList& items = GetItemListReference();
    IDataBase* db = items.GetDataBase();
    const UID owner = items.IsEmpty() ? kInvalidUID : items.First();
    if (!db || !owner.IsValid() || !db->IsValidUID(owner)) return {};
    return InterfacePtr<IMultiStateObject>(static_cast<IMultiStateObject*>(db->Instantiate(owner, kMultiStateObjectIID)));
  }
  // A command without data acts as if no state had been set. AddStateCmd takes that as a wish for
  // a new value; in the others kNoState matches no state and leads to a failure.
  int32 State() {
    InterfacePtr<IStateCmdData> data(fBoss, kStateCmdDataIID);
    return data ? data->GetState() : IMultiStateObject::kNoState;
  }
};

// Deletes the state's items with their branches, then the state.
class DeleteStateCmd : public StateCommand {
 public:
  using StateCommand::StateCommand;

 protected:
  RvString* CreateName() override { return new RvString("Delete State", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IMultiStateObject> owner = Owner();
    const int32 state = State();
    InterfacePtr<IHierarchy> node(owner, kHierarchyIID);
    if (!owner || !node || owner->GetItemCount(state) < 0) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    IDataBase* db = ::GetDataBase(owner.get());
    std::vector<UID> doomed;
    // The UIDs are collected first because RemoveChild shortens the list being counted. With a, b,
    // c, removing while counting up would take a, then find c at position 1 and leave b behind.
    for (int32 n = 0; n < owner->GetItemCount(state); ++n) doomed.push_back(owner->GetNthItem(state, n));
    for (UID item : doomed) {
      // Unlinks the item before its branch is deleted. This also empties the state, without which
      // RemoveState would refuse it.
      node->RemoveChild(item);
      vlhost::DeleteBranch(db, item);
    }
    // A value that names no state arrives here with nothing collected or deleted, and the refusal
    // of RemoveState becomes the command's failure.
    if (!owner->RemoveState(state)) ErrorUtils::RvSetGlobalErrorCode(kFailure);
  }
};
VL_HOST_IMPLEMENTATION(DeleteStateCmd, kDeleteStateCmdImpl);

// Adds the state after the last; -1 takes the value after the highest.
class AddStateCmd : public StateCommand {
 public:
  using StateCommand::StateCommand;

 protected:
  RvString* CreateName() override { return new RvString("New State", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IMultiStateObject> owner = Owner();
    if (!owner) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    int32 state = State();
    if (state == IMultiStateObject::kNoState) {
      state = 0;
      // With states 0 and 4 the value goes from 0 to 1 and then to 5. An object without states
      // gets 0.
      for (int32 n = 0; n < owner->GetStateCount(); ++n) state = std::max(state, owner->GetNthState(n) + 1);
    }
    // A value asked for by the caller fails here if the object already has it or if it is
    // negative.
    if (!owner->AddState(state)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    // Writes the value back so that the caller can read which state was made when it had asked for
    // any.
    if (InterfacePtr<IStateCmdData> data(fBoss, kStateCmdDataIID); data) data->SetState(state);
  }
};
VL_HOST_IMPLEMENTATION(AddStateCmd, kAddStateCmdImpl);

// Takes each item after the owner out of its parent and into the owner's state.
class MoveToStateCmd : public StateCommand {
 public:
  using StateCommand::StateCommand;

 protected:
  RvString* CreateName() override { return new RvString("Move to State", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IMultiStateObject> owner = Owner();
    const UIDList items = GetItemListReference();
    const int32 state = State();
    if (!owner || items.Length() < 2) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    for (int32 n = 1; n < items.Length(); ++n) {
      InterfacePtr<IHierarchy> node(QueryNode(items.GetDataBase(), items.At(n)));
      InterfacePtr<IHierarchy> parent(node ? node->QueryParent() : nullptr);
      // Comes before AddItem, which refuses an item that still has a parent. As RemoveChild
      // searches all states, this also moves an item from one state of the owner to another.
      if (parent) parent->RemoveChild(items.At(n));
      if (!node || !owner->AddItem(items.At(n), state)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    }
  }
};
VL_HOST_IMPLEMENTATION(MoveToStateCmd, kMoveToStateCmdImpl);

// Makes the state the owner's active one; a value that names no state of it fails.
class SetActiveStateCmd : public StateCommand {
 public:
  using StateCommand::StateCommand;

 protected:
  RvString* CreateName() override { return new RvString("Set Active State", RvString::kNoTranslate); }
  void Do() override {
    InterfacePtr<IMultiStateObject> owner = Owner();
    const int32 state = State();
    if (!owner || owner->GetItemCount(state) < 0) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    bool known = false;
    // Compares with the object's own values because SetActiveState ignores an unknown one without
    // an error.
    for (int32 n = 0; n < owner->GetStateCount() && !known; ++n) known = owner->GetNthState(n) == state;
    if (!known) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    owner->SetActiveState(state, 0);
  }
};
VL_HOST_IMPLEMENTATION(SetActiveStateCmd, kSetActiveStateCmdImpl);

class MultiStateUtils : public CRvUnknown<IMultiStateUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  int32 CheckObjects(const UIDList&) override { return 0; }
};
VL_HOST_IMPLEMENTATION(MultiStateUtils, kMultiStateUtilsImpl);

}  // namespace

namespace vlhost {

// Collects the branch from the top down, then deletes it from the bottom up. It does not take top
// out of its parent's list, so the caller does that first, as DeleteStateCmd does. Visited UIDs
// are remembered, so a loop in the child links ends.
void DeleteBranch(IDataBase* db, UID top) {
  std::vector<UID> pending{top}, doomed;
  std::unordered_set<UID> seen;
  while (!pending.empty()) {
    const UID uid = pending.back();
    pending.pop_back();
    if (!seen.insert(uid).second || !db->IsValidUID(uid)) continue;
    doomed.push_back(uid);
    // Children of hidden states are included; otherwise their objects would stay in the database
    // with a parent that is gone.
    for (UID child : EveryChild(db, uid)) pending.push_back(child);
  }
  // A node enters the list before anything found below it, so going backwards deletes children
  // ahead of their parents. For t with children a and b, and c under a, the list is t, b, a, c and
  // the deletions run c, a, b, t.
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
    if (db->IsValidUID(*it)) db->DeleteUID(*it);
}

// For a multi-state object the items of all states, for another node its children in order, and
// for a UID without a hierarchy an empty list. GetChildCount on a multi-state object would give
// just the active state.
std::vector<UID> EveryChild(IDataBase* db, UID uid) {
  InterfacePtr<IHierarchy> node(QueryNode(db, uid));
  if (!node) return {};
  if (auto* states = dynamic_cast<MultiStateHierarchy*>(node.get())) return states->AllItems();
  std::vector<UID> out;
  out.reserve(static_cast<std::size_t>(node->GetChildCount()));
  for (int32 i = 0; i < node->GetChildCount(); ++i) out.push_back(node->GetChildUID(i));
  return out;
}

// Starts at the item's parent, so an item that is itself a multi-state object is not its own
// owner. With nested objects the nearest one above is returned, and kInvalidUID when there is
// none.
UID FindStateOwner(IDataBase* db, UID item) {
  std::unordered_set<UID> seen{item};
  InterfacePtr<IHierarchy> node(QueryNode(db, item));
  for (UID at = node ? node->GetParentUID() : kInvalidUID; at.IsValid() && seen.insert(at).second;) {
    InterfacePtr<IMultiStateObject> owner(
        db->IsValidUID(at) ? static_cast<IMultiStateObject*>(db->Instantiate(at, kMultiStateObjectIID)) : nullptr);
    if (owner) return at;
    node = InterfacePtr<IHierarchy>(QueryNode(db, at));
    at = node ? node->GetParentUID() : kInvalidUID;
  }
  return kInvalidUID;
}

IHierarchy* QueryTreeRoot(const IHierarchy* node) {
  if (!node) return nullptr;
  // The InterfacePtr below releases one reference when it is replaced or handed on, so one is
  // added for it; the caller's own stays untouched.
  node->AddRef();
  InterfacePtr<IHierarchy> at(const_cast<IHierarchy*>(node));
  std::unordered_set<UID> seen{::GetUID(node)};
  for (;;) {
    InterfacePtr<IHierarchy> up(at->QueryParent());
    // Stops at a node without a parent, or at the last new node when parent links form a loop, so
    // the result is not null once node is given.
    if (!up || !seen.insert(::GetUID(up.get())).second) break;
    at = std::move(up);
  }
  // Hands the held reference to the caller, who must release it, as
  // MultiStateHierarchy::GetRootUID does through its InterfacePtr.
  return at.forget();
}

// Appends the node itself and each object below it that carries the interface, parents ahead of
// their children and hidden states included. What the list already holds stays in front.
void CollectBranchObjects(const IHierarchy* node, UIDList* out, const RvIID& iid) {
  if (!node || !out) return;
  IDataBase* db = ::GetDataBase(node);
  if (!db) return;
  std::vector<UID> pending{::GetUID(node)};
  std::unordered_set<UID> seen;
  while (!pending.empty()) {
    const UID uid = pending.back();
    pending.pop_back();
    if (!uid.IsValid() || !db->IsValidUID(uid) || !seen.insert(uid).second) continue;
    if (InterfacePtr<IRvUnknown> carrier(static_cast<IRvUnknown*>(db->Instantiate(uid, iid))); carrier) out->Append(uid);
    const std::vector<UID> children = EveryChild(db, uid);
    // Pushed in reverse because the stack gives back the last entry first: for children a and b, b
    // goes in before a, so a and all below it are collected before b.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
}

}  // namespace vlhost
