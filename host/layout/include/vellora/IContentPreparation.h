// The preparation an object gets before the scrap is exported as PDF (0x241 on the
// object's 0x23c), and the marker of items left out of that PDF (0x3301); plain: the
// host's items do not answer them yet.
#pragma once
#include "vellora/InterfacePtr.h"

constexpr RvIID kExportableContentIID{0x23c};
constexpr RvIID kContentPreparationIID{0x241};
constexpr RvIID kExportExcludedMarkerIID{0x3301};

class VL_API IContentPreparation : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kContentPreparationIID;
  virtual void PrepareForExport() = 0;
};
