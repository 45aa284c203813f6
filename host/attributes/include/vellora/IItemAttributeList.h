// The page item's own attributes, at most one per class, kept in ascending class order.
// They change through the apply and remove attribute commands, which undo.
#pragma once
#include "vellora/AttributeBossList.h"
#include "vellora/AttributeClasses.h"
#include "vellora/IRvUnknown.h"

class IRvStream;

constexpr RvIID kItemAttributeListIID{0xfd610};

class IItemAttributeList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kItemAttributeListIID;

  // The item's own attribute of the class, queried for iid; nil when it has none. The
  // object is the list's: read it, change it only through the commands.
  virtual IRvUnknown* QueryAttribute(ClassID cls, RvIID iid) const = 0;
  virtual bool16 HasAttribute(ClassID cls) const = 0;
  virtual const AttributeBossList& GetAttributes() const = 0;
  // Each attribute of the list replaces the item's own of its class; one equal to what
  // the item has changes nothing.
  virtual void ApplyAttributes(const AttributeBossList& attributes) = 0;
  virtual void ApplyAttribute(const IRvUnknown* attr) = 0;
  virtual void RemoveAttribute(ClassID cls) = 0;
  virtual int32 CountAttributes() const = 0;
  virtual ClassID GetNthAttributeClass(int32 n) const = 0;
  virtual ~IItemAttributeList() = default;
  virtual void ReadWrite(IRvStream* stream, const ImplementationID& implementation) = 0;
};

// The commands: their boss's IItemAttributeList holds what to apply (or, for removing,
// attributes of the classes to remove); the item list names the page items.
constexpr ClassID kApplyItemAttributesCmdBoss{0xf8d80};
constexpr ClassID kRemoveItemAttributesCmdBoss{0xf8d81};
