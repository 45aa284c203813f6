// The attribute classes a change touched, each with a position (-2 when the whole
// object changed).
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kAttrChangeListIID{0xfd614};
constexpr ClassID kAttrChangeListBoss{0xf8d85};
constexpr int32 kAttrChangedEverywhere = -2;
constexpr int32 kAttrChangeMarker = kAttrChangedEverywhere;

class IAttrChangeList : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kAttrChangeListIID;

  virtual void Add(ClassID cls, int32 position) = 0;
  // The entry's index, -1 when the class is not in the list.
  virtual int32 Find(ClassID cls) const = 0;
  virtual int32 Count() const = 0;
  virtual ClassID GetNthClass(int32 n) const = 0;
  virtual int32 GetNthPosition(int32 n) const = 0;
  virtual ~IAttrChangeList() = default;
};
