// What the rendering object of a color swatch answers of names, tool tips, equality,
// updates and local copies, given what it keeps of its own boss.
#pragma once
#include "vellora/IRenderingObject.h"
#include "vellora/UIDRef.h"

class AttributeBossList;
class IColorData;
class IColorOverrides;
class IGraphicStyleDescriptor;
class IInkData;

namespace colorrendering {

// The own boss's siblings, kept by the object without a reference.
struct OwnSwatch {
  IRenderingObject* object = nullptr;
  UIDRef ref;
  IColorData* color = nullptr;
  IColorOverrides* overrides = nullptr;
  IInkData* inks = nullptr;
  UID base = kInvalidUID;
};

// The tool tip of the color at the swatch's tint, values in display ranges.
RvString TipText(const OwnSwatch& own);
// The tool tip of the values as given: components joined by ", ", or a mixed ink's inks.
RvString TipText(const OwnSwatch& own, int32 colorSpace, const Q7Vector<RvReal>& values);

// Values as lines and names show them: RGB 0 to 255, CMYK and mixed inks in percent.
Q7Vector<RvReal> InDisplayRange(int32 colorSpace, const Q7Vector<RvReal>& values);

}  // namespace colorrendering
