// The paints of swatches and raw values: device colors, separations of spot and
// registration colors and N-channel spaces of mixed inks, made from the host's
// color-management context and the graphics library, and installed into ports.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "color/ColorIDs.h"
#include "color/IColorData.h"
#include "color/IColorOverrides.h"
#include "color/IInkData.h"
#include "color/IRvInkBossData.h"
#include "swatchutils/ColorSystemUtilsImpl.h"
#include "swatchutils/ISwatchUtils.h"
#include "swatchutils/SwatchObjects.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IColorManagementContext.h"
#include "vellora/IColorManagementUtils.h"
#include "vellora/IComponentSwatchListData.h"
#include "vellora/IGraphicsPort.h"
#include "vellora/IInkUtils.h"
#include "vellora/IPortAttributeReport.h"
#include "vellora/IRenderingObject.h"
#include "vellora/ISession.h"
#include "vellora/PersistUIDList.h"

using swatchutils::Open;

namespace {

// Turns a swatch or raw color values into a graphics-library color space and the component values
// to paint with. Each entry point fills a PaintRequest, by hand for raw values or through
// ClassifySwatchPaint for swatch data, adds the color-management context and runs SwatchPaintMaker
// inside Guarded. The kind in the request picks a device color, a separation or an N-channel
// space; the last calls back into CreateColorSpaceForSwatch for its spot inks. The resulting space
// carries one reference, which goes to the caller or is released here once the port has it. The
// request holds plain pointers, so whatever they point to must live until Make returns.
enum PaintKind : int32 { kNoPaint = -1, kDeviceColorPaint = 0, kSeparationPaint = 1, kNChannelPaint = 2 };

struct ProcessInkName {
  const char* name;
  // Index of the ink's channel in the CMYK space that the separation is taken from, so it must
  // follow the C, M, Y, K order.
  int32 colorant;
};
constexpr std::array<ProcessInkName, 4> kProcessInkNames{
    {{"Process Cyan", 0}, {"Process Magenta", 1}, {"Process Yellow", 2}, {"Process Black", 3}}};

// What MakeSwatchPaint is asked for.
struct PaintRequest {
  // Must be set before Make runs: DeviceSpace uses it without a check, so the entry points test
  // the context first.
  IColorManagementContext* context = nullptr;
  IRvUnknown* colorOwner = nullptr;
  PaintKind kind = kNoPaint;
  int32 colorSpace = kNoColorSpace;
  // The meaning follows the kind: the color's components for a device color, the alternate color
  // at full strength for a separation, one amount per ink for an N-channel paint.
  Q7Vector<RvReal> values;
  // In percent. A separation also accepts -1 for no tint and then paints at full strength.
  RvReal tint = 100.0;
  IRvUnknown* inkOwner = nullptr;
  // Only the first name is used, and only by a separation.
  Q7Vector<RvString> separationNames;
  const UIDList* inks = nullptr;
  // Holds swatches for the inks that are not process inks, in their order; the index is therefore
  // not the ink's index in inks.
  const UIDList* componentSwatches = nullptr;
};

InterfacePtr<IColorManagementContext> QueryContext() {
  Utils<IColorManagementUtils> management;
  return InterfacePtr<IColorManagementContext>(management ? management->QueryColorManagementContext() : nullptr);
}

// One reference of a space the context made, as a holder of the graphics library.
ZebHandleHolder<RpxColorSpaceHandle> DeviceSpace(const PaintRequest& request, int32 code) {
  return ZebHandleHolder<RpxColorSpaceHandle>(request.context->MakeDeviceColorSpace(code, request.colorOwner, 0, 0, 4));
}

// Color space, values and tint are changed only where a case needs it, so the caller must fill
// them beforehand. Names are appended, not replaced.
void ClassifySwatchPaint(IInkData* inkData, IColorData* alternate, bool16 paperAsNoInk, PaintKind* kind,
                         int32* colorSpace, Q7Vector<RvReal>* values, RvReal* tint, Q7Vector<RvString>* names) {
  *kind = kDeviceColorPaint;
  // Paper shown as no ink becomes a device color at tint 0, whatever its color model is.
  if (paperAsNoInk) {
    *tint = 0.0;
    return;
  }
  switch (inkData->GetColorModel()) {
    case kRegistrationColorModel:
      *kind = kSeparationPaint;
      // "All" is the standard separation name that addresses every colorant, as a registration
      // color must.
      names->push_back(RvString("All", RvString::kNoTranslate));
      return;
    case kSpotColorModel: {
      *kind = kSeparationPaint;
      RvString name("", RvString::kNoTranslate);
      const UIDList inks = inkData->GetInkUIDs();
      // The name of the first ink comes first; the swatch's own name stands in only when the ink
      // gives none.
      if (!inks.IsEmpty())
        if (InterfacePtr<IRvInkBossData> ink = Open<IRvInkBossData>(inks.GetRef(0))) name = ink->GetInkName();
      if (name.IsEmpty()) {
        InterfacePtr<IRenderingObject> object(inkData, kRenderingObjectIID);
        if (object && !object->GetSwatchName().IsNull()) name = object->GetSwatchName();
        else name = RvString("", RvString::kNoTranslate);
      }
      names->push_back(name);
      return;
    }
    case kMixedInkColorModel:
      // A mixed ink without inks cannot form channels and is painted as a device color from its
      // alternate data. Without alternate data the values the caller filled in remain.
      if (inkData->CountInks() > 0) {
        *kind = kNChannelPaint;
      } else if (alternate) {
        *values = alternate->GetComponents();
        *colorSpace = alternate->GetColorSpace();
      }
      return;
    default:
      return;
  }
}

class SwatchPaintMaker {
 public:
  // The library's function tables are fetched once here. One may be nil, so the methods check
  // those they need and return nil instead of a paint.
  explicit SwatchPaintMaker(IColorSystemUtils* utils)
      : fUtils(utils),
        fSpaces(RpxInterface<RpxColorSpaceInterface>()),
        fMakers(RpxInterface<RpxNewColorSpaceInterface>()),
        fLists(RpxInterface<RpxColorSpaceListInterface>()),
        fNewLists(RpxInterface<RpxNewColorSpaceListInterface>()) {}

  // The paint with one reference for the caller; the components it paints with.
  RpxColorSpaceHandle Make(const PaintRequest& request, Q7Vector<float>* components) const {
    components->clear();
    switch (request.kind) {
      case kDeviceColorPaint: {
        // A device color takes its tint in the values themselves, unlike a separation, where the
        // single component carries it.
        for (RvReal v : fUtils->ApplyTint(request.colorSpace, request.values, request.tint))
          components->push_back(static_cast<float>(v));
        return DeviceSpace(request, request.colorSpace).Forget();
      }
      case kSeparationPaint:
        return Separation(request, components);
      case kNChannelPaint:
        return NChannel(request, components);
      default:
        return nullptr;
    }
  }

 private:
  RpxColorSpaceHandle Separation(const PaintRequest& request, Q7Vector<float>* components) const {
    // No tint is full strength, not a negative one.
    components->push_back(swatchutils::IsNoTint(request.tint) ? 1.0f : static_cast<float>(request.tint / 100));
    ZebHandleHolder<RpxColorSpaceHandle> alternate = DeviceSpace(request, request.colorSpace);
    if (!alternate || !fSpaces || !fMakers) return nullptr;
    // One alternate value per component of the alternate space, whatever the data holds.
    std::vector<float> altValues(static_cast<size_t>(std::max(fSpaces->NumColorComponents(alternate.Get()), 0)), 0.f);
    // The values go in untinted, because they describe the ink at full strength; tinting them as
    // well would lighten the color twice. Components without a value stay 0.
    for (size_t i = 0; i < altValues.size() && i < request.values.size(); ++i)
      altValues[i] = static_cast<float>(request.values[i]);
    const std::string name = request.separationNames.empty() ? std::string()
                                                             : request.separationNames.front().GetUTF8String();
    ZebHandleHolder<RpxColorSpaceHandle> separation;
    // A library error is thrown as an exception from here; the holders then release what was made
    // so far, and Guarded ends the operation.
    ZebHandleErrorPublic(
        fMakers->NewSeparationColorSpace(name.c_str(), alternate.Get(), altValues.data(), 1, 0, 0, separation.Put()));
    return separation.Forget();
  }

  RpxColorSpaceHandle NChannel(const PaintRequest& request, Q7Vector<float>* components) const {
    // The tint is applied to the ink amounts, so tinted keeps the index of the ink list.
    const Q7Vector<RvReal> tinted = fUtils->ApplyTint(request.colorSpace, request.values, request.tint);
    ZebHandleHolder<RpxColorSpaceHandle> process = DeviceSpace(request, kCMYKColorSpace);
    if (!fMakers || !fLists || !fNewLists || !request.inks) return nullptr;
    Utils<IInkUtils> inkUtils;
    ZebHandleHolder<RpxColorSpaceListHandle> list;
    // Counts the inks that are not process inks. For Process Cyan, spot A, Process Black, spot B,
    // the swatches of A and B are components 0 and 1, while their amounts are at 1 and 3.
    int32 spotCounter = 0;
    IDataBase* db = request.inks->GetDataBase();
    for (int32 i = 0; i < request.inks->Length(); ++i) {
      const UID inkUID = request.inks->At(i);
      // An ink that is gone ends the loop, but the channels collected before it still make a
      // space.
      if (!db || !db->IsValidUID(inkUID)) break;
      ZebHandleHolder<RpxColorSpaceHandle> separation;
      InterfacePtr<IRvInkBossData> ink = Open<IRvInkBossData>(db, inkUID);
      // An ink whose data cannot be opened is handled as a spot ink. A process ink with a name not
      // in the table gets no separation and is skipped below.
      if (ink && ink->IsProcessInk()) {
        for (const ProcessInkName& process_ink : kProcessInkNames)
          if (process && ink->GetInkName() == RvString(process_ink.name, RvString::kNoTranslate))
            ZebHandleErrorPublic(fMakers->NewSeparation3ColorSpace(process.Get(), process_ink.colorant, 0, separation.Put()));
      } else {
        // A component list shorter than the spot inks is not read past its end.
        UIDRef swatch = UIDRef::gNull;
        if (request.componentSwatches && spotCounter < request.componentSwatches->Length())
          swatch = request.componentSwatches->GetRef(spotCounter);
        else if (inkUtils)
          swatch = inkUtils->GetSwatchForInk(request.inks->GetRef(i), request.inkOwner);
        // Counted even when the swatch turns out unusable, so that the following spot inks keep
        // their own component swatches.
        ++spotCounter;
        // This leads back into Make through a request of its own, and the holder takes over the
        // returned reference. An error in there is caught inside that call, so only this ink drops
        // out.
        if (swatch.GetUID() != kInvalidUID && !IsMixedInk(swatch))
          separation.Reset(fUtils->CreateColorSpaceForSwatch(swatch));
      }
      // An ink without a channel writes no component, so that components and channels
      // stay in step.
      if (!separation) continue;
      // The amount is looked up by the ink's index i, not by the number of components so far,
      // since skipped inks would shift it. An ink without an amount gets 0.
      components->push_back(static_cast<float>(static_cast<size_t>(i) < tinted.size() ? tinted[static_cast<size_t>(i)] : 0));
      // The library makes a list from a first space, so the first usable separation creates it and
      // later ones are added.
      if (!list)
        ZebHandleErrorPublic(fNewLists->NewColorSpaceList(separation.Get(), list.Put()));
      else
        ZebHandleErrorPublic(fLists->AddColorSpace(list.Get(), separation.Get()));
    }
    // Without a single usable channel there is no paint, and the port functions install their
    // fallback color.
    if (!list) return nullptr;
    ZebHandleHolder<RpxColorSpaceHandle> nchannel;
    ZebHandleErrorPublic(fMakers->NewNChannelColorSpace(list.Get(), 0, nchannel.Put()));
    return nchannel.Forget();
  }

  // A spot ink's swatch that is a mixed ink would make its own N-channel space again.
  bool IsMixedInk(const UIDRef& swatch) const {
    InterfacePtr<IInkData> root(
        static_cast<IInkData*>(fUtils->QueryRootColorInterface(swatch.GetDataBase(), swatch.GetUID(), kInkDataIID)));
    // A swatch without root ink data is treated like a mixed ink and left out too.
    return !root || root->GetColorModel() == kMixedInkColorModel;
  }

  IColorSystemUtils* fUtils;
  const RpxColorSpaceInterface* fSpaces;
  const RpxNewColorSpaceInterface* fMakers;
  const RpxColorSpaceListInterface* fLists;
  const RpxNewColorSpaceListInterface* fNewLists;
};

// The paint request of a swatch from its root ink data: the color data chosen by the
// model, classified.
struct SwatchPaintSource {
  // Owns what the request only points to: the root ink data is its colorOwner and the ink list its
  // inks. It must outlive the request's use and stay where it is once PrepareSwatch has run.
  InterfacePtr<IInkData> rootInks;
  InterfacePtr<IColorData> color, alternate;
  PersistUIDList inks;
  const UIDList* components = nullptr;
};

// Returns false only when the swatch has no root ink data. The context is left for the caller to
// add, and a tint must be set before the call, because paper replaces it with 0.
bool PrepareSwatch(IColorSystemUtils* utils, const UIDRef& swatch, bool16 paperAsNoInk, PaintRequest* request,
                   SwatchPaintSource* source) {
  source->rootInks = InterfacePtr<IInkData>(
      static_cast<IInkData*>(utils->QueryRootColorInterface(swatch.GetDataBase(), swatch.GetUID(), kInkDataIID)));
  if (!source->rootInks) return false;
  // A mixed ink takes its color data from the swatch itself, the other models from the root
  // object.
  if (source->rootInks->GetColorModel() == kMixedInkColorModel) {
    source->color = Open<IColorData>(swatch);
    source->alternate = Open<IColorData>(swatch, kAltColorDataIID);
  } else {
    source->color = InterfacePtr<IColorData>(source->rootInks, kColorDataIID);
    source->alternate = InterfacePtr<IColorData>(source->rootInks, kAltColorDataIID);
  }
  if (source->color) {
    request->values = source->color->GetComponents();
    request->colorSpace = source->color->GetColorSpace();
  }
  // Runs after the color data has been read, because a mixed ink without inks replaces those
  // values with the alternate ones.
  ClassifySwatchPaint(source->rootInks.get(), source->alternate.get(), paperAsNoInk, &request->kind,
                      &request->colorSpace, &request->values, &request->tint, &request->separationNames);
  // Copied into the source so that the pointer in the request has a list that lasts beyond this
  // function.
  source->inks = PersistUIDList(source->rootInks->GetInkUIDs());
  InterfacePtr<IComponentSwatchListData> components(source->rootInks, kComponentSwatchListDataIID);
  source->components = components ? components->GetComponentSwatches() : nullptr;
  request->inks = &source->inks;
  request->componentSwatches = source->components;
  request->colorOwner = source->rootInks.get();
  return true;
}

// A failed N-channel paint gets a fixed CMYK color in both uses. For the other kinds rgbOtherwise
// decides between a middle gray and leaving the port's current color.
void InstallFallback(IGraphicsPort* port, PaintKind kind, bool rgbOtherwise) {
  if (!port) return;
  if (kind == kNChannelPaint)
    port->SetCMYKColor(0.5, 0.6, 0.6, 0.0);
  else if (rgbOtherwise)
    port->SetRGBColor(0.5, 0.5, 0.5);
}

void Install(IGraphicsPort* port, RpxColorSpaceHandle space, const Q7Vector<float>& components) {
  // The space goes in first, since the components that follow are read against it.
  port->SetColorSpace(space);
  // The port reads one value per component of the space: never past the end of ours.
  const auto* spaces = RpxInterface<RpxColorSpaceInterface>();
  std::vector<float> padded(components.begin(), components.end());
  // Fills up with zeros and never shortens: one value for a space of four components becomes that
  // value and three zeros.
  if (spaces) padded.resize(std::max(padded.size(), static_cast<size_t>(std::max(spaces->NumColorComponents(space), 0))));
  port->SetColorComponents(padded.empty() ? nullptr : padded.data());
}

// A graphics-library error leaves no operation: the global error code says it.
template <class F>
void Guarded(F&& f) {
  // Only library errors are caught; other exceptions pass through. The assignment inside the
  // callable is then not reached, so a result set to nil beforehand stays nil.
  try {
    f();
  } catch (const CZebError&) {
    ErrorUtils::RvSetGlobalErrorCode(kFailure);
  }
}

}  // namespace

RpxColorSpaceHandle ColorSystemUtilsImpl::CreatePaintForColor(int32 colorSpace, const Q7Vector<RvReal>& values,
                                                              const UIDList* inks, IRvUnknown* inkOwner) {
  InterfacePtr<IColorManagementContext> context = QueryContext();
  if (!context) return nullptr;
  PaintRequest request;
  request.context = context.get();
  // A mixed-ink space without an ink list is tried as a plain device space. With one, no component
  // swatches are given, so each spot ink's swatch is looked up through inkOwner.
  request.kind = colorSpace == kMixedInkColorSpace && inks ? kNChannelPaint : kDeviceColorPaint;
  request.colorSpace = colorSpace;
  request.values = values;
  request.inks = inks;
  request.inkOwner = inkOwner;
  Q7Vector<float> components;
  RpxColorSpaceHandle result = nullptr;
  // The components are thrown away, as only the space is wanted. The caller owns its reference and
  // can return it through ReleaseColorSpace.
  Guarded([&] { result = SwatchPaintMaker(this).Make(request, &components); });
  return result;
}

RpxColorSpaceHandle ColorSystemUtilsImpl::CreateColorSpaceForSwatch(const UIDRef& swatch) {
  PaintRequest request;
  SwatchPaintSource source;
  // Here paper is never turned into no ink, and the tint stays at 100, so the space describes the
  // swatch at full strength.
  if (!PrepareSwatch(this, swatch, kFalse, &request, &source)) return nullptr;
  InterfacePtr<IColorManagementContext> context = QueryContext();
  if (!context || request.kind == kNoPaint) return nullptr;
  request.context = context.get();
  Q7Vector<float> components;
  RpxColorSpaceHandle result = nullptr;
  Guarded([&] { result = SwatchPaintMaker(this).Make(request, &components); });
  return result;
}

void ColorSystemUtilsImpl::ReleaseColorSpace(RpxColorSpaceHandle space) {
  if (InterfacePtr<IColorManagementContext> context = QueryContext()) context->ReleaseColorSpace(space);
}

bool16 ColorSystemUtilsImpl::IsColorAttributeReport(IPortAttributeReport* report) {
  if (!report) return kFalse;
  // This first attribute settles the answer when its state is 1 or 2; the further tests are made
  // only for other states.
  switch (report->GetAttributeState(ClassID(0x7c0b), 0)) {
    case 1:
      return kTrue;
    case 2:
      return kFalse;
    default:
      break;
  }
  if (report->GetReportFlag()) return kTrue;
  if (report->GetAttributeState(ClassID(0x11914), 0) != 0) return kTrue;
  if (report->GetAttributeState(ClassID(0x7c0a), 0) != 0) return kTrue;
  // The last three tests must hold together: this state not 0, the next one exactly 2 and the
  // final one not 0.
  if (report->GetAttributeState(ClassID(0x10803), 0) == 0) return kFalse;
  if (report->GetAttributeState(ClassID(0x10804), 0) != 2) return kFalse;
  return report->GetAttributeState(ClassID(0x7c01), 0) != 0 ? kTrue : kFalse;
}

void ColorSystemUtilsImpl::GetSwatchPaint(bool16 paperAsNoInk, const UIDRef& swatch, const RvReal& tint,
                                          RpxColorSpaceHandle* outSpace, Q7Vector<float>* outComponents,
                                          IRvUnknown* port) {
  // Both outputs are reset before anything can fail, so an early return leaves a nil space and no
  // components.
  if (outSpace) *outSpace = nullptr;
  Q7Vector<float> scratch;
  if (!outComponents) outComponents = &scratch;
  outComponents->clear();
  InterfacePtr<IPortAttributeReport> report(port ? static_cast<IPortAttributeReport*>(
                                                       port->QueryInterface(kPortAttributeReportIID))
                                                 : nullptr);
  int32 space = kNoColorSpace;
  Q7Vector<RvReal> values;
  RvReal paintTint = 100.0;
  GetColor(swatch, &space, &values, &paintTint);
  // The swatch's own tint wins unless it is 100. A stored 50 with an argument of 30 paints at 50,
  // a stored 100 with 30 paints at 30, and a stored 100 with -1 stays at 100.
  if (std::fabs(paintTint - 100) < 1e-8) paintTint = swatchutils::IsNoTint(tint) ? 100.0 : tint;

  Utils<ISwatchUtils> swatchUtils;
  const UID base = swatchUtils ? swatchUtils->GetBaseSwatchUID(swatch) : kInvalidUID;
  // The color type is read from the base swatch when there is one, so a swatch built on paper is
  // recognized as paper too.
  InterfacePtr<IColorOverrides> typeOverrides =
      Open<IColorOverrides>(swatch.GetDataBase(), base != kInvalidUID ? base : swatch.GetUID());
  const bool paper = typeOverrides && typeOverrides->GetColorType() == kPaperColorType &&
                     (paperAsNoInk || IsColorAttributeReport(report.get()));

  PaintRequest request;
  SwatchPaintSource source;
  // Set before PrepareSwatch, which puts 0 in its place for paper; the other order would bring the
  // tint back.
  request.tint = paintTint;
  if (!PrepareSwatch(this, swatch, paper ? kTrue : kFalse, &request, &source)) request.kind = kNoPaint;
  InterfacePtr<IColorManagementContext> context = QueryContext();
  if (!context || request.kind == kNoPaint || !outSpace) return;
  request.context = context.get();
  // Callers should judge success by the space: after a failure it is nil, but components pushed
  // before the failure may remain.
  Guarded([&] { *outSpace = SwatchPaintMaker(this).Make(request, outComponents); });
}

void ColorSystemUtilsImpl::SetPortColor(IGraphicsPort* port, int32 colorSpace, const Q7Vector<RvReal>& values,
                                        const RvReal& tint, const UIDList* inks) {
  if (!port) return;
  PaintRequest request;
  // An empty ink list counts as none, so the values are then painted as a device color.
  request.kind = inks && !inks->IsEmpty() ? kNChannelPaint : kDeviceColorPaint;
  request.colorSpace = colorSpace;
  request.values = values;
  request.tint = tint;
  request.inks = inks;
  InterfacePtr<IColorManagementContext> context = QueryContext();
  RpxColorSpaceHandle paint = nullptr;
  Q7Vector<float> components;
  if (context) {
    request.context = context.get();
    Guarded([&] { paint = SwatchPaintMaker(this).Make(request, &components); });
  }
  // Reached without a context as well as after a failed paint, so the port gets a defined color in
  // both cases.
  if (!paint) {
    InstallFallback(port, request.kind, true);
    return;
  }
  Install(port, paint, components);
  // Make handed over one reference; it is returned only after the port has been given the space.
  ReleaseColorSpace(paint);
}

// Works on interfaces the caller has already opened and on the caller's own context, so nothing is
// looked up by UID for the object itself.
void ColorSystemUtilsImpl::GetRenderingObjectPaint(IGraphicsPort* port, IColorData* color, IColorData* alternate,
                                                   IInkData* inkData, IColorOverrides* overrides,
                                                   IColorManagementContext* context, const RvReal& tint) {
  if (!port || !color || !inkData) return;
  InterfacePtr<IPortAttributeReport> report(static_cast<IPortAttributeReport*>(
      port->QueryInterface(kPortAttributeReportIID)));
  // Declared out here because the request keeps its address until the paint is made. It stays
  // empty for models other than mixed ink, and only an N-channel paint reads it.
  PersistUIDList inks;
  const UIDList* components = nullptr;
  if (inkData->GetColorModel() == kMixedInkColorModel) {
    inks = PersistUIDList(inkData->GetInkUIDs());
    InterfacePtr<IComponentSwatchListData> list(inkData, kComponentSwatchListDataIID);
    components = list ? list->GetComponentSwatches() : nullptr;
  }
  PaintRequest request;
  request.values = color->GetComponents();
  request.colorSpace = color->GetColorSpace();
  request.tint = tint;
  const bool paper = overrides && overrides->GetColorType() == kPaperColorType && IsColorAttributeReport(report.get());
  // Comes after values, space and tint are filled in, since it may replace each of them.
  ClassifySwatchPaint(inkData, alternate, paper ? kTrue : kFalse, &request.kind, &request.colorSpace, &request.values,
                      &request.tint, &request.separationNames);
  request.inks = &inks;
  request.componentSwatches = components;
  request.colorOwner = color;
  RpxColorSpaceHandle paint = nullptr;
  Q7Vector<float> componentValues;
  if (context) {
    request.context = context;
    Guarded([&] { paint = SwatchPaintMaker(this).Make(request, &componentValues); });
  }
  if (!paint) {
    // With false, a failed device color or separation leaves the port's color as it was, unlike in
    // SetPortColor.
    InstallFallback(port, request.kind, false);
    return;
  }
  Install(port, paint, componentValues);
  // A paint exists only if context was given, so no check is needed, and the space goes back to
  // the context that was used to make it.
  context->ReleaseColorSpace(paint);
}
