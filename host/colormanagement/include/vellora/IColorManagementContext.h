// The color-management context: device and working color spaces of the graphics library
// for the color-space codes of the data model, and (under 0x7c08) its color converter.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/Rpx.h"

constexpr RvIID kColorManagementContextIID{0xfd700};

// Data-model color-space codes the context knows.
constexpr int32 kCMRGBSpaceCode = 5;
constexpr int32 kCMCMYKSpaceCode = 6;
constexpr int32 kCMLabSpaceCode = 7;

class VL_API IColorManagementContext : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorManagementContextIID;
  // The device space of the code (RGB, CMYK or L*a*b*) with the working profile of the
  // owner's document (any interface of an object of its database; nil: the session's
  // defaults), one reference for the caller; nil for any other code. The three integers
  // are passed as 0, 0, 4.
  virtual RpxColorSpaceHandle MakeDeviceColorSpace(int32 code, IRvUnknown* owner, int32 a, int32 b, int32 c) = 0;
  // The same with the document that context names.
  virtual RpxColorSpaceHandle MakeWorkingColorSpace(int32 code, IRvUnknown* context, int32 a, int32 b, int32 c) = 0;
  // Gives one reference back; nil does nothing.
  virtual void ReleaseColorSpace(RpxColorSpaceHandle cs) = 0;

  // The names other callers use.
  RpxColorSpaceHandle MakeColorSpace(int32 code, IRvUnknown* owner, void*, void*, int32 c) {
    return MakeDeviceColorSpace(code, owner, 0, 0, c);
  }
  RpxColorSpaceHandle CreateColorSpace(int32 code, IRvUnknown* owner, int32 a, int32 b, int32 c) {
    return MakeDeviceColorSpace(code, owner, a, b, c);
  }
};

using IColorManagement = IColorManagementContext;

// A space the context made, given back to it on every way out.
class ContextColorSpace {
 public:
  ContextColorSpace(IColorManagementContext* context, RpxColorSpaceHandle space) : fContext(context), fSpace(space) {}
  ~ContextColorSpace() {
    if (fSpace && fContext) fContext->ReleaseColorSpace(fSpace);
  }
  ContextColorSpace(const ContextColorSpace&) = delete;
  ContextColorSpace& operator=(const ContextColorSpace&) = delete;
  RpxColorSpaceHandle Get() const { return fSpace; }

 private:
  IColorManagementContext* fContext;
  RpxColorSpaceHandle fSpace;
};
