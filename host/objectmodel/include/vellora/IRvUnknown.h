// The base interface of every implementation: query by interface ID and boss-level
// reference counting.
#pragma once
#include "vellora/IDType.h"

// Asking any implementation for this ID answers its boss.
constexpr RvIID kRvUnknownIID{0x132};

class VL_API IRvUnknown {
 public:
  // Answers the implementation serving iid on the same boss, with a reference added,
  // or nil when the boss has none.
  virtual IRvUnknown* QueryInterface(RvIID iid) const = 0;
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

 protected:
  virtual ~IRvUnknown() = default;
};

// Tag for holders that query their source for the interface's own ID.
struct UseDefaultIID {};
