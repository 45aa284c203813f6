// The color-system utility service, split over the files of its families: values and
// tints, conversion, and paints.
#pragma once
#include <mutex>

#include "swatchutils/IColorSystemUtils.h"
#include "vellora/CRvUnknown.h"

class ColorSystemUtilsImpl : public CRvUnknown<IColorSystemUtils> {
 public:
  using CRvUnknown::CRvUnknown;
  ~ColorSystemUtilsImpl();

  RvString MakeValueColorName(const int32& colorSpace, const Q7Vector<RvReal>& values, bool16 commaSeparated) override;
  IRvUnknown* QueryRootColorInterface(IDataBase* db, const UID& swatch, const RvIID& iid) override;
  IRvUnknown* QueryRootColorInterfaceOf(IRvUnknown* swatch, const RvIID& iid) override;
  RvReal GetTint(const UIDRef& swatch) override;
  RvReal GetTintOf(IRvUnknown* object) override;
  RvReal GetDefaultTint(IDataBase* db) override;
  RpxColorSpaceHandle CreatePaintForColor(int32 colorSpace, const Q7Vector<RvReal>& values, const UIDList* inks,
                                          IRvUnknown* inkOwner) override;
  RpxColorSpaceHandle CreateColorSpaceForSwatch(const UIDRef& swatch) override;
  void GetSwatchPaint(bool16 paperAsNoInk, const UIDRef& swatch, const RvReal& tint, RpxColorSpaceHandle* outSpace,
                      Q7Vector<float>* outComponents, IRvUnknown* port) override;
  void ReleaseColorSpace(RpxColorSpaceHandle space) override;
  void SetPortColor(IGraphicsPort* port, int32 colorSpace, const Q7Vector<RvReal>& values, const RvReal& tint,
                    const UIDList* inks) override;
  void GetRenderingObjectPaint(IGraphicsPort* port, IColorData* color, IColorData* alternate, IInkData* inkData,
                               IColorOverrides* overrides, IColorManagementContext* context,
                               const RvReal& tint) override;
  Q7Vector<RvReal> ConvertColor(IRvUnknown* context, Q7Vector<RvReal> values, int32 fromColorSpace,
                                int32 toColorSpace, const UIDList* inks, IRvUnknown* inkOwner) override;
  PreparedColorConversion PrepareConversion(IRvUnknown* context, int32 fromColorSpace, int32 toColorSpace) override;
  Q7Vector<RvReal> ApplyTint(int32 colorSpace, Q7Vector<RvReal> values, RvReal tintPercent) override;
  void GetColor(const UIDRef& swatch, int32* outColorSpace, Q7Vector<RvReal>* outValues, RvReal* outTint) override;
  bool16 IsWhite(const UIDRef& swatch, RvReal tintPercent, bool16 byValues) override;
  bool16 IsColorAttributeReport(IPortAttributeReport* report) override;

 private:
  Q7Vector<RvReal> Convert(IRvUnknown* context, const Q7Vector<RvReal>& values, int32 from, int32 to,
                           const UIDList* inks, IRvUnknown* inkOwner);
  // A device conversion with the kept context; false when none could be kept or another
  // thread is using it, and the caller prepares its own.
  bool ConvertWithKeptContext(IRvUnknown* context, const Q7Vector<RvReal>& values, int32 from, int32 to,
                              Q7Vector<RvReal>* result);
  void ConvertMixedInkColor(IRvUnknown* context, RpxColorSpaceHandle mixedInkSpace, IRvUnknown* inkOwner,
                            const UIDList* inks, const Q7Vector<RvReal>& values, int32 toColorSpace,
                            Q7Vector<RvReal>* result);

  // What a device conversion needs of the host, looked up once and kept while these
  // utilities live; the converter itself notices a changed profile or setting.
  struct KeptContext;
  KeptContext* fKept = nullptr;  // owned
  std::mutex fKeptMutex;
};
