// Which of a color-book color's two representations a document's swatches take: 0 the
// L*a*b* one of a CMYK color, any other value the CMYK one of an L*a*b* color. On both
// workspaces; a database whose root is not a document answers it on its root under
// kBookColorModeRootIID.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr RvIID kBookColorModePrefIID{0x7c25};
constexpr RvIID kSpotRepresentationIID = kBookColorModePrefIID;
constexpr RvIID kBookColorModeRootIID{0x10002};

class IBookColorModePref : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBookColorModePrefIID;
  virtual int32 GetBookColorMode() const = 0;
  virtual void SetBookColorMode(int32 mode) = 0;
  virtual ~IBookColorModePref() = default;
};
