// Command data holding a list of bool16, one per item of the command. A command boss may
// carry three of them; what each means is the command's.
#pragma once
#include "vellora/InterfacePtr.h"
#include "vellora/Q7Vector.h"

constexpr RvIID kBoolListData1021IID{0x1021};
constexpr RvIID kBoolListData1f1cIID{0x1f1c};
constexpr RvIID kBoolListData1f16IID{0x1f16};
// One implementation per interface ID, so that the three lists on a boss stay apart.
constexpr ImplementationID kBoolListData1021Impl{0xf0616};
constexpr ImplementationID kBoolListData1f1cImpl{0xf0617};
constexpr ImplementationID kBoolListData1f16Impl{0xf0618};

class VL_API IBoolListData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBoolListData1021IID;
  virtual void Set(const Q7Vector<bool16>& values) = 0;
  // Empty until set.
  virtual const Q7Vector<bool16>& Get() const = 0;
};
