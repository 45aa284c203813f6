// The graphic attributes of the selection, named by the page items' paint classes
// whatever is selected (a text selection answers its text paint of the same target): an
// attribute of a class as the selected objects have it (the first argument picks which
// of them; 0 the first), and the different values of a class among them.
#pragma once
#include "vellora/IRvUnknown.h"

class IDataBase;

constexpr RvIID kGraphicAttributeSuiteIID{0x6e32};

class IGraphicAttributeSuite : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kGraphicAttributeSuiteIID;
  // One reference for the caller; nil when none of them has one.
  virtual IRvUnknown* QueryAttribute(int32 which, ClassID cls, RvIID iid) = 0;
  // How many different effective values of the class the selection has (a suite that
  // keeps no values answers none).
  virtual int32 CountValues(ClassID) { return 0; }
  // The index-th of those values queried for iid, one reference; nil past the end.
  virtual IRvUnknown* QueryValue(int32, ClassID, RvIID) { return nullptr; }
  virtual ~IGraphicAttributeSuite() = default;
};
