// The host's color settings on the utilities boss: the settings, the document profile
// provider, the conversion switch and the current color-management object.
#pragma once
#include "vellora/IColorSettings.h"
#include "vellora/IDocumentProfileProvider.h"

constexpr RvIID kColorSettingsUtilsIID{0x7c14};

class VL_API IColorSettingsUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorSettingsUtilsIID;
  // One reference for the caller, or nil.
  virtual IColorSettings* QueryColorSettings() = 0;
  virtual IDocumentProfileProvider* QueryProfileProvider(ClassID providerClass, int32 unused) = 0;
  // True: no swatch is converted between documents (a switch tests and the session set).
  virtual bool16 IsConversionSuppressed() = 0;
  // The current color-management context (the same object 0x5a03 answers), one
  // reference for the caller; nil while there is none.
  virtual IRvUnknown* QueryColorManagementObject() = 0;
};
