// The graphics library: color spaces of every family, lists of them, functions, paints
// and shadings. Its procedures come in tables that the interface container hands out by
// name and version (RpxInterface<T>()); every handle is counted through
// ZebContainerInterface, and a handle a procedure makes carries one reference for the
// caller. "Get" procedures lend what they answer (no reference), except
// GetNChannelCsList, whose list carries one reference for the caller.
#pragma once
#include "vellora/Types.h"
#include "vellora/Zeb.h"
#include "vellora/ZebContainerInterface.h"

struct RpxColorSpace;
struct RpxColorSpaceList;
struct RpxFunction;
struct RpxFunctionList;
struct RpxPaintObject;
using RpxColorSpaceHandle = RpxColorSpace*;
using RpxColorSpaceListHandle = RpxColorSpaceList*;
using RpxFunctionHandle = RpxFunction*;
using RpxFunctionListHandle = RpxFunctionList*;
using RpxPaintHandle = RpxPaintObject*;

// Color-space families.
constexpr int32 kRpxFamilyGray = 0;
constexpr int32 kRpxFamilyRGB = 1;
constexpr int32 kRpxFamilyCMYK = 2;
constexpr int32 kRpxFamilyLab = 3;
constexpr int32 kRpxFamilySeparation = 4;
constexpr int32 kRpxFamilyDeviceN = 5;  // also the N-channel spaces made from a list
constexpr int32 kRpxFamilyIndexed = 6;

// Function types.
constexpr int32 kRpxFunctionOther = 0;  // the combined tint transform of an N-channel space
constexpr int32 kRpxFunctionInterpolation = 1;
constexpr int32 kRpxFunctionStitching = 2;

// Paint kinds.
constexpr int32 kRpxSolidPaint = 0;
constexpr int32 kRpxAxialPaint = 5;
constexpr int32 kRpxRadialPaint = 6;
constexpr int32 kRpxOtherPaint = 7;

struct RpxColorSpaceInterface {
  static constexpr const char* kName = "RpxColorSpaceInterface";
  static constexpr int32 kVersion = 1;
  // -1 for nil.
  int32 (*GetFamily)(RpxColorSpaceHandle cs);
  // A separation's or N-channel space's base (the space its tint transform gives), an
  // indexed space's base; a device or Lab space's own family.
  int32 (*GetBaseFamily)(RpxColorSpaceHandle cs);
  // Lent; nil for device and Lab spaces.
  RpxColorSpaceHandle (*GetBaseCs)(RpxColorSpaceHandle cs);
  // 0 for nil.
  int32 (*NumColorComponents)(RpxColorSpaceHandle cs);
  // Components of process colorants (gray, RGB and CMYK device components, process
  // separations) and of spot colorants (spot separations); an N-channel space sums its
  // channels.
  ZebErr (*NumProcessComponents)(RpxColorSpaceHandle cs, int32* count);
  ZebErr (*NumSpotComponents)(RpxColorSpaceHandle cs, int32* count);
  // The channels of an N-channel space with one reference for the caller; nil for other
  // families.
  ZebErr (*GetNChannelCsList)(RpxColorSpaceHandle cs, RpxColorSpaceListHandle* list);
  // The colorant of component index: a separation's name ("All" for registration),
  // "Cyan", "Magenta", "Yellow", "Black" for CMYK, "Red", "Green", "Blue" for RGB, "Gray";
  // an N-channel space's channels' colorants in order. Nil past the end and for Lab.
  const char* (*GetDeviceNColorant)(RpxColorSpaceHandle cs, int32 index);
  // Non-zero for a named separation (NewSeparationColorSpace), 0 for a process colorant
  // of a device space (NewSeparation3ColorSpace) and for every other family.
  int32 (*GetSeparationIsSpotColor)(RpxColorSpaceHandle cs);
  // Lent: a separation's or N-channel space's map from its components to its base's.
  RpxFunctionHandle (*GetTintTransform)(RpxColorSpaceHandle cs);
  // Non-zero when the two spaces paint alike (same family, colorants, base and profile).
  int32 (*ColorSpaceEqual)(RpxColorSpaceHandle a, RpxColorSpaceHandle b);
  // The name of the profile a device space was made with; nil when it has none.
  const char* (*GetProfileName)(RpxColorSpaceHandle cs);
  // An indexed space's highest index and its table (hival + 1 entries of the base's
  // components, one byte each); kZebBadArgument for other families.
  ZebErr (*GetIndexedLookup)(RpxColorSpaceHandle cs, int32* hival, const uint8** lookup);
};

struct RpxNewColorSpaceInterface {
  static constexpr const char* kName = "RpxNewColorSpaceInterface";
  static constexpr int32 kVersion = 1;
  // A spot separation named `name` over the alternate space; altValues (one per
  // alternate component) is the alternate color at full tint. The three integers are
  // passed as 1, 0, 0.
  ZebErr (*NewSeparationColorSpace)(const char* name, RpxColorSpaceHandle alternate, const float* altValues,
                                    int32 a, int32 b, int32 c, RpxColorSpaceHandle* out);
  // The separation of one colorant of a device space (a process separation).
  ZebErr (*NewSeparation3ColorSpace)(RpxColorSpaceHandle device, int32 colorant, int32 unused,
                                     RpxColorSpaceHandle* out);
  // An N-channel space whose channels are the list's spaces in list order (the space
  // keeps its own reference of the list).
  ZebErr (*NewNChannelColorSpace)(RpxColorSpaceListHandle list, int32 unused, RpxColorSpaceHandle* out);
  // Gray, RGB or CMYK; the profile name may be nil.
  ZebErr (*NewDeviceColorSpace)(int32 family, const char* profileName, RpxColorSpaceHandle* out);
  // L*a*b* under the white point (nil: D50).
  ZebErr (*NewLabColorSpace)(const float* whitePoint, const char* profileName, RpxColorSpaceHandle* out);
  // hival + 1 colors of the base, each base-component count bytes of lookup (255 full).
  ZebErr (*NewIndexedColorSpace)(RpxColorSpaceHandle base, int32 hival, const uint8* lookup, int32 lookupBytes,
                                 RpxColorSpaceHandle* out);
  // A DeviceN space of count colorants over the alternate, through the tint transform
  // (count inputs, one output per alternate component).
  ZebErr (*NewDeviceNColorSpace)(const char* const* colorants, int32 count, RpxColorSpaceHandle alternate,
                                 RpxFunctionHandle tintTransform, RpxColorSpaceHandle* out);
};

struct RpxColorSpaceListInterface {
  static constexpr const char* kName = "RpxColorSpaceListInterface";
  static constexpr int32 kVersion = 1;
  // The list keeps a reference of its own.
  ZebErr (*AddColorSpace)(RpxColorSpaceListHandle list, RpxColorSpaceHandle cs);
  int32 (*GetNumColorSpaces)(RpxColorSpaceListHandle list);
  // Lent; nil past the end.
  RpxColorSpaceHandle (*GetNthColorSpace)(RpxColorSpaceListHandle list, int32 index);
};

struct RpxNewColorSpaceListInterface {
  static constexpr const char* kName = "RpxNewColorSpaceListInterface";
  static constexpr int32 kVersion = 1;
  // A list holding first (empty when first is nil).
  ZebErr (*NewColorSpaceList)(RpxColorSpaceHandle first, RpxColorSpaceListHandle* out);
};

struct RpxFunctionInterface {
  static constexpr const char* kName = "RpxFunctionInterface";
  static constexpr int32 kVersion = 1;
  // Evaluates in single precision: reads at most m inputs (clamped to the domain; those
  // the caller does not give are 0) and writes n outputs (those the function lacks are 0).
  ZebErr (*ApplyFunction)(RpxFunctionHandle f, const float* in, int32 m, float* out, int32 n);
  int32 (*GetType)(RpxFunctionHandle f);
  int32 (*NumInputs)(RpxFunctionHandle f);
  int32 (*NumOutputs)(RpxFunctionHandle f);
  // An interpolation function's C0 and C1 (room for capacity values each; *outputs gets
  // the count) and exponent N.
  ZebErr (*GetInterpFunctionData)(RpxFunctionHandle f, float* c0, float* c1, int32 capacity, int32* outputs,
                                  float* exponent);
  // A stitching function's sub-functions (lent), its k - 1 bounds and 2k encode values
  // (room for capacity values each; *k gets the number of sub-functions).
  ZebErr (*GetStitchFunctionData)(RpxFunctionHandle f, RpxFunctionListHandle* subs, float* bounds, float* encode,
                                  int32 capacity, int32* k);
};

struct RpxNewFunctionInterface {
  static constexpr const char* kName = "RpxNewFunctionInterface";
  static constexpr int32 kVersion = 1;
  // One input over [0, 1]: C0 + t^N (C1 - C0), n outputs.
  ZebErr (*NewInterpFunction)(const float* c0, const float* c1, int32 n, float exponent, RpxFunctionHandle* out);
  // One input over [domain0, domain1]: the list's k functions (one input each, equal
  // outputs) between k - 1 increasing bounds, input mapped by 2k encode values.
  ZebErr (*NewStitchFunction)(RpxFunctionListHandle subs, const float* bounds, const float* encode, float domain0,
                              float domain1, RpxFunctionHandle* out);
};

struct RpxFunctionListInterface {
  static constexpr const char* kName = "RpxFunctionListInterface";
  static constexpr int32 kVersion = 1;
  ZebErr (*AddFunction)(RpxFunctionListHandle list, RpxFunctionHandle f);
  int32 (*GetNumFunctions)(RpxFunctionListHandle list);
  RpxFunctionHandle (*GetNthFunction)(RpxFunctionListHandle list, int32 index);
};

struct RpxNewFunctionListInterface {
  static constexpr const char* kName = "RpxNewFunctionListInterface";
  static constexpr int32 kVersion = 1;
  // A list holding first (empty when first is nil).
  ZebErr (*NewFunctionList)(RpxFunctionHandle first, RpxFunctionListHandle* out);
};

struct RpxAxialShading {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float t0 = 0, t1 = 1;  // the functions' domain along the axis
  int32 extendStart = 0, extendEnd = 0;
};

struct RpxRadialShading {
  float x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
  float t0 = 0, t1 = 1;
  int32 extendStart = 0, extendEnd = 0;
};

struct RpxPaintInterface;
// A paint and the table that reads it.
struct RpxPaint {
  RpxPaintHandle handle = nullptr;
  const RpxPaintInterface* table = nullptr;
};

struct RpxPaintInterface {
  static constexpr const char* kName = "RpxPaintInterface";
  static constexpr int32 kVersion = 1;
  // -1 for nil.
  int32 (*GetPaintKind)(RpxPaintHandle paint);
  // Lent.
  RpxColorSpaceHandle (*GetPaintColorSpace)(RpxPaintHandle paint);
  // A solid paint's components (room for capacity; *count gets the number).
  ZebErr (*GetPaintColorComponents)(RpxPaintHandle paint, float* components, int32 capacity, int32* count);
  // A shading's geometry and its function list (lent: one function of n outputs, or n
  // functions of one output each, n the space's components); the four further outputs
  // are not used by this library and may be nil. kZebBadArgument for another kind.
  ZebErr (*GetAxialShadingData)(RpxPaintHandle paint, RpxAxialShading* shading, RpxFunctionListHandle* functions,
                                void* unused1, void* unused2, void* unused3, void* unused4);
  ZebErr (*GetRadialShadingData)(RpxPaintHandle paint, RpxRadialShading* shading, RpxFunctionListHandle* functions,
                                 void* unused1, void* unused2, void* unused3, void* unused4);
};

struct RpxNewPaintInterface {
  static constexpr const char* kName = "RpxNewPaintInterface";
  static constexpr int32 kVersion = 1;
  // count must be the space's component count.
  ZebErr (*NewSolidPaint)(RpxColorSpaceHandle cs, const float* components, int32 count, RpxPaintHandle* out);
  ZebErr (*NewAxialPaint)(RpxColorSpaceHandle cs, const RpxAxialShading* shading, RpxFunctionListHandle functions,
                          RpxPaintHandle* out);
  ZebErr (*NewRadialPaint)(RpxColorSpaceHandle cs, const RpxRadialShading* shading,
                           RpxFunctionListHandle functions, RpxPaintHandle* out);
  // A paint of no kind this library reads (a pattern, an image).
  ZebErr (*NewOtherPaint)(RpxColorSpaceHandle cs, RpxPaintHandle* out);
};

// The table through the running interface-container client; nil when the client is not
// running or the tables are not loaded.
template <class T>
const T* RpxInterface() {
  return static_cast<const T*>(ZebClientGetTable(T::kName, T::kVersion));
}

// A paint read through its table.
VL_API RpxPaint RpxPaintOf(RpxPaintHandle handle);
