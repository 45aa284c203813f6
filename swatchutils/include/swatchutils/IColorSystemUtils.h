// The color-system utilities: value names, conversions and the root of a base chain.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvString.h"

class IDataBase;

constexpr RvIID kColorSystemUtilsIID{0x16107};

class IColorSystemUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorSystemUtilsIID;

  // values converted between color-space codes in the context's color settings.
  virtual Q7Vector<RvReal> ConvertColor(IRvUnknown* context, const Q7Vector<RvReal>& values, int32 fromSpace,
                                        int32 toSpace, IRvUnknown* inks, IDataBase* db) = 0;
  // "C=15 M=100 Y=100 K=0": one letter (a digit for mixed inks), "=", the value rounded.
  virtual RvString MakeValueColorName(int32 colorSpace, const Q7Vector<RvReal>& values, bool16 commaSeparated) = 0;
  // The interface of the swatch at the end of the swatch's base chain, with a reference;
  // nil without a database or when the chain loops or ends at no object.
  virtual IRvUnknown* QueryRootColorInterface(IDataBase* db, const UID& swatch, const RvIID& iid) = 0;
  virtual ~IColorSystemUtils() = default;
};
