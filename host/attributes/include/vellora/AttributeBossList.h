// A set of attributes, at most one per class, kept in ascending class order. The list
// holds a reference to each attribute object it names.
#pragma once
#include <vector>

#include "vellora/IRvUnknown.h"

class IRvStream;

class VL_API AttributeBossList {
 public:
  AttributeBossList() = default;
  // A copy holds copies of the attributes, not the same objects.
  AttributeBossList(const AttributeBossList& other);
  AttributeBossList& operator=(const AttributeBossList& other);
  virtual ~AttributeBossList();

  int32 CountBossIDs() const { return static_cast<int32>(fEntries.size()); }
  ClassID GetClassN(int32 n) const;
  // The n-th attribute, or the one of a class, queried for iid (one reference); nil when
  // there is none or it does not answer iid.
  IRvUnknown* QueryBossN(int32 n, RvIID iid) const;
  IRvUnknown* QueryByClassID(ClassID cls, RvIID iid) const;
  bool16 ContainsClass(ClassID cls) const;
  // Puts attr under cls, its own class for kInvalidClass, in place of one of that class;
  // an object without an attribute value is not taken.
  void ApplyAttribute(const IRvUnknown* attr, ClassID cls);
  void ClearOverride(ClassID cls);
  void ClearAllOverrides();
  // The same classes with equal values.
  bool16 IsEqual(const AttributeBossList& other) const;

  // Stored: a count, then per attribute its class, its value's kind and the value. Read
  // back, a class that is no attribute class or a kind its class does not carry is
  // damaged data.
  void ReadWrite(IRvStream* stream);

 private:
  struct Entry {
    ClassID cls;
    IRvUnknown* boss;
  };
  std::vector<Entry> fEntries;
};

// A list made for a number of attributes; the second and third arguments are kept for
// the callers that pass them (0 and nil).
class VL_API ObjAttributeBossList : public AttributeBossList {
 public:
  ObjAttributeBossList(int32 expected = 0, int32 unused = 0, void* owner = nullptr);
};
