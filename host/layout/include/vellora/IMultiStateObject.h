// Multi-state objects: page items whose children belong to states named by int32 values,
// one of which is active. Their hierarchy shows the active state's children; every
// state's items are the object's own.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/UIDList.h"

constexpr RvIID kMultiStateObjectIID{0x1450f};
constexpr RvIID kStateCmdDataIID{0x14515};
constexpr RvIID kMultiStateUtilsIID{0x14537};

// An object with states whose emptied states are removed.
constexpr ClassID kStatefulItemBoss{0x1450c};
// A multi-state object: the stateful item the single-state alert concerns.
constexpr ClassID kMultiStateItemBoss{0x145d8};
// Removes one state (IStateCmdData) of the owner its item list names, with its items.
constexpr ClassID kDeleteStateCmdBoss{0x14521};
// Adds a state (IStateCmdData; -1 for the next free value) to the owner its item list names.
constexpr ClassID kAddStateCmdBoss{0xf8f41};
// Moves the items after the owner in its item list into the owner's state IStateCmdData.
constexpr ClassID kMoveToStateCmdBoss{0xf8f42};
// Makes the state IStateCmdData the active one of the owner its item list names.
constexpr ClassID kSetActiveStateCmdBoss{0xf8f43};

class VL_API IMultiStateObject : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kMultiStateObjectIID;
  static constexpr int32 kNoState = -1;

  // The state that holds the item or the child of this object above it; kNoState for an
  // item of no state of this object.
  virtual int32 GetStateOfItem(UID item) const = 0;
  virtual int32 GetActiveState() const = 0;
  // A value that names no state changes nothing.
  virtual void SetActiveState(int32 state, int32 flags) = 0;
  virtual int32 GetStateCount() const = 0;
  // kNoState past the last state.
  virtual int32 GetNthState(int32 n) const = 0;

  // Refused for a value below 0 or one that names a state already; position -1 appends.
  virtual bool16 AddState(int32 state, int32 position = -1) = 0;
  // Refused for a state that holds items. The active state, removed, passes to the first.
  virtual bool16 RemoveState(int32 state) = 0;
  virtual int32 GetItemCount(int32 state) const = 0;
  virtual UID GetNthItem(int32 state, int32 n) const = 0;
  // Places a parentless page item into the state (position -1 appends), as AddChild does.
  virtual bool16 AddItem(UID item, int32 state, int32 position = -1) = 0;
};

// The command data of the state commands: one state value.
class VL_API IStateCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kStateCmdDataIID;
  virtual void SetState(int32 state) = 0;
  virtual int32 GetState() const = 0;
};

// Checks on multi-state objects; 0 when nothing speaks against them.
class VL_API IMultiStateUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kMultiStateUtilsIID;
  virtual int32 CheckObjects(const UIDList& objects) = 0;
};
