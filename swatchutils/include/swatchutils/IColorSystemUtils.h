// The color-system utilities: value names, base chains and root colors, tints, conversions
// and the graphics-library paints of swatches.
#pragma once
#include <utility>
#include <vector>

#include "color/ColorIDs.h"
#include "swatchutils/PreparedColorConversion.h"
#include "vellora/IRvUnknown.h"
#include "vellora/Q7Vector.h"
#include "vellora/RvGeometry.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"
#include "vellora/Rpx.h"

class IColorData;
class IColorManagementContext;
class IColorOverrides;
class IDataBase;
class IGraphicsPort;
class IInkData;
class IPortAttributeReport;

constexpr RvIID kColorSystemUtilsIID{0x16107};

class IColorSystemUtils : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kColorSystemUtilsIID;

  // "C=15 M=100 Y=100 K=0": one letter (a digit for mixed inks), "=", the value rounded.
  virtual RvString MakeValueColorName(const int32& colorSpace, const Q7Vector<RvReal>& values,
                                      bool16 commaSeparated) = 0;
  // The interface of the swatch at the end of the swatch's base chain, with a reference;
  // nil without a database or when the chain loops or ends at no object.
  virtual IRvUnknown* QueryRootColorInterface(IDataBase* db, const UID& swatch, const RvIID& iid) = 0;
  virtual IRvUnknown* QueryRootColorInterfaceOf(IRvUnknown* swatch, const RvIID& iid) = 0;
  // The stored tint, -1 for none or no overrides.
  virtual RvReal GetTint(const UIDRef& swatch) = 0;
  virtual RvReal GetTintOf(IRvUnknown* object) = 0;
  // The tint of the default paint of the active paint target; 100 without defaults.
  virtual RvReal GetDefaultTint(IDataBase* db) = 0;
  // The graphics-library color space of raw values (an N-channel space of the inks for
  // mixed-ink values given with inks); one reference for the caller, or nil.
  virtual RpxColorSpaceHandle CreatePaintForColor(int32 colorSpace, const Q7Vector<RvReal>& values,
                                                  const UIDList* inks, IRvUnknown* inkOwner) = 0;
  // The color space a swatch paints in at full strength; one reference, or nil.
  virtual RpxColorSpaceHandle CreateColorSpaceForSwatch(const UIDRef& swatch) = 0;
  // The space and components of a swatch at a tint, for the caller to install; the space
  // carries one reference for the caller (nil when none is made).
  virtual void GetSwatchPaint(bool16 paperAsNoInk, const UIDRef& swatch, const RvReal& tint,
                              RpxColorSpaceHandle* outSpace, Q7Vector<float>* outComponents, IRvUnknown* port) = 0;
  virtual void ReleaseColorSpace(RpxColorSpaceHandle space) = 0;
  // Installs raw values into the port; a fixed gray (CMYK for inks) when no space is made.
  virtual void SetPortColor(IGraphicsPort* port, int32 colorSpace, const Q7Vector<RvReal>& values,
                            const RvReal& tint, const UIDList* inks) = 0;
  virtual void GetRenderingObjectPaint(IGraphicsPort* port, IColorData* color, IColorData* alternate,
                                       IInkData* inkData, IColorOverrides* overrides,
                                       IColorManagementContext* context, const RvReal& tint) = 0;
  // Values converted between color-space codes through the host's color management;
  // mixed-ink values are first mixed from their inks.
  virtual Q7Vector<RvReal> ConvertColor(IRvUnknown* context, Q7Vector<RvReal> values, int32 fromColorSpace,
                                        int32 toColorSpace, const UIDList* inks, IRvUnknown* inkOwner) = 0;
  // The conversion between two device color-space codes that ConvertColor makes, prepared
  // once for the context's document, for a caller converting many colors; nothing is
  // prepared for mixed-ink values or without color management.
  virtual PreparedColorConversion PrepareConversion(IRvUnknown* context, int32 fromColorSpace,
                                                    int32 toColorSpace) = 0;
  // Values moved toward white by the tint in percent.
  virtual Q7Vector<RvReal> ApplyTint(int32 colorSpace, Q7Vector<RvReal> values, RvReal tintPercent) = 0;
  // The root color's space and values with the swatch's own tint (100 for none).
  virtual void GetColor(const UIDRef& swatch, int32* outColorSpace, Q7Vector<RvReal>* outValues,
                        RvReal* outTint) = 0;
  virtual bool16 IsWhite(const UIDRef& swatch, RvReal tintPercent, bool16 byValues) = 0;
  // Whether the port's report asks for the Paper swatch to be painted as no ink.
  virtual bool16 IsColorAttributeReport(IPortAttributeReport* report) = 0;
};

// Many colors converted into one space, a conversion prepared the first time each source
// space comes; mixed-ink values go through ConvertColor, which mixes their inks.
class ConversionsInto {
 public:
  ConversionsInto(IColorSystemUtils* utils, IRvUnknown* context, int32 toColorSpace)
      : fUtils(utils), fContext(context), fTo(toColorSpace) {}
  Q7Vector<RvReal> Convert(const Q7Vector<RvReal>& values, int32 fromColorSpace, const UIDList* inks = nullptr,
                           IRvUnknown* inkOwner = nullptr) {
    if (!fUtils) return {};
    if (fromColorSpace == kMixedInkColorSpace)
      return fUtils->ConvertColor(fContext, values, fromColorSpace, fTo, inks, inkOwner);
    for (const auto& [from, conversion] : fPrepared)
      if (from == fromColorSpace) return conversion.Convert(values);
    fPrepared.emplace_back(fromColorSpace, fUtils->PrepareConversion(fContext, fromColorSpace, fTo));
    return fPrepared.back().second.Convert(values);
  }

 private:
  IColorSystemUtils* fUtils;
  IRvUnknown* fContext;
  int32 fTo;
  std::vector<std::pair<int32, PreparedColorConversion>> fPrepared;
};
