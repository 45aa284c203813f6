// The attributes of a page item, one value for each attribute class: a swatch UID for
// the paint classes, a real for tints, an int32 for flags and other values. Applying or
// removing them goes through the apply and remove attribute commands, which undo.
#pragma once
#include "vellora/IRvUnknown.h"

class IRvStream;
using RvReal = double;

constexpr RvIID kItemAttributeListIID{0xfd610};

class IItemAttributeList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemAttributeListIID;

  enum ValueKind : int32 { kUIDValue = 1, kRealValue = 2, kInt32Value = 3 };
  struct Value {
    ValueKind kind = kInt32Value;
    UID uid = kInvalidUID;
    RvReal real = 0;
    int32 number = 0;
  };

  virtual bool16 HasAttribute(ClassID cls) const = 0;
  // False when the item has no attribute of the class.
  virtual bool16 GetAttribute(ClassID cls, Value& value) const = 0;
  virtual void ApplyAttribute(ClassID cls, const Value& value) = 0;
  virtual void RemoveAttribute(ClassID cls) = 0;
  virtual int32 CountAttributes() const = 0;
  // In ascending class order.
  virtual ClassID GetNthAttributeClass(int32 n) const = 0;
  virtual ~IItemAttributeList() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};

// The paint classes of page items, per paint target 0, 1 and 2.
constexpr ClassID kItemColorAttrBoss[3] = {ClassID(0x6e64), ClassID(0x6e68), ClassID(0x6e89)};
constexpr ClassID kItemTintAttrBoss[3] = {ClassID(0x6e66), ClassID(0x6e69), ClassID(0x6e8a)};
constexpr ClassID kItemFlagAttrBoss[3] = {ClassID(0x6e67), ClassID(0x6e6a), ClassID(0x6e8b)};

// The commands: their boss's IItemAttributeList holds what to apply (or, for removing,
// the classes to remove); the item list names the page items.
constexpr ClassID kApplyItemAttributesCmdBoss{0xf8d80};
constexpr ClassID kRemoveItemAttributesCmdBoss{0xf8d81};
